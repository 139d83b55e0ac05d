/*
 * Shows the item of the topic plist's "Addition" list at the shared TopicManage examItemIndex. The
 * view has a title, a stem text, a panel picked by the item's Type, a question image that a tap
 * swaps for its answer image, and a voice button. initData loads the list and the current item,
 * and initRes reads both to build the layout, so they run in that order. The left, right and reset
 * buttons change the shared index and then rebuild everything through onPage. The static-style
 * helpers return an empty map, an empty string or 0 when a lookup fails, and the display code
 * treats an empty map as "no item".
 */
#include "tools/ExaminationLayer.h"

#include "base/Director.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/FileManager.h"
#include "common/PlistManager.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "render/TextureCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "tools/BoardRows.h"
#include "ui/ImageView.h"

namespace {

const char* const kClickSound = "BtnClick.mp3";

} // namespace

ExaminationLayer::~ExaminationLayer() {
    dropUnusedPictures();
}

// Frees textures and sprite frames that nothing references any more; AdditionList's destructor
// calls this too.
void ExaminationLayer::dropUnusedPictures() {
    if (engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache()) {
        cache->removeUnusedTextures();
    }
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

engine::ValueMap ExaminationLayer::itemAt(const engine::ValueVector& items, int index) {
    // An out-of-range index or a non-map entry gives an empty map rather than failing.
    if (index < 0 || index >= static_cast<int>(items.size()) || items[index].getType() != engine::Value::Type::MAP) {
        return {};
    }
    return items[index].asValueMap();
}

std::string ExaminationLayer::itemString(const engine::ValueMap& item, const std::string& key) {
    const auto found = item.find(key);
    return found == item.end() ? std::string() : found->second.asString();
}

int ExaminationLayer::itemInt(const engine::ValueMap& item, const std::string& key) {
    const auto found = item.find(key);
    return found == item.end() ? 0 : found->second.asInt();
}

void ExaminationLayer::initData() {
    items = PlistManager::getInstance()->getValueVector(FileManager::getInstance()->getTopicPlistPath(), "Addition");
    item = itemAt(items, TopicManage::getInstance()->examItemIndex);
}

void ExaminationLayer::initRes() {
    root = UITools::createCsbNode("ExaminationLayer.csb");
    if (!root) {
        return;
    }
    addChild(root);
    leftButton = UITools::addClickListener(
        root, [this] { onPage(-1); }, false, kClickSound, "Btn_Left");
    rightButton = UITools::addClickListener(
        root, [this] { onPage(1); }, false, kClickSound, "Btn_Right");
    UITools::addClickListener(
        root, [this] { onReset(); }, false, kClickSound, "Btn_Reset");
    UITools::addClickListener(
        root, [this] { playDubbing(); }, false, kClickSound, "Btn_Voice");
    showItem(root, items, TopicManage::getInstance()->examItemIndex, "ExPanel");
}

void ExaminationLayer::showItem(engine::Node* root, const engine::ValueVector& items, int index,
                                const std::string& panelPrefix) {
    const engine::ValueMap item = itemAt(items, index);
    // Left is shown only for an item past the first. Right is shown only before the last: with 3
    // items at index 2, right is hidden.
    BoardRows::setVisible(root, "Btn_Left", !item.empty() && index > 0);
    BoardRows::setVisible(root, "Btn_Right", !item.empty() && index < static_cast<int>(items.size()) - 1);
    BoardRows::setText(root, "Text_Title", itemString(item, "Title"));
    BoardRows::setText(root, "Text_Content", itemString(item, "Stem"));
    // With no item, both images and the voice and reset buttons are hidden, and no panel is shown.
    if (item.empty()) {
        for (const char* name : {"CImage", "AImage", "Btn_Voice", "Btn_Reset"}) {
            BoardRows::setVisible(root, name, false);
        }
        return;
    }
    // The panel name is the prefix followed by the Type, so "ExPanel" with Type 2 makes "ExPanel2"
    // visible.
    BoardRows::setVisible(root, engine::StringUtils::format("%s%d", panelPrefix.c_str(), itemInt(item, "Type")), true);
    loadItemImages(root, item);
}

void ExaminationLayer::loadItemImage(engine::Node* root, const engine::ValueMap& item, const std::string& widgetName,
                                     const std::string& key) {
    auto* image = dynamic_cast<engine::ui::ImageView*>(UITools::seekChildByName(root, widgetName));
    if (!image) {
        return;
    }
    const std::string path = FileManager::getInstance()->getTopicImgPath() + itemString(item, key);
    // The sprite is only used to read the picture's size, so the widget takes that size; if it
    // can't be created, the layout's size stays.
    if (engine::Sprite* probe = engine::Sprite::create(path)) {
        image->ignoreContentAdaptWithSize(false);
        image->setContentSize(probe->getContentSize());
    }
    image->loadTexture(path);
    image->setScale(engine::Director::getInstance()->getContentScaleFactor());
}

void ExaminationLayer::loadItemImages(engine::Node* root, const engine::ValueMap& item) {
    loadItemImage(root, item, "CImage", "CImage");
    loadItemImage(root, item, "AImage", "AImage");
    auto* question = dynamic_cast<engine::ui::Widget*>(UITools::seekChildByName(root, "CImage"));
    if (!question) {
        return;
    }
    question->setTouchEnabled(true);
    // A tap hides the question only when an AImage exists to show in its place.
    question->addClickEventListener([root, question](engine::Ref*) {
        if (engine::Node* answer = UITools::seekChildByName(root, "AImage")) {
            question->setVisible(false);
            answer->setVisible(true);
        }
    });
}

// A delta of -1 or +1 moves to the neighbouring item, and 0 reloads the same one. Ends are kept by
// showItem hiding the arrows there, and an index out of range yields the empty-item view.
void ExaminationLayer::onPage(int delta) {
    TopicManage::getInstance()->examItemIndex += delta;
    // The page stays; its layout is loaded afresh for the item now chosen.
    if (root) {
        root->removeFromParentAndCleanup(true);
        root = nullptr;
    }
    // These buttons belonged to the removed layout; initRes sets them again.
    leftButton = rightButton = nullptr;
    initData();
    initRes();
}

void ExaminationLayer::onReset() {
    // Rebuilding at the same index also hides a revealed answer image again.
    onPage(0);
}

std::string ExaminationLayer::getDubbingPath(const engine::ValueMap& item) {
    return FileManager::getInstance()->getMp3Path() + itemString(item, "Dubbing");
}

void ExaminationLayer::playDubbing(const engine::ValueMap& item) {
    AudioManager::getInstance()->playVoice(getDubbingPath(item), nullptr, false);
}

void ExaminationLayer::playDubbing() {
    // Plays the dubbing of the item that initData loaded last.
    playDubbing(item);
}

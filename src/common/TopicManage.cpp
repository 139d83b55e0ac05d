/*
 * Holds the topic list of the current content kind and reads fields of the current topic,
 * returning empty or null values when the index or a key is missing. loadTopics has to run before
 * the readers: it fills topics from the topic plist, and currentTopic and stepCount then choose
 * the topic and the step that most readers use. Most field readers go through currentValue, which
 * checks the type; listEntry, autoLayout and animationsMap build on it. The layout helpers find
 * widgets by numbered names in a loaded topic layout, place them over the content area and load
 * the topic's pictures into them.
 */
#include "common/TopicManage.h"

#include <algorithm>
#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/CommonTools.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/PlistManager.h"
#include "common/SFAnimation.h"
#include "common/TipsManager.h"
#include "common/UITools.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using engine::Node;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::ui::Widget;

namespace {

TopicManage* s_instance = nullptr;

// Padding at both ends of the sub-nav bar and the space between its buttons; createSubNav sums
// them into the bar width.
constexpr float kBarMargin = 18.f;
constexpr float kBarGap = 6.f;
// showFuncBtns searches Btn_Func0 up to Btn_Func5.
constexpr int kFuncButtonCount = 6;

// One picture family: the key of its list under the topic's "Images", the widget name prefix, and
// whether its pictures stay hidden whatever visibility loadTopicImages is asked for.
struct ImageFamily {
    const char* list;
    const char* prefix;
    bool alwaysHidden;
};

// The families filled by loadTopicImages, in this order.
constexpr ImageFamily kImageFamilies[] = {
    {"AniImgs", "AniImg", false},     {"AnswerImgs", "AnswerImg", true},  {"BgImgs", "BgImg", false},
    {"ContImgs", "ContImg", false},   {"DirImgs", "DirImg", false},       {"HighlightImgs", "HighlightImg", true},
    {"LineImgs", "LineImg", false},   {"NextImgs", "NextImg", true},      {"OperImgs", "OperImg", false},
    {"PanelImgs", "PanelImg", false}, {"ResultImgs", "ResultImg", false},
};

// For example numbered("Btn_NavSub", 3) gives "Btn_NavSub3".
std::string numbered(const std::string& prefix, int number) {
    return prefix + std::to_string(number);
}

// The default title with its first "%d" replaced by the number; the text is never used as a format.
std::string fillNumber(const std::string& pattern, int number) {
    // For example "Topic %d" with 2 gives "Topic 2". Only the first occurrence is replaced.
    const size_t at = pattern.find("%d");
    if (at == std::string::npos) {
        return pattern;
    }
    std::string text = pattern;
    text.replace(at, 2, std::to_string(number));
    return text;
}

} // namespace

// Same lazy creation as the tip manager; a failed init leaves null and the next call retries.
TopicManage* TopicManage::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) TopicManage();
        if (s_instance && !s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
    }
    return s_instance;
}

// Releases the instance through its reference count and clears the pointer, so the next
// getInstance builds a fresh one.
void TopicManage::destroyInstance() {
    if (s_instance) {
        s_instance->release();
        s_instance = nullptr;
    }
}

void TopicManage::loadTopics() {
    // The Subject map is keyed by the content kind as decimal text, for example kind 3 reads the
    // entry "3".
    const std::string file = FileManager::getInstance()->getTopicPlistPath();
    const ValueMap subject = PlistManager::getInstance()->getValueMap(file, "Subject");
    const Value& entry = engine::valueOrNull(subject, std::to_string(contentKind));
    // Clearing first means an absent entry leaves no topics rather than those of the previous
    // kind.
    topics.clear();
    if (entry.getType() != Value::Type::VECTOR) {
        engine::log("error topic kind: %d", contentKind);
        return;
    }
    topics = entry.asValueVector();
    for (size_t i = 0; i < topics.size(); ++i) {
        // Entries that are not maps are only logged; they stay in the list.
        if (topics[i].getType() != Value::Type::MAP) {
            engine::log("error topic map: %d", static_cast<int>(i));
        }
    }
}

bool TopicManage::fitToPicture(Widget* widget, const std::string& file) {
    // The sprite is loaded only to measure it. An empty name or a failed load leaves the widget
    // untouched and returns false.
    engine::Sprite* sprite = file.empty() ? nullptr : engine::Sprite::create(file);
    if (!sprite) {
        return false;
    }
    const float factor = engine::Director::getInstance()->getContentScaleFactor();
    // Adaptation is turned off so the explicit size holds. For example, a 100x40 sprite with
    // factor 2 makes the widget 200x80.
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(
        engine::Size(sprite->getContentSize().width * factor, sprite->getContentSize().height * factor));
    return true;
}

bool TopicManage::hasCurrentTopic() const {
    return currentTopic >= 0 && currentTopic < getTopicCount();
}

const ValueMap& TopicManage::currentMap() const {
    // Returning the shared empty map avoids indexing out of range, so callers can read keys
    // without their own bounds check.
    if (!hasCurrentTopic()) {
        return engine::ValueMapNull;
    }
    return topics[currentTopic].asValueMap();
}

const Value& TopicManage::currentValue(const std::string& key, Value::Type expected) const {
    const Value& value = engine::valueOrNull(currentMap(), key);
    // An absent key returns the null value without a log; only a present value of the wrong type
    // is logged.
    if (value.isNull()) {
        return value;
    }
    // An INTEGER request also accepts DOUBLE, FLOAT and STRING values, so numbers written in other
    // forms in the plist still reach asInt.
    const bool number = expected == Value::Type::INTEGER &&
                        (value.getType() == Value::Type::DOUBLE || value.getType() == Value::Type::FLOAT ||
                         value.getType() == Value::Type::STRING);
    if (value.getType() != expected && !number) {
        engine::log("error topic key: %s", key.c_str());
        return Value::Null;
    }
    return value;
}

std::string TopicManage::listEntry(const std::string& key, int index, const std::string& folder) const {
    // A missing or mistyped list reads as empty, so every index falls through to "".
    const ValueVector& list = currentValue(key, Value::Type::VECTOR).asValueVector();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return "";
    }
    // A present entry is prefixed by folder, so folder "a/" and entry "b.mp3" give "a/b.mp3".
    return folder + list[index].asString();
}

const ValueMap& TopicManage::autoLayout() const {
    return currentValue("AutoLayout", Value::Type::MAP).asValueMap();
}

const ValueMap& TopicManage::animationsMap() const {
    return currentValue("Animations", Value::Type::MAP).asValueMap();
}

int TopicManage::getLayoutModel() const {
    return currentValue("LayoutModel", Value::Type::INTEGER).asInt();
}

std::string TopicManage::getDubbing() const {
    // With no current topic the result is empty rather than the bare mp3 folder.
    if (!hasCurrentTopic()) {
        return "";
    }
    return FileManager::getInstance()->getMp3Path() + currentValue("Dubbing", Value::Type::STRING).asString();
}

std::string TopicManage::getContentDubbing(int index) const {
    // A negative index follows the step counter; with stepCount 2 it reads the third entry.
    return listEntry("ContentDubbing", index < 0 ? stepCount : index, FileManager::getInstance()->getMp3Path());
}

std::string TopicManage::getAniDubbing(int index) const {
    // Negative indices are clamped to 0, so they read the first entry.
    return listEntry("AniDubbing", std::max(index, 0), FileManager::getInstance()->getMp3Path());
}

std::string TopicManage::getTitle(int topicIndex) const {
    if (topicIndex < 0 || topicIndex >= getTopicCount()) {
        return "";
    }
    // A topic's own Title takes precedence; otherwise the per-kind default from Configs.plist is
    // filled with the 1-based number, so index 0 shows 1.
    const std::string title = engine::valueOrNull(topics[topicIndex].asValueMap(), "Title").asString();
    if (!title.empty()) {
        return title;
    }
    const ValueMap defaults = PlistManager::getInstance()->getValueMap("Configs.plist", "TopicDefaultTitle");
    return fillNumber(engine::valueOrNull(defaults, std::to_string(contentKind)).asString(), topicIndex + 1);
}

std::string TopicManage::getStem() const {
    return currentValue("Stem", Value::Type::STRING).asString();
}

ValueVector TopicManage::getAnswers() const {
    return currentValue("Answers", Value::Type::VECTOR).asValueVector();
}

ValueVector TopicManage::getFirstAnswers() const {
    // Answers is a list of lists; only the first inner list is returned, and none when Answers is
    // empty or absent.
    const ValueVector& answers = currentValue("Answers", Value::Type::VECTOR).asValueVector();
    if (answers.empty()) {
        return {};
    }
    return answers.front().asValueVector();
}

ValueVector TopicManage::getImages(const std::string& listName) const {
    const ValueMap& images = currentValue("Images", Value::Type::MAP).asValueMap();
    return engine::valueOrNull(images, listName).asValueVector();
}

std::string TopicManage::getAnimations(int index) const {
    // Index into Animations.Contents, prefixed by the topic animation folder; out of range gives
    // "".
    const ValueVector& contents = engine::valueOrNull(animationsMap(), "Contents").asValueVector();
    if (index < 0 || index >= static_cast<int>(contents.size())) {
        return "";
    }
    return FileManager::getInstance()->getTopicAniPath() + contents[index].asString();
}

std::string TopicManage::getResultAnimation(bool right) const {
    return engine::valueOrNull(animationsMap(), right ? "Right" : "Wrong").asString();
}

std::string TopicManage::getCelebrateAnimation() const {
    return engine::valueOrNull(animationsMap(), "Celebrate").asString();
}

int TopicManage::getAutoLayoutType() const {
    return engine::valueOrNull(autoLayout(), "Type").asInt();
}

int TopicManage::getRowNum() const {
    // Without a current topic the grid defaults to one row and one column.
    return hasCurrentTopic() ? engine::valueOrNull(autoLayout(), "RowNum").asInt() : 1;
}

int TopicManage::getColNum() const {
    return hasCurrentTopic() ? engine::valueOrNull(autoLayout(), "ColNum").asInt() : 1;
}

bool TopicManage::isInFirstAnswers(const Widget* widget) const {
    // An empty first-answer list accepts any widget, including null.
    const ValueVector answers = getFirstAnswers();
    if (answers.empty()) {
        return true;
    }
    if (!widget) {
        return false;
    }
    // The tag minus kPieceTagBase must equal a listed answer; tag 10003 matches answer 3.
    const int value = widget->getTag() - kPieceTagBase;
    return std::any_of(answers.begin(), answers.end(), [value](const Value& v) { return v.asInt() == value; });
}

bool TopicManage::isStepDone() const {
    // The step is done once stepCount reaches the topic's Step value.
    return stepCount >= currentValue("Step", Value::Type::INTEGER).asInt();
}

void TopicManage::playRightFeedback(Node* node) {
    const std::string celebrate = getCelebrateAnimation();
    // Nothing plays before the step is done, without a Celebrate animation, or when node has no
    // parent.
    if (!isStepDone() || celebrate.empty() || !node || !node->getParent()) {
        return;
    }
    // The centre node is added to node's parent and the animation plays on it.
    Node* center = UITools::createCenterNode(node->getParent());
    SFAnimation::getInstance()->playAnimationAtNode(center, celebrate, true, nullptr, false, 0, 0);
    AudioManager::getInstance()->playVoice("RightCommon.mp3", nullptr, false);
}

void TopicManage::onSubNavBtn(int topicIndex, const SubNavCallback& callback) {
    if (callback) {
        callback(topicIndex);
    }
}

void TopicManage::createSubNav(Node* parent, std::vector<engine::ui::Button*>& buttons,
                               const SubNavCallback& callback) {
    // With fewer than two topics, or no parent, no bar is made and buttons is left unchanged.
    if (getTopicCount() < 2 || !parent) {
        return;
    }
    Node* bar = UITools::createCsbNode("NavSubBtns.csb");
    if (!bar) {
        return;
    }
    parent->addChild(bar);
    GDataManager* data = GDataManager::getInstance();
    // The bar's background is chosen by subject code and moved to the SubNavPos marker of the
    // content kind, if the layout has one.
    Node* marker = UITools::seekChildByName(parent, numbered("SubNavPos", contentKind));
    auto* background =
        dynamic_cast<Widget*>(UITools::seekChildByName(bar, numbered("Img_SubNavBg", data->subjectCode)));
    if (!background) {
        engine::log("error topic bar: %d", data->subjectCode);
        return;
    }
    background->setVisible(true);
    if (marker && marker->getParent() && background->getParent()) {
        // Positions go through world space because the marker and the background have different
        // parents.
        const engine::Vec2 world = marker->getParent()->convertToWorldSpace(marker->getPosition());
        background->setPosition(background->getParent()->convertToNodeSpace(world));
    }

    // The config key joins the course type code with the subject code padded to two digits, so 1
    // and 3 give "103".
    const ValueMap entry = PlistManager::getInstance()->getValueMap(
        "NavConfig.plist", engine::StringUtils::format("%d%.2d", data->courseTypeCode, data->subjectCode));
    const ValueMap& textures =
        engine::valueOrNull(engine::valueOrNull(entry, "SubNavBtns").asValueMap(), std::to_string(contentKind))
            .asValueMap();
    float width = kBarMargin;
    // One Btn_NavSub button per topic, numbered from 1. Names that are missing or are not Buttons
    // are skipped and add no width.
    for (int i = 0; i < getTopicCount(); ++i) {
        Widget* widget = UITools::addClickListener(
            background, [this, i, callback]() { onSubNavBtn(i, callback); }, false, "BtnClick.mp3",
            numbered("Btn_NavSub", i + 1));
        auto* button = dynamic_cast<engine::ui::Button*>(widget);
        if (!button) {
            continue;
        }
        button->setVisible(true);
        buttons.push_back(button);
        // Keys "1" to "3" fill the three texture slots in order, and the button is resized to the
        // first picture.
        if (!textures.empty()) {
            const std::string normal = engine::valueOrNull(textures, "1").asString();
            button->loadTextures(normal, engine::valueOrNull(textures, "2").asString(),
                                 engine::valueOrNull(textures, "3").asString());
            fitToPicture(button, normal);
        }
        if (auto* title = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(button, "Text_Title"))) {
            title->setString(getTitle(i));
        }
        // With two buttons 100 wide, width becomes 18 + 106 + 106 = 230, and the final size 230 -
        // 6 + 18 = 242: margins of 18 at both ends and one gap of 6.
        width += button->getContentSize().width + kBarGap;
    }
    background->ignoreContentAdaptWithSize(false);
    background->setContentSize(engine::Size(width - kBarGap + kBarMargin, background->getContentSize().height));
}

void TopicManage::showFuncBtns(Node* root) {
    // All found buttons are hidden first, so only the listed ones end up shown.
    std::vector<Node*> found;
    for (int k = 0; k < kFuncButtonCount; ++k) {
        if (Node* button = UITools::seekChildByName(root, numbered("Btn_Func", k))) {
            button->setVisible(false);
            found.push_back(button);
        }
    }
    std::vector<int> shown;
    // FuncBtns is an &-separated list of indices into found, the buttons that exist, so "0&3"
    // shows the first and the fourth found ones.
    CommonTools::getInstance()->splitToInt(currentValue("FuncBtns", Value::Type::STRING).asString(), shown, "&");
    for (int k : shown) {
        if (k >= 0 && k < static_cast<int>(found.size())) {
            found[k]->setVisible(true);
        }
    }
}

Node* TopicManage::loadTopicCsb() {
    // The layout code is padded to six digits, so 12 gives "Topic000012.csb".
    const std::string file = engine::StringUtils::format("Topic%.6d.csb", getLayoutModel());
    if (engine::FileUtils::getInstance()->isFileExist(file)) {
        return UITools::createCsbNode(file);
    }
    const std::string text = PlistManager::getInstance()->getText("NoFileExist") + ":" + file;
    TipsManager::getInstance()->showTips(text, nullptr, nullptr);
    return nullptr;
}

std::vector<Widget*> TopicManage::getWidget(Node* root, const std::string& prefix, int firstNumber) const {
    std::vector<Widget*> widgets;
    for (int n = firstNumber;; ++n) {
        // Hidden widgets and non-widgets with a matching name are skipped but do not end the scan;
        // only the first missing name does.
        Node* node = UITools::seekChildByName(root, numbered(prefix, n));
        if (!node) {
            break;
        }
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->isVisible()) {
            widgets.push_back(widget);
        }
    }
    return widgets;
}

std::vector<Widget*> TopicManage::initContentPanel(Node* root, const std::string& prefix, int firstNumber, int type,
                                                   int columns, int rows) {
    // BgImg1 is the area when it exists and is visible; otherwise Panel_Content. Without either,
    // the widgets are returned unmoved.
    Node* area = UITools::seekChildByName(root, "BgImg1");
    if (!area || !area->isVisible()) {
        area = UITools::seekChildByName(root, "Panel_Content");
    }
    std::vector<Widget*> widgets = getWidget(root, prefix, firstNumber);
    if (!area) {
        return widgets;
    }
    // A 0 argument takes the topic's AutoLayout value. Columns and rows are held at 1 or more, so
    // the divisions below never divide by zero.
    type = type != 0 ? type : getAutoLayoutType();
    columns = std::max(columns != 0 ? columns : getColNum(), 1);
    rows = std::max(rows != 0 ? rows : getRowNum(), 1);
    const float w = area->getContentSize().width;
    const float h = area->getContentSize().height;
    // The area's position is taken as its centre, so left and bottom are its edges.
    const float left = area->getPositionX() - w / 2;
    const float bottom = area->getPositionY() - h / 2;
    const int count = static_cast<int>(widgets.size());
    for (int k = 0; k < count; ++k) {
        Widget* widget = widgets[k];
        // Type 1 puts the widgets in one row of equal cells: with width 600 and 3 columns they sit
        // at left + 100, 300 and 500. Only x changes.
        if (type == 1) {
            widget->setPositionX(left + w / (2 * columns) * (2 * k + 1));
        } else if (type == 2) {
            // Type 2 stacks them from the top and changes only y: with height 400 and 2 rows, k =
            // 0 sits at bottom + 300 and k = 1 at bottom + 100.
            widget->setPositionY(bottom + h / (2 * rows) * (2 * (rows - k) - 1));
        } else if (type == 3) {
            // Type 3 fills a grid row by row from the top. inRow is the widget count of the
            // current row, so a short last row spreads over the whole width: with 5 widgets and 3
            // columns the second row has 2, at a quarter and three quarters of the width.
            const int r = k / columns;
            const int c = k % columns;
            const int inRow = std::min(columns, count - (k - c));
            widget->setPosition(left + w / (2 * inRow) * (2 * c + 1), bottom + h / (2 * rows) * (2 * (rows - r) - 1));
        }
    }
    return widgets;
}

void TopicManage::layoutWidgets(Node* root, const std::string& upperPrefix, const std::string& lowerPrefix, float gap) {
    const std::vector<Widget*> upper = getWidget(root, upperPrefix, 1);
    const std::vector<Widget*> lower = getWidget(root, lowerPrefix, 1);
    if (upper.empty() || lower.empty()) {
        return;
    }
    // The upper widget's position is taken as its centre. edge is its bottom raised by gap, and
    // each lower widget's top is set on that line.
    const float edge = upper.front()->getPositionY() - upper.front()->getContentSize().height / 2 + gap;
    for (Widget* widget : lower) {
        widget->setPositionY(edge - widget->getContentSize().height / 2);
    }
}

void TopicManage::layoutAnchored(Node* root, const std::string& prefix, int factor) {
    // Scans prefix1, prefix2, ... until a name is missing. With factor 1, a visible node 40 high
    // rises by 20; with -1 it drops by 20.
    for (int n = 1;; ++n) {
        Node* node = UITools::seekChildByName(root, numbered(prefix, n));
        if (!node) {
            break;
        }
        if (node->isVisible()) {
            node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            node->setPositionY(node->getPositionY() + node->getContentSize().height * 0.5f * factor);
        }
    }
}

void TopicManage::loadTopicImages(Node* root, bool visible) {
    if (!root) {
        return;
    }
    for (const ImageFamily& family : kImageFamilies) {
        // Families marked alwaysHidden are still loaded, but always as invisible.
        loadImageList(root, family.prefix, family.list, family.alwaysHidden ? false : visible);
    }
}

void TopicManage::loadImageList(Node* root, const std::string& prefix, const std::string& listName, bool visible) {
    const ValueVector images = getImages(listName);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (size_t i = 0; i < images.size(); ++i) {
        // Picture i of the list goes into the widget named prefix with i + 1. Missing widgets and
        // empty entries are skipped.
        const std::string name = numbered(prefix, static_cast<int>(i) + 1);
        Node* node = UITools::seekChildByName(root, name);
        const std::string entry = images[i].asString();
        if (!node || entry.empty()) {
            continue;
        }
        auto* image = dynamic_cast<engine::ui::ImageView*>(node);
        if (!image) {
            engine::log("error topic image widget: %s", name.c_str());
            continue;
        }
        // An entry that exists as written is used directly; otherwise it is taken as relative to
        // the topic image folder.
        const std::string file =
            files->isFileExist(entry) ? entry : FileManager::getInstance()->getTopicImgPath() + entry;
        image->loadTexture(file);
        image->setVisible(visible);
        fitToPicture(image, file);
    }
}

/*
 * Shows a picture lecture's numbered page pictures from the current courseware folder, one page
 * across the window, with a six-slot thumbnail strip and classroom tool layers that open over it.
 * Each paging step (buttons, arrows, thumbnails) keeps page equal to firstThumb + thumbSlot - 1
 * and then calls showPage. showPage starts async decodes of the wanted pages, then loads the page
 * and the strip, then drops cached page pictures that are no longer needed. A view whose picture
 * is still decoding keeps its old picture and sets waitingForDecode, and the decode callback
 * redraws. keptPictures is shared by the release and the callback, so a late decode of a page the
 * viewer has left is dropped.
 */
#include "scenes/TouTopicScene.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/FileManager.h"
#include "common/TipsManager.h"
#include "common/UITools.h"
#include "games/SimpleGame.h"
#include "games/SimpleGameManager.h"
#include "net/CoursewareManager.h"
#include "platform/FileUtils.h"
#include "render/TextureCache.h"
#include "scene/Actions.h"
#include "scenes/SceneWidgets.h"
#include "scenes/TouLectureScene.h"
#include "tools/DrawBoardLayer.h"
#include "tools/MusicLayer.h"
#include "tools/TeachLayer.h"
#include "ui/ImageView.h"

using engine::Node;
using engine::StringUtils::format;
using engine::ui::ImageView;

namespace {

// The strip's slots Img_Nav1 to Img_Nav6; the paging clamps, the strip loops and the name list in
// releaseHiddenPages all assume six.
constexpr int kThumbSlots = 6;
// Z order given to the drawing board, music and game layers; the teaching layer is added without
// one.
constexpr int kToolZOrder = 105;
// Seconds the settings panel takes to fold or unfold along x.
constexpr float kPanelTime = 0.3f;
// Used when the first page sits in the first slot or the last page in the last slot; kPageFrame
// otherwise.
const char* const kFirstOrLastFrame = "TouTopic/TouTopic_Img_Bg1.png";
const char* const kPageFrame = "TouTopic/TouTopic_Img_Bg2.png";

} // namespace

TouTopicScene::~TouTopicScene() {
    // Nothing counts as shown any more: every page picture leaves the cache with the scene.
    root = nullptr;
    // Only pictures this scene recorded as kept are removed; a decode still on the workers drops
    // its own result once the life token has expired.
    releaseHiddenPages();
}

std::string TouTopicScene::pagePath(int number) const {
    // Page 3 is <folder>/3.png; this path is also the texture cache key that decoding, release and
    // the views share.
    return format("%s/%d.png", folder.c_str(), number);
}

void TouTopicScene::initData() {
    page = thumbSlot = firstThumb = pageCount = 1;
    folder = FileManager::getInstance()->getNetResPath() + CoursewareManager::getInstance()->getCurrentIdentify();
    settingsOpen = false;
    auto* files = engine::FileUtils::getInstance();
    // Counting starts at 1 and stops at the first missing file: with 1.png to 3.png the loop
    // leaves 4 and the decrement gives 3; with no 1.png the result is 0.
    while (files->isFileExist(pagePath(pageCount))) {
        ++pageCount;
    }
    --pageCount;
}

void TouTopicScene::initRes() {
    root = UITools::createCsbNode("TouTopicScene.csb");
    if (!root) {
        return;
    }
    addChild(root);
    UITools::showClientBackground(root);
    // Btn_Prev and Btn_NavLeft both page back, and Btn_Next and Btn_NavRight both page forward.
    SceneWidgets::bindClick(
        root, "Btn_Return", [this] { onReturn(); }, true);
    SceneWidgets::bindClick(
        root, "Btn_Prev", [this] { onPrevPage(); }, false);
    SceneWidgets::bindClick(
        root, "Btn_Next", [this] { onNextPage(); }, false);
    // The game button is bound and made visible only when the question game has items.
    if (!SimpleGameManager::getInstance()->getItems().empty()) {
        if (Node* game = SceneWidgets::bindClick(
                root, "Btn_Game", [this] { onGameClicked(); }, false)) {
            game->setVisible(true);
        }
    }
    SceneWidgets::bindClick(
        root, "Btn_Set", [this] { onSetClicked(); }, false);
    SceneWidgets::bindClick(
        root, "Btn_Nav", [this] { onNavClicked(); }, false);
    SceneWidgets::bindClick(
        root, "Btn_Draw", [this] { onDrawClicked(); }, false);
    SceneWidgets::bindClick(
        root, "Btn_Teaching", [this] { onTeachingClicked(); }, false);
    SceneWidgets::bindClick(
        root, "Btn_Music", [this] { onMusicClicked(); }, false);
    SceneWidgets::bindClick(
        root, "Btn_NavLeft", [this] { onPrevPage(); }, false);
    SceneWidgets::bindClick(
        root, "Btn_NavRight", [this] { onNextPage(); }, false);
    setPanel = SceneWidgets::find(root, "Img_SetBg");
    if (setPanel) {
        // Starts folded at x scale 0, which matches settingsOpen being false.
        setPanel->setScaleX(0.f);
    }
}

void TouTopicScene::screenAdaptation() {
    if (Node* tab = root ? SceneWidgets::find(root, "Panel_Tab") : nullptr) {
        tab->setPositionY(0.f);
    }
}

void TouTopicScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    AudioManager::getInstance()->stopBackgroundMusic();
    showPage();
}

void TouTopicScene::showPage() {
    if (!root) {
        return;
    }
    // For example, page 1 in slot 1, or with 9 pages, page 9 in slot 6.
    const bool atEnd = (thumbSlot == 1 && page == 1) || (thumbSlot == kThumbSlots && page == pageCount);
    if (auto* frame = SceneWidgets::find<ImageView>(root, "Img_Bg1")) {
        frame->loadTexture(atEnd ? kFirstOrLastFrame : kPageFrame);
    }
    // Decodes start before the content view is touched, so an uncached page is already in decoding
    // below instead of being loaded by the view itself.
    decodeWantedPages();
    if (auto* content = SceneWidgets::find<ImageView>(root, "Img_Content")) {
        if (pageCount == 0) {
            // Nothing to show: no placeholder box in the middle of the screen.
            content->setVisible(false);
        } else if (decoding.count(pagePath(page))) {
            // Its decode is on the way: the old page stays until it arrives, so the click does not wait for it.
            waitingForDecode = true;
        } else {
            content->loadTexture(pagePath(page));
            content->setVisible(true);
            const engine::Size picture = content->getVirtualRendererSize();
            if (picture.width > 0.f) {
                const float width = engine::Director::getInstance()->getWinSize().width;
                content->ignoreContentAdaptWithSize(false);
                // A 1000 by 1500 picture in a window 1280 wide is drawn 1280 by 1920; a missing
                // picture has width 0 and keeps its old box.
                content->setContentSize(engine::Size(width, picture.height * width / picture.width));
            }
        }
    }
    refreshThumbnails();
}

void TouTopicScene::refreshThumbnails() {
    // The strip is aligned first so the marker below takes the selected thumbnail's shifted
    // position.
    alignThumbnailStrip();
    Node* marker = SceneWidgets::find(root, "Img_Select");
    for (int slot = 1; slot <= kThumbSlots; ++slot) {
        auto* thumb = SceneWidgets::find<ImageView>(root, format("Img_Nav%d", slot));
        if (!thumb) {
            continue;
        }
        // With firstThumb 4, slot 2 shows page 5.
        const int number = firstThumb + slot - 1;
        // Slots past the last page stay empty rather than showing missing pictures.
        const bool hasPage = number <= pageCount;
        thumb->setVisible(hasPage);
        if (hasPage && decoding.count(pagePath(number))) {
            waitingForDecode = true;
        } else {
            thumb->loadTexture(hasPage ? pagePath(number) : "");
        }
        thumb->setTouchEnabled(hasPage);
        // The listener is set again on every refresh; the page number is worked out at click time
        // from firstThumb.
        thumb->addClickEventListener(
            [this, slot](engine::Ref* sender) { onThumbnailClicked(static_cast<Node*>(sender), slot); });
        if (slot == thumbSlot && marker) {
            marker->setPosition(thumb->getPosition());
        }
    }
    // Runs after every view holds its current picture, because the kept set is read from what is
    // shown.
    releaseHiddenPages();
}

void TouTopicScene::alignThumbnailStrip() {
    // Only an end slot can sit past the strip's edge after the strip scrolls.
    if (thumbSlot != 1 && thumbSlot != kThumbSlots) {
        return;
    }
    Node* strip = SceneWidgets::find(root, "Panel_Nav");
    Node* selected = SceneWidgets::find(root, format("Img_Nav%d", thumbSlot));
    if (!strip || !selected) {
        return;
    }
    const float x = selected->getPositionX();
    float shift = 0.f;
    if (thumbSlot == kThumbSlots) {
        // With a strip 600 wide and slot 6 at x 520 and 100 wide, the overflow is 20 and every
        // thumbnail moves 20 to the left.
        const float overflow = x + selected->getContentSize().width - strip->getContentSize().width;
        shift = overflow > 0.f ? -overflow : 0.f;
    } else if (x < 0.f) {
        shift = -x;
    }
    if (shift == 0.f) {
        return;
    }
    for (int slot = 1; slot <= kThumbSlots; ++slot) {
        if (Node* thumb = UITools::seekChildByName(root, format("Img_Nav%d", slot))) {
            thumb->setPositionX(thumb->getPositionX() + shift);
        }
    }
}

void TouTopicScene::onPrevPage() {
    pagingStep = -1;
    page = std::max(page - 1, 1);
    // Going back from slot 1 scrolls the strip back by one page; at page 1 nothing moves.
    if (--thumbSlot < 1) {
        thumbSlot = 1;
        firstThumb = std::max(firstThumb - 1, 1);
    }
    showPage();
}

void TouTopicScene::onNextPage() {
    pagingStep = 1;
    // The next file's presence decides the step; at the last page nothing changes, but showPage
    // still runs.
    if (engine::FileUtils::getInstance()->isFileExist(pagePath(page + 1))) {
        ++page;
        if (++thumbSlot > kThumbSlots) {
            thumbSlot = kThumbSlots;
            // With firstThumb 1 and page going from 6 to 7, the strip becomes pages 2 to 7 with
            // page 7 in slot 6.
            firstThumb = firstThumb + kThumbSlots > page ? page - kThumbSlots + 1 : firstThumb + 1;
        }
    }
    showPage();
}

void TouTopicScene::onThumbnailClicked(Node*, int slot) {
    const int number = firstThumb + slot - 1;
    if (slot < 1 || slot > kThumbSlots || number > pageCount) {
        return;
    }
    thumbSlot = slot;
    // Clicking the page already shown counts as paging forward.
    pagingStep = number < page ? -1 : 1;
    page = number;
    showPage();
}

void TouTopicScene::onReturn() {
    if (TouLectureScene* lectures = TouLectureScene::create()) {
        engine::Director::getInstance()->replaceScene(lectures);
    }
}

void TouTopicScene::setSettingsOpen(bool open) {
    if (setPanel) {
        // Only x scales, so the panel folds sideways; y stays 1.
        setPanel->runAction(engine::ScaleTo::create(kPanelTime, open ? 1.f : 0.f, 1.f));
    }
    settingsOpen = open;
}

void TouTopicScene::onSetClicked() {
    setSettingsOpen(!settingsOpen);
}

void TouTopicScene::onNavClicked() {
    if (Node* strip = SceneWidgets::find(root, "Img_NavBg")) {
        strip->setVisible(!strip->isVisible());
    }
    setSettingsOpen(false);
}

void TouTopicScene::onDrawClicked() {
    if (DrawBoardLayer* board = DrawBoardLayer::create()) {
        root->addChild(board, kToolZOrder);
    }
    setSettingsOpen(false);
}

void TouTopicScene::onTeachingClicked() {
    // The teaching layer opens only when the lecture folder has Teach1.png; otherwise a tip is
    // shown.
    if (engine::FileUtils::getInstance()->isFileExist(folder + "/Teach1.png")) {
        auto* teach = new (std::nothrow) TeachLayer();
        // If init fails, the layer was never autoreleased, so it is deleted here.
        if (teach && teach->init()) {
            teach->autorelease();
            addChild(teach);
        } else {
            delete teach;
        }
    } else {
        TipsManager::getInstance()->showTipsByKey("TeachStr1", nullptr, nullptr);
    }
    setSettingsOpen(false);
}

void TouTopicScene::onMusicClicked() {
    if (MusicLayer* music = MusicLayer::create()) {
        addChild(music, kToolZOrder);
    }
    setSettingsOpen(false);
}

void TouTopicScene::onGameClicked() {
    // Unlike the other tools, this leaves the settings panel as it is.
    if (SimpleGame* game = SimpleGame::create()) {
        addChild(game, kToolZOrder);
    }
}

void TouTopicScene::releaseHiddenPages() {
    std::set<std::string> kept;
    // With root null, as in the destructor, nothing is kept and every recorded picture is dropped.
    if (root) {
        for (const char* name :
             {"Img_Content", "Img_Nav1", "Img_Nav2", "Img_Nav3", "Img_Nav4", "Img_Nav5", "Img_Nav6"}) {
            auto* image = dynamic_cast<ImageView*>(UITools::seekChildByName(root, name));
            if (image && image->isVisible() && !image->getTextureFile().empty()) {
                kept.insert(image->getTextureFile());
            }
        }
        // The pages to show, which may still be decoding, and the shown one's neighbours.
        for (int number : pagesWanted()) {
            kept.insert(pagePath(number));
        }
    }
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // Only pictures recorded by an earlier call are removed; other textures in the cache are left
    // alone.
    for (const std::string& picture : keptPictures) {
        if (!kept.count(picture)) {
            cache->removeTextureForKey(picture);
        }
    }
    keptPictures = std::move(kept);
}

std::vector<int> TouTopicScene::pagesWanted() const {
    std::vector<int> wanted;
    const auto want = [&](int number) {
        if (number >= 1 && number <= pageCount && std::find(wanted.begin(), wanted.end(), number) == wanted.end()) {
            wanted.push_back(number);
        }
    };
    // With page 5, pagingStep 1, firstThumb 1 and 10 pages, the order is 5, 6, 4, 7, 8, 1, 2, 3.
    for (int number : {page, page + pagingStep, page - pagingStep, page + 2 * pagingStep, page + 3 * pagingStep}) {
        want(number);
    }
    for (int number = firstThumb; number < firstThumb + kThumbSlots; ++number) {
        want(number);
    }
    return wanted;
}

void TouTopicScene::decodeWantedPages() {
    auto* director = engine::Director::getInstance();
    auto* cache = director->getTextureCache();
    // A page is drawn across the window: decoded at the window's longer side, as an image view fits a picture that
    // has no box yet, it costs no more pixels than the screen shows (the thumbnails draw it smaller still).
    const engine::Size window = director->getWinSizeInPixels();
    // A 1920 by 1080 pixel window decodes pages at a side of 1920.
    const int drawnSide = std::max(1, static_cast<int>(std::ceil(std::max(window.width, window.height))));
    for (int number : pagesWanted()) {
        const std::string path = pagePath(number);
        // A page already cached, already on a worker, or that failed before is not asked for
        // again.
        if (cache->getTextureForKey(path) || decoding.count(path) || undecodable.count(path)) {
            continue;
        }
        decoding.insert(path);
        cache->addImageAsync(
            path,
            [this, alive = life.handle(), path](engine::Texture2D* texture) {
                // A page the viewer has moved away from, or a viewer that has gone, keeps nothing in the cache.
                if (alive.expired() || !keptPictures.count(path)) {
                    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
                }
                if (alive.expired()) {
                    return;
                }
                decoding.erase(path);
                if (!texture) {
                    undecodable.insert(path);
                }
                // Only a view that found this decode pending redraws; showPage sets the flag again
                // if another one is still pending.
                if (waitingForDecode) {
                    waitingForDecode = false;
                    showPage();
                }
            },
            engine::limits::kPictureSide, drawnSide);
    }
}

/*
 * Runs the question pages over SimpleGameManager's items, one item at a time. initRes rebuilds the
 * whole page each time. On the first build it may cover the page with a DownloadLayer for the
 * missing files and build the question when that layer finishes. buildQuestion fills the title,
 * content box and option boxes, and their pictures are decoded asynchronously at box size.
 * pagesBuilt stamps each decode request, so a result for a page rebuilt since is dropped. A click
 * is compared with the item's first answer; showFeedback locks input until its animation calls
 * back, and a right answer advances itemIndex and rebuilds through initRes.
 */
#include "games/SimpleGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/Director.h"
#include "base/InputLimits.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/SFAnimation.h"
#include "common/UITools.h"
#include "games/SimpleGameManager.h"
#include "lesson/DownloadLayer.h"
#include "net/PictureFile.h"
#include "platform/FileUtils.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using engine::Node;
using engine::StringUtils::format;

namespace {

// Draws the download overlay above the page's layout.
constexpr int kOverlayZOrder = 105;
// The same box count SimpleGameManager uses to filter questions, so every kept answer has a box on
// this page.
constexpr int kOptionBoxes = SimpleGameManager::kOptionBoxes;
const char* const kClickSound = "BtnClick.mp3";

} // namespace

// filesRequested false makes the first initRes check for missing files.
void SimpleGame::initData() {
    rootNode = nullptr;
    itemIndex = 0;
    locked = false;
    filesRequested = false;
}

// Incremented before the old layout is removed, so a decode callback still pending for the old
// page sees a different page number and does nothing.
void SimpleGame::initRes() {
    ++pagesBuilt;
    UITools::removeSelf(rootNode);
    rootNode = UITools::createCsbNode("SimpleGame.csb");
    if (!rootNode) {
        return;
    }
    addChild(rootNode);
    UITools::addClickListener(
        rootNode, [this] { UITools::removeSelf(this); }, true, kClickSound, "Btn_Return");
    UITools::addClickListener(
        rootNode, [this] { playVoice(); }, true, kClickSound, "Btn_Voice");

    // Drops files that arrived since the lists were built. An overlay is made only on the first
    // build of this layer and only when files are still missing.
    SimpleGameManager* games = SimpleGameManager::getInstance();
    games->dropArrivedFiles();
    DownloadLayer* overlay = filesRequested || games->getMissingFiles().empty() ? nullptr : DownloadLayer::create();
    // Set even when nothing was missing, so later rebuilds after right answers never show the
    // overlay again.
    filesRequested = true;
    if (!overlay) {
        buildQuestion();
        return;
    }
    for (const DownloadRecord& record : games->getMissingFiles()) {
        overlay->addTask(record);
    }
    // The files stay listed until they are on disk: one that fails, or is left when the game closes, is fetched
    // at the next opening.
    overlay->finishCallback = life.guard([this] {
        // Checks the list again after the downloads, then shows the first question whatever
        // failed.
        SimpleGameManager::getInstance()->dropArrivedFiles();
        buildQuestion();
    });
    // Starts the first download before the overlay is added above the page.
    overlay->startNext();
    addChild(overlay, kOverlayZOrder);
}

void SimpleGame::buildQuestion() {
    const std::vector<SimpleGameItem>& items = SimpleGameManager::getInstance()->getItems();
    // Past the last item the layer closes; onFeedbackEnd reaches this after the last right answer.
    if (itemIndex >= static_cast<int>(items.size())) {
        UITools::removeSelf(this);
        return;
    }
    const SimpleGameItem item = items[itemIndex];
    if (auto* title = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(rootNode, "Text_Title"))) {
        title->setString(item.title);
    }
    if (!item.contImgs.empty()) {
        fitImageInBox("Layout_Content", "Img_Content", item.contImgs[0]);
    }
    // Option pictures beyond kOptionBoxes are ignored, and j is 0-based, matching checkAnswer's
    // option.
    const int options = std::min(static_cast<int>(item.operImgs.size()), kOptionBoxes);
    for (int j = 0; j < options; ++j) {
        const std::string boxName = format("Img_SelectBg%d", j + 1);
        fitImageInBox(boxName, "Img_Content", item.operImgs[j]);
        // An option whose picture did not arrive still answers, as its empty box.
        if (auto* box = dynamic_cast<engine::ui::Widget*>(UITools::seekChildByName(rootNode, boxName))) {
            box->setTouchEnabled(true);
            box->addClickEventListener([this, j](engine::Ref* sender) { checkAnswer(sender, j); });
        }
    }
    centreOptions(options);
    // Starts decoding the next question's pictures while this one is shown.
    decodeAhead(itemIndex + 1);
}

// The larger side of the box in pixels, rounded up and at least 1. A 180 x 120 box at scale factor
// 2 gives 360.
int SimpleGame::keptSideOf(const std::string& boxName) const {
    const Node* box = UITools::seekChildByName(rootNode, boxName);
    if (!box) {
        return 0;
    }
    const engine::Size size = box->getContentSize();
    const float csf = engine::Director::getInstance()->getContentScaleFactor();
    return std::max(1, static_cast<int>(std::ceil(std::max(size.width, size.height) * csf)));
}

// A file not on disk reports false at once, before the asynchronous check is started.
void SimpleGame::decodePicture(const std::string& file, int keptSide, std::function<void(bool)> done) {
    if (!engine::FileUtils::getInstance()->isFileExist(file)) {
        done(false); // not arrived
        return;
    }
    PictureFile::keepIfPictureAsync(file, engine::limits::kPictureBytes, "question picture", false,
                                    engine::limits::kPictureSide, life.guard(std::move(done)), keptSide);
}

// Uses this page's boxes for the sizes, since every question is built in the same layout. Only a
// failure is acted on here: the file is listed for the next opening.
void SimpleGame::decodeAhead(int index) {
    const std::vector<SimpleGameItem>& items = SimpleGameManager::getInstance()->getItems();
    if (index >= static_cast<int>(items.size())) {
        return;
    }
    const SimpleGameItem& item = items[index];
    const auto ahead = [this](const std::string& file, const std::string& boxName) {
        const int keptSide = keptSideOf(boxName);
        if (!file.empty() && keptSide > 0) {
            decodePicture(file, keptSide, [file](bool usable) {
                if (!usable) {
                    SimpleGameManager::getInstance()->askAgain(file);
                }
            });
        }
    };
    if (!item.contImgs.empty()) {
        ahead(item.contImgs[0], "Layout_Content");
    }
    for (int j = 0; j < std::min(static_cast<int>(item.operImgs.size()), kOptionBoxes); ++j) {
        ahead(item.operImgs[j], format("Img_SelectBg%d", j + 1));
    }
}

engine::ui::ImageView* SimpleGame::fitImageInBox(const std::string& boxName, const std::string& imageName,
                                                 const std::string& file) {
    Node* box = UITools::seekChildByName(rootNode, boxName);
    if (!box) {
        return nullptr;
    }
    // The box is shown even when its image child is missing or has no file.
    box->setVisible(true);
    const engine::Size boxSize = box->getContentSize();
    auto* image = dynamic_cast<engine::ui::ImageView*>(UITools::seekChildByName(box, imageName));
    if (!image) {
        return nullptr;
    }
    image->setVisible(true);
    // An empty file clears the image, so an earlier question's picture is not left in the box.
    if (file.empty()) {
        image->loadTexture("");
        return nullptr;
    }
    // The layout's picture stays till this one is decoded, on the texture cache's worker at the box's size.
    decodePicture(file, keptSideOf(boxName), [this, image, file, boxSize, page = pagesBuilt](bool usable) {
        if (page == pagesBuilt) {
            showPicture(image, file, boxSize, usable);
        }
    });
    return image;
}

void SimpleGame::showPicture(engine::ui::ImageView* image, const std::string& file, const engine::Size& boxSize,
                             bool usable) {
    // The decoded texture is looked up in the cache by the file path.
    engine::Texture2D* texture =
        usable ? engine::Director::getInstance()->getTextureCache()->getTextureForKey(file) : nullptr;
    if (!texture) {
        // A file that did not arrive, or is no picture, leaves the box empty; a refused one is fetched again at
        // the next opening.
        image->loadTexture("");
        if (!usable) {
            SimpleGameManager::getInstance()->askAgain(file);
        }
        return;
    }
    image->loadTexture(file);
    const engine::Size size = texture->getContentSize();
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(size);
    // Only shrinks, keeping the aspect ratio: an 800 x 400 picture in a 400 x 300 box gets
    // min(0.75, 0.5) = 0.5. Smaller pictures keep their size.
    if (size.width > boxSize.width || size.height > boxSize.height) {
        image->setScale(std::min(boxSize.height / size.height, boxSize.width / size.width));
    }
}

// Spacing comes from boxes 1 and 4 over three gaps, and the row is shifted by half the unused
// gaps. With box 1 at x 100 and box 4 at x 400 the pitch is 100; two options start at 200, so they
// sit at 200 and 300, centred like the full row.
void SimpleGame::centreOptions(int count) {
    Node* first = UITools::seekChildByName(rootNode, "Img_SelectBg1");
    Node* last = UITools::seekChildByName(rootNode, format("Img_SelectBg%d", kOptionBoxes));
    if (!first || !last || count < 1) {
        return;
    }
    const float left = first->getPositionX();
    const float pitch = (last->getPositionX() - left) / (kOptionBoxes - 1);
    const float start = left + pitch * static_cast<float>(kOptionBoxes - count) / 2.f;
    for (int j = 0; j < count; ++j) {
        if (Node* box = UITools::seekChildByName(rootNode, format("Img_SelectBg%d", j + 1))) {
            box->setPositionX(start + pitch * static_cast<float>(j));
        }
    }
}

void SimpleGame::playVoice() {
    const std::vector<SimpleGameItem>& items = SimpleGameManager::getInstance()->getItems();
    // Plays nothing when the page is past the last item or the item has no sound.
    if (itemIndex < static_cast<int>(items.size()) && !items[itemIndex].music.empty()) {
        AudioManager::getInstance()->playVoice(items[itemIndex].music, nullptr, false);
    }
}

void SimpleGame::checkAnswer(engine::Ref*, int option) {
    const std::vector<SimpleGameItem>& items = SimpleGameManager::getInstance()->getItems();
    // Clicks during the feedback, or after the last item, are ignored.
    if (locked || itemIndex >= static_cast<int>(items.size())) {
        return;
    }
    const std::vector<std::string>& answers = items[itemIndex].answers;
    if (answers.empty()) {
        return;
    }
    // The answer entry is 1-based and the option 0-based: answer "2" matches the second box, j =
    // 1.
    showFeedback(option + 1 == std::atoi(answers[0].c_str()));
}

void SimpleGame::showFeedback(bool right) {
    // Set before the animation starts, so the feedback cannot be triggered twice.
    locked = true;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // A missing animation still calls back on the next frame, so the game never stays locked.
    SFAnimation::getInstance()->playAnimation(this, right ? "RightCommon" : "WrongCommon2", true,
                                              life.guard([this, right] { onFeedbackEnd(right); }), true, 0, 0,
                                              engine::Vec2(window.width / 2, window.height / 2));
    AudioManager::getInstance()->playVoice(right ? "RightCommon.mp3" : "WrongCommon.mp3", nullptr, false);
}

// A wrong answer only unlocks and keeps the same page. A right one rebuilds through initRes, which
// goes straight to the question because filesRequested is set.
void SimpleGame::onFeedbackEnd(bool right) {
    locked = false;
    if (right) {
        ++itemIndex;
        initRes();
    }
}

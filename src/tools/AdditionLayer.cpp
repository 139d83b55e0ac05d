/*
 * Shows one item of the topic plist's "Addition" list through ExaminationLayer's helpers, with a
 * dubbing button, a movie still and a button that plays the matching movie. Paging and reset do
 * not change the layer in place: they build a fresh layer for the new index under the same parent
 * and remove this one.
 */
#include "tools/AdditionLayer.h"

#include "common/FileManager.h"
#include "common/PlistManager.h"
#include "common/Routes.h"
#include "common/UITools.h"
#include "tools/ExaminationLayer.h"
#include "ui/ImageView.h"

namespace {

const char* const kClickSound = "BtnClick.mp3";

} // namespace

// The index of the latest create; initData reads it because it takes no argument.
int AdditionLayer::currentIndex = 0;

AdditionLayer* AdditionLayer::create(int index) {
    currentIndex = index;
    return createLayer<AdditionLayer>();
}

AdditionLayer::~AdditionLayer() {
    // Releases the pictures that ExaminationLayer finds unused once this layer goes.
    ExaminationLayer::dropUnusedPictures();
}

void AdditionLayer::initData() {
    items = PlistManager::getInstance()->getValueVector(FileManager::getInstance()->getTopicPlistPath(), "Addition");
    item = ExaminationLayer::itemAt(items, currentIndex);
}

void AdditionLayer::initRes() {
    rootNode = UITools::createCsbNode("AdditionLayer.csb");
    if (!rootNode) {
        return;
    }
    addChild(rootNode);
    leftButton = UITools::addClickListener(
        rootNode, [this] { onPage(-1); }, false, kClickSound, "Btn_Left");
    rightButton = UITools::addClickListener(
        rootNode, [this] { onPage(1); }, false, kClickSound, "Btn_Right");
    UITools::addClickListener(
        rootNode, [this] { onReset(); }, false, kClickSound, "Btn_Reset");
    UITools::addClickListener(
        rootNode, [this] { UITools::removeSelf(this); }, false, kClickSound, "Btn_Close");
    UITools::addClickListener(
        rootNode, [this] { ExaminationLayer::playDubbing(item); }, false, kClickSound, "Btn_Voice");
    initImages();
    initVideo();
}

void AdditionLayer::initImages() {
    ExaminationLayer::showItem(rootNode, items, currentIndex, "AdPanel");
}

void AdditionLayer::initVideo() {
    const std::string base = FileManager::getInstance()->getAddMoviePath();
    // One base path gives both files: base.png is the still and base.mp4 is the movie.
    if (auto* still = dynamic_cast<engine::ui::ImageView*>(UITools::seekChildByName(rootNode, "PerImg"))) {
        still->loadTexture(base + ".png");
    }
    UITools::addClickListener(
        rootNode, [base] { Routes::toMovie(base + ".mp4"); }, false, kClickSound, "PlayBtn");
}

void AdditionLayer::onPage(int delta) {
    engine::Node* parent = getParent();
    AdditionLayer* next = create(currentIndex + delta);
    // The retain keeps this layer alive through its own removal, because it is still running this
    // method; the release below balances it.
    retain();
    if (parent && next) {
        // The new layer is added before this one leaves, so its parent never shows an empty gap.
        parent->addChild(next);
    }
    removeFromParentAndCleanup(true);
    release();
}

void AdditionLayer::onReset() {
    // A delta of 0 rebuilds the same item from scratch.
    onPage(0);
}

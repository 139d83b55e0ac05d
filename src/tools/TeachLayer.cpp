/*
 * Pages through pictures named Teach1.png, Teach2.png and so on in the current courseware's folder
 * under the network resource path. initData finds the folder, counts the pages and starts at page
 * 1. initRes loads the layout with its prev and next buttons. init then shows the first page, so
 * folder, pageCount and root must already be set when it runs. The arrows move currentPage within
 * 1..pageCount, and each call to showPage reloads the picture and updates which arrows are
 * visible.
 */
#include "tools/TeachLayer.h"

#include "base/Director.h"
#include "base/StringUtils.h"
#include "common/FileManager.h"
#include "common/UITools.h"
#include "net/CoursewareManager.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "ui/ImageView.h"

namespace {

const char* const kClickSound = "BtnClick.mp3";

} // namespace

TeachLayer::~TeachLayer() = default;

bool TeachLayer::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    showPage();
    return true;
}

std::string TeachLayer::pagePath(int page) const {
    // For page 3 this gives "<folder>/Teach3.png".
    return engine::StringUtils::format("%s/Teach%d.png", folder.c_str(), page);
}

void TeachLayer::initData() {
    folder = FileManager::getInstance()->getNetResPath() + CoursewareManager::getInstance()->getCurrentIdentify();
    pageCount = 1;
    // Counts pages from 1 up to the first missing file. If Teach1 and Teach2 exist, the loop stops
    // at 3 and the decrement below leaves 2; with no pictures pageCount ends at 0.
    while (engine::FileUtils::getInstance()->isFileExist(pagePath(pageCount))) {
        ++pageCount;
    }
    --pageCount;
    currentPage = 1;
}

void TeachLayer::initRes() {
    root = UITools::createCsbNode("TeachLayer.csb");
    if (!root) {
        return;
    }
    addChild(root);
    prevButton = UITools::addClickListener(
        root, [this] { onPrev(); }, false, kClickSound, "Btn_Prev");
    nextButton = UITools::addClickListener(
        root, [this] { onNext(); }, false, kClickSound, "Btn_Next");
}

void TeachLayer::screenAdaptation() {
    if (!root) {
        return;
    }
    engine::Node* close = UITools::addClickListener(
        root, [this] { UITools::removeSelf(this); }, false, kClickSound, "Btn_Close");
    if (close) {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        close->setPosition(window.width, window.height);
    }
}

void TeachLayer::showPage() {
    const std::string path = pagePath(currentPage);
    auto* image = dynamic_cast<engine::ui::ImageView*>(UITools::seekChildByName(root, "Img_Content"));
    if (image) {
        image->loadTexture(path);
        image->setVisible(true);
        // A picture that cannot be read keeps the layout's size.
        if (engine::Sprite* probe = engine::Sprite::create(path); probe && probe->getContentSize().height > 0) {
            const engine::Size picture = probe->getContentSize();
            // Fits the picture's height to the window and applies the same factor to the width, so
            // the proportions stay: a 1536-high picture on a 768-high window gets 0.5.
            const float scale = engine::Director::getInstance()->getWinSize().height / picture.height;
            image->ignoreContentAdaptWithSize(false);
            image->setContentSize(engine::Size(picture.width * scale, picture.height * scale));
        }
        // Both arrows are moved to the image's x position plus half its current width.
        const float x = image->getPositionX() + image->getContentSize().width * 0.5f;
        for (engine::Node* arrow : {prevButton, nextButton}) {
            if (arrow) {
                arrow->setPositionX(x);
            }
        }
    }
    if (prevButton) {
        // Prev is hidden on page 1, and next on the last page. With no pages at all both are
        // hidden.
        prevButton->setVisible(pageCount > 0 && currentPage != 1);
    }
    if (nextButton) {
        nextButton->setVisible(pageCount > 0 && currentPage != pageCount);
    }
}

void TeachLayer::onPrev() {
    // The page is kept within range, and showPage still runs at the limits.
    if (currentPage > 1) {
        --currentPage;
    }
    showPage();
}

void TeachLayer::onNext() {
    if (currentPage < pageCount) {
        ++currentPage;
    }
    showPage();
}

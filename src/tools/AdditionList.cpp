/*
 * Shows one page of up to three title buttons, filled from the topic plist's "Addition" list.
 * initData must set page before initRes reads it to work out each button's item index. Tapping a
 * title replaces this list with an AdditionLayer for that item on the same parent. Destroying the
 * list drops textures and sprite frames that are no longer used.
 */
#include "tools/AdditionList.h"

#include "base/StringUtils.h"
#include "common/FileManager.h"
#include "common/PlistManager.h"
#include "common/UITools.h"
#include "tools/AdditionLayer.h"
#include "tools/BoardRows.h"
#include "tools/ExaminationLayer.h"
#include "ui/Widget.h"

namespace {

// Button k (counted from 0) on page p shows item 3*(p-1)+k.
constexpr int kTitlesPerPage = 3;

} // namespace

AdditionList::~AdditionList() {
    ExaminationLayer::dropUnusedPictures();
}

void AdditionList::initData() {
    page = 1;
}

void AdditionList::initRes() {
    engine::Node* root = UITools::createCsbNode("AdditionList.csb");
    if (!root) {
        return;
    }
    addChild(root);
    UITools::addClickListener(
        root, [this] { UITools::removeSelf(this); }, false, "BtnClick.mp3", "Btn_Close");
    const engine::ValueVector items =
        PlistManager::getInstance()->getValueVector(FileManager::getInstance()->getTopicPlistPath(), "Addition");
    for (int k = 0; k < kTitlesPerPage; ++k) {
        auto* button = dynamic_cast<engine::ui::Widget*>(
            UITools::seekChildByName(root, engine::StringUtils::format("TitleBtn%d", k + 1)));
        if (!button) {
            continue;
        }
        // Disabled first, so a button with no item stays untappable.
        button->setEnabled(false);
        // For example, page 1 with k=2 gives item 2, and page 2 with k=0 gives item 3.
        const int index = kTitlesPerPage * (page - 1) + k;
        if (index >= static_cast<int>(items.size())) {
            // Past the end of the list the title is blanked and the button stays disabled.
            BoardRows::setText(button, "TitleText", "");
            continue;
        }
        button->setEnabled(true);
        button->addClickEventListener([this, index](engine::Ref*) { onTitleClicked(index); });
        BoardRows::setText(button, "TitleText",
                           ExaminationLayer::itemString(ExaminationLayer::itemAt(items, index), "Title"));
    }
}

void AdditionList::onTitleClicked(int index) {
    engine::Node* parent = getParent();
    AdditionLayer* viewer = AdditionLayer::create(index);
    // Keeps a reference across the removal below, so this object stays alive until release() at
    // the end of the method.
    retain();
    // The viewer is only added when both it and the parent exist, but the list is removed either
    // way.
    if (parent && viewer) {
        parent->addChild(viewer);
    }
    removeFromParentAndCleanup(true);
    release();
}

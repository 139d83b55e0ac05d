/*
 * Drives a popup built from PopupLayer.csb that shows either a break view or a finish view. The
 * break view plays the rest animation until the full-window view is tapped; the ending animation
 * then plays, the stored callback runs once, and the layer removes itself. The lock and unlock
 * buttons swap visibility, and a tap cannot end the break while the lock button shows. initRes
 * creates rootNode and the button pointers, and the other methods check them for null. The finish
 * view clears the class data and drops its two buttons in from above the window.
 */
#include "lesson/PopupLayer.h"

#include "base/Director.h"
#include "base/Log.h"
#include "common/CommonTools.h"
#include "common/ExitApp.h"
#include "common/GDataManager.h"
#include "common/Routes.h"
#include "common/SFAnimation.h"
#include "common/UITools.h"
#include "scene/Actions.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/Widget.h"

namespace {

// The still that an animation leaves standing at its end.
constexpr int kStillTag = 10086;
// The rest animation, which loops until the break ends.
constexpr int kRestAnimationTag = 10087;
// Length of each entrance step: the squash runs three of them (0.51 in all) while the drop runs
// one (0.17) beside it.
constexpr float kEntranceStep = 0.17f;

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

// Looked up within the named csb; may return null, so each caller checks.
engine::ui::Widget* widget(engine::Node* root, const char* name) {
    return UITools::seekWidget<engine::ui::Widget>(root, name, "PopupLayer.csb");
}

// The view's decoration, designed around the middle of a 720-point window, stays in the middle of any window.
void centreDecoration(engine::Node* root, const char* name) {
    if (engine::Node* centre = UITools::seekChildByName(root, name)) {
        centre->setPosition(engine::Vec2(winSize().width / 2, winSize().height / 2));
    }
}

// getChildByTag gives one child at a time, so this loops until no direct child of parent has the
// tag.
void removeChildrenTagged(engine::Node* parent, int tag) {
    while (engine::Node* child = parent->getChildByTag(tag)) {
        child->removeFromParentAndCleanup(true);
    }
}

} // namespace

PopupLayer::~PopupLayer() = default;

void PopupLayer::initData() {
    // Left null if initRes fails to load the csb; every handler checks them.
    lockButton = unlockButton = againButton = finishButton = nullptr;
    restCallback = nullptr;
    breakEnding = false;
}

void PopupLayer::initRes() {
    rootNode = UITools::createCsbNode("PopupLayer.csb");
    if (!rootNode) {
        return;
    }
    addChild(rootNode);
    const char* sound = "BtnClick.mp3";
    // Layer-bound clicks go through life.guard; the finish and again buttons capture nothing of
    // the layer and need no guard.
    lockButton = dynamic_cast<engine::ui::Button*>(
        UITools::addClickListener(rootNode, life.guard([this] { onLock(); }), false, sound, "Btn_Lock"));
    unlockButton = dynamic_cast<engine::ui::Button*>(
        UITools::addClickListener(rootNode, life.guard([this] { onUnLock(); }), false, sound, "Btn_UnLock"));
    finishButton = dynamic_cast<engine::ui::Button*>(UITools::addClickListener(
        rootNode, [] { exitApp(); }, false, sound, "Btn_Finish"));
    againButton = dynamic_cast<engine::ui::Button*>(UITools::addClickListener(
        rootNode, [] { Routes::toLogin(); }, false, sound, "Btn_Again"));
}

void PopupLayer::screenAdaptation() {
    if (!rootNode) {
        return;
    }
    const engine::Size size = winSize();
    if (engine::ui::Widget* background = widget(rootNode, "Layout_Bg")) {
        background->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        background->setContentSize(size);
    }
    // Puts both buttons one button height above the top edge, out of view; showFinish drops them
    // to the edge (height 720, button 80: 800 down to 720).
    for (engine::ui::Button* button : {againButton, finishButton}) {
        if (button) {
            button->setPositionY(size.height + button->getContentSize().height);
        }
    }
    centreDecoration(rootNode, "Node_RestCentre");
    centreDecoration(rootNode, "Node_FinishCentre");
}

void PopupLayer::showRest(const RestCallback& callback) {
    // Stored even when rootNode is missing, in which case nothing is shown and the callback never
    // runs.
    restCallback = callback;
    if (!rootNode) {
        return;
    }
    engine::Node* centre = UITools::createCenterNode(rootNode);
    if (engine::ui::Widget* restView = widget(rootNode, "Layout_RestStart")) {
        restView->setVisible(true);
        restView->setTouchEnabled(true);
        restView->addClickEventListener(life.guard([this](engine::Ref*) { onBreakEnd(); }));
        restView->setContentSize(winSize());
    }
    if (engine::Sprite* rest =
            SFAnimation::getInstance()->playAnimationAtNode(centre, "BreakRest", false, nullptr, false, 0, 0)) {
        rest->setTag(kRestAnimationTag);
    }
}

void PopupLayer::onBreakEnd() {
    // breakEnding lets only the first tap start the ending animation, so the callback runs once.
    if (!rootNode || breakEnding || (lockButton && lockButton->isVisible())) {
        return;
    }
    breakEnding = true;
    // The rest animation loops until now; it goes with the still it may have left.
    removeChildrenTagged(rootNode, kStillTag);
    removeChildrenTagged(rootNode, kRestAnimationTag);
    engine::Node* centre = UITools::createCenterNode(rootNode);
    SFAnimation::getInstance()->playAnimationAtNode(centre, "BreakStart", false,
                                                    life.guard([this] { runCallbackAndClose(); }), false, 0, 0);
}

void PopupLayer::runCallbackAndClose() {
    // Keeps the layer alive through the callback and through removal from its parent; nothing
    // touches members after release.
    retain();
    // Moved out and cleared before it runs, so it cannot run a second time.
    const RestCallback callback = std::move(restCallback);
    restCallback = nullptr;
    if (callback) {
        callback();
    }
    removeFromParentAndCleanup(true);
    release();
}

// Hides Lock and shows Unlock, which lets a tap on the rest view end the break; onUnLock undoes
// it. Both need both buttons.
void PopupLayer::onLock() {
    if (lockButton && unlockButton) {
        lockButton->setVisible(false);
        unlockButton->setVisible(true);
    }
}

void PopupLayer::onUnLock() {
    if (lockButton && unlockButton) {
        unlockButton->setVisible(false);
        lockButton->setVisible(true);
    }
}

void PopupLayer::showFinish() {
    const engine::Size size = winSize();
    if (engine::ui::Widget* finishView = rootNode ? widget(rootNode, "Layout_Finish") : nullptr) {
        finishView->setVisible(true);
        finishView->setContentSize(size);
    }
    // Cleared even when the finish view cannot be found.
    GDataManager::getInstance()->students.clear();
    CommonTools::getInstance()->groupScores.fill(0);
    for (engine::ui::Button* button : {againButton, finishButton}) {
        if (!button) {
            continue;
        }
        // Vertical stretch to 1.2, squash to 0.8, then back to 1, run together with the drop by
        // the Spawn.
        auto* squash = engine::Sequence::create(engine::ScaleTo::create(kEntranceStep, 1.0f, 1.2f),
                                                engine::ScaleTo::create(kEntranceStep, 1.0f, 0.8f),
                                                engine::ScaleTo::create(kEntranceStep, 1.0f));
        auto* drop = engine::MoveTo::create(kEntranceStep, engine::Vec2(button->getPositionX(), size.height));
        button->runAction(engine::Spawn::create(squash, drop));
    }
}

/*
 * Builds the tip dialog from its layout, binds its two buttons to callbacks that close it, and
 * puts it on the running scene. getInstance creates the one manager on first use. When no scene is
 * running, showTips retains the dialog in waitingTips, and addWaitingTips asks to be called again
 * when the scene changes. Once a scene exists, the queued dialogs are added in order and released.
 * onButtonClicked runs a button's callback and then removes the dialog.
 */
#include "common/TipsManager.h"

#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "common/PlistManager.h"
#include "common/UITools.h"
#include "scene/Scene.h"
#include "ui/Text.h"

using engine::Node;

namespace {

TipsManager* s_instance = nullptr;

constexpr int kTipsZOrder = 106;

} // namespace

// Creates the manager on first call. A failed allocation or init leaves s_instance null, so
// callers may get null and the next call tries again.
TipsManager* TipsManager::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) TipsManager();
        if (s_instance && !s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
    }
    return s_instance;
}

void TipsManager::showTips(const std::string& text, const Callback& onButton2, const Callback& onButton1) {
    Node* root = UITools::createCsbNode("Tips.csb");
    if (!root) {
        return;
    }
    Node* background = UITools::seekChildByName(root, "BgImage1");
    if (background) {
        background->setVisible(true);
    } else {
        engine::log("error tips widget: BgImage1");
    }
    // Each handler captures root, so a click removes the whole dialog and not only the background
    // the buttons sit under.
    bindButton(root, background, "Button1", onButton1);
    bindButton(root, background, "Button2", onButton2);
    if (auto* content = dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(background, "Content"))) {
        content->setString(text);
    } else {
        engine::log("error tips widget: Content");
    }

    engine::Director* director = engine::Director::getInstance();
    if (Node* scene = director->getRunningScene()) {
        // Tips still waiting for a scene go first, so the newest lies on top.
        if (!waitingTips.empty()) {
            addWaitingTips();
        }
        scene->addChild(root, kTipsZOrder);
        return;
    }
    // The retain keeps the unparented dialog alive while it is queued; addWaitingTips releases it
    // once the scene holds it.
    root->retain();
    waitingTips.push_back(root);
    // With still no scene, this call only registers the scene-change watch.
    addWaitingTips();
}

void TipsManager::showTipsByKey(const std::string& key, const Callback& onButton2, const Callback& onButton1) {
    showTips(PlistManager::getInstance()->getText(key), onButton2, onButton1);
}

void TipsManager::onButtonClicked(Node* root, const Callback& callback) {
    // The callback may take the dialog off the scene itself; keep it alive until it is removed here.
    root->retain();
    if (callback) {
        callback();
    }
    root->removeFromParentAndCleanup(true);
    root->release();
}

void TipsManager::bindButton(Node* root, Node* background, const std::string& name, const Callback& callback) {
    // The lambda holds its own copy of callback, so the caller's function object need not outlive
    // this call.
    auto handler = [this, root, callback] { onButtonClicked(root, callback); };
    if (!background || !UITools::addClickListener(background, handler, false, "BtnClick.mp3", name)) {
        engine::log("error tips widget: %s", name.c_str());
    }
}

void TipsManager::addWaitingTips() {
    engine::Director* director = engine::Director::getInstance();
    Node* scene = director->getRunningScene();
    if (!scene) {
        // Keyed by this, so the method runs again on a scene change and either empties the queue
        // or waits once more.
        director->whenSceneChanges(this, [this] { addWaitingTips(); });
        return;
    }
    // Any pending watch is dropped because the queue is emptied here.
    director->cancelSceneChangeWatch(this);
    std::vector<Node*> tips;
    // Swapping clears waitingTips before the loop, so the member is already empty while the
    // dialogs are added.
    tips.swap(waitingTips);
    for (Node* root : tips) {
        scene->addChild(root, kTipsZOrder);
        // This balances the retain taken in showTips, leaving the scene as the holder.
        root->release();
    }
}

/*
 * Supplies Routes with the scene moves other code asks for: back to login, pushing the grouping
 * scene, finding and moving the lesson player, and playing a video. installSceneRoutes hands them
 * to Routes::install in one call.
 */
#include "scenes/SceneRoutes.h"

#include "base/Director.h"
#include "base/Log.h"
#include "common/GDataManager.h"
#include "common/Routes.h"
#include "lesson/VideoLayer.h"
#include "scenes/GroupScene.h"
#include "scenes/LogicTopicScene.h"
#include "scenes/LoginScene.h"

void goToLogin() {
    if (auto* scene = LoginScene::create()) {
        // Scenes pushed over the lesson go too: the login scene is the only one left.
        engine::Director::getInstance()->popToRootScene();
        engine::Director::getInstance()->replaceScene(scene);
    }
}

namespace {

// If the grouping scene cannot be made, nothing is pushed and onReturn never runs.
void pushGrouping(std::function<void()> onReturn) {
    GroupScene* scene = GroupScene::create();
    if (!scene) {
        return;
    }
    scene->returnCallback = std::move(onReturn);
    engine::Director::getInstance()->pushScene(scene);
}

// Null when GDataManager holds no lesson player.
engine::Node* lessonPlayer() {
    return GDataManager::getInstance()->logicTopicScene;
}

// A move with no lesson player is logged and otherwise ignored.
void moveLesson(int nav) {
    if (LogicTopicScene* lesson = GDataManager::getInstance()->logicTopicScene) {
        lesson->selectNav(nav);
    } else {
        engine::log("error lesson move: no lesson player for %d", nav);
    }
}

} // namespace

void installSceneRoutes() {
    Routes::install({goToLogin, pushGrouping, lessonPlayer, moveLesson, VideoLayer::playVideo});
}

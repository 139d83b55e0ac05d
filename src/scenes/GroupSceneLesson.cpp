// GroupScene's way into the lesson: the confirm, the opening video (checked, or fetched first through OpeningVideo),
// and leaving for the lesson or back to the sign-in.
// Index of this file:
// [SECTION] The confirm and the opening video
// [SECTION] The lesson

#include "base/Director.h"
#include "common/AudioManager.h"
#include "common/GDataManager.h"
#include "common/TipsManager.h"
#include "scenes/GroupScene.h"
#include "scenes/LogicTopicScene.h"
#include "scenes/SignScene.h"

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The confirm and the opening video
//----------------------------------------------------------------------------------------------------------------------

void GroupScene::onConfirm() {
    if (countUnassigned() >= 1) {
        TipsManager::getInstance()->showTipsByKey("GroupStr1", lifeToken.guard([this] { onUnassignedConfirmed(); }),
                                                  nullptr);
        return;
    }
    enterLessonWithOpeningVideo();
}

bool GroupScene::isOpeningVideoChecked() const {
    return opening.isChecked();
}

void GroupScene::enterLessonWithOpeningVideo() {
    opening.ensure([this] { enterLesson(); });
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The lesson
//----------------------------------------------------------------------------------------------------------------------

void GroupScene::enterLesson() {
    AudioManager::getInstance()->stopBackgroundMusic();
    GDataManager* data = GDataManager::getInstance();
    switch (data->enteredFrom) {
    case 0:
    case 2:
        data->enteredFrom = 0;
        if (LogicTopicScene* scene = LogicTopicScene::create()) {
            engine::Director::getInstance()->replaceScene(scene);
        }
        break;
    case 3:
        data->enteredFrom = 0;
        engine::Director::getInstance()->popScene();
        break;
    default:
        break;
    }
}

void GroupScene::onUnassignedConfirmed() {
    if (countUnassigned() == countSigned()) {
        GDataManager::getInstance()->groupCount = 0;
    }
    enterLessonWithOpeningVideo();
}

void GroupScene::onReturn() {
    GDataManager* data = GDataManager::getInstance();
    switch (data->enteredFrom) {
    case 0:
    case 2:
        if (SignScene* scene = SignScene::create()) {
            engine::Director::getInstance()->replaceScene(scene);
        }
        break;
    case 3:
        AudioManager::getInstance()->stopBackgroundMusic();
        data->enteredFrom = 0;
        engine::Director::getInstance()->popScene();
        break;
    default:
        break;
    }
}

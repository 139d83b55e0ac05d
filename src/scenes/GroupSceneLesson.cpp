// GroupScene's way into the lesson: the confirm, the opening video's check and fetch, the lecture's file list, and
// leaving for the lesson or back to the sign-in.
// Index of this file:
// [SECTION] The confirm and the opening video
// [SECTION] The lecture's file list and the lesson

#include <functional>
#include <memory>

#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/JsonManager.h"
#include "common/TipsManager.h"
#include "lesson/DownloadLayer.h"
#include "net/CoursewareManager.h"
#include "net/DownManager.h"
#include "net/HttpManager.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "scenes/GroupScene.h"
#include "scenes/LogicTopicScene.h"
#include "scenes/SignScene.h"

using engine::StringUtils::format;

namespace {

constexpr int kOverlayZOrder = 105;
const char* const kOpeningVideo = "opening video";

} // namespace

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

void GroupScene::startOpeningVideoCheck() {
    const std::string movie = openingVideoPath();
    if (!movie.empty() && engine::FileUtils::getInstance()->isFileExist(movie)) {
        openingVideoCheck = std::make_unique<MovieCheck>(movie, kOpeningVideo);
    }
}

bool GroupScene::isOpeningVideoChecked() const {
    return openingVideoCheck && openingVideoCheck->isDone();
}

void GroupScene::enterLessonWithOpeningVideo() {
    if (awaitingOpeningVideo) {
        return;
    }
    const std::string movie = openingVideoPath();
    if (movie.empty()) {
        enterLesson();
        return;
    }
    const auto fetch = [this] {
        wantedFileTypes = {5, 6};
        requestCourseFileList();
    };
    if (!engine::FileUtils::getInstance()->isFileExist(movie)) {
        // A check begun on a file gone since is not the check of the one fetched.
        openingVideoCheck.reset();
        fetch();
        return;
    }
    // A file on disk gets the check of a download: one that does not play is removed and fetched again.
    checkOpeningVideo(movie, [this, fetch](bool kept) { kept ? enterLesson() : fetch(); });
}

std::string GroupScene::openingVideoPath() const {
    const CoursewareManager* courseware = CoursewareManager::getInstance();
    const int index = courseware->getCoursewareIndex(CoursewareManager::getCurrentIdentify());
    if (index <= 0) {
        return "";
    }
    const CoursewareData& previous = courseware->currentList[static_cast<size_t>(index - 1)];
    return FileManager::getInstance()->getSumMoviePath(previous) + ".mp4";
}

void GroupScene::checkOpeningVideo(const std::string& movie, const std::function<void(bool kept)>& then) {
    if (!openingVideoCheck) {
        openingVideoCheck = std::make_unique<MovieCheck>(movie, kOpeningVideo);
    }
    awaitingOpeningVideo = true;
    const auto end = [this, then] {
        const bool kept = openingVideoCheck->finish();
        openingVideoCheck.reset();
        awaitingOpeningVideo = false;
        then(kept);
    };
    // A file checked before is done at once.
    if (openingVideoCheck->isDone()) {
        end();
        return;
    }
    schedule(
        [this, end](float) {
            if (openingVideoCheck->isDone()) {
                unschedule("openingVideoCheck");
                end();
            }
        },
        "openingVideoCheck");
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The lecture's file list and the lesson
//----------------------------------------------------------------------------------------------------------------------

void GroupScene::requestCourseFileList() {
    const CoursewareManager* courseware = CoursewareManager::getInstance();
    const int index = courseware->getCoursewareIndex(CoursewareManager::getCurrentIdentify());
    if (index < 1) {
        return;
    }
    const CoursewareData previous = courseware->currentList[static_cast<size_t>(index - 1)];
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = FileManager::getInstance()->getNetResPath() + CoursewareManager::getIdentify(previous);
    for (const std::string& path : {folder + "/", folder + "/mp4/"}) {
        if (!files->isDirectoryExist(path)) {
            files->createDirectory(path);
        }
    }
    const std::string basePath = FileManager::getInstance()->getSumMoviePath(previous);
    HttpManager::getInstance()->sendRequest(
        "getCourseFileList", lifeToken.guard([this, basePath](const std::string& name, rapidjson::Value& data) {
            onCourseFileListReply(name, data, basePath);
        }),
        true, "union", nullptr,
        {{"lesson", format("%d", previous.LectureCode)},
         {"typeCode", format("%d", previous.CourseCode)},
         {"subjectCode", format("%d", previous.SubjectCode)},
         {"gradeCode", format("%d", previous.GradeCode)},
         {"phaseCode", format("%d", previous.StageCode)}});
}

void GroupScene::onCourseFileListReply(const std::string&, rapidjson::Value& data, const std::string& basePath) {
    JsonManager* json = JsonManager::getInstance();
    DownloadLayer* overlay = DownloadLayer::create();
    if (!overlay) {
        enterLesson();
        return;
    }
    // Anything but an array lists no files.
    const rapidjson::Value* items = json->asArray(data, "getCourseFileList");
    for (int type : wantedFileTypes) {
        json->forEachObject(items, "getCourseFileList", [&](const rapidjson::Value& item) {
            if (json->getInt(item, "type") != type) {
                return;
            }
            DownloadRecord record;
            record.url = json->getString(item, "url");
            record.identifier = "." + json->getString(item, "format");
            // The format becomes part of a path.
            if (!DownManager::isSafeExtension(record.identifier)) {
                engine::log("error file format: %s", record.identifier.c_str());
                return;
            }
            record.storagePath = basePath + record.identifier;
            overlay->addTask(record);
        });
    }
    overlay->finishCallback = lifeToken.guard([this, basePath] {
        // A file that does not play goes, so the next entry fetches it again.
        const std::string movie = basePath + ".mp4";
        if (engine::FileUtils::getInstance()->isFileExist(movie)) {
            checkOpeningVideo(movie, [this](bool) { enterLesson(); });
        } else {
            enterLesson();
        }
    });
    overlay->setLocalZOrder(kOverlayZOrder);
    // On the screen before it starts: with nothing to fetch it finishes and goes at once.
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
        running->addChild(overlay);
    }
    overlay->startNext();
}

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

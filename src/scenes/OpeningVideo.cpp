/*
 * Finds the previous lecture's summary movie, checks a copy on disk with MovieCheck, and fetches a
 * missing or unplayable one from the course file list through a download overlay. path derives the
 * location from the current lecture's position in currentList; startCheck and checkAhead begin
 * checks early, and ensure is the entry point that ends by running onReady. ensure either calls
 * onReady at once, or goes check then onReady or requestFileList, then onFileListReply, the
 * overlay's finish, a second check and onReady. The awaiting flag makes ensure drop calls while a
 * check is pending, and the instance's deferred callbacks are wrapped in lifeToken.guard.
 */
#include "scenes/OpeningVideo.h"

#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/FileManager.h"
#include "common/JsonManager.h"
#include "lesson/DownloadLayer.h"
#include "net/CoursewareManager.h"
#include "net/DownManager.h"
#include "net/HttpManager.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"

using engine::StringUtils::format;

namespace {

// Draw order given to the download overlay when it is added to the running scene.
constexpr int kOverlayZOrder = 105;
// Label passed with each MovieCheck of this file; startCheck, checkAhead and check all give the
// same one.
const char* const kOpeningVideo = "opening video";
// The summary video and its still.
const int kFileTypes[] = {5, 6};

} // namespace

// An index of 0 or less yields "" so currentList is never read at -1; with index 3, entry 2 is
// read and its summary movie path gets ".mp4" appended.
std::string OpeningVideo::path() {
    const CoursewareManager* courseware = CoursewareManager::getInstance();
    const int index = courseware->getCoursewareIndex(CoursewareManager::getCurrentIdentify());
    if (index <= 0) {
        return "";
    }
    const CoursewareData& previous = courseware->currentList[static_cast<size_t>(index - 1)];
    return FileManager::getInstance()->getSumMoviePath(previous) + ".mp4";
}

// The MovieCheck is made only for a file that exists; check reuses it instead of making a new one,
// and isChecked reports whether it has ended.
void OpeningVideo::startCheck() {
    const std::string movie = path();
    if (!movie.empty() && engine::FileUtils::getInstance()->isFileExist(movie)) {
        movieCheck = std::make_unique<MovieCheck>(movie, kOpeningVideo);
    }
}

// Static, so it keeps no MovieCheck and ignores the result; MovieCheck::whenChecked with
// Refused::REMOVE does the work, tied to owner.
void OpeningVideo::checkAhead(engine::Node* owner) {
    const std::string movie = path();
    if (!movie.empty() && engine::FileUtils::getInstance()->isFileExist(movie)) {
        MovieCheck::whenChecked(owner, movie, kOpeningVideo, MovieCheck::Refused::REMOVE, [](bool) {});
    }
}

// False before startCheck and again after check has ended, because end resets movieCheck.
bool OpeningVideo::isChecked() const {
    return movieCheck && movieCheck->isDone();
}

void OpeningVideo::ensure(std::function<void()> then) {
    if (awaiting) {
        return;
    }
    // Stored before any branch, so the immediate call, the check's callback and the overlay's
    // finish all run this same continuation.
    onReady = std::move(then);
    const std::string movie = path();
    if (movie.empty()) {
        onReady();
        return;
    }
    if (!engine::FileUtils::getInstance()->isFileExist(movie)) {
        // A check begun on a file gone since is not the check of the one fetched.
        movieCheck.reset();
        // The fetch ends in onFileListReply's finish callback, which calls onReady.
        requestFileList();
        return;
    }
    // A file on disk gets the check of a download: one that does not play is removed and fetched again.
    check(movie, [this](bool kept) { kept ? onReady() : requestFileList(); });
}

void OpeningVideo::check(const std::string& movie, const std::function<void(bool kept)>& then) {
    if (!movieCheck) {
        movieCheck = std::make_unique<MovieCheck>(movie, kOpeningVideo);
    }
    awaiting = true;
    const auto end = [this, then] {
        // finish gives the verdict; the check is dropped so the next ensure starts a fresh one,
        // and awaiting is cleared before then runs so then may call ensure again.
        const bool kept = movieCheck->finish();
        movieCheck.reset();
        awaiting = false;
        then(kept);
    };
    // A file checked before is done at once.
    if (movieCheck->isDone()) {
        end();
        return;
    }
    // Guarded, so a check that ends after this object is gone never reaches end.
    movieCheck->whenDone(lifeToken.guard(end));
}

void OpeningVideo::requestFileList() {
    const CoursewareManager* courseware = CoursewareManager::getInstance();
    const int index = courseware->getCoursewareIndex(CoursewareManager::getCurrentIdentify());
    if (index < 1) {
        return;
    }
    // Copied rather than referenced, so the request fields and paths below do not depend on
    // currentList staying unchanged.
    const CoursewareData previous = courseware->currentList[static_cast<size_t>(index - 1)];
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = FileManager::getInstance()->getNetResPath() + CoursewareManager::getIdentify(previous);
    // Both the lecture folder and its mp4 subfolder are made before the overlay stores files under
    // basePath.
    for (const std::string& path : {folder + "/", folder + "/mp4/"}) {
        if (!files->isDirectoryExist(path)) {
            files->createDirectory(path);
        }
    }
    const std::string basePath = FileManager::getInstance()->getSumMoviePath(previous);
    // The reply is routed through lifeToken, and each code goes as decimal text: a LectureCode of
    // 7 is sent as "7".
    HttpManager::getInstance()->sendRequest(
        "getCourseFileList", lifeToken.guard([this, basePath](const std::string&, rapidjson::Value& data) {
            onFileListReply(data, basePath);
        }),
        true, "union", nullptr,
        {{"lesson", format("%d", previous.LectureCode)},
         {"typeCode", format("%d", previous.CourseCode)},
         {"subjectCode", format("%d", previous.SubjectCode)},
         {"gradeCode", format("%d", previous.GradeCode)},
         {"phaseCode", format("%d", previous.StageCode)}});
}

void OpeningVideo::onFileListReply(rapidjson::Value& data, const std::string& basePath) {
    JsonManager* json = JsonManager::getInstance();
    DownloadLayer* overlay = DownloadLayer::create();
    if (!overlay) {
        onReady();
        return;
    }
    // Anything but an array lists no files.
    const rapidjson::Value* items = json->asArray(data, "getCourseFileList");
    // Tasks are queued type by type in kFileTypes order, so entries of the first type are added
    // before those of the second whatever their order in the reply; entries of other types are
    // skipped.
    for (int type : kFileTypes) {
        json->forEachObject(items, "getCourseFileList", [&](const rapidjson::Value& item) {
            if (json->getInt(item, "type") != type) {
                return;
            }
            DownloadRecord record;
            record.url = json->getString(item, "url");
            // A format of "mp4" gives ".mp4", so storagePath becomes basePath + ".mp4", the very
            // file path() returns and the finish callback checks.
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
    // Runs whether or not any task was queued, so onReady is reached even when the reply lists
    // nothing.
    overlay->finishCallback = lifeToken.guard([this, basePath] {
        // A file that does not play goes, so the next entry fetches it again.
        const std::string movie = basePath + ".mp4";
        if (engine::FileUtils::getInstance()->isFileExist(movie)) {
            check(movie, [this](bool) { onReady(); });
        } else {
            onReady();
        }
    });
    overlay->setLocalZOrder(kOverlayZOrder);
    // On the screen before it starts: with nothing to fetch it finishes and goes at once.
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
        running->addChild(overlay);
    }
    // Starts the queue; each added task is fetched in turn before finishCallback runs.
    overlay->startNext();
}

/*
 * Fetches the course icons a login needs and lets the login wait for them only up to a ceiling.
 * pointCatalogueAtLocalFiles points the catalogue's icon fields at local files and returns one
 * record per field. start then checks the files already on disk on the decoding thread, after
 * which fetchMissing queues what is absent and startMore keeps a few downloads running. Each
 * finished file is checked and counted in onChecked, and endWait removes the box and runs ready
 * once. The fetch object lives only as long as a callback holds a strong pointer to it, and
 * s_claimed is shared by every fetch so that each file is downloaded by one fetch at a time.
 */
#include "scenes/CourseIconFetch.h"

#include "base/Director.h"
#include "base/InputLimits.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "lesson/DownloadLayer.h"
#include "net/DownManager.h"
#include "net/NetLimits.h"
#include "net/PictureFile.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "ui/Button.h"

namespace {

// Scheduler key of the wait's ceiling timer, so that endWait and the destructor can unschedule it.
constexpr const char* kCeilingKey = "CourseIconFetch.ceiling";

// The files some fetch has still to bring, so that two logins never write one file at once.
std::set<std::string> s_claimed;

bool isOnDisk(const std::string& path) {
    return engine::FileUtils::getInstance()->isFileExist(path);
}

// Checks the icons on the decoding thread, all asked at once, and calls done when every answer is in. An icon
// that is no picture, or too large for an icon, is removed, so that it is fetched again; one that is kept stays
// in the texture cache at the size it is drawn.
void checkIcons(const std::vector<std::string>& paths, std::function<void()> done) {
    struct Checks {
        // Each path adds one before its call, so the count cannot reach zero while the loop runs.
        // With three paths it peaks at 4, and the final answer below drops the loop's own one.
        // With no paths, done runs at once.
        size_t waiting = 1; // the loop's own, so that answers given inside the call cannot finish early
        std::function<void()> done;
    };
    auto checks = std::make_shared<Checks>();
    checks->done = std::move(done);
    // The kept/removed result is ignored, because fetchMissing looks at the disk again afterwards.
    auto answer = [checks](bool) {
        if (--checks->waiting == 0) {
            checks->done();
        }
    };
    for (const std::string& path : paths) {
        ++checks->waiting;
        PictureFile::keepIfSmallPictureAsync(path, engine::limits::kPictureBytes, "course icon", false, answer);
    }
    answer(true);
}

// The buttons of node's tree that show path get it again, now that it is there.
void reloadButtonsShowing(engine::Node* node, const std::string& path) {
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        const std::string normal = button->getNormalFile();
        const std::string pressed = button->getPressedFile();
        const std::string disabled = button->getDisabledFile();
        if (normal == path || pressed == path || disabled == path) {
            button->loadTextures(normal, pressed, disabled);
        }
    }
    for (engine::Node* child : node->getChildren()) {
        reloadButtonsShowing(child, path);
    }
}

} // namespace

std::vector<DownloadRecord> CourseIconFetch::pointCatalogueAtLocalFiles() {
    const std::string folder = FileManager::getInstance()->getCourseIconsPath();
    std::vector<DownloadRecord> icons;
    // An icon whose address gives no file name is left unchanged and gets no record; otherwise the
    // field is rewritten to folder + name + suffix.
    auto localIcon = [&](std::string& icon) {
        const std::string name = FileManager::getFileName(icon);
        if (name.empty()) {
            return;
        }
        const std::string suffix = FileManager::getFileSuffix(icon);
        const std::string local = folder + name + suffix;
        icons.push_back(DownloadRecord{"", icon, local, suffix});
        icon = local;
    };
    for (auto& [typeCode, type] : GDataManager::getInstance()->courseTypes) {
        localIcon(type.iconNormal);
        localIcon(type.iconSelected);
        localIcon(type.iconLocked);
        for (auto& [subjectCode, subject] : type.subjects) {
            localIcon(subject.iconNormal);
            localIcon(subject.iconSelected);
            localIcon(subject.iconLocked);
        }
    }
    return icons;
}

void CourseIconFetch::start(const std::vector<DownloadRecord>& icons, DownloadLayer* box, std::function<void()> ready) {
    // The shared pointer is held only by the callbacks below; when the last of them is gone, the
    // destructor gives back the claims and the box.
    std::shared_ptr<CourseIconFetch> fetch(new CourseIconFetch());
    fetch->box = box;
    if (box) {
        box->retain();
    }
    fetch->ready = std::move(ready);
    engine::Director::getInstance()->getScheduler()->schedule(
        [weak = std::weak_ptr<CourseIconFetch>(fetch)](float) {
            if (auto running = weak.lock()) {
                running->endWait();
            }
        },
        fetch.get(), 0.f, 0, netlimits::kLoginIconWaitSeconds, false, kCeilingKey);
    std::vector<std::string> onDisk;
    std::set<std::string> seen;
    for (const DownloadRecord& icon : icons) {
        // Each path is checked once, and a file another fetch has claimed is left alone, since it
        // may be half written.
        if (seen.insert(icon.storagePath).second && !s_claimed.count(icon.storagePath) && isOnDisk(icon.storagePath)) {
            onDisk.push_back(icon.storagePath);
        }
    }
    // icons is copied into the callback because the caller's vector may be gone by the time the
    // checks answer.
    checkIcons(onDisk, [fetch, icons] { fetch->fetchMissing(icons); });
}

CourseIconFetch::~CourseIconFetch() {
    engine::Director::getInstance()->getScheduler()->unschedule(kCeilingKey, this);
    // Only paths still claimed are released here, so a fetch dropped mid-download lets a later
    // login fetch those files.
    for (const std::string& path : claimed) {
        s_claimed.erase(path);
    }
    if (box) {
        box->release();
    }
}

void CourseIconFetch::fetchMissing(const std::vector<DownloadRecord>& icons) {
    // What the check removed is fetched again with what was never there.
    for (const DownloadRecord& icon : icons) {
        // The insert fails for a duplicate in this list or a file another fetch owns, so each file
        // is queued once across all fetches.
        if (!isOnDisk(icon.storagePath) && s_claimed.insert(icon.storagePath).second) {
            claimed.insert(icon.storagePath);
            queue.push_back(icon);
        }
    }
    showProgress();
    // With nothing to fetch, the wait ends at once instead of waiting for the ceiling.
    if (queue.empty()) {
        endWait();
        return;
    }
    startMore();
}

void CourseIconFetch::startMore() {
    while (running.size() < static_cast<size_t>(netlimits::kIconDownloadsAtOnce) && next < queue.size()) {
        const DownloadRecord& icon = queue[next++];
        // Keyed by storage path; the percent starts at 0 so showProgress counts the file at once.
        running[icon.storagePath] = 0;
        auto self = shared_from_this();
        DownManager::getInstance()->downloadFile(
            icon, [self, path = icon.storagePath](int percent) { self->onProgress(path, percent); },
            [self](const std::string& path, bool succeeded) { self->onFileDone(path, succeeded); });
    }
}

void CourseIconFetch::onProgress(const std::string& path, int percent) {
    auto found = running.find(path);
    if (found != running.end()) {
        found->second = percent;
        showProgress();
    }
}

void CourseIconFetch::onFileDone(const std::string& path, bool succeeded) {
    // The slot is freed and refilled before the check, so the check does not hold back the next
    // download.
    running.erase(path);
    startMore();
    if (!succeeded || !isOnDisk(path)) {
        onChecked(path, false);
        return;
    }
    // An icon that is no picture goes, so the next login fetches it again.
    PictureFile::keepIfSmallPictureAsync(path, engine::limits::kPictureBytes, "course icon", true,
                                         [self = shared_from_this(), path](bool kept) { self->onChecked(path, kept); });
}

void CourseIconFetch::onChecked(const std::string& path, bool kept) {
    claimed.erase(path);
    s_claimed.erase(path);
    ++done;
    showProgress();
    // Buttons are reloaded only for icons that arrive after the wait has ended, when the screen
    // may already be showing them as missing.
    if (kept && !waiting) {
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
            reloadButtonsShowing(scene, path);
        }
    }
    // When the ceiling has already fired, endWait returns at once, so a late last icon does
    // nothing more here.
    if (done == queue.size()) {
        endWait();
    }
}

void CourseIconFetch::showProgress() {
    // An empty queue would divide by zero below.
    if (!box || !waiting || queue.empty()) {
        return;
    }
    // A finished file counts as 100. With 4 queued, 1 done and two running at 50 and 30: (100 +
    // 80) / 4 = 45.
    float percent = static_cast<float>(done) * 100.f;
    for (const auto& [path, filePercent] : running) {
        percent += static_cast<float>(filePercent);
    }
    box->showProgress(static_cast<int>(done), queue.size(), percent / static_cast<float>(queue.size()));
}

void CourseIconFetch::endWait() {
    // Both the ceiling timer and the last check can call this; only the first call does anything.
    if (!waiting) {
        return;
    }
    waiting = false;
    engine::Director::getInstance()->getScheduler()->unschedule(kCeilingKey, this);
    if (box) {
        box->removeFromParentAndCleanup(true);
        box->release();
        box = nullptr;
    }
    if (next < queue.size() || !running.empty()) {
        engine::log("course icons: %d of %d still coming after the login's wait", static_cast<int>(queue.size() - done),
                    static_cast<int>(queue.size()));
    }
    // ready is cleared before it runs, so it cannot run twice even if it leads back here.
    const std::function<void()> go = std::move(ready);
    ready = nullptr;
    if (go) {
        go();
    }
}

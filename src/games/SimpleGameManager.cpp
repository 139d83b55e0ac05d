/*
 * Lazily created singleton holding the game's question items and the downloads they still need.
 * buildLists parses the course question list and drops unanswerable questions. Through localize,
 * it rewrites each remote sound and picture address to a local path, records its download in
 * sources, and queues it in missingFiles when the file is not usable. dropArrivedFiles and
 * askAgain keep missingFiles in step afterwards. Usable files are removed from the list, and
 * failing ones are listed again from sources, never twice.
 */
#include "games/SimpleGameManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <zlib.h>

#include "base/InputLimits.h"
#include "base/Log.h"
#include "common/FileManager.h"
#include "common/JsonManager.h"
#include "net/DownManager.h"
#include "net/PictureFile.h"
#include "net/SoundFile.h"
#include "platform/FileUtils.h"

namespace {

// Null until the first getInstance and again after destroyInstance.
SimpleGameManager* s_instance = nullptr;

} // namespace

// Allocation does not throw. A failed init deletes the object and returns null, so the next call
// tries again.
SimpleGameManager* SimpleGameManager::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) SimpleGameManager();
        if (s_instance && !s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
    }
    return s_instance;
}

// Released through its reference count rather than deleted.
void SimpleGameManager::destroyInstance() {
    if (s_instance) {
        s_instance->release();
        s_instance = nullptr;
    }
}

std::string SimpleGameManager::localPathOf(const std::string& url, const std::string& extension) {
    if (url.empty()) {
        return "";
    }
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(url.data()), static_cast<uInt>(url.size()));
    // Room for "_", eight hex digits and the terminator: a CRC of 0x1a2b prints as "_00001a2b".
    char hex[16];
    std::snprintf(hex, sizeof hex, "_%08lx", crc);
    std::string name = FileManager::getFileName(url);
    // Query marks, backslashes and the like never reach the file system.
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c) && c != '-' && c != '_'; }, '_');
    return FileManager::getInstance()->getSimpleGamePath() + name + hex + extension;
}

// A sound returns true at once while its check runs asynchronously. If the check fails, the
// guarded callback lists the file again.
bool SimpleGameManager::keepIfUsable(const std::string& path, bool arrived) {
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        return false;
    }
    if (FileManager::getFileSuffix(path) == ".mp3") {
        // Checked on the audio's worker: kept meanwhile, and listed again once it fails (and is removed).
        SoundFile::keepIfSound(path, "question sound", life.guard([this, path](bool kept) {
                                   if (!kept) {
                                       askAgain(path);
                                   }
                               }));
        return true;
    }
    // A picture is decoded on the texture cache's worker as its question comes near (SimpleGame).
    return PictureFile::keepIfWithinBytes(path, engine::limits::kPictureBytes, "question picture", arrived);
}

// An empty address stays empty and is not recorded. emplace keeps the first record for a repeated
// local path, and the file is queued only when not usable.
void SimpleGameManager::localize(std::string& remote, const std::string& extension) {
    const std::string local = localPathOf(remote, extension);
    if (!local.empty()) {
        sources.emplace(local, DownloadRecord{"", remote, local, extension});
        if (!keepIfUsable(local, false)) {
            askAgain(local);
        }
    }
    remote = local;
}

void SimpleGameManager::askAgain(const std::string& local) {
    auto source = sources.find(local);
    const bool queued = std::any_of(missingFiles.begin(), missingFiles.end(),
                                    [&](const DownloadRecord& record) { return record.storagePath == local; });
    // Only paths recorded in sources can be queued, and a path already queued is not added again.
    if (source != sources.end() && !queued) {
        missingFiles.push_back(source->second);
    }
}

void SimpleGameManager::dropArrivedFiles() {
    // Removes every record whose file is now on disk and passes its check.
    std::erase_if(missingFiles, [this](const DownloadRecord& record) { return keepIfUsable(record.storagePath, true); });
}

bool SimpleGameManager::isAnswerable(const SimpleGameItem& item) {
    if (item.answers.empty()) {
        return false;
    }
    // atoi turns a non-numeric answer into 0, which fails the check. With three option pictures,
    // "3" is answerable and "4" is not.
    const int answer = std::atoi(item.answers[0].c_str());
    return answer >= 1 && answer <= std::min(static_cast<int>(item.operImgs.size()), kOptionBoxes);
}

void SimpleGameManager::buildLists(const rapidjson::Value& data) {
    // All three containers are cleared, so nothing from an earlier reply survives the rebuild.
    items.clear();
    missingFiles.clear();
    sources.clear();
    JsonManager* json = JsonManager::getInstance();
    json->forEachObject(json->asArray(data, "getCourseQuestionList"), "question", [&](const rapidjson::Value& element) {
        SimpleGameItem item = json->readQuestion(element);
        // A question no click can answer would hold the game on its page.
        if (!isAnswerable(item)) {
            engine::log("error question %d: no option answers it", item.id);
            return;
        }
        // Each path is rewritten in place, so the stored item holds local paths only.
        localize(item.music, ".mp3");
        localize(item.lookImg, ".png");
        for (std::string& picture : item.contImgs) {
            localize(picture, ".png");
        }
        for (std::string& picture : item.operImgs) {
            localize(picture, ".png");
        }
        items.push_back(std::move(item));
    });
}

/*
 * Turns a student-list reply into student records with head pictures, appended to GDataManager's
 * students in list order as heads settle. start parses the items into pupils and links pupils that
 * share a head file to the first of them (the leader), then asks for each leader's head: a file on
 * disk is checked, a missing or unusable one is downloaded and checked. settle marks a leader and
 * its followers done, and appendSettled appends the longest settled prefix, so list order holds
 * even when heads answer out of order. generation tags each callback so answers from an earlier
 * start are ignored, and onDone runs once after the last pupil.
 */
#include "scenes/PupilChain.h"

#include <unordered_map>

#include "base/Director.h"
#include "base/InputLimits.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/FileManager.h"
#include "common/JsonManager.h"
#include "net/DownManager.h"
#include "net/NetLimits.h"
#include "net/PictureFile.h"
#include "platform/FileUtils.h"
#include "render/TextureCache.h"

// Drops the DownManager callback registered under this token in downloadHead, so a download ending
// later cannot call into a freed chain.
PupilChain::~PupilChain() {
    DownManager::getInstance()->releaseCallbacks(lifeToken.handle());
}

void PupilChain::start(const rapidjson::Value& data, std::function<void()> done) {
    // A restart drops the pending download callback and bumps generation, so check callbacks of
    // the previous run return early.
    DownManager::getInstance()->releaseCallbacks(lifeToken.handle());
    ++generation;
    pupils.clear();
    appended = 0;
    headBytes = 0;
    running = true;
    onDone = std::move(done);
    JsonManager* json = JsonManager::getInstance();
    if (const rapidjson::Value* items = json->asArray(data, "getStudentList")) {
        // Sized to the reply so indices match item positions; a non-object item stays as a
        // placeholder that is settled at once, counted by appended, and adds no record.
        pupils.resize(items->Size());
        for (rapidjson::SizeType i = 0; i < items->Size(); ++i) {
            const rapidjson::Value& item = (*items)[i];
            Pupil& pupil = pupils[i];
            // Each pupil leads itself until the linking pass finds an earlier pupil with the same
            // head file.
            pupil.leader = i;
            pupil.isObject = item.IsObject();
            if (!pupil.isObject) {
                continue;
            }
            pupil.record.id = json->getIntOrText(item, "id");
            pupil.record.name = json->getString(item, "name");
            pupil.record.sex = json->getIntOrText(item, "sex");
            // listIndex is 0-based and number 1-based: item 0 gets number 1.
            pupil.record.listIndex = static_cast<int>(i);
            pupil.record.number = static_cast<int>(i) + 1;
            pupil.pic = json->getString(item, "pic");
            pupil.suffix = json->getString(item, "picSuffix");
            // Where the download would store it.
            if (!DownManager::isSafeExtension(pupil.suffix)) {
                // Any suffix DownManager rejects falls back to ".png".
                pupil.suffix = ".png";
            }
            // If the file name is "abc" and the suffix ".jpg", fileName is "abc.jpg"; every later
            // pupil with "abc.jpg" follows this one.
            const std::string name = FileManager::getFileName(pupil.pic);
            // An address that names no file has nothing to fetch: the default head.
            pupil.fileName = name.empty() ? std::string() : name + pupil.suffix;
        }
    }
    // Pupils of one head file wait for its first pupil, all linked before any head is asked for: a head in the
    // texture cache answers at once and settles its followers then.
    std::unordered_map<std::string, size_t> leaders;
    for (size_t i = 0; i < pupils.size(); ++i) {
        Pupil& pupil = pupils[i];
        if (!pupil.isObject || pupil.fileName.empty()) {
            pupil.settled = true;
            continue;
        }
        // emplace keeps the first index for a name, so a leader always has a lower index than its
        // followers.
        const auto [leader, first] = leaders.emplace(pupil.fileName, i);
        if (!first) {
            pupil.leader = leader->second;
            pupils[leader->second].followers.push_back(i);
        }
    }
    // Every head is asked for before any answer is used.
    asking = true;
    for (size_t i = 0; i < pupils.size(); ++i) {
        if (!pupils[i].settled && pupils[i].leader == i) {
            fetchHead(i);
        }
    }
    // While asking was true, settle calls made inside fetchHead only marked pupils; this single
    // append then takes every immediate answer at once.
    asking = false;
    appendSettled();
}

// A head absent from the head folder is downloaded; one present is checked first and downloaded
// only if it proves unusable.
void PupilChain::fetchHead(size_t index) {
    const Pupil& pupil = pupils[index];
    const std::string localPath = FileManager::getInstance()->getHeadImgsPath() + pupil.fileName;
    if (!engine::FileUtils::getInstance()->isFileExist(localPath)) {
        downloadHead(index);
        return;
    }
    // The generation at asking time is captured so an answer arriving after a restart is dropped.
    checkHead(localPath, false, [this, index, localPath, asked = generation](bool usable) {
        if (asked != generation) {
            return;
        }
        if (usable) {
            settle(index, pupils[index].fileName, localPath);
        } else {
            downloadHead(index);
        }
    });
}

void PupilChain::downloadHead(size_t index) {
    DownManager* downloads = DownManager::getInstance();
    // On failure the pupil settles with empty strings; on success the downloaded file is checked
    // and used as both head and headFile only when usable, and empty strings lead to the default
    // head.
    downloads->downloadHeadImage(pupils[index].pic, pupils[index].suffix);
    // A head that did not arrive, or is no picture, shows the default head.
    downloads->finishCallback =
        lifeToken.guard([this, index, asked = generation](const std::string& storagePath, bool succeeded) {
            if (asked != generation) {
                return;
            }
            if (!succeeded) {
                settle(index, "", "");
                return;
            }
            checkHead(storagePath, true, [this, index, storagePath, asked](bool usable) {
                if (asked == generation) {
                    settle(index, usable ? storagePath : "", usable ? storagePath : "");
                }
            });
        });
    // Lets releaseCallbacks in start and the destructor find and drop this callback.
    downloads->callbackOwner = lifeToken.handle();
}

// then is guarded by lifeToken, so a result arriving after the chain is gone is dropped.
void PupilChain::checkHead(const std::string& path, bool arrived, std::function<void(bool)> then) {
    PictureFile::keepIfPictureAsync(path, engine::limits::kPictureBytes, "head image", arrived,
                                    engine::limits::kSmallPictureSide, lifeToken.guard(std::move(then)),
                                    engine::limits::kHeadKeptSide);
}

// Followers are only marked settled here; they copy the leader's head in appendSettled.
void PupilChain::settle(size_t index, const std::string& head, const std::string& headFile) {
    Pupil& pupil = pupils[index];
    pupil.settled = true;
    pupil.head = head;
    pupil.headFile = headFile;
    for (size_t follower : pupil.followers) {
        pupils[follower].settled = true;
    }
    appendSettled();
}

// Appends from appended while pupils are settled: with pupils 0 to 3 and 2 settled before 1, the
// loop stops at 1, and when 1 settles both 1 and 2 go in.
void PupilChain::appendSettled() {
    if (asking || !running) {
        return;
    }
    while (appended < pupils.size() && pupils[appended].settled) {
        Pupil& pupil = pupils[appended];
        if (pupil.leader != appended) {
            // The head of its first pupil, as that one was kept.
            pupil.head = pupils[pupil.leader].head;
        } else if (!pupil.headFile.empty()) {
            // Only leaders with a head file count toward the class budget; followers reuse the
            // leader's file and add nothing.
            engine::FileUtils* files = engine::FileUtils::getInstance();
            const long bytes = files->getFileSize(pupil.headFile);
            // With the total 10 bytes under the limit, a 20-byte head is removed from the texture
            // cache and disk and the pupil gets the default head; since the leader is appended
            // first, its followers copy the cleared head too.
            if (bytes > 0 && headBytes + static_cast<uint64_t>(bytes) > netlimits::kClassHeadBytes) {
                engine::log("head image past the class's %llu bytes of heads: %s",
                            static_cast<unsigned long long>(netlimits::kClassHeadBytes), pupil.headFile.c_str());
                engine::Director::getInstance()->getTextureCache()->removeTextureForKey(pupil.headFile);
                files->removeFile(pupil.headFile);
                pupil.head.clear();
            } else if (bytes > 0) {
                headBytes += static_cast<uint64_t>(bytes);
            }
        }
        if (pupil.isObject) {
            StudentRecord record = pupil.record;
            record.headImage =
                pupil.head.empty() ? engine::StringUtils::format("HeadImg%d.png", record.sex) : pupil.head;
            // An empty head gives "HeadImg" plus the sex, so sex 1 yields "HeadImg1.png".
            GDataManager::getInstance()->students.push_back(std::move(record));
        }
        ++appended;
    }
    if (appended < pupils.size()) {
        return;
    }
    // Reached only once every pupil is appended; later settle calls from stale answers are already
    // held off by generation.
    running = false;
    pupils.clear();
    if (onDone) {
        // The callback may replace the scene that holds this chain: nothing here runs after it.
        const std::function<void()> done = std::move(onDone);
        onDone = nullptr;
        done();
    }
}

/*
 * Extracts a zip archive into a folder through a hidden staging folder inside it, named ".<zip
 * name>.part/". extractToStaging plans the entries, checks the declared total against free disk
 * space and a cap derived from the archive size, makes every folder once, then extractAll spreads
 * the entries over several threads, each with its own ZipExtractor and all claiming plan indexes
 * from one atomic counter. unpack merges the staging folder into the target with publish, while
 * unpackPackage swaps one top folder in whole with swapIn, keeping the old one as ".<name>.old"
 * until the new one is in place; recoverPackages clears both kinds of leftovers. A failed
 * allocation on any thread ends as a false result with the staging folder removed.
 */
#include "net/ZipUnpacker.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "net/NetLimits.h"
#include "net/ZipExtractor.h"

namespace fs = std::filesystem;

namespace {

// Counts the calling thread too: extractAll starts at most kMaxWorkers - 1 extra threads.
constexpr size_t kMaxWorkers = 8;
// Below this many entries per worker another thread costs more than it saves.
constexpr size_t kEntriesPerWorker = 16;

// Guards both hooks; readers copy a hook under the lock and call the copy outside it.
std::mutex g_hookMutex;
std::function<void(int)> g_entryHook;
std::function<void()> g_swapHook;

// index becomes -1 when a later entry of the same name replaces this one.
struct PlannedEntry {
    int index;
    std::string name;
    int64_t size;
};

// Shared by the workers of one extraction.
struct Extraction {
    std::string zipPath;
    std::string staging;
    // Points at the plan on extractToStaging's stack; it outlives every worker because extractAll
    // joins them all before returning.
    const std::vector<PlannedEntry>* plan = nullptr;
    std::function<void(int)> hook;
    // The next plan index to claim; done counts the entries written, for the hook.
    std::atomic<size_t> next{0};
    std::atomic<int> done{0};
    // Once set, each worker stops at its next claim; entries already being written finish first.
    std::atomic<bool> failed{false};
    // An allocation failed on a worker; the calling thread throws it on.
    std::atomic<bool> outOfMemory{false};
    // Guards failure, which keeps only the first message.
    std::mutex failureMutex;
    std::string failure;
};

// Held by unique_ptr, so the address given to pthread_create stays the same when the vector moves
// its elements.
struct Worker {
    Extraction* job = nullptr;
    std::unique_ptr<ZipExtractor> extractor;
    pthread_t thread{};
    bool started = false;
};

void fail(Extraction& job, const std::string& text) {
    std::lock_guard<std::mutex> lock(job.failureMutex);
    if (job.failure.empty()) {
        job.failure = text;
    }
    job.failed = true;
}

void writeEntries(Extraction& job, ZipExtractor& extractor) {
    // The same base the calling extractor already has, so the folders copied by openAgain stay
    // known rather than being forgotten.
    extractor.setBaseFolder(job.staging);
    const std::vector<PlannedEntry>& plan = *job.plan;
    while (!job.failed) {
        // Fetch-and-increment hands each index to exactly one thread; an index past the end means
        // the plan is used up.
        const size_t i = job.next++;
        if (i >= plan.size()) {
            return;
        }
        const unsigned result = extractor.unzipItem(plan[i].index, plan[i].name);
        if (result != ZipExtractor::kOk) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%x", result);
            fail(job, "entry " + plan[i].name + " failed: " + code);
            return;
        }
        // The hook gets the running count and runs on whichever thread wrote the entry, possibly
        // on several threads at once.
        const int count = ++job.done;
        if (job.hook) {
            job.hook(count);
        }
    }
}

// On any thread: a failed allocation stops every worker, and the calling thread throws it on.
void runWorker(Extraction& job, ZipExtractor& extractor) {
    try {
        writeEntries(job, extractor);
    } catch (const std::bad_alloc&) {
        job.outOfMemory = true;
        job.failed = true;
    }
}

void* workerMain(void* arg) {
    auto* worker = static_cast<Worker*>(arg);
    runWorker(*worker->job, *worker->extractor);
    return nullptr;
}

// lstat, so a link is examined itself and never followed.
bool lstatPath(const std::string& path, struct stat& st) {
    return lstat(path.c_str(), &st) == 0;
}

void removeTree(const std::string& path) {
    struct stat st;
    // A path that does not exist is no error and logs nothing.
    if (!lstatPath(path, st)) {
        return;
    }
    std::error_code ec;
    // remove_all removes links as links: nothing outside the folder is touched.
    fs::remove_all(path, ec);
    if (ec) {
        engine::log("unzip: cannot remove %s: %s", path.c_str(), ec.message().c_str());
    }
}

// Entries outside onlyUnder (when not empty) are skipped with a log line.
std::vector<PlannedEntry> planEntries(ZipExtractor& archive, const std::string& onlyUnder, bool& ok) {
    std::vector<PlannedEntry> plan;
    // Maps each name without its trailing "/" to its plan slot, so a file "a" and a folder "a/"
    // count as the same name.
    std::unordered_map<std::string, size_t> byName;
    ok = true;
    for (int i = 0; i < archive.getEntryCount(); ++i) {
        ZipEntry entry;
        const unsigned result = archive.getZipItem(i, entry);
        // One unreadable entry fails the whole plan.
        if (result != ZipExtractor::kOk) {
            engine::log("unzip: entry %d unreadable: 0x%x", i, result);
            ok = false;
            return plan;
        }
        if (!ZipExtractor::isSafeEntryName(entry.name)) {
            engine::log("unzip: skipped unsafe entry \"%s\"", entry.name.c_str());
            continue;
        }
        if (entry.special) {
            engine::log("unzip: skipped special entry \"%s\"", entry.name.c_str());
            continue;
        }
        // A plain prefix test: with "pkg/", "pkg/x" and "pkg/" are kept while "pkgx/y" and a file
        // named "pkg" are skipped.
        if (!onlyUnder.empty() && entry.name.compare(0, onlyUnder.size(), onlyUnder) != 0) {
            engine::log("unzip: skipped entry \"%s\" outside %s", entry.name.c_str(), onlyUnder.c_str());
            continue;
        }
        std::string key = entry.name;
        if (key.back() == '/') {
            key.pop_back();
        }
        auto found = byName.find(key);
        // The later entry wins: if entries 3 and 7 are both "a/b", slot 3 is marked -1 and only
        // entry 7 is written.
        if (found != byName.end()) {
            plan[found->second].index = -1;
        }
        byName[key] = plan.size();
        plan.push_back({i, entry.name, entry.uncSize});
    }
    plan.erase(std::remove_if(plan.begin(), plan.end(), [](const PlannedEntry& e) { return e.index < 0; }), plan.end());
    return plan;
}

// The CPUs this process may run on.
size_t usableCores() {
    // Counts the CPUs in the affinity mask, falling back to hardware_concurrency; the result is at
    // least 1.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max<size_t>(1, std::thread::hardware_concurrency());
}

int64_t declaredTotal(const std::vector<PlannedEntry>& plan) {
    int64_t total = 0;
    for (const PlannedEntry& entry : plan) {
        // Clamped so a negative declared size cannot lower the total and one huge size counts no
        // more than the absolute cap.
        total += std::clamp<int64_t>(entry.size, 0, netlimits::kZipContentBytes);
    }
    return total;
}

// What an archive of that size may unpack to: a zip of zeros declares a thousand times its size.
bool withinContentCap(const std::string& zipPath, int64_t total) {
    std::error_code ec;
    // When the size cannot be read it counts as 0, so the cap is the floor.
    const auto packed = static_cast<int64_t>(fs::file_size(zipPath, ec));
    // The cap is the ratio times the archive size, at least the floor and at most the absolute
    // maximum; a tiny archive gets the floor.
    const int64_t cap =
        std::min(netlimits::kZipContentBytes,
                 std::max(netlimits::kZipContentFloor, (ec ? 0 : packed) * netlimits::kZipContentRatio));
    if (total > cap) {
        engine::log("unzip: %s declares %lld bytes, more than the %lld its size allows", zipPath.c_str(),
                    static_cast<long long>(total), static_cast<long long>(cap));
        return false;
    }
    return true;
}

bool fitsOnDisk(const std::string& folder, int64_t total) {
    struct statvfs disk;
    // When the disk cannot be queried the check is skipped and passes.
    if (statvfs(folder.c_str(), &disk) != 0) {
        return true;
    }
    // Blocks free to unprivileged users times the fragment size.
    const auto free = static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize);
    if (total > free) {
        engine::log("unzip: %lld bytes do not fit in the %lld free on the disk", static_cast<long long>(total),
                    static_cast<long long>(free));
        return false;
    }
    return true;
}

bool extractAll(Extraction& job, ZipExtractor& archive) {
    const size_t cores = usableCores();
    // With 100 entries on 4 cores: 100 / 16 = 6, min(8, 4, 6) = 4, so three extra threads plus the
    // calling one; with 20 entries, 1, so the calling thread alone.
    const size_t wanted = std::min({kMaxWorkers, cores, std::max<size_t>(1, job.plan->size() / kEntriesPerWorker)});
    std::vector<std::unique_ptr<Worker>> workers;
    // Joins only started threads: a worker is pushed only after pthread_create succeeded.
    const auto joinAll = [&workers] {
        for (auto& worker : workers) {
            pthread_join(worker->thread, nullptr);
        }
    };
    try {
        // Room first: a started worker is never dropped for want of a slot.
        workers.reserve(wanted);
        // Starts at 1 because the calling thread is one of the workers. When openAgain or
        // pthread_create fails, no further thread is added and the extraction goes on with those
        // already running.
        for (size_t i = 1; i < wanted; ++i) {
            auto worker = std::make_unique<Worker>();
            worker->job = &job;
            worker->extractor = archive.openAgain();
            if (!worker->extractor) {
                break;
            }
            worker->started = pthread_create(&worker->thread, nullptr, workerMain, worker.get()) == 0;
            if (!worker->started) {
                break;
            }
            workers.push_back(std::move(worker));
        }
    } catch (const std::bad_alloc&) {
        // The workers already started read the job on this stack: they stop and are joined first.
        job.failed = true;
        joinAll();
        throw;
    }
    // The calling thread works through the same plan with the original extractor.
    runWorker(job, archive);
    joinAll();
    // Rethrown only after the join, so no thread still reads job.
    if (job.outOfMemory) {
        throw std::bad_alloc();
    }
    // failure is read after the join, when no worker can still write it, so no lock is taken.
    if (job.failed) {
        engine::log("unzip: %s: %s", job.zipPath.c_str(), job.failure.c_str());
        return false;
    }
    return true;
}

// Runs an extraction that writes into staging; a failed allocation anywhere in it fails it, with its staging folder
// removed, and is told to the caller through outOfMemory.
template <class Extract>
bool refusingOutOfMemory(const std::string& zipPath, const std::string& staging, bool* outOfMemory, Extract extract) {
    // Reset first, so the flag reflects only this call.
    if (outOfMemory) {
        *outOfMemory = false;
    }
    try {
        return extract();
    } catch (const std::bad_alloc&) {
        engine::log("unzip: out of memory extracting %s, refused", zipPath.c_str());
        if (outOfMemory) {
            *outOfMemory = true;
        }
    }
    // removeTree builds strings and messages that may allocate, so its bad_alloc is caught as
    // well.
    try {
        removeTree(staging);
    } catch (const std::bad_alloc&) {
        // Left for recoverPackages at the next login.
    }
    return false;
}

// Base "/data/dl/" and zip "/tmp/pack.zip" give "/data/dl/.pack.zip.part/"; being inside base, its
// entries reach base by rename within the same folder.
std::string stagingFolder(const std::string& base, const std::string& zipPath) {
    const size_t slash = zipPath.find_last_of('/');
    const std::string zipName = slash == std::string::npos ? zipPath : zipPath.substr(slash + 1);
    return base + "." + zipName + ".part/";
}

} // namespace

void ZipUnpacker::setEntryHook(std::function<void(int)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_entryHook = std::move(hook);
}

void ZipUnpacker::setSwapHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_swapHook = std::move(hook);
}

// Copied under the lock and called outside it, so the hook itself may set the hooks again.
void ZipUnpacker::runSwapHook() {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_swapHook;
    }
    if (hook) {
        hook();
    }
}

bool ZipUnpacker::extractToStaging(const std::string& zipPath, const std::string& base, const std::string& onlyUnder,
                                   const std::string& staging) {
    unsigned result = ZipExtractor::kOk;
    std::unique_ptr<ZipExtractor> archive = ZipExtractor::openZip(zipPath, &result);
    if (!archive) {
        engine::log("unzip: cannot open %s: 0x%x", zipPath.c_str(), result);
        return false;
    }
    // Checked before any entry is read.
    if (archive->getEntryCount() > netlimits::kZipEntries) {
        engine::log("unzip: %s holds %d entries, more than %d", zipPath.c_str(), archive->getEntryCount(),
                    netlimits::kZipEntries);
        return false;
    }
    bool ok = true;
    const std::vector<PlannedEntry> plan = planEntries(*archive, onlyUnder, ok);
    if (!ok) {
        return false;
    }
    const int64_t total = declaredTotal(plan);
    std::error_code ec;
    // Made so that statvfs can look at its disk; an error is ignored here, as the mkdir of the
    // staging folder then fails.
    fs::create_directories(base, ec);
    if (!fitsOnDisk(base, total) || !withinContentCap(zipPath, total)) {
        return false;
    }
    // A leftover staging folder from an earlier run is removed first; mkdir fails if anything
    // remains there.
    removeTree(staging);
    if (mkdir(staging.c_str(), 0777) != 0) {
        engine::log("unzip: cannot create %s", staging.c_str());
        return false;
    }
    // Every folder once, here: the workers start out knowing them.
    archive->setBaseFolder(staging);
    // For a folder entry "a/b/" the part before the last "/" is "a/b" itself, so folder entries
    // are made here too.
    for (const PlannedEntry& entry : plan) {
        const size_t slash = entry.name.find_last_of('/');
        // A link or file on the way ends the extraction; the caller then removes the staging
        // folder.
        if (slash != std::string::npos && !archive->createDirectories(staging, entry.name.substr(0, slash))) {
            return false;
        }
    }
    Extraction job;
    job.zipPath = zipPath;
    job.staging = staging;
    job.plan = &plan;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copied once, so the hook stays the same for the whole extraction.
        job.hook = g_entryHook;
    }
    return extractAll(job, *archive);
}

bool ZipUnpacker::extract(ArchiveKind kind, const std::string& zipPath, const std::string& folder, bool* outOfMemory) {
    if (kind == ArchiveKind::PACKAGE) {
        // The package name is the zip's file name without folder and extension: "/tmp/pack.zip"
        // gives "pack".
        return unpackPackage(zipPath, folder, fs::path(zipPath).stem().string(), outOfMemory);
    }
    return unpack(zipPath, folder, outOfMemory);
}

bool ZipUnpacker::unpack(const std::string& zipPath, const std::string& folder, bool* outOfMemory) {
    if (folder.empty()) {
        engine::log("unzip: no folder to extract %s into", zipPath.c_str());
        return false;
    }
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    const std::string staging = stagingFolder(base, zipPath);
    // The staging folder is removed after publish whether it succeeded or not, together with
    // anything it could not move.
    return refusingOutOfMemory(zipPath, staging, outOfMemory, [&] {
        bool ok = extractToStaging(zipPath, base, "", staging);
        if (ok) {
            ok = publish(staging, base);
        }
        removeTree(staging);
        return ok;
    });
}

bool ZipUnpacker::unpackPackage(const std::string& zipPath, const std::string& folder, const std::string& identify,
                                bool* outOfMemory) {
    // identify must be one safe path component: "pack" passes, "a/b" and ".." are refused.
    if (folder.empty() || !ZipExtractor::isSafeEntryName(identify) || identify.find('/') != std::string::npos) {
        engine::log("unzip: no folder to extract %s into", zipPath.c_str());
        return false;
    }
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    const std::string staging = stagingFolder(base, zipPath);
    return refusingOutOfMemory(zipPath, staging, outOfMemory, [&] {
        // Only entries under "identify/" are planned, so the staging folder holds just that
        // folder.
        bool ok = extractToStaging(zipPath, base, identify + "/", staging);
        if (ok) {
            // The aside name ".pack.old" is the one recoverPackages looks for.
            ok = swapIn(staging + identify, base + identify, base + "." + identify + ".old");
        }
        removeTree(staging);
        return ok;
    });
}

bool ZipUnpacker::swapIn(const std::string& fresh, const std::string& target, const std::string& aside) {
    struct stat st;
    // lstat, so a link in place of the folder is refused.
    if (!lstatPath(fresh, st) || !S_ISDIR(st.st_mode)) {
        engine::log("unzip: the package has no files under %s", target.c_str());
        return false;
    }
    // The swap hook runs between every two steps.
    runSwapHook();
    // A stale aside folder from an earlier swap is cleared so the rename below has a free name.
    removeTree(aside);
    const bool hadOld = lstatPath(target, st);
    // With no old target nothing is moved aside.
    if (hadOld && std::rename(target.c_str(), aside.c_str()) != 0) {
        engine::log("unzip: cannot move %s aside: errno %d", target.c_str(), errno);
        return false;
    }
    runSwapHook();
    if (std::rename(fresh.c_str(), target.c_str()) != 0) {
        engine::log("unzip: cannot move the new %s into place: errno %d", target.c_str(), errno);
        if (hadOld) {
            // Tries to put the old folder back when the new one could not take its place.
            std::rename(aside.c_str(), target.c_str());
        }
        return false;
    }
    runSwapHook();
    removeTree(aside);
    runSwapHook();
    return true;
}

void ZipUnpacker::recoverPackages(const std::string& folder) {
    std::error_code ec;
    std::vector<std::string> names;
    // Names are collected before anything is renamed; a listing error just ends the loop.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    auto endsWith = [](const std::string& text, const std::string& tail) {
        return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (const std::string& name : names) {
        const std::string path = base + name;
        if (name[0] == '.' && endsWith(name, ".old")) {
            // Killed in the middle of a swap: the old package goes back when the new one is not in place.
            const std::string target = base + name.substr(1, name.size() - 5);
            struct stat st;
            // The old folder is put back only when nothing stands at its name; otherwise the new
            // one is in place and the aside copy is removed.
            if (!lstatPath(target, st) && std::rename(path.c_str(), target.c_str()) == 0) {
                engine::log("unzip: interrupted update of %s undone", target.c_str());
            } else {
                removeTree(path);
            }
        } else if (name[0] == '.' && endsWith(name, ".part")) {
            engine::log("unzip: removed unfinished extraction %s", path.c_str());
            removeTree(path);
        }
    }
}

// Merges recursively: a folder onto a folder recurses, a file onto a folder is refused, a folder
// onto a file or link unlinks that first, and a file replaces a file or link by rename. Anything
// in the target absent from the source is left as it is.
bool ZipUnpacker::publish(const std::string& from, const std::string& to) {
    // Names first: the loop below moves entries out of the folder being listed.
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    if (ec) {
        engine::log("unzip: cannot list %s: %s", from.c_str(), ec.message().c_str());
        return false;
    }
    bool ok = true;
    for (const std::string& name : names) {
        const std::string source = from + name;
        const std::string target = to + name;
        struct stat sourceStat;
        struct stat targetStat;
        // A source that vanished counts as a failure, but the other names are still tried.
        if (!lstatPath(source, sourceStat)) {
            ok = false;
            continue;
        }
        const bool sourceIsFolder = S_ISDIR(sourceStat.st_mode);
        if (lstatPath(target, targetStat)) {
            const bool targetIsFolder = S_ISDIR(targetStat.st_mode);
            if (sourceIsFolder && targetIsFolder) {
                // publish runs before && ok, so every entry is attempted even after a failure.
                ok = publish(source + "/", target + "/") && ok;
                continue;
            }
            if (targetIsFolder) {
                engine::log("unzip: folder %s is in the way of a file", target.c_str());
                ok = false;
                continue;
            }
            // rename cannot put a folder over a file or link, so that is unlinked first.
            if (sourceIsFolder && unlink(target.c_str()) != 0) {
                engine::log("unzip: cannot replace %s", target.c_str());
                ok = false;
                continue;
            }
        }
        // rename replaces a file or link at the target without following it.
        if (std::rename(source.c_str(), target.c_str()) != 0) {
            engine::log("unzip: cannot move %s into place: errno %d", target.c_str(), errno);
            ok = false;
        }
    }
    return ok;
}

/*
 * Checks SqManager's unzip queue. Zips queued with addUnzipTask are extracted one at a time while
 * frames keep ticking. Each callback receives the zip path and a success flag, and the zip is
 * deleted before its callback runs. The fixture prepares the net resource folder and courseware
 * table, and builds versioned package zips that all extract under one identify folder. Tests
 * compare folder listings against expected trees. ZipUnpacker's static entry and swap hooks stall
 * extraction, or stop a forked child at a chosen moment. After a SIGKILL the parent reopens the
 * database as a fresh start and checks that the package is wholly old or wholly new.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "NetFixture.h"
#include "ZipBuilder.h"
#include "base/Director.h"
#include "common/FileManager.h"
#include "common/PlistManager.h"
#include "net/SqManager.h"
#include "net/ZipInflater.h"
#include "net/ZipUnpacker.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "support/Headless.h"

namespace fs = std::filesystem;
using nettest::ZipItem;

namespace {

// Each package zip is named after this identify and extracts into a folder of the same name under
// netRes().
constexpr const char* kIdentify = "0102030104";

class UnzipQueue : public nettest::NetFolderTest {
protected:
    void SetUp() override {
        NetFolderTest::SetUp();
        // The returned path is discarded; the call comes before the database is opened.
        FileManager::getInstance()->getNetResPath();
        SqManager::getInstance()->init();
        SqManager::getInstance()->initCoursewareTable();
    }
    void TearDown() override {
        // Both hooks are static, so they must be cleared or a hook from this test would fire in
        // the next one.
        ZipUnpacker::setEntryHook(nullptr);
        ZipUnpacker::setSwapHook(nullptr);
        NetFolderTest::TearDown();
    }
    // Ticks until the queue has handed back every zip queued through queueZip.
    void tickUntilDone() {
        // Fails the test if not every zip counted in queued has reported within the wait.
        ASSERT_TRUE(support::waitFor([&] { return results.size() == queued; }, 30, 0.1f));
    }
    void queueZip(const std::string& path) {
        // Counted before the task is added, so tickUntilDone compares against the right total even
        // if a result arrives early.
        ++queued;
        SqManager::getInstance()->addUnzipTask(path, [this](const std::string& zipPath, bool ok) {
            results.push_back({zipPath, ok});
        });
    }

    // A version of the package: count files under its identify folder, as the server serves it.
    std::string packageZip(int count, const std::string& version, bool corruptLast = false) {
        std::vector<ZipItem> items;
        for (int i = 0; i < count; ++i) {
            ZipItem item;
            item.name = std::string(kIdentify) + "/" + version + "/f" + std::to_string(i) + ".txt";
            item.data = version + std::to_string(i);
            // Only the last entry gets a bad CRC, so the failure comes after the other entries
            // have already been written.
            item.wrongCrc = corruptLast && i == count - 1;
            items.push_back(item);
        }
        // Every version is written to the same zip path, replacing the previous zip.
        const std::string path = netRes() + kIdentify + ".zip";
        EXPECT_TRUE(nettest::writeZip(path, items));
        return path;
    }
    // The hash column holds the version name, which lets the tests compare the row against the
    // files on disk.
    void writeRow(const std::string& hash) {
        CoursewareData record;
        record.Identify = kIdentify;
        record.Hash = hash;
        SqManager::getInstance()->updateCourseware(record);
    }
    // The files of the package folder, "" when it is missing.
    std::vector<std::string> packageTree() { return nettest::listTree(netRes() + kIdentify); }
    // Expected listing relative to the package folder, sorted like listTree. For example, count 2
    // and "v1" give {"v1/", "v1/f0.txt", "v1/f1.txt"}.
    static std::vector<std::string> versionTree(int count, const std::string& version) {
        std::vector<std::string> tree = {version + "/"};
        for (int i = 0; i < count; ++i) {
            tree.push_back(version + "/f" + std::to_string(i) + ".txt");
        }
        std::sort(tree.begin(), tree.end());
        return tree;
    }

    // Number of results expected; results holds them in callback order.
    size_t queued = 0;
    std::vector<std::pair<std::string, bool>> results;
};

// Each entry's content is its own name, so a read-back shows which entry landed where.
std::string simpleZip(const std::string& path, const std::string& entry) {
    ZipItem item;
    item.name = entry;
    item.data = entry;
    EXPECT_TRUE(nettest::writeZip(path, {item}));
    return path;
}

} // namespace

TEST_F(UnzipQueue, OneZipAtATimeInQueueOrderEachDeletedBeforeItsResult) {
    const std::string first = simpleZip(netRes() + "first.zip", "one/a.txt");
    // This zip lies in the program folder and extracts beside itself, as the check of
    // programFolder() + "two/b.txt" shows.
    const std::string second = simpleZip(programFolder() + "second.zip", "two/b.txt");
    bool secondStartedEarly = true;
    // Runs when the first result arrives. At that moment the second zip must still exist and its
    // folder must be absent; otherwise it started early. The first zip must already be gone.
    SqManager::getInstance()->addUnzipTask(first, [&](const std::string& path, bool ok) {
        results.push_back({path, ok});
        secondStartedEarly = fs::exists(programFolder() + "two") || !fs::exists(second);
        EXPECT_FALSE(fs::exists(first));
    });
    // The task was added directly rather than through queueZip, so the expected count is raised by
    // hand.
    ++queued;
    queueZip(second);
    tickUntilDone();
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{{first, true}, {second, true}}));
    EXPECT_FALSE(secondStartedEarly);
    EXPECT_EQ(nettest::readFile(netRes() + "one/a.txt"), "one/a.txt");
    EXPECT_EQ(nettest::readFile(programFolder() + "two/b.txt"), "two/b.txt");
    EXPECT_FALSE(fs::exists(second));
    // Exactly one start line and one end line per zip.
    EXPECT_EQ(countLogLines("start uncompressing"), 2);
    EXPECT_EQ(countLogLines("end uncompressing"), 2);
}

// The program's end comes while a package is extracted: the extraction ends before the program's state goes.
TEST_F(UnzipQueue, ExtractionRunsWhileTheFramesGoOnAndTheProgramsEndWaitsForIt) {
    std::atomic<bool> release{false};
    // The hook spins until release is set. This holds the worker at its first entry while the main
    // loop goes on stepping frames.
    ZipUnpacker::setEntryHook([&](int) {
        while (!release) {
            std::this_thread::yield();
        }
    });
    queueZip(packageZip(3, "v1"));
    // Five frames pass with extraction stalled: the queue reports busy and no callback has run.
    support::stepFrames(5, 0.1f);
    EXPECT_TRUE(SqManager::getInstance()->isUnzipping());
    EXPECT_TRUE(results.empty());
    release = true;
    tickUntilDone();
    EXPECT_TRUE(results[0].second);
    EXPECT_FALSE(SqManager::getInstance()->isUnzipping());

    release = false;
    // A 500-file package stays stalled until just before the reset.
    queueZip(packageZip(500, "v2"));
    ASSERT_TRUE(support::stepUntil([] { return SqManager::getInstance()->isUnzipping(); }, 10, 0.1f));
    release = true;
    // The reset must wait for the running extraction. When it returns, the full v2 tree of 500
    // files is on disk.
    engine::Director::getInstance()->reset();
    EXPECT_EQ(packageTree(), versionTree(500, "v2"));
    // Restarts the headless engine that the reset took down, so the rest of the run has a
    // director.
    support::startHeadless();
}

TEST_F(UnzipQueue, UpdateReplacesThePackageWholeAndAFailedOneLeavesTheOldWhole) {
    queueZip(packageZip(5, "v1"));
    tickUntilDone();
    writeRow("v1");
    EXPECT_EQ(packageTree(), versionTree(5, "v1"));

    // A v2 whose last CRC is wrong: the update fails. The tree stays the complete v1, the row
    // stays v1, and the zip is still deleted.
    queueZip(packageZip(5, "v2", true));
    tickUntilDone();
    EXPECT_FALSE(results.back().second);
    EXPECT_EQ(packageTree(), versionTree(5, "v1"));
    EXPECT_EQ(SqManager::getInstance()->getCoursewareByIdentify(kIdentify).Hash, "v1");
    EXPECT_FALSE(fs::exists(netRes() + kIdentify + ".zip"));

    // A 4-file v2 replaces the 5-file v1 entirely. f4 and the v1 folder are both gone, and netRes
    // holds nothing else but the database, so no staging copy remains.
    queueZip(packageZip(4, "v2"));
    tickUntilDone();
    EXPECT_TRUE(results.back().second);
    EXPECT_EQ(packageTree(), versionTree(4, "v2"));
    EXPECT_EQ(nettest::listTree(netRes()),
              (std::vector<std::string>{"0102030104/", "0102030104/v2/", "0102030104/v2/f0.txt", "0102030104/v2/f1.txt",
                                        "0102030104/v2/f2.txt", "0102030104/v2/f3.txt", "LocalData.db"}));
}

TEST_F(UnzipQueue, PackageWritesOnlyIntoItsOwnFolder) {
    const std::string path = netRes() + kIdentify + ".zip";
    // Besides its own file, the zip carries three entries outside its folder. One is the database
    // file and one belongs to another package. The last only shares the identify as a prefix
    // ("…x/") and must not count as inside.
    ASSERT_TRUE(nettest::writeZip(path, {nettest::item(std::string(kIdentify) + "/Topic.plist", "topic"),
                                         nettest::item("LocalData.db", "overwritten"),
                                         nettest::item("0102030105/Topic.plist", "another package"),
                                         nettest::item(std::string(kIdentify) + "x/a.txt", "beside")}));
    writeRow("h");
    queueZip(path);
    tickUntilDone();
    EXPECT_TRUE(results[0].second);
    EXPECT_EQ(nettest::readFile(netRes() + kIdentify + "/Topic.plist"), "topic");
    // A successful unpack marks the row downloaded.
    EXPECT_TRUE(SqManager::getInstance()->getCoursewareByIdentify(kIdentify).downloaded);
    EXPECT_FALSE(fs::exists(netRes() + "0102030105"));
    EXPECT_FALSE(fs::exists(netRes() + kIdentify + "x"));
    // Each of the three outside entries is logged once and skipped.
    EXPECT_EQ(countLogLines("outside " + std::string(kIdentify) + "/"), 3);
}

TEST_F(UnzipQueue, FailedZipOutsideTheCoursewareFolderLeavesTheDatabaseAlone) {
    writeRow("h");
    const std::string path = programFolder() + kIdentify + ".zip";
    nettest::writeFile(path, "not a zip");
    // A file that is not a zip, lying outside the courseware folder. Its failure leaves the row's
    // downloaded flag at true, and the file is still deleted.
    queueZip(path);
    tickUntilDone();
    EXPECT_FALSE(results[0].second);
    EXPECT_TRUE(SqManager::getInstance()->getCoursewareByIdentify(kIdentify).downloaded);
    EXPECT_FALSE(fs::exists(path));
}

// An update of a 161-file package killed at 14 moments from the first entry written to the row written: after
// the next start the package is the whole old or the whole new version, the row never ahead of the files, and
// the update done again completes. Each round updates the version the round before installed.
TEST_F(UnzipQueue, KilledUpdateLeavesTheWholeOldOrTheWholeNewPackage) {
    constexpr int kFiles = 161;
    // Where the child stops: after that many entries written, or at a named step of the swap and the row.
    std::vector<std::pair<int, std::string>> moments;
    // Stop after this many entries written. Values are capped per version: with a 159-file next
    // version, 160 and 161 both become 159.
    for (int entries : {1, 40, 80, 120, 158, 160, kFiles}) {
        moments.push_back({entries, ""});
    }
    // "started" stops right after the first update tick. The next four follow the swap hook's call
    // order. "done" stops inside the callback before the row is written, and "row" stops after it.
    for (const char* step : {"started", "staged", "aside", "in place", "old removed", "done", "row"}) {
        moments.push_back({0, step});
    }
    ASSERT_EQ(moments.size(), 14u);
    // Versions alternate in size, so that a mix of two shows.
    auto filesOf = [](int version) { return kFiles - 2 * (version % 2); };
    auto nameOf = [](int version) { return "v" + std::to_string(version); };

    int installed = 0;
    queueZip(packageZip(filesOf(installed), nameOf(installed)));
    tickUntilDone();
    writeRow(nameOf(installed));
    for (const auto& [entries, step] : moments) {
        SCOPED_TRACE(step.empty() ? std::to_string(entries) + " entries" : step);
        const int next = installed + 1;
        const std::string zip = packageZip(filesOf(next), nameOf(next));

        // Closed before fork so the child does not inherit an open connection. The parent reopens
        // it below, as at a new start.
        SqManager::getInstance()->closeDatabase();
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes one byte so the parent knows the moment is reached, then waits for SIGKILL.
            // The kill therefore lands exactly at this point.
            auto stop = [&] {
                const char signal = 'k';
                (void)!write(pipeFds[1], &signal, 1);
                for (;;) {
                    pause();
                }
            };
            // The hook receives the count of entries written so far; it stops on reaching the
            // capped count.
            ZipUnpacker::setEntryHook([&, last = std::min(entries, filesOf(next))](int done) {
                if (done == last) {
                    stop();
                }
            });
            int swapSteps = 0;
            // The swap hook is called once per swap step. swapSteps indexes order so the named
            // step is matched on the right call.
            ZipUnpacker::setSwapHook([&, step = step] {
                const char* order[] = {"staged", "aside", "in place", "old removed"};
                if (step == order[swapSteps++]) {
                    stop();
                }
            });
            SqManager* db = SqManager::getInstance();
            bool finished = false;
            // At "done", stops before the row is written. Otherwise the row is written only on
            // success, so it never runs ahead of the files.
            db->addUnzipTask(zip, [&, step = step](const std::string&, bool ok) {
                if (step == "done") {
                    stop();
                }
                if (ok) {
                    writeRow(nameOf(next));
                }
                finished = true;
            });
            // This first tick starts the task; "started" stops right after it.
            db->updateUnzip(0.1f);
            if (step == "started") {
                stop();
            }
            while (!finished) {
                db->updateUnzip(0.1f);
            }
            if (step == "row") {
                stop();
            }
            // Reached only if no moment stopped the child. The parent then reads end of file (got
            // 0) and sees a normal exit, and both assertions fail.
            _exit(3);
        }
        // Without closing its write end, the parent would block forever if the child exited
        // without writing.
        close(pipeFds[1]);
        char signal = 0;
        const ssize_t got = read(pipeFds[0], &signal, 1);
        close(pipeFds[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(got, 1);
        ASSERT_TRUE(WIFSIGNALED(status));

        // The next start.
        SqManager::getInstance()->init();
        SqManager::getInstance()->initCoursewareTable();
        const std::string hash = SqManager::getInstance()->getCoursewareByIdentify(kIdentify).Hash;
        const std::vector<std::string> tree = packageTree();
        const bool wholeOld = tree == versionTree(filesOf(installed), nameOf(installed));
        const bool wholeNew = tree == versionTree(filesOf(next), nameOf(next));
        EXPECT_TRUE(wholeOld || wholeNew) << tree.size() << " files";
        // The row may name the new version only when the new files are complete. Otherwise it must
        // still name the old one.
        EXPECT_TRUE(hash == nameOf(installed) || (hash == nameOf(next) && wholeNew)) << hash;
        // No dot-prefixed leftovers, such as staging or aside folders, may remain under netRes
        // after the restart.
        for (const auto& entry : fs::directory_iterator(netRes())) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        }

        // Done again, the update completes.
        queueZip(packageZip(filesOf(next), nameOf(next)));
        tickUntilDone();
        ASSERT_TRUE(results.back().second);
        writeRow(nameOf(next));
        EXPECT_EQ(packageTree(), versionTree(filesOf(next), nameOf(next)));
        EXPECT_TRUE(readsAsReady(kIdentify));
        // The next round updates from the version just installed, alternating between 161 and 159
        // files.
        installed = next;
    }
}

// An archive whose unpack cannot get its memory (an entry inflated whole under an address-space limit) is refused
// with a tip; the program goes on. In a child process, whose address space alone is limited.
TEST_F(UnzipQueue, AFailedAllocationRefusesTheArchiveWithATip) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    // 512 MiB, i.e. 536870912 bytes.
    constexpr int64_t kEntry = 512 << 20;
    // Small data declaring 512 MiB, beside enough stored bytes for the content ratio.
    ZipItem declared = nettest::item("pack/large.bin", std::string(1000, 'x'));
    declared.declaredSize = kEntry;
    // Stored uncompressed at 536870912 / 14 = 38347922 bytes.
    ZipItem padding = nettest::item("pack/padding.bin", std::string(kEntry / 14, 'p'));
    padding.stored = true;
    const std::string zip = programFolder() + "pack.zip";
    ASSERT_TRUE(nettest::writeZip(zip, {padding, declared}));
    // A running scene, so the tip has somewhere to show.
    support::runScene(engine::Scene::create());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The tip's layout and text from the program's folder.
        for (const char* folder : {"Plist/", "Layouts/", "Images/"}) {
            engine::FileUtils::getInstance()->addSearchPath(std::string(TEST_PROGRAM_DIR "/") + folder);
        }
        // Room for the thread and the mapped archive, none for the entry inflated whole.
        ZipInflater::setInMemoryLimit(2 * kEntry);
        // VmSize in /proc/self/status is given in kB, so it is multiplied by 1024 to get bytes.
        long long size = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmSize:", 0) == 0) {
                size = std::stoll(line.substr(7)) * 1024;
            }
        }
        // Allows only 256 MiB beyond the current address space, which cannot fit the 512 MiB
        // buffer, so that allocation fails.
        const rlimit limit = {static_cast<rlim_t>(size + (256 << 20)), static_cast<rlim_t>(size + (256 << 20))};
        setrlimit(RLIMIT_AS, &limit);
        queueZip(zip);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Ticks the queue by hand for at most 120 seconds, since the child has no frame loop.
        while (results.empty() && std::chrono::steady_clock::now() < giveUp) {
            SqManager::getInstance()->updateUnzip(0.1f);
        }
        if (results.empty()) {
            _exit(2); // the unpack never ended
        }
        // Refused means the callback reported failure and no partial ".pack.zip.part" file was
        // left beside the zip.
        const bool refused = !results[0].second && !fs::exists(programFolder() + ".pack.zip.part");
        const bool tip =
            !support::tipText().empty() && support::tipText() == PlistManager::getInstance()->getText("UnzipStr1");
        // Exit 0 only when the refusal, the tip text and exactly one out-of-memory log line all
        // hold.
        _exit(refused && tip && countLogLines("out of memory") == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Any other exit code, or death by a signal, fails the test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

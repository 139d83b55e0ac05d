/*
 * Checks the platform helper singleton in three areas: the version line it builds from a plist
 * configuration, its recursive directory removal, and the updater launch. Directory removal is
 * exercised with read-only files, symlinks, missing paths, the empty path and the root. The launch
 * tests fork a child whose standard output is the write end of a pipe. The parent can then check
 * both the child's exit code and everything the started updater printed. Results are judged on
 * disk and by counting matching log lines.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "NetFixture.h"
#include "ZipBuilder.h"
#include "common/PlatformFunc.h"
#include "platform/FileUtils.h"

namespace fs = std::filesystem;
using nettest::NetFolderTest;

namespace {

PlatformFunc* platform() {
    return PlatformFunc::getInstance();
}

// Wraps the given key/value markup in a plist dict. An empty string yields an empty dict, which
// the version test uses to make both values missing.
void writeConfigs(const std::string& path, const std::string& entries) {
    nettest::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
                                 "</dict></plist>\n");
}

struct ChildResult {
    // Stays -1 when the pipe cannot be made, or when the child ended by a signal rather than an
    // exit.
    int exitCode = -1;
    std::string output;
};

// Runs the updater launch in a child process whose standard output is a pipe; reads until every writer (the
// child and anything it started) has closed it.
ChildResult launchUpdaterInChild() {
    int fds[2];
    ChildResult result;
    if (pipe(fds) != 0) {
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        // The child's standard output becomes the pipe's write end. Both original descriptors are
        // then closed, so the only writers left are the child's stdout and whatever it starts.
        // Otherwise the parent's read would never see end of file.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // The tests expect the client process to end inside this call with exit code 0.
        platform()->runUpdater();
    }
    // The parent must drop its own write end; otherwise read below blocks forever instead of
    // returning 0 once the child side is closed.
    close(fds[1]);
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    // Reaped only after the pipe is drained, so a child writing more than the pipe buffer cannot
    // block against a parent stuck in waitpid.
    waitpid(child, &status, 0);
    // WEXITSTATUS is meaningful only for a normal exit; a signal death is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

using PlatformFunctions = NetFolderTest;

TEST_F(PlatformFunctions, VersionLineComesFromTheConfiguration) {
    writeConfigs(programFolder() + "Configs.plist", "<key>ClientVersion</key><string>1.0.2</string>"
                                                    "<key>ClientBuild</key><integer>35</integer>");
    EXPECT_EQ(platform()->getClientVersion(), "1.0.2");
    // Built as "Version:" + ClientVersion + "(" + ClientBuild + ")", e.g. 1.0.2 and 35 give
    // "Version:1.0.2(35)".
    EXPECT_EQ(platform()->getVersionString(), "Version:1.0.2(35)");
    writeConfigs(programFolder() + "Configs.plist", "");
    // With neither key present, both parts are empty strings rather than an error.
    EXPECT_EQ(platform()->getVersionString(), "Version:()");
}

TEST_F(PlatformFunctions, RemoveDirDeletesEverythingBelow) {
    const std::string folder = scratch.file("doomed");
    fs::create_directories(folder + "/sub/deeper");
    nettest::writeFile(folder + "/a.txt", "a");
    nettest::writeFile(folder + "/sub/b.txt", "b");
    nettest::writeFile(folder + "/sub/deeper/ro.txt", "c");
    // The read-only file must still go, since unlinking needs write permission on its directory,
    // not on the file.
    chmod((folder + "/sub/deeper/ro.txt").c_str(), 0444);
    EXPECT_TRUE(platform()->isDirExist(folder + "/sub/deeper"));
    // isDirExist is false for a regular file, not just for a missing path.
    EXPECT_FALSE(platform()->isDirExist(folder + "/a.txt"));
    platform()->removeDir(folder);
    EXPECT_FALSE(platform()->isDirExist(folder));
    // Expects exactly two log lines containing that phrase for this tree.
    EXPECT_EQ(countLogLines("目录下"), 2);
}

TEST_F(PlatformFunctions, RemoveDirNeverFollowsLinks) {
    const std::string outside = scratch.file("outside");
    fs::create_directories(outside + "/keep");
    nettest::writeFile(outside + "/keep/file.txt", "keep");
    const std::string folder = scratch.file("doomed");
    fs::create_directories(folder);
    // One directory link and one file link inside the doomed folder. Removal must delete the links
    // themselves and leave the outside tree intact.
    fs::create_directory_symlink(outside, folder + "/dirlink");
    fs::create_symlink(outside + "/keep/file.txt", folder + "/filelink");
    platform()->removeDir(folder);
    EXPECT_FALSE(fs::exists(folder));

    // Here the path handed to removeDir is itself a link. The link is removed, while the target's
    // contents survive, as the checks below show.
    fs::create_directory_symlink(outside, scratch.file("link"));
    platform()->removeDir(scratch.file("link"));
    EXPECT_FALSE(fs::is_symlink(scratch.file("link")));
    EXPECT_EQ(nettest::readFile(outside + "/keep/file.txt"), "keep");
}

TEST_F(PlatformFunctions, RemoveDirOfAMissingOrEmptyPathOnlyLogs) {
    platform()->removeDir(scratch.file("missing"));
    // The empty path and "/" are refused and logged like the missing path; the check below
    // confirms the scratch folder survives.
    platform()->removeDir("");
    platform()->removeDir("/");
    EXPECT_EQ(countLogLines("目录失败"), 3);
    EXPECT_TRUE(fs::exists(scratch.path()));
}

TEST_F(PlatformFunctions, UpdaterStartsBesideTheProgramAndTheClientEnds) {
    // A space in the path would split a shell command line; the program must get it as one word.
    const std::string folder = scratch.file("program folder/");
    fs::create_directories(folder);
    // The updater is looked up in the resource root path, which points at the folder with a space.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(folder);
    const std::string updater = folder + "QuorvelWinUpdate.exe";
    // The script prints its argument count and $0. "started 0 <full path>" therefore proves no
    // arguments were passed and the spaced path arrived as one word.
    nettest::writeFile(updater, "#!/bin/sh\necho \"started $# $0\"\n");
    chmod(updater.c_str(), 0755);
    const ChildResult result = launchUpdaterInChild();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "started 0 " + updater + "\n");
}

TEST_F(PlatformFunctions, ClientEndsAlsoWithoutAStartableUpdater) {
    // No updater file exists at all: the client still exits 0 and nothing is printed.
    ChildResult result = launchUpdaterInChild();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");

    const std::string updater = programFolder() + "QuorvelWinUpdate.exe";
    nettest::writeFile(updater, "#!/bin/sh\necho started\n");
    // Mode 0644 lacks execute permission, so the script cannot start; the client still ends with 0
    // and no output.
    chmod(updater.c_str(), 0644);
    result = launchUpdaterInChild();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
}

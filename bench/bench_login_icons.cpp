// The login with many large course icons, headless, against the demo server on 127.0.0.1: the demo's 36 icons
// beside 102 icons of 1024x1024 (34 course types and subjects), each login once with the icons to download and
// again with them on disk, with frames as fast as they go and paced at the program's 60 a second. Measured: the
// longest frame's own work from the login press to the course screen, the peak resident memory of that road, what
// the course screen still holds a second later with its icons shown, and two seconds after that, at rest. Each case
// runs in a process of its own, so that its memory is its own. Goal, with the large icons on disk: no frame over
// 100 ms; the course screen at rest holding no more than with the demo's icons plus a few MiB. Last, the demo's 36
// icons from the server's trickle (640 bytes a second, 16 s an icon), paced, beside the same login with the icons
// served whole: the time from the press to the course screen (goal < 60 s whatever the server's speed) and until
// every icon is on disk.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchClient.h"
#include "BenchPacing.h"
#include "BenchProcess.h"
#include "BenchProgramFolder.h"
#include "CoursewareServer.h"
#include "app/AppDelegate.h"
#include "base/Director.h"
#include "common/GDataManager.h"
#include "net/HttpManager.h"
#include "network/HttpClient.h"
#include "platform/FileUtils.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scenes/CourseScene.h"
#include "scenes/LoginScene.h"
#include "scenes/SceneRoutes.h"
#include "support/Headless.h"
#include "ui/TextField.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kAddedSubjects = 22;
constexpr float kFrame = 1.f / 60.f;

// Every icon of the demo's data as a 1024x1024 picture, and 22 subjects more with icons of their own.
void writeLargeIcons(const fs::path& data) {
    const fs::path icons = data / "files/icons";
    std::string subjects;
    for (int i = 1; i <= kAddedSubjects; ++i) {
        const std::string name = "extra" + std::to_string(i);
        subjects += ",{\"subjectCode\":" + std::to_string(100 + i) + ",\"playMode\":1,\"subjectName\":\"Subject " +
                    std::to_string(i) + "\",\"iconNormal\":\"/files/icons/" + name +
                    "_normal.png\",\"iconSelected\":"
                    "\"/files/icons/" +
                    name + "_selected.png\",\"iconLocked\":\"/files/icons/" + name + "_locked.png\",\"typeCode\":1}";
        for (const char* state : {"_normal.png", "_selected.png", "_locked.png"}) {
            std::ofstream(icons / (name + state)) << "";
        }
    }
    std::string list;
    {
        std::ifstream in(data / "courseIcons.json");
        list.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t end = list.rfind(']');
    list.insert(end, subjects);
    std::ofstream(data / "courseIcons.json") << list;

    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    int n = 0;
    for (const auto& entry : fs::directory_iterator(icons)) {
        ++n;
        // A round badge in a colour of its own on a clear ground, as a drawn icon compresses.
        for (int y = 0; y < icon->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
            for (int x = 0; x < icon->w; ++x) {
                const int dx = x - 512, dy = y - 512;
                const bool badge = dx * dx + dy * dy < 480 * 480;
                row[x] = SDL_MapRGBA(icon->format, badge ? 60 + (n * 37) % 190 : 0, badge ? 90 + (y / 8) % 120 : 0,
                                     badge ? 200 - (x / 8) % 100 : 0, badge ? 255 : 0);
            }
        }
        IMG_SavePNG(icon, entry.path().c_str());
    }
    SDL_FreeSurface(icon);
}

bool noPanel() {
    return !HttpManager::getInstance()->getLoadingPanel() && !support::findByName("Img_LoadingBg");
}

template <class T> bool sceneIs() {
    return dynamic_cast<T*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
}

struct Login {
    double longestFrameMs = 0;
    double peakMiB = 0;
    double courseMiB = 0;
    double cachedMiB = 0; // pixels in the texture cache on the course screen
    double copiesMiB = 0; // the renderer's copies of pictures there
    double restMiB = 0;   // the course screen two seconds on, at rest
    double restCopiesMiB = 0;
    double toCourseMs = 0;
};

// From the login press to the course screen a second later; false when it did not come.
bool logIn(Login& login) {
    if (!support::waitFor(sceneIs<LoginScene>) || !support::waitFor(noPanel)) {
        return false;
    }
    support::stepFrames(30);
    auto* user = dynamic_cast<engine::ui::TextField*>(support::findByName("UserName"));
    auto* password = dynamic_cast<engine::ui::TextField*>(support::findByName("PassWord"));
    if (!user || !password) {
        return false;
    }
    user->setString("teacher");
    password->setString("1234");
    // The peak from here on: writing 5 to clear_refs sets VmHWM back to VmRSS.
    std::ofstream("/proc/self/clear_refs") << "5";
    engine::Director* director = engine::Director::getInstance();
    const auto stepFrame = [director, &login] {
        bench::PacedFrames::takeSleptMs();
        const auto frame = Clock::now();
        director->mainLoop(kFrame);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - frame).count();
        login.longestFrameMs = std::max(login.longestFrameMs, wall - bench::PacedFrames::takeSleptMs());
    };
    support::click("Btn_Login");
    const auto start = Clock::now();
    while (!(sceneIs<CourseScene>() && noPanel()) && Clock::now() - start < std::chrono::seconds(120)) {
        stepFrame();
    }
    if (!sceneIs<CourseScene>()) {
        return false;
    }
    login.toCourseMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // A second on, and the icons the buttons asked for all shown.
    for (int i = 0; i < 60 || (director->getTextureCache()->getAsyncLoadCount() > 0 && i < 600); ++i) {
        stepFrame();
    }
    login.peakMiB = bench::statusMegabytes("VmHWM:");
    login.courseMiB = bench::statusMegabytes("VmRSS:");
    login.cachedMiB = director->getTextureCache()->getTextureBytes() / 1048576.0;
    login.copiesMiB = director->getRenderer()->getStats().tintedCopyBytes / 1048576.0;
    // Two seconds more: a screen standing still keeps only what it needs.
    for (int i = 0; i < 120; ++i) {
        stepFrame();
    }
    login.restMiB = bench::statusMegabytes("VmRSS:");
    login.restCopiesMiB = director->getRenderer()->getStats().tintedCopyBytes / 1048576.0;
    return true;
}

// The demo's icons from the server's trickle, or served whole again.
void serveIconsFrom(const fs::path& data, const std::string& from, const std::string& to) {
    std::string list;
    {
        std::ifstream in(data / "courseIcons.json");
        list.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (size_t at = list.find(from); at != std::string::npos; at = list.find(from, at + to.size())) {
        list.replace(at, from.size(), to);
    }
    std::ofstream(data / "courseIcons.json") << list;
}

size_t iconsOnDisk(const std::string& folder) {
    std::error_code error;
    size_t count = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        count += it->path().extension() == ".png" ? 1 : 0;
    }
    return count;
}

// Paced logins with the icons to download: served whole (the reference), then trickling.
int runTrickle(const std::string& data) {
    const std::string icons = engine::FileUtils::getInstance()->getDefaultResourceRootPath() + "res/CourseIcons";
    bench::PacedFrames pace;
    for (const bool trickle : {false, true}) {
        std::error_code error;
        fs::remove_all(icons, error);
        serveIconsFrom(data, trickle ? "/files/icons/" : "/files/trickle/icons/",
                       trickle ? "/files/trickle/icons/" : "/files/icons/");
        Login login;
        if (!logIn(login)) {
            std::fprintf(stderr, "bench_login_icons: trickling %d, the course screen did not come\n", trickle);
            return 1;
        }
        const auto start = Clock::now();
        while (iconsOnDisk(icons) < 36 && Clock::now() - start < std::chrono::seconds(400)) {
            engine::Director::getInstance()->mainLoop(kFrame);
        }
        const double allMs = login.toCourseMs + std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf(
            "36 demo icons %-10s paced    course screen after %8.1f ms%s  all %zu icons on disk after %8.1f ms  "
            "longest frame %5.1f ms\n",
            trickle ? "trickling" : "whole", login.toCourseMs,
            trickle ? (login.toCourseMs < 60000 ? " (< 60 s: met)" : " (< 60 s: NOT met)") : "", iconsOnDisk(icons),
            allMs, login.longestFrameMs);
        std::fflush(stdout);
        goToLogin();
    }
    return 0;
}

// One case in this process: three logins (icons downloaded, then on disk unpaced and paced), one line each; or the
// trickling icons.
int runCase(bool large, bool trickle) {
    support::ScratchDir folder;
    fs::copy(courseware::CoursewareServer::defaultDataDir(), folder.path() + "/data", fs::copy_options::recursive);
    if (large) {
        writeLargeIcons(folder.path() + "/data");
    }
    courseware::CoursewareServer server(folder.path() + "/data");
    if (server.start() <= 0) {
        std::fprintf(stderr, "bench_login_icons: the server did not start\n");
        return 1;
    }
    AppDelegate app;
    if (!bench::launchClient(app, folder.path() + "/program", server.baseUrl())) {
        return 1;
    }
    // BENCH_KEPT_MIB: the unused pictures the texture cache keeps, in MiB, instead of its own amount.
    if (const char* kept = std::getenv("BENCH_KEPT_MIB")) {
        engine::Director::getInstance()->getTextureCache()->setKeptUnusedBytes(static_cast<size_t>(std::atoi(kept))
                                                                               << 20);
    }
    if (trickle) {
        const int status = runTrickle(folder.path() + "/data");
        engine::network::HttpClient::destroyInstance();
        support::stopHeadless();
        server.stop();
        return status;
    }
    int status = 0;
    const char* icons = large ? "102 icons 1024x1024" : "36 demo icons";
    for (int road = 0; road < 3 && status == 0; ++road) {
        Login login;
        bool reached;
        if (road == 2) {
            bench::PacedFrames pace;
            reached = logIn(login);
        } else {
            reached = logIn(login);
        }
        if (!reached) {
            std::fprintf(stderr, "bench_login_icons: %s, login %d did not reach the course screen\n", icons, road + 1);
            status = 1;
            break;
        }
        const char* how = road == 0 ? "downloaded, unpaced" : road == 1 ? "on disk, unpaced" : "on disk, paced";
        std::printf("%-20s %-20s longest frame %7.1f ms%s  peak %6.1f MiB  course screen %6.1f MiB (pictures %5.1f, copies %4.1f)  at rest %6.1f MiB (copies %4.1f)  after %.1f ms\n",
                    icons, how, login.longestFrameMs,
                    large && road > 0 ? (login.longestFrameMs < 100 ? " (< 100: met)" : " (< 100: NOT met)") : "",
                    login.peakMiB, login.courseMiB, login.cachedMiB, login.copiesMiB, login.restMiB,
                    login.restCopiesMiB, login.toCourseMs);
        std::fflush(stdout);
        goToLogin();
    }
    engine::network::HttpClient::destroyInstance();
    support::stopHeadless();
    server.stop();
    return status;
}

} // namespace

int main() {
    std::printf("login press to the course screen with many large course icons (goal with 102 icons of 1024x1024 on "
                "disk: no frame over 100 ms, the course screen within a few MiB of the demo's)\n");
    double load[3] = {-1, -1, -1};
    getloadavg(load, 3);
    std::printf("load average at the start: %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    std::fflush(stdout);
    int status = 0;
    // BENCH_LOGIN_CASES=trickle runs the trickling icons alone, =icons the other two.
    const std::string only = std::getenv("BENCH_LOGIN_CASES") ? std::getenv("BENCH_LOGIN_CASES") : "";
    for (int kind = 0; kind < 3; ++kind) {
        if ((only == "trickle" && kind != 2) || (only == "icons" && kind == 2)) {
            continue;
        }
        const pid_t child = fork();
        if (child == 0) {
            _exit(runCase(kind == 1, kind == 2));
        }
        int childStatus = 1;
        if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0) {
            status = 1;
        }
    }
    return status;
}

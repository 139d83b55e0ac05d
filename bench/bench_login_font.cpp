// The login with an interface pack whose LoginScene.csb names a font of the pack's own for a text of 1,100
// characters, headless against the demo server on 127.0.0.1, beside the program's own login in the same run: the login
// entered again from a frame (as the way back from a lecture enters it) and drawn for two seconds, frames paced at the
// program's 60 a second. Measured: the longest frame's own work and the peak resident memory over those frames. Each
// case runs in a process of its own, quiet and then loaded, `runs` times each (the argument, 4 by default). Goal: no
// frame over 100 ms, the peak within a few MiB of the program's own login.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchClient.h"
#include "BenchLoad.h"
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
#include "scene/Label.h"
#include "scenes/SceneRoutes.h"
#include "support/Headless.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr size_t kCharacters = 1100;
const char* const kPackFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The program's login layout with a Text in the pack's font added first under its root (1,100 characters of Chinese
// text drawn from 500 different characters, a full stop every 16), and the font beside it.
bool writePack(const std::string& pack) {
    std::string layout;
    {
        std::ifstream in(TEST_PROGRAM_DIR "/Layouts/LoginScene.csb");
        layout.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t children = layout.find("\"children\": [");
    if (children == std::string::npos || !fs::exists(kPackFontSource)) {
        return false;
    }
    std::string text;
    for (size_t i = 0; i < kCharacters; ++i) {
        const unsigned point = i % 16 == 15 ? 0x3002 : 0x4E00 + (i * 37) % 500;
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
    layout.insert(children + 13, R"({ "kind": "Text", "name": "Text_Notice", "pos": [640, 360], "area": [1200, 700], )"
                                 R"("font": "Fonts/Notice.ttf", "fontSize": 24, "text": ")" +
                                     text + "\" }, ");
    fs::create_directories(pack + "Fonts");
    fs::copy_file(kPackFontSource, pack + "Fonts/Notice.ttf", fs::copy_options::overwrite_existing);
    std::ofstream(pack + "LoginScene.csb") << layout;
    return true;
}

struct Frames {
    double longestMs = 0;
    double peakMiB = 0;
    bool textShown = false; // no label waits for the text worker at the end
};

// The login entered again from a frame and drawn for two seconds.
Frames enterLogin() {
    std::ofstream("/proc/self/clear_refs") << "5";
    engine::Director* director = engine::Director::getInstance();
    Frames frames;
    bool entered = false;
    for (int i = 0; i < 120; ++i) {
        bench::PacedFrames::takeSleptMs();
        const auto start = Clock::now();
        if (!entered) {
            goToLogin(); // counted in the frame that shows it, as a button's handler runs inside a frame
            entered = true;
        }
        director->mainLoop(kFrame);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        frames.longestMs = std::max(frames.longestMs, wall - bench::PacedFrames::takeSleptMs());
    }
    frames.peakMiB = bench::statusMegabytes("VmHWM:");
    frames.textShown = engine::Label::getPendingCount() == 0;
    return frames;
}

int runCase(bool packFont) {
    support::ScratchDir folder;
    fs::copy(courseware::CoursewareServer::defaultDataDir(), folder.path() + "/data", fs::copy_options::recursive);
    courseware::CoursewareServer server(folder.path() + "/data");
    if (server.start() <= 0) {
        std::fprintf(stderr, "bench_login_font: the server did not start\n");
        return 1;
    }
    AppDelegate app;
    if (!bench::launchClient(app, folder.path() + "/program", server.baseUrl())) {
        return 1;
    }
    support::stepFrames(30);
    if (packFont) {
        const std::string pack = folder.path() + "/program/res/LocalRes/";
        if (!writePack(pack)) {
            std::fprintf(stderr, "bench_login_font: no login layout or no font to copy\n");
            return 1;
        }
        engine::FileUtils::getInstance()->addSearchPath(pack, true);
    }
    Frames frames;
    {
        bench::PacedFrames pace;
        enterLogin(); // the first entry warms the caches, as the start-up's login does
        frames = enterLogin();
    }
    std::printf("%-44s paced  longest frame %7.1f ms%s  peak %6.1f MiB%s\n",
                packFont ? "pack login, its font, 1,100 Chinese characters" : "program's own login (reference)",
                frames.longestMs, frames.longestMs < 100 ? " (< 100: met)" : " (< 100: NOT met)", frames.peakMiB,
                frames.textShown ? "" : "  (a text still waits for the worker)");
    std::fflush(stdout);
    engine::network::HttpClient::destroyInstance();
    support::stopHeadless();
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    std::printf("the login entered again, 120 frames paced at 60 a second (goal: no frame over 100 ms, the peak "
                "within a few MiB of the program's own login), %d runs quiet then %d loaded (+%d busy processes)\n",
                runs, runs, bench::kBusyProcesses);
    std::fflush(stdout);
    int status = 0;
    for (int loaded = 0; loaded < 2; ++loaded) {
        std::unique_ptr<bench::BusyProcesses> busy;
        if (loaded) {
            busy = std::make_unique<bench::BusyProcesses>(bench::kBusyProcesses);
        }
        for (int run = 0; run < runs; ++run) {
            std::printf("%s run %d, load average %.1f%s\n", loaded ? "loaded" : "quiet", run + 1,
                        bench::loadAverage(), loaded ? "+8" : "");
            std::fflush(stdout);
            for (bool packFont : {false, true}) {
                const pid_t child = fork();
                if (child == 0) {
                    _exit(runCase(packFont));
                }
                int childStatus = 1;
                if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
                    WEXITSTATUS(childStatus) != 0) {
                    status = 1;
                }
            }
        }
    }
    return status;
}

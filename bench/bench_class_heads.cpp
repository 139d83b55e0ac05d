// From the click on a lecture to the sign-in scene for a class of 40 pupils whose heads are the largest pictures a
// head may be (1024x1024), headless, against the demo server on 127.0.0.1; beside it, in the same run, the demo's own
// class of nine pupils with small heads. Each road once with the heads to download (first entry) and once with
// them on disk and out of the texture cache (a later entry), each with frames as fast as they go and then paced at
// the program's 60 a second, as the client runs them (the user's figure). Measured: the wall time of the road and its
// longest frame's own work. Goal, paced: the large class at the sign-in within 1 s quiet and 2 s with 8 busy
// processes, no frame over 250 ms; the demo's class near its unpaced figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include "BenchFrames.h"
#include "BenchLectureChoice.h"
#include "BenchPacing.h"
#include "BenchProgramFolder.h"
#include "CoursewareServer.h"
#include "base/Director.h"
#include "common/GDataManager.h"
#include "common/JsonManager.h"
#include "net/CoursewareManager.h"
#include "common/FileManager.h"
#include "net/HttpManager.h"
#include "platform/FileUtils.h"
#include "render/TextureCache.h"
#include "scenes/LectureScene.h"
#include "scenes/SignScene.h"
#include "support/Headless.h"
#include "support/LectureButton.h"
#include "ui/Button.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 5;
constexpr int kLargeClass = 140;
constexpr int kPupils = 40;
constexpr float kFrame = 1.f / 60.f;

// The demo's data with class 140 added: 40 pupils, each with a head of 1024x1024 of its own.
void writeLargeClass(const fs::path& data) {
    fs::copy(courseware::CoursewareServer::defaultDataDir(), data, fs::copy_options::recursive);
    std::string pupils;
    SDL_Surface* head = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 1; i <= kPupils; ++i) {
        // A face-sized disc on a plain ground, in a colour of its own: about what a photograph cut out compresses to.
        for (int y = 0; y < head->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(head->pixels) + y * head->pitch);
            for (int x = 0; x < head->w; ++x) {
                const int dx = x - 512, dy = y - 512;
                const bool face = dx * dx + dy * dy < 400 * 400;
                row[x] = SDL_MapRGBA(head->format, face ? 200 + (x * i) % 50 : 40, face ? 160 + (y % 64) : 90 + i,
                                     face ? 120 : 160, 255);
            }
        }
        const std::string name = "big" + std::to_string(i) + ".png";
        IMG_SavePNG(head, (data / "files/heads" / name).c_str());
        pupils += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(9000 + i) + ",\"name\":\"Pupil " +
                  std::to_string(i) + "\",\"sex\":\"" + std::to_string(1 + i % 2) + "\",\"pic\":\"/files/heads/" +
                  name + "\",\"picSuffix\":\".png\"}";
    }
    SDL_FreeSurface(head);
    std::string students = engine::FileUtils::getInstance()->getStringFromFile((data / "students.json").string());
    students.insert(students.find("\"classes\": {") + 12, "\"" + std::to_string(kLargeClass) + "\":[" + pupils + "],");
    std::ofstream(data / "students.json") << students;
}

// One road: its wall time in road, its longest frame in frames; false when the sign-in did not come in 60 s.
bool runRoad(int classId, bool onDisk, bench::Times& road, bench::Times& frames) {
    engine::Director* director = engine::Director::getInstance();
    if (!onDisk) {
        fs::remove_all(FileManager::getInstance()->getHeadImgsPath());
        fs::create_directories(FileManager::getInstance()->getHeadImgsPath());
    }
    bench::chooseLecture(classId, 1);
    director->replaceScene(LectureScene::create());
    if (!support::waitFor([] { return bench::running<LectureScene>() && support::lectureButton(1); })) {
        return false;
    }
    support::waitFor([] { return support::findByName("Img_LoadingBg") == nullptr; });
    director->mainLoop(0.6f);
    director->getTextureCache()->removeUnusedTextures();

    const auto start = Clock::now();
    double longest = 0;
    // A frame's own work: its wall time less what the pace slept in it.
    const auto stepFrame = [director, &longest] {
        const auto frame = Clock::now();
        bench::PacedFrames::takeSleptMs();
        director->mainLoop(kFrame);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - frame).count();
        longest = std::max(longest, wall - bench::PacedFrames::takeSleptMs());
    };
    support::click(support::lectureButton(1));
    while (!bench::running<SignScene>() && Clock::now() - start < std::chrono::seconds(60)) {
        stepFrame();
    }
    if (!bench::running<SignScene>()) {
        return false;
    }
    // The sign-in's first frame, with its heads.
    stepFrame();
    road.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    frames.wall.push_back(longest);
    return GDataManager::getInstance()->students.size() == static_cast<size_t>(classId == kLargeClass ? kPupils : 9);
}

} // namespace

int main() {
    support::startHeadless();
    const fs::path folder = fs::temp_directory_path() / ("bench_class_heads_" + std::to_string(getpid()));
    bench::useProgramFolder(folder.string());
    GDataManager::getInstance()->init();
    writeLargeClass(folder / "data");

    courseware::CoursewareServer server(folder / "data");
    if (server.start() <= 0) {
        std::fprintf(stderr, "bench_class_heads: the server did not start\n");
        return 1;
    }
    bench::logIn(server.baseUrl());

    std::printf("lecture click to the sign-in, %d roads a run (goal for 40 heads of 1024x1024, paced: < 1000 ms quiet, "
                "< 2000 ms loaded, no frame over 250 ms)\n",
                kRuns);
    bench::printMachineLoad("at the start");
    bench::printTimesHeader("measure");
    bool reached = true;
    bench::quietThenLoaded([&reached](bool loaded) {
        bench::unpacedThenPaced([&reached, loaded](bool paced) {
        for (bool onDisk : {false, true}) {
            bench::Times large, largeFrames, demo, demoFrames;
            for (int run = 0; run < kRuns && reached; ++run) {
                // The road that downloads finds no head on disk; the other has them from the road before.
                reached = runRoad(kLargeClass, onDisk, large, largeFrames) && runRoad(101, onDisk, demo, demoFrames);
            }
            if (!reached) {
                std::fprintf(stderr, "bench_class_heads: a road did not reach the sign-in\n");
                return;
            }
            const std::string entry = std::string(onDisk ? "on disk" : "downloaded") + ", " + bench::pacingName(paced);
            const std::string labels[4] = {"40 heads 1024x1024 " + entry + ": to sign-in", "  its longest frame",
                                           "9 demo heads " + entry + ": to sign-in", "  its longest frame"};
            bench::printTimes(labels[0].c_str(), loaded, large, paced ? (loaded ? 2000 : 1000) : 0);
            bench::printTimes(labels[1].c_str(), loaded, largeFrames, 250);
            bench::printTimes(labels[2].c_str(), loaded, demo, 0);
            bench::printTimes(labels[3].c_str(), loaded, demoFrames, 0);
        }
        });
    });
    bench::printMachineLoad("at the end");
    if (!reached) {
        return 1;
    }
    support::stopHeadless();
    server.stop();
    fs::remove_all(folder);
    return 0;
}

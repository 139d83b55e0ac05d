// Pictures at the caps through the client, headless against the demo server on 127.0.0.1, frames paced at the
// program's 60 a second: the simple question game over 20 questions whose pictures (a content and two options each)
// are 4096 x 4096, downloaded through the game's overlay and answered page by page; and the lecture click to the
// sign-in for a class of 500 pupils whose heads are 1024 x 1024, and for 100 pupils whose heads of 16 MiB are
// refused. Beside each, in the same run, the demo's own: its
// 3 questions and its class of 9. Measured: the longest frame's own work and the process's peak resident memory
// (each case in a process of its own; the sign-in measured on a session's second road). Goal for the large cases:
// no frame over 100 ms, peak under 500 MB.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchLectureChoice.h"
#include "BenchClient.h"
#include "BenchPacing.h"
#include "BenchProcess.h"
#include "BenchProgramFolder.h"
#include "CoursewareServer.h"
#include "base/Director.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "games/SimpleGame.h"
#include "games/SimpleGameManager.h"
#include "net/HttpManager.h"
#include "network/HttpClient.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "scenes/LectureScene.h"
#include "scenes/SignScene.h"
#include "support/Headless.h"
#include "support/LectureButton.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kQuestions = 20;
constexpr int kPupils = 500;
constexpr int kLargeClass = 140;
constexpr int kRefusedClass = 141;
constexpr int kRefusedPupils = 100;

// One grey picture of side x side, its bytes.
std::string greyPng(const fs::path& dir, int side) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 8, SDL_PIXELFORMAT_INDEX8);
    const fs::path path = dir / "grey.png";
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(path);
    return bytes;
}

// The demo's picture lecture given 20 questions of 4096 x 4096 pictures; class 140 of 500 pupils with heads of 1024.
void writeLargeData(const fs::path& data) {
    const std::string picture = greyPng(data, 4096), head = greyPng(data, 1024);
    std::string questions;
    for (int i = 1; i <= kQuestions; ++i) {
        const std::string name = "/files/simple/big" + std::to_string(i);
        for (const char* part : {"c.png", "a.png", "b.png"}) {
            std::ofstream(data.string() + name + part, std::ios::binary) << picture;
        }
        questions += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"title\":\"Question " +
                     std::to_string(i) + "\",\"contImgs\":[\"" + name + "c.png\"],\"operImgs\":[\"" + name +
                     "a.png\",\"" + name + "b.png\"],\"answers\":[\"1\"]}";
    }
    std::ofstream(data / "questions.json") << "[{\"type\":2,\"subject\":4,\"grade\":1,\"phase\":1,\"lesson\":1,"
                                              "\"questions\":[" +
                                                  questions + "]}]";
    std::string pupils;
    for (int i = 1; i <= kPupils; ++i) {
        const std::string name = "big" + std::to_string(i) + ".png";
        std::ofstream(data / "files/heads" / name, std::ios::binary) << head;
        pupils += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(9000 + i) + ",\"name\":\"Pupil " +
                  std::to_string(i) + "\",\"sex\":\"1\",\"pic\":\"/files/heads/" + name + "\",\"picSuffix\":\".png\"}";
    }
    // Class 141: 100 heads of 16 MiB, the most a download keeps, each a 1024 x 1024 picture with 16 MiB of
    // anything after it, refused as a head.
    std::string refused;
    const std::string padded = head + std::string((16u << 20) - head.size(), '\0');
    for (int i = 1; i <= kRefusedPupils; ++i) {
        const std::string name = "huge" + std::to_string(i) + ".png";
        std::ofstream(data / "files/heads" / name, std::ios::binary) << padded;
        refused += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(8000 + i) + ",\"name\":\"Pupil " +
                   std::to_string(i) + "\",\"sex\":\"2\",\"pic\":\"/files/heads/" + name + "\",\"picSuffix\":\".png\"}";
    }
    std::string students = engine::FileUtils::getInstance()->getStringFromFile((data / "students.json").string());
    students.insert(students.find("\"classes\": {") + 12, "\"" + std::to_string(kLargeClass) + "\":[" + pupils + "]," +
                                                              "\"" + std::to_string(kRefusedClass) + "\":[" + refused +
                                                              "],");
    std::ofstream(data / "students.json") << students;
}

// The longest frame's own work (its wall time less what the pace slept) of the frames stepped through it.
struct Frames {
    double longestMs = 0;
    int count = 0;
    bool stepUntil(const std::function<bool()>& done, double seconds = 120) {
        const auto start = Clock::now();
        while (!done() && Clock::now() - start < std::chrono::duration<double>(seconds)) {
            bench::PacedFrames::takeSleptMs();
            const auto frame = Clock::now();
            engine::Director::getInstance()->mainLoop(support::kFrame);
            const double wall = std::chrono::duration<double, std::milli>(Clock::now() - frame).count();
            longestMs = std::max(longestMs, wall - bench::PacedFrames::takeSleptMs());
            ++count;
        }
        return done();
    }
};

std::string title() {
    auto* text = dynamic_cast<engine::ui::Text*>(support::findByName("Text_Title"));
    return text ? text->getString() : "";
}

// The question list asked for and read, the game opened, its files downloaded and every question answered right,
// each page waited for till its content picture shows.
bool playQuestions(Frames& frames) {
    bool listed = false;
    bench::requestDemoQuestionList(listed);
    if (!frames.stepUntil([&] { return listed; })) {
        return false;
    }
    const std::vector<SimpleGameItem> items = SimpleGameManager::getInstance()->getItems();
    auto* game = SimpleGame::create();
    engine::Director::getInstance()->getRunningScene()->addChild(game, 105);
    game->retain();
    bool played = true;
    for (size_t i = 0; i < items.size() && played; ++i) {
        played = frames.stepUntil([&] {
            auto* content = dynamic_cast<engine::ui::ImageView*>(support::findByName("Img_Content", game));
            return title() == items[i].title && content && content->getTextureFile() == items[i].contImgs[0];
        });
        game->checkAnswer(nullptr, std::atoi(items[i].answers[0].c_str()) - 1);
        played = played && frames.stepUntil([game] { return !game->locked; });
    }
    played = played && frames.stepUntil([game] { return game->getParent() == nullptr; });
    game->release();
    return played;
}

// The lecture click to the sign-in for the class, and a second of the sign-in.
bool signIn(int classId, Frames& frames) {
    bench::chooseLecture(classId, 1);
    engine::Director::getInstance()->replaceScene(LectureScene::create());
    if (!frames.stepUntil([] { return bench::running<LectureScene>() && support::lectureButton(1); }) ||
        !frames.stepUntil([] { return support::findByName("Img_LoadingBg") == nullptr; })) {
        return false;
    }
    frames.stepUntil([] { return false; }, 0.6); // the scene's entry
    support::click(support::lectureButton(1));
    return frames.stepUntil([] { return bench::running<SignScene>(); }) && !frames.stepUntil([] { return false; }, 1.0);
}

enum class Case { QUESTIONS, HEADS, REFUSED_HEADS };

int runCase(bool large, Case which) {
    const bool questions = which == Case::QUESTIONS;
    support::ScratchDir folder;
    const fs::path data = folder.path() + "/data";
    fs::copy(courseware::CoursewareServer::defaultDataDir(), data, fs::copy_options::recursive);
    if (large) {
        writeLargeData(data);
    }
    courseware::CoursewareServer server(data);
    if (server.start() <= 0) {
        std::fprintf(stderr, "bench_picture_budget: the server did not start\n");
        return 1;
    }
    support::startHeadless();
    bench::useProgramFolder(folder.path() + "/program");
    GDataManager::getInstance()->init();
    engine::FileUtils::getInstance()->addSearchPath(FileManager::getInstance()->getHeadImgsPath(), false);
    bench::logIn(server.baseUrl());
    support::runScene(engine::Scene::create());
    if (!questions) {
        // A road with the demo's class first: the sign-in's own pictures are then decoded and kept, as on every
        // road but a session's first.
        Frames warmUp;
        signIn(101, warmUp);
    }
    const double before = bench::statusMegabytes("VmRSS:");
    Frames frames;
    bool done;
    {
        bench::PacedFrames pace;
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
        const int classId = which == Case::REFUSED_HEADS ? kRefusedClass : kLargeClass;
        done = questions ? playQuestions(frames) : signIn(large ? classId : 101, frames);
    }
    const double peak = bench::statusMegabytes("VmHWM:");
    const char* what = questions ? (large ? "20 questions, 60 pictures 4096x4096" : "3 demo questions (reference)")
                       : which == Case::REFUSED_HEADS ? "100 heads of 16 MiB refused, to the sign-in"
                       : large                        ? "500 heads 1024x1024 to the sign-in"
                                                      : "9 demo heads (reference)";
    std::printf("%-38s %s  longest frame %7.1f ms%s  peak %6.1f MiB%s  (%.1f MiB before, %d frames)\n", what,
                done ? "done" : "NOT DONE", frames.longestMs,
                large ? (frames.longestMs < 100 ? " (< 100: met)" : " (< 100: NOT met)") : "", peak,
                large ? (peak < 500 ? " (< 500: met)" : " (< 500: NOT met)") : "", before, frames.count);
    std::fflush(stdout);
    engine::network::HttpClient::destroyInstance();
    support::stopHeadless();
    server.stop();
    return done ? 0 : 1;
}

} // namespace

int main() {
    std::printf("pictures at the caps through the client, paced at 60 a second (goal for the large cases: no frame "
                "over 100 ms, peak under 500 MB)\n");
    double load[3] = {-1, -1, -1};
    getloadavg(load, 3);
    std::printf("load average at the start: %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    std::fflush(stdout);
    int status = 0;
    const std::pair<bool, Case> cases[] = {{false, Case::QUESTIONS},
                                           {true, Case::QUESTIONS},
                                           {false, Case::HEADS},
                                           {true, Case::HEADS},
                                           {true, Case::REFUSED_HEADS}};
    for (const auto& [large, which] : cases) {
        {
            const pid_t child = fork();
            if (child == 0) {
                _exit(runCase(large, which));
            }
            int childStatus = 1;
            if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
                WEXITSTATUS(childStatus) != 0) {
                status = 1;
            }
        }
    }
    return status;
}

// Sounds through the real client, frames paced at 60 a second: the simple question game's voice button (the
// question's sound, and the click it plays) and a page's click, each first with the demo's own sounds (the
// reference) and then with a 16 MB MP3 whose audio follows 1.6 million empty ID3v2 tags, as the question's sound and
// as the interface pack's "BtnClick.mp3", and a legitimate 179 s voice (48 kHz stereo at 32 kbit/s) as the
// question's sound. The longest frame from the press until 90 frames later, the growth of VmRSS over them and the
// process's peak (VmHWM) from the press on, headless at 1280x720; as the machine is, then with 8 busy processes
// sharing the CPUs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchFrames.h"
#include "BenchClient.h"
#include "BenchPacing.h"
#include "BenchProcess.h"
#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "door/SoundDoor.h"
#include "games/SimpleGame.h"
#include "games/SimpleGameManager.h"
#include "net/HttpManager.h"
#include "platform/FileUtils.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "support/ClientTest.h"
#include "support/Headless.h"

namespace {

constexpr double kGoalMs = 100;
constexpr int kFramesAfter = 90;

// 1.6 million empty ID3v2 tags in front of the audio of an MP3.
void writeTagChain(const std::string& path, const std::string& mp3) {
    std::ifstream in(mp3, std::ios::binary);
    const std::string audio{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string tags;
    const char tag[10] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    tags.reserve(16000000 + audio.size());
    for (int i = 0; i < 1600000; ++i) {
        tags.append(tag, sizeof tag);
    }
    std::ofstream(path, std::ios::binary) << tags << audio;
}

// A 179 s voice as a reading is recorded: 48 kHz stereo MP3 at 32 kbit/s (716 KB); false when ffmpeg cannot.
bool writeLongVoice(const std::string& path) {
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=48000"
                                " -t 179 -ac 2 -c:a libmp3lame -b:a 32k '" +
                                path + "'";
    return std::system(command.c_str()) == 0;
}

class SoundBench : public support::ClientTest {
public:
    void TestBody() override {}

    int run() {
        SetUp();
        const int result = measure();
        TearDown();
        return result;
    }

private:
    int measure() {
        support::runScene(engine::Scene::create());
        logIn();
        bool listed = false;
        bench::requestDemoQuestionList(listed);
        if (!waitFor([&] { return listed; }) || SimpleGameManager::getInstance()->getItems().empty()) {
            std::fprintf(stderr, "no question list\n");
            return 1;
        }
        auto* game = new SimpleGame();
        game->init();
        game->autorelease();
        engine::Director::getInstance()->getRunningScene()->addChild(game, 105);
        if (!waitFor([] { return SimpleGameManager::getInstance()->getMissingFiles().empty(); }) ||
            !waitFor([] { return support::findByName("Btn_Voice") != nullptr; })) {
            std::fprintf(stderr, "the game's files did not arrive\n");
            return 1;
        }
        support::stepFrames(5);
        const std::string question = SimpleGameManager::getInstance()->getItems()[0].music;
        const std::string pack = scratch() + "/pack/";
        std::filesystem::create_directories(pack);
        const std::string demoSound = scratch() + "/demo.mp3";
        std::filesystem::copy_file(question, demoSound, std::filesystem::copy_options::overwrite_existing);
        writeTagChain(pack + "BtnClick.mp3", demoSound);
        const std::string longVoice = scratch() + "/voice179.mp3";
        if (!writeLongVoice(longVoice)) {
            std::fprintf(stderr, "ffmpeg cannot write the long voice\n");
            return 1;
        }

        std::printf("the question's sound and the pack's click, frames paced at 60 a second (goal: longest frame < "
                    "%g ms)\n",
                    kGoalMs);
        bench::printMachineLoad("at the start");
        bench::PacedFrames pace;
        int result = 0;
        bench::quietThenLoaded([&](bool loaded) {
            std::printf("\n%s run\n%-52s %s\n", bench::runName(loaded), "press",
                        "longest frame ms, its CPU ms, most CPU of a frame ms, load, VmRSS growth MiB, peak MiB");
            result |= press("voice button, the demo's sounds (reference)", question, demoSound, false, 0);
            result |= press("voice button, tag-chain question sound", question, pack + "BtnClick.mp3", false, kGoalMs);
            result |= press("voice button, tag-chain pack click", question, demoSound, true, kGoalMs);
            result |= press("voice button, a 179 s voice", question, longVoice, false, kGoalMs);
        });
        bench::printMachineLoad("at the end");
        return result;
    }

    // Puts sound in the question's place (and the pack ahead of the program's sounds when packClick), forgets every
    // sound decoded or refused so far, presses the voice button and times the frames after it.
    int press(const char* label, const std::string& question, const std::string& sound, bool packClick, double goalMs) {
        engine::AudioEngine::uncacheAll();
        engine::door::forgetRefusedSounds();
        std::filesystem::copy_file(sound, question, std::filesystem::copy_options::overwrite_existing);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::vector<std::string> saved = files->getSearchPaths();
        if (packClick) {
            std::vector<std::string> withPack = saved;
            withPack.insert(withPack.begin(), scratch() + "/pack/");
            files->setSearchPaths(withPack);
        }
        bench::Times frames;
        std::ofstream("/proc/self/clear_refs") << "5"; // VmHWM back to VmRSS: the peak from the press on
        const double residentBefore = bench::statusMegabytes("VmRSS:");
        double residentPeak = residentBefore;
        frames.time([] { support::click("Btn_Voice"); });
        for (int i = 0; i < kFramesAfter; ++i) {
            frames.time([] {
                engine::Director::getInstance()->getRenderer()->redrawFrame();
                engine::Director::getInstance()->mainLoop(1 / 60.f);
            });
            residentPeak = std::max(residentPeak, bench::statusMegabytes("VmRSS:"));
        }
        files->setSearchPaths(saved);
        const auto at = std::max_element(frames.wall.begin(), frames.wall.end()) - frames.wall.begin();
        const double longest = frames.wall[size_t(at)];
        std::printf("%-52s %8.1f  %8.1f  %6.1f  %5.1f  %6.1f  %6.1f", label, longest, frames.cpu[size_t(at)],
                    *std::max_element(frames.cpu.begin(), frames.cpu.end()), bench::loadAverage(),
                    residentPeak - residentBefore, bench::statusMegabytes("VmHWM:"));
        if (goalMs > 0) {
            std::printf("  < %g ms: %s", goalMs, longest < goalMs ? "met" : "NOT met");
        }
        std::printf("\n");
        std::fflush(stdout);
        return goalMs > 0 && longest >= goalMs ? 1 : 0;
    }

    std::string scratch() const { return engine::FileUtils::getInstance()->getWritablePath() + "bench-sounds"; }
};

} // namespace

int main() {
    SoundBench bench;
    return bench.run();
}

#include "audio/AudioEngine.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/SoundLoader.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "door/SoundDoor.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kTickKey = "audio";

struct Sound {
    std::string path; // as given to play2d
    std::string fullPath;
    int channel = -1; // -1: nothing is heard, time still runs
    bool loop = false;
    float volume = 1.f;
    double time = 0;
    float duration = 0;
    std::function<void(int, const std::string&)> finish;
    uint64_t job = 0; // the loader's job it waits for; 0 once it plays
};

AudioDevice g_device;
SoundLoader g_loader;
std::map<int, Sound> g_sounds;
std::unordered_map<std::string, AudioClip> g_clips; // by full path

// The loader's jobs in flight, by the first file and the loop of each, so that a sound asked again while it loads
// waits for the same job.
std::map<std::pair<std::string, bool>, uint64_t> g_loading;
uint64_t g_nextJob = 1;
// The checks of downloaded files under way, by the loader's job.
std::map<uint64_t, std::function<void(bool)>> g_checks;

int g_nextId = 0;
std::function<void(const std::string&, int)> g_observer;
Scheduler* g_tickScheduler = nullptr;

const AudioClip* cachedClip(const std::string& fullPath) {
    auto it = g_clips.find(fullPath);
    return it == g_clips.end() ? nullptr : &it->second;
}

void halt(const Sound& sound) {
    g_device.halt(sound.channel, cachedClip(sound.fullPath));
}

void ensureOpen();

// The loader's job that loads the first of candidates for a play: the one under way for that file, or a new one.
uint64_t postLoad(std::vector<std::string> candidates, bool loop) {
    ensureOpen();
    auto [loading, added] = g_loading.emplace(std::make_pair(candidates.front(), loop), g_nextJob);
    if (added) {
        g_loader.post({g_nextJob++, std::move(candidates), loop, g_device.mode() == AudioDevice::Mode::MIXER,
                       g_device.frequency(), g_device.format(), g_device.channels()});
    }
    return loading->second;
}

// A finished load: its clip cached, the sounds that waited for it started, or dropped when the door took none of
// its files. A voice read as it plays is not cached and serves one sound: the others wait for a read of their own.
void settle(SoundLoader::Done& done) {
    if (auto check = g_checks.find(done.id); check != g_checks.end()) {
        const auto answer = std::move(check->second);
        g_checks.erase(check);
        answer(done.checked);
        return;
    }
    const bool wanted = std::erase_if(g_loading, [&](const auto& entry) { return entry.second == done.id; }) > 0;
    const bool ok = !done.fullPath.empty();
    const bool once = done.clip.stream != nullptr;
    if (!wanted || (ok && !once && !g_clips.emplace(done.fullPath, done.clip).second)) {
        // Uncached while it loaded (its sounds went with it), or cached meanwhile.
        g_device.free(done.clip);
        if (!wanted) {
            return;
        }
    }
    for (auto it = g_sounds.begin(); it != g_sounds.end();) {
        Sound& sound = it->second;
        if (sound.job != done.id) {
            ++it;
        } else if (!ok) {
            it = g_sounds.erase(it); // the door and the loader logged why
        } else if (once && !done.clip.stream) {
            sound.job = postLoad({done.fullPath}, sound.loop);
            ++it;
        } else {
            const AudioClip& clip = once ? done.clip : g_clips.at(done.fullPath);
            sound.job = 0;
            sound.fullPath = done.fullPath;
            sound.duration = clip.duration;
            sound.channel = g_device.play(clip, sound.loop, sound.volume);
            done.clip.stream = nullptr; // its channel holds it while it plays
            ++it;
        }
    }
    done.clip.stream = nullptr;
}

void tick(float dt) {
    std::vector<std::pair<int, Sound>> finished;
    for (auto it = g_sounds.begin(); it != g_sounds.end();) {
        Sound& sound = it->second;
        if (sound.job != 0) {
            ++it;
            continue;
        }
        sound.time += dt;
        if (sound.time < sound.duration) {
            ++it;
        } else if (sound.loop) {
            sound.time = sound.duration > 0 ? std::fmod(sound.time, double(sound.duration)) : 0;
            ++it;
        } else {
            halt(sound);
            finished.emplace_back(it->first, std::move(sound));
            it = g_sounds.erase(it);
        }
    }
    // After the table is settled, so a callback may play or stop sounds.
    for (auto& [id, sound] : finished) {
        if (sound.finish) {
            sound.finish(id, sound.path);
        }
    }
    // Sounds whose load finished start now; their time runs from the next frame, as for play2d. The worker's log
    // lines come first, as they do for what a worker posts.
    std::vector<SoundLoader::Done> loaded = g_loader.takeDone();
    if (!loaded.empty()) {
        flushWorkerLogLines();
    }
    for (SoundLoader::Done& done : loaded) {
        settle(done);
    }
}

void ensureOpen() {
    if (g_device.mode() == AudioDevice::Mode::CLOSED) {
        g_device.open();
        Director::getInstance()->addShutdownHook(&AudioEngine::end);
    }
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (scheduler && scheduler != g_tickScheduler) {
        scheduler->addSystemTick(kTickKey, tick);
        g_tickScheduler = scheduler;
    }
}

// Where a name is to be found: a cached clip's full path (ready), or else the loader's job that loads its first
// file the door has not refused, so that a refused file of the interface pack gives way to the program's own. Both
// empty, with one log line, when there is none. Only the names are looked at here: the files are read on the worker.
struct Resolved {
    std::string fullPath;
    uint64_t job = 0;
};

Resolved resolve(const std::string& filePath, bool loop) {
    if (filePath.empty()) {
        log("AudioEngine: empty path");
        return {};
    }
    std::vector<std::string> candidates = FileUtils::getInstance()->fullPathsForFilename(filePath);
    if (candidates.empty()) {
        log("AudioEngine: file not found: %s", filePath.c_str());
        return {};
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidates.front(), error)) {
        log("AudioEngine: not a file: %s", candidates.front().c_str());
        return {};
    }
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (g_clips.count(*it)) {
            return {*it, 0};
        }
        if (!std::filesystem::is_regular_file(*it, error) || door::wasRefused(*it)) {
            continue;
        }
        return {"", postLoad({it, candidates.end()}, loop)};
    }
    log("AudioEngine: cannot play %s", filePath.c_str());
    return {};
}

float clampVolume(float volume) {
    if (std::isnan(volume)) {
        log("AudioEngine: volume is not a number, using 1");
        return 1.f;
    }
    if (volume < 0.f || volume > 1.f) {
        log("AudioEngine: volume %g clamped to 0..1", double(volume));
        return volume < 0.f ? 0.f : 1.f;
    }
    return volume;
}

} // namespace

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile*) {
    int id = INVALID_AUDIO_ID;
    const Resolved resolved = resolve(filePath, loop);
    if (!resolved.fullPath.empty() || resolved.job != 0) {
        ensureOpen();
        Sound sound;
        sound.path = filePath;
        sound.loop = loop;
        sound.volume = clampVolume(volume);
        sound.job = resolved.job;
        if (const AudioClip* clip = resolved.job ? nullptr : cachedClip(resolved.fullPath)) {
            sound.fullPath = resolved.fullPath;
            sound.duration = clip->duration;
            sound.channel = g_device.play(*clip, loop, sound.volume);
        }
        id = g_nextId++;
        g_sounds.emplace(id, std::move(sound));
    }
    if (g_observer) {
        auto observer = g_observer; // it may replace itself
        observer(filePath, id);
    }
    return id;
}

void AudioEngine::stop(int audioID) {
    auto it = g_sounds.find(audioID);
    if (it == g_sounds.end()) {
        return;
    }
    halt(it->second);
    g_sounds.erase(it);
}

void AudioEngine::stopAll() {
    for (auto& entry : g_sounds) {
        halt(entry.second);
    }
    g_sounds.clear();
}

void AudioEngine::setVolume(int audioID, float volume) {
    auto it = g_sounds.find(audioID);
    if (it == g_sounds.end()) {
        return;
    }
    it->second.volume = clampVolume(volume);
    g_device.setVolume(it->second.channel, it->second.volume, cachedClip(it->second.fullPath));
}

float AudioEngine::getVolume(int audioID) {
    auto it = g_sounds.find(audioID);
    return it == g_sounds.end() ? 0.f : it->second.volume;
}

AudioEngine::AudioState AudioEngine::getState(int audioID) {
    return g_sounds.count(audioID) ? AudioState::PLAYING : AudioState::ERROR;
}

float AudioEngine::getCurrentTime(int audioID) {
    auto it = g_sounds.find(audioID);
    return it == g_sounds.end() ? 0.f : static_cast<float>(it->second.time);
}

float AudioEngine::getDuration(int audioID) {
    auto it = g_sounds.find(audioID);
    return it == g_sounds.end() || it->second.job != 0 ? TIME_UNKNOWN : it->second.duration;
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback) {
    auto it = g_sounds.find(audioID);
    if (it != g_sounds.end()) {
        it->second.finish = callback;
    }
}

bool AudioEngine::preload(const std::string& filePath) {
    const Resolved resolved = resolve(filePath, false);
    return !resolved.fullPath.empty() || resolved.job != 0;
}

void AudioEngine::uncache(const std::string& filePath) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    const std::string& path = fullPath.empty() ? filePath : fullPath;
    // A load under way is dropped with the sounds that wait for it.
    std::erase_if(g_loading, [&path](const auto& entry) {
        if (entry.first.first != path) {
            return false;
        }
        std::erase_if(g_sounds, [&entry](const auto& sound) { return sound.second.job == entry.second; });
        return true;
    });
    for (auto it = g_sounds.begin(); it != g_sounds.end();) {
        if (it->second.fullPath == path) {
            halt(it->second);
            it = g_sounds.erase(it);
        } else {
            ++it;
        }
    }
    if (auto clip = g_clips.find(path); clip != g_clips.end()) {
        g_device.free(clip->second);
        g_clips.erase(clip);
    }
}

void AudioEngine::uncacheAll() {
    stopAll();
    for (auto& entry : g_clips) {
        g_device.free(entry.second);
    }
    g_clips.clear();
}

void AudioEngine::end() {
    g_loader.stop();
    g_loading.clear();
    g_checks.clear();
    uncacheAll();
    g_device.close();
    door::forgetRefusedSounds();
    if (g_tickScheduler && g_tickScheduler == Director::getInstance()->getScheduler()) {
        g_tickScheduler->removeSystemTick(kTickKey);
    }
    g_tickScheduler = nullptr;
}

void AudioEngine::checkVoice(const std::string& fullPath, std::function<void(bool)> done) {
    ensureOpen();
    SoundLoader::Job job;
    job.id = g_nextJob++;
    job.candidates = {fullPath};
    job.checkOnly = true;
    g_checks.emplace(job.id, std::move(done));
    g_loader.post(std::move(job));
}

void AudioEngine::setPlayObserver(std::function<void(const std::string& path, int audioID)> observer) {
    g_observer = std::move(observer);
}

} // namespace engine

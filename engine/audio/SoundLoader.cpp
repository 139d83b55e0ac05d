#include "audio/SoundLoader.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "base/InputLimits.h"
#include "base/Log.h"
#include "door/SoundDoor.h"

namespace engine {

namespace {

// The clip of one file, or false when the door refuses it or the mixer cannot take it.
bool clipOf(const std::string& fullPath, const SoundLoader::Job& job, AudioClip& clip) {
    door::SoundLoad checked = door::checkPlayed(fullPath, job.loop);
    if (!checked.ok()) {
        return false;
    }
    if (checked.use == door::SoundUse::MUSIC) {
        clip.duration = static_cast<float>(checked.seconds);
        if (job.mixer && !(clip.music = door::openMusic(fullPath))) {
            log("AudioEngine: cannot stream %s", fullPath.c_str());
            return false;
        }
        return true;
    }
    // Decoded at the mixer's rate (mpg123 and SDL's stream resample as they decode), so no copy at the file's
    // rate is held beside it.
    door::SoundLoad sound = job.mixer ? door::decodeSound(fullPath, std::move(checked), job.rate,
                                                          std::min(job.channels, limits::kSoundChannels))
                                      : door::decodeSound(fullPath, std::move(checked));
    if (!sound.ok()) {
        return false;
    }
    clip.duration = static_cast<float>(sound.seconds);
    if (job.mixer && job.format == AUDIO_S16SYS && sound.rate == job.rate && sound.channels == job.channels) {
        // In the mixer's format already: the chunk plays the samples where they are, with no copy beside them.
        clip.samples = std::make_shared<const std::vector<int16_t>>(std::move(sound.samples));
        clip.chunk = door::chunkOver(*clip.samples);
        return clip.chunk != nullptr;
    }
    if (job.mixer && !(clip.chunk = door::makeChunk(sound, job.rate, job.format, job.channels))) {
        log("AudioEngine: cannot convert %s", fullPath.c_str());
        return false;
    }
    return true;
}

void freeClip(AudioClip& clip) {
    if (clip.chunk) {
        Mix_FreeChunk(clip.chunk);
    }
    if (clip.music) {
        Mix_FreeMusic(clip.music);
    }
    clip = AudioClip{};
}

} // namespace

SoundLoader::Done SoundLoader::load(const Job& job) {
    Done done;
    done.id = job.id;
    for (const std::string& fullPath : job.candidates) {
        if (door::wasRefused(fullPath)) {
            continue;
        }
        AudioClip clip;
        if (clipOf(fullPath, job, clip)) {
            done.fullPath = fullPath;
            done.clip = clip;
            break;
        }
        freeClip(clip);
    }
    return done;
}

void SoundLoader::post(Job job) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_worker.joinable()) {
            _quit = false;
            _worker = std::thread(&SoundLoader::run, this);
        }
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

std::vector<SoundLoader::Done> SoundLoader::takeDone() {
    std::lock_guard<std::mutex> lock(_mutex);
    return std::exchange(_done, {});
}

void SoundLoader::stop() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
        _jobs.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) {
        _worker.join();
    }
    for (Done& done : takeDone()) {
        freeClip(done.clip);
    }
}

void SoundLoader::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _quit || !_jobs.empty(); });
            if (_quit) {
                // SDL keeps an error buffer for each thread that set an error; a thread it did not start frees it here.
                SDL_TLSCleanup();
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        Done done = load(job);
        std::lock_guard<std::mutex> lock(_mutex);
        _done.push_back(std::move(done));
    }
}

} // namespace engine

#include "audio/SoundLoader.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "audio/VoiceStream.h"
#include "base/InputLimits.h"
#include "base/Log.h"
#include "door/SoundDoor.h"

namespace engine {

namespace {

// The clip of one file, or false when the door refuses it or the mixer cannot take it. A voice is read as it
// plays where the mixer takes 16-bit samples, its ring filled once before it starts.
bool clipOf(const std::string& fullPath, const SoundLoader::Job& job, AudioClip& clip,
            const std::function<void()>& hungry) {
    const int channels = std::min(job.channels, limits::kSoundChannels);
    door::SoundLoad checked =
        job.mixer ? door::checkPlayed(fullPath, job.loop, job.rate, channels) : door::checkPlayed(fullPath, job.loop);
    if (!checked.ok()) {
        return false;
    }
    clip.duration = static_cast<float>(checked.seconds);
    if (checked.use == door::SoundUse::MUSIC) {
        if (job.mixer && !(clip.music = door::openMusic(fullPath, std::move(checked)))) {
            log("AudioEngine: cannot stream %s", fullPath.c_str());
            return false;
        }
        return true;
    }
    if (door::readsAsItPlays(checked) && (!job.mixer || (job.format == AUDIO_S16SYS && channels == job.channels))) {
        if (job.mixer) {
            clip.stream = std::make_shared<VoiceStream>(std::move(checked), size_t(job.rate) * size_t(channels), hungry);
            clip.stream->fill();
        }
        return true;
    }
    // Decoded at the mixer's rate (mpg123 and SDL's stream resample as they decode), so no copy at the file's
    // rate is held beside it.
    door::SoundLoad sound = door::decodeSound(fullPath, std::move(checked));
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
    if (job.checkOnly) {
        const std::string& fullPath = job.candidates.front();
        done.checked = !door::wasRefused(fullPath) && door::checkSound(fullPath, door::SoundUse::VOICE).ok();
        return done;
    }
    for (const std::string& fullPath : job.candidates) {
        if (door::wasRefused(fullPath)) {
            continue;
        }
        AudioClip clip;
        if (clipOf(fullPath, job, clip, [this] { feed(); })) {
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
        _voices.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) {
        _worker.join();
    }
    for (Done& done : takeDone()) {
        freeClip(done.clip);
    }
}

void SoundLoader::feed() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _hungry = true;
    }
    _wake.notify_one();
}

void SoundLoader::run() {
    for (;;) {
        std::optional<Job> job;
        std::vector<std::shared_ptr<VoiceStream>> voices;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _quit || _hungry || !_jobs.empty(); });
            if (_quit) {
                // SDL keeps an error buffer for each thread that set an error; a thread it did not start frees it here.
                SDL_TLSCleanup();
                return;
            }
            if (!_jobs.empty()) {
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            if (std::exchange(_hungry, false)) {
                std::erase_if(_voices, [&voices](const std::weak_ptr<VoiceStream>& held) {
                    if (auto voice = held.lock()) {
                        voices.push_back(std::move(voice));
                        return false;
                    }
                    return true; // its sound has ended
                });
            }
        }
        // The voices first: a load may take longer than what their rings hold.
        for (const auto& voice : voices) {
            voice->fill();
        }
        voices.clear();
        if (job) {
            Done done = load(*job);
            std::lock_guard<std::mutex> lock(_mutex);
            if (done.clip.stream) {
                _voices.push_back(done.clip.stream);
            }
            _done.push_back(std::move(done));
        }
    }
}

} // namespace engine

/*
 * Opens SDL audio and SDL_mixer, falling back from the default driver to the dummy driver and then
 * to a silent mode with no mixer, and lends out mixer channels whose use is tracked in _busy. open
 * must run before play, and close resets every field so that open can run again. A voice plays as
 * the silent chunk looped on its channel, with a registered effect writing the stream's samples
 * over it. The effect holds a heap copy of the voice's shared_ptr until its cleanup deletes it.
 * One music stream plays at a time, remembered in _streaming.
 */
#include "audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "audio/VoiceStream.h"
#include "base/Log.h"
#include "door/SoundDoor.h"

namespace engine {

namespace {

// The channel count allocated at open, and the smallest size acquireChannel grows to.
constexpr int kInitialChannels = 32;
// Frames in the looped silent chunk: _silence holds kSilentFrames * channels samples, e.g. 2048
// for stereo.
constexpr size_t kSilentFrames = 1024;

// A voice's channel effect: the stream's samples over the silence the channel plays.
void writeVoice(int, void* stream, int bytes, void* voice) {
    (*static_cast<std::shared_ptr<VoiceStream>*>(voice))->drain(static_cast<int16_t*>(stream), size_t(bytes) / 2);
}
// The effect's cleanup: deletes the copy play gave it, releasing the channel's hold on the voice.
void dropVoice(int, void* voice) {
    delete static_cast<std::shared_ptr<VoiceStream>*>(voice);
}

} // namespace

bool AudioDevice::openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    // Recorded so that close quits the subsystem only when this call started it.
    _subsystemStarted = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystemStarted = false;
        return false;
    }
    // The obtained spec can differ from the request; loaders are handed these values to convert
    // to.
    Mix_QuerySpec(&_frequency, &_format, &_channels);
    return true;
}

void AudioDevice::open(bool allowMixer) {
    if (_mode != Mode::CLOSED) {
        return;
    }
    _mode = Mode::SILENT;
    if (allowMixer) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (openMixer()) {
            _mode = Mode::MIXER;
        } else {
            // No usable device: the dummy driver still decodes, mixes and keeps time, silently.
            log("AudioEngine: no sound device (%s), using the dummy driver", SDL_GetError());
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            bool opened = openMixer();
            // The override lasts only for the retry, so a later open tries the real device first
            // again.
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (opened) {
                _mode = Mode::MIXER;
            } else {
                log("AudioEngine: the dummy driver failed too (%s), sound is off", SDL_GetError());
            }
        }
    }
    if (_mode == Mode::MIXER) {
        // Sized by the count the mixer actually allocated, all free.
        _busy.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), false);
        _silence.assign(kSilentFrames * size_t(_channels), 0);
        _silentChunk = door::chunkOver(_silence);
    }
}

void AudioDevice::close() {
    if (_mode == Mode::MIXER) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_FreeChunk(_silentChunk);
        _silentChunk = nullptr;
        Mix_CloseAudio();
    }
    if (_mode != Mode::CLOSED) {
        Mix_Quit();
    }
    if (_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystemStarted = false;
    }
    _busy.clear();
    _streaming = nullptr;
    _frequency = _channels = 0;
    _format = 0;
    _mode = Mode::CLOSED;
}

void AudioDevice::free(AudioClip& clip) {
    if (clip.chunk) {
        Mix_FreeChunk(clip.chunk);
    }
    if (clip.music) {
        if (_streaming == clip.music) {
            Mix_HaltMusic();
            _streaming = nullptr;
        }
        Mix_FreeMusic(clip.music);
    }
    clip = AudioClip{};
}

int AudioDevice::acquireChannel() {
    // The lowest free channel is reused before the table grows.
    auto freeSlot = std::find(_busy.begin(), _busy.end(), false);
    if (freeSlot != _busy.end()) {
        *freeSlot = true;
        return static_cast<int>(freeSlot - _busy.begin());
    }
    int current = static_cast<int>(_busy.size());
    // Doubles the count, e.g. 32 to 64; -1 when the mixer gives no more channels.
    int grown = Mix_AllocateChannels(std::max(kInitialChannels, current * 2));
    if (grown <= current) {
        return -1;
    }
    _busy.resize(static_cast<size_t>(grown), false);
    // The first of the new channels is taken and returned.
    _busy[static_cast<size_t>(current)] = true;
    return current;
}

int AudioDevice::play(const AudioClip& clip, bool loop, float volume) {
    if (_mode == Mode::MIXER && clip.music) {
        // Rounds to the nearest mixer step: 0.5 gives 0.5 * 128 + 0.5 = 64.5, truncated to 64.
        Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
        if (Mix_PlayMusic(clip.music, loop ? -1 : 1) < 0) {
            log("AudioEngine: cannot stream: %s", Mix_GetError());
            return -1;
        }
        _streaming = clip.music;
        return kMusicChannel;
    }
    // A voice needs the silent chunk to carry its effect.
    if (_mode != Mode::MIXER || !(clip.chunk || (clip.stream && _silentChunk))) {
        return -1;
    }
    int channel = acquireChannel();
    if (channel < 0) {
        log("AudioEngine: no free channel");
        return -1;
    }
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
    if (clip.stream) {
        auto* voice = new std::shared_ptr<VoiceStream>(clip.stream);
        if (!Mix_RegisterEffect(channel, writeVoice, dropVoice, voice)) {
            // Registration failed, so dropVoice never runs and the copy is freed here.
            delete voice;
        }
    }
    // A voice loops its silent chunk until halted; a chunk plays once (0) or forever (-1).
    if (Mix_PlayChannel(channel, clip.stream ? _silentChunk : clip.chunk, clip.stream || loop ? -1 : 0) < 0) {
        log("AudioEngine: cannot play on channel %d: %s", channel, Mix_GetError());
        // Unregistering runs dropVoice, and the slot is given back.
        Mix_UnregisterAllEffects(channel);
        _busy[static_cast<size_t>(channel)] = false;
        return -1;
    }
    return channel;
}

void AudioDevice::halt(int channel, const AudioClip* clip) {
    if (channel == kMusicChannel) {
        // Halts only a stream that is still this clip's, so a stale id leaves a newer stream
        // playing.
        if (clip && clip->music && clip->music == _streaming) {
            Mix_HaltMusic();
            _streaming = nullptr;
        }
        return;
    }
    // -1 from a silent play, or any number outside the table, is ignored.
    if (channel < 0 || static_cast<size_t>(channel) >= _busy.size()) {
        return;
    }
    Mix_HaltChannel(channel);
    Mix_UnregisterAllEffects(channel);
    _busy[static_cast<size_t>(channel)] = false;
}

void AudioDevice::setVolume(int channel, float volume, const AudioClip* clip) {
    if (channel == kMusicChannel) {
        if (clip && clip->music && clip->music == _streaming) {
            Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
        }
        return;
    }
    if (channel < 0 || static_cast<size_t>(channel) >= _busy.size()) {
        return;
    }
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

} // namespace engine

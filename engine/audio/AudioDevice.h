// The mixer behind AudioEngine: opens SDL audio (the default device, then the dummy driver, then no mixer at
// all) and hands out one channel per playing chunk or voice; one music stream plays at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class VoiceStream;

// A sound ready to play: decoded (chunk), streamed by the mixer (music) or a voice read as it plays (stream, for one
// play only). All null when no mixer is open; duration is known either way. samples holds what a chunk plays in
// place, when it was decoded in the mixer's format.
struct AudioClip {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    float duration = 0;
    std::shared_ptr<const std::vector<int16_t>> samples;
    std::shared_ptr<VoiceStream> stream;
};

// The channel number play gives a streamed clip.
inline constexpr int kMusicChannel = 1 << 20;

class AudioDevice {
public:
    enum class Mode { CLOSED, MIXER, SILENT };

    // allowMixer false skips the device and goes straight to silent decoding.
    void open(bool allowMixer = true);
    void close();
    Mode mode() const { return _mode; }

    // The mixer's output format (zeros while no mixer is open).
    int frequency() const { return _frequency; }
    uint16_t format() const { return _format; }
    int channels() const { return _channels; }
    void free(AudioClip& clip);

    // The channel the clip now plays on (kMusicChannel for a stream, which replaces the one playing), or -1 when
    // nothing can be heard (silent mode or a mixer error).
    int play(const AudioClip& clip, bool loop, float volume);
    // Halts the channel and gives it back; the stream only while it is still clip's.
    void halt(int channel, const AudioClip* clip = nullptr);
    void setVolume(int channel, float volume, const AudioClip* clip = nullptr);
    size_t channelCount() const { return _busy.size(); }

private:
    bool openMixer();
    int acquireChannel();

    Mode _mode = Mode::CLOSED;
    bool _subsystemStarted = false;
    int _frequency = 0;
    uint16_t _format = 0;
    int _channels = 0;
    Mix_Music* _streaming = nullptr;
    std::vector<bool> _busy;
    // What a voice's channel plays, looped: its stream writes the voice over it.
    std::vector<int16_t> _silence;
    Mix_Chunk* _silentChunk = nullptr;
};

} // namespace engine

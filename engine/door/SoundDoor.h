// The door's sound loading: every sound file is checked and decoded here, for a use that bounds its duration, the
// samples its decoder produces and its bytes. The content decides the decoder (a WAV by its RIFF header, MP3 by an
// ID3 tag or a frame at its start), the same way the mixer picks its own. What the file claims (a WAV's chunks, an
// MP3's first frame and length) is checked against the use before anything is decoded, and the count of decoded
// samples still stops a decode at the cap whatever the claim. A refused file is remembered until
// forgetRefusedSounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::door {

enum class SoundUse {
    EFFECT, // a click, a feedback sound or a short loop: decoded whole
    VOICE,  // a question's sound or a reading: decoded whole (on the audio's worker, as every sound AudioEngine plays)
    MUSIC,  // music or a long loop: never decoded whole, streamed by the mixer
};

struct SoundLoad {
    enum class Status { LOADED, MISSING, REFUSED };
    enum class Format { NONE, WAV, MP3 };
    Status status = Status::MISSING;
    Format format = Format::NONE;
    SoundUse use = SoundUse::EFFECT;
    std::string reason; // why it was refused
    double seconds = 0; // decoded for EFFECT and VOICE; the file's claim for MUSIC and a check
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved, at rate; empty for MUSIC and a check

    bool ok() const { return status == Status::LOADED; }
};

// What the file claims (format, rate, channels, duration; a WAV from its chunks, an MP3 from its first frame and
// its length), refused past the use's caps. Nothing is decoded. Safe on any thread.
SoundLoad checkSound(const std::string& fullPath, SoundUse use);
// The same check once, for the use the claim chooses: EFFECT up to kEffectSeconds, else MUSIC when it loops, else
// VOICE.
SoundLoad checkPlayed(const std::string& fullPath, bool loop);
// The whole decode of a sound a check passed, for its use, as 16-bit samples at rate and channels (0: the file's
// own), refused once the samples pass the use's duration; MUSIC is left as checked. Log line for every refusal.
// Safe on any thread: AudioEngine runs it on its loader's.
SoundLoad decodeSound(const std::string& fullPath, SoundLoad checked, int rate = 0, int channels = 0);

// True when this file (the same path, size and time) was refused since the last forgetRefusedSounds.
bool wasRefused(const std::string& fullPath);
void forgetRefusedSounds();

// The decoded samples (none for an empty WAV) in the mixer's format, freed by Mix_FreeChunk; null when they cannot
// be converted.
Mix_Chunk* makeChunk(const SoundLoad& sound, int rate, uint16_t format, int channels);
// A chunk that plays 16-bit samples in place, already in the mixer's format: Mix_FreeChunk leaves them, and they
// must outlive it.
Mix_Chunk* chunkOver(const std::vector<int16_t>& samples);
// The mixer's stream of a checked MUSIC file (opened by content, as checked); null when it cannot be opened.
Mix_Music* openMusic(const std::string& fullPath);

} // namespace engine::door

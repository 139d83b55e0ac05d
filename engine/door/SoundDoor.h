// The door's sound loading: every sound file is checked and decoded here, for a use that bounds its duration, the
// samples its decoder produces and its bytes. The program reads sound files through it on the audio's worker thread
// only (played sounds and the check of a downloaded one alike). The content decides the decoder (a WAV by its RIFF header, MP3 by an ID3
// tag or a frame at its start), the same way the mixer picks its own. What the file claims (a WAV's chunks, an MP3's
// first frame and length) is checked against the use before anything is decoded, and the count of decoded samples
// still stops a decode or a voice's reading at the cap whatever the claim. A refused file is remembered until
// forgetRefusedSounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::door {

enum class SoundUse {
    EFFECT, // a click, a feedback sound or a short loop: decoded whole
    VOICE,  // a question's sound or a reading: an MP3 read a piece at a time as it plays (readVoice), a WAV decoded
            // whole (its file cap bounds it); either on the audio's worker
    MUSIC,  // music or a long loop: never decoded whole, streamed by the mixer
};

// What a check opened of a file (an MP3's decoder, a WAV's bytes), handed on to its decode or its reading so that
// the file is read once.
struct OpenSound;

struct SoundLoad {
    enum class Status { LOADED, MISSING, REFUSED };
    enum class Format { NONE, WAV, MP3 };
    Status status = Status::MISSING;
    Format format = Format::NONE;
    SoundUse use = SoundUse::EFFECT;
    std::string reason; // why it was refused
    double seconds = 0; // decoded, when decoded whole; else the file's claim
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved, at rate; empty for MUSIC and a check
    std::shared_ptr<OpenSound> opened; // a passed check's, until its decode

    bool ok() const { return status == Status::LOADED; }
};

// What the file claims (format, rate, channels, duration; a WAV from its chunk headers, an MP3 from its first frame
// and its length), refused past the use's caps. Nothing is decoded; an MP3 is left open for samples at rate and
// channels (0: its own). Safe on any thread.
SoundLoad checkSound(const std::string& fullPath, SoundUse use, int rate = 0, int channels = 0);
// The same check once, for the use the claim chooses (EFFECT up to kEffectSeconds, else MUSIC when it loops, else
// VOICE), with a WAV read whole for its decode: what is played is read once.
SoundLoad checkPlayed(const std::string& fullPath, bool loop, int rate = 0, int channels = 0);
// The whole decode of a sound a check passed, for its use, as 16-bit samples at the rate and channels the check
// was given, refused once the samples pass the use's duration; MUSIC is left as checked. Log line for every
// refusal. Safe on any thread: AudioEngine runs it on its loader's.
SoundLoad decodeSound(const std::string& fullPath, SoundLoad checked);

// True for a checked voice read a piece at a time as it plays rather than decoded whole: an MP3's.
bool readsAsItPlays(const SoundLoad& checked);
// The next samples (at most count) of such a voice, at the check's rate and channels; 0 at its end, at a damaged
// frame, or once its samples pass the use's duration. One thread at a time.
size_t readVoice(SoundLoad& voice, int16_t* to, size_t count);

// True when this file (the same path, size and time) was refused since the last forgetRefusedSounds.
bool wasRefused(const std::string& fullPath);
void forgetRefusedSounds();

// The decoded samples (none for an empty WAV) in the mixer's format, freed by Mix_FreeChunk; null when they cannot
// be converted.
Mix_Chunk* makeChunk(const SoundLoad& sound, int rate, uint16_t format, int channels);
// A chunk that plays 16-bit samples in place, already in the mixer's format: Mix_FreeChunk leaves them, and they
// must outlive it.
Mix_Chunk* chunkOver(const std::vector<int16_t>& samples);
// The mixer's stream of a checked MUSIC file (opened by content, as checked; a WAV from the bytes its check read, if
// it read them); null when it cannot be opened.
Mix_Music* openMusic(const std::string& fullPath, SoundLoad checked = {});

} // namespace engine::door

// Sections:
//   Refusals      the files refused, remembered by path, size and time
//   Content       the first bytes: the format, and where an MP3's audio starts past its few ID3 tags
//   Views         what the mixer and mpg123 read: a source from an offset on, read only
//   WAV           the mixer's word on a WAV, and its decode (its chunks and samples are WavFile's)
//   MP3           mpg123 on the view past the tags: the claim from its first frame, the decode at the asked rate
//   Entries       checkSound, checkPlayed, decodeSound, readVoice, makeChunk, openMusic
#include "door/SoundDoor.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "base/ByteOrder.h"
#include "base/InputLimits.h"
#include "base/Log.h"
#include "door/WavFile.h"

namespace engine::door {

namespace {

using Status = SoundLoad::Status;
using Format = SoundLoad::Format;

// ---- Refusals

std::mutex g_refusedMutex;
std::set<std::string> g_refused; // path, size and time of each refused file

std::string fileKey(const std::string& fullPath) {
    std::error_code error;
    const auto size = std::filesystem::file_size(fullPath, error);
    const auto time = std::filesystem::last_write_time(fullPath, error).time_since_epoch().count();
    return fullPath + '\n' + std::to_string(size) + '\n' + std::to_string(time);
}

SoundLoad refuse(SoundLoad sound, const std::string& fullPath, const std::string& reason) {
    sound.status = Status::REFUSED;
    sound.reason = reason;
    sound.samples = {};
    sound.opened = nullptr;
    log("SoundDoor: %s refused: %s", fullPath.c_str(), reason.c_str());
    std::lock_guard<std::mutex> lock(g_refusedMutex);
    g_refused.insert(fileKey(fullPath));
    return sound;
}

double secondsCap(SoundUse use) {
    return use == SoundUse::EFFECT ? limits::kEffectSeconds : limits::kVoiceSeconds;
}

// ---- Content

// What the first bytes say, read once: the format they decide, as they do for the mixer (RIFF/WAVE, or an ID3 tag or
// an MPEG frame sync at the start), and where an MP3's audio starts, past the ID3v2 tags in front of it (a header
// of 10 bytes, the tag's size in seven-bit bytes, a footer of 10 more when its flag says so). A file has one or two;
// past kSoundTags the file is refused unwalked.
struct Content {
    Format format = Format::NONE;
    Sint64 audioStart = 0;
    bool tooManyTags = false;
};

Content contentOf(const std::string& fullPath) {
    Content content;
    unsigned char magic[12] = {};
    std::ifstream in(fullPath, std::ios::binary);
    in.read(reinterpret_cast<char*>(magic), sizeof magic);
    if (in.gcount() < 4) {
        return content;
    }
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        content.format = Format::WAV;
        return content;
    }
    if (std::memcmp(magic, "ID3", 3) != 0 && !(magic[0] == 0xFF && (magic[1] & 0xE0) == 0xE0)) {
        return content;
    }
    content.format = Format::MP3;
    in.clear();
    unsigned char header[10];
    Sint64& at = content.audioStart;
    for (int tags = 0;
         in.seekg(at) && in.read(reinterpret_cast<char*>(header), sizeof header) && std::memcmp(header, "ID3", 3) == 0;
         ++tags) {
        if (tags == limits::kSoundTags) {
            content.tooManyTags = true;
            break;
        }
        const Sint64 size = Sint64(header[6] & 0x7F) << 21 | Sint64(header[7] & 0x7F) << 14 |
                            Sint64(header[8] & 0x7F) << 7 | Sint64(header[9] & 0x7F);
        at += 10 + size + (header[5] & 0x10 ? 10 : 0);
    }
    return content;
}

// ---- Views

// What the mixer is given to read: a source from an offset on, read only, holding the bytes it reads when they are
// the door's (a WAV whose chunks were cut to the file), so that the mixer never sees what the door left out: the
// tags in front of an MP3's audio (its own tag reader overruns its stack on a malformed text frame), or a chunk
// length past the file (it allocates what a chunk declares).
struct View {
    SDL_RWops* source = nullptr;
    Sint64 offset = 0;
    std::string bytes; // what source reads, when the view holds it
};

SDL_RWops* openView(std::unique_ptr<View> held) {
    SDL_RWops* view = held->source ? SDL_AllocRW() : nullptr;
    if (!view || SDL_RWseek(held->source, held->offset, RW_SEEK_SET) < 0) {
        if (held->source) {
            SDL_RWclose(held->source);
        }
        if (view) {
            SDL_FreeRW(view);
        }
        return nullptr;
    }
    view->type = SDL_RWOPS_UNKNOWN;
    view->hidden.unknown.data1 = held.release();
    static const auto of = [](SDL_RWops* context) { return static_cast<View*>(context->hidden.unknown.data1); };
    view->size = [](SDL_RWops* context) -> Sint64 {
        const Sint64 size = SDL_RWsize(of(context)->source);
        return size < 0 ? size : std::max<Sint64>(0, size - of(context)->offset);
    };
    view->seek = [](SDL_RWops* context, Sint64 to, int whence) -> Sint64 {
        const View& held = *of(context);
        const Sint64 before = SDL_RWtell(held.source);
        const Sint64 at = SDL_RWseek(held.source, whence == RW_SEEK_SET ? held.offset + to : to, whence);
        if (at >= 0 && at < held.offset) {
            SDL_RWseek(held.source, before, RW_SEEK_SET);
            return SDL_SetError("seek before the start");
        }
        return at < 0 ? at : at - held.offset;
    };
    view->read = [](SDL_RWops* context, void* to, size_t size, size_t count) {
        return SDL_RWread(of(context)->source, to, size, count);
    };
    view->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t {
        SDL_SetError("read only");
        return 0;
    };
    view->close = [](SDL_RWops* context) {
        std::unique_ptr<View> held(of(context));
        const int closed = SDL_RWclose(held->source);
        SDL_FreeRW(context);
        return closed;
    };
    return view;
}

// The file from offset on.
SDL_RWops* openFrom(const std::string& fullPath, Sint64 offset) {
    auto held = std::make_unique<View>();
    held->source = SDL_RWFromFile(fullPath.c_str(), "rb");
    held->offset = offset;
    return openView(std::move(held));
}

// The bytes, held by the view until it is closed.
SDL_RWops* openHeld(std::string bytes) {
    auto held = std::make_unique<View>();
    held->bytes = std::move(bytes);
    held->source = SDL_RWFromConstMem(held->bytes.data(), int(held->bytes.size()));
    return openView(std::move(held));
}

// What the mixer itself makes of the content, when it is open; NONE when it is closed or cannot open the file
// (an empty WAV), where the door's own decoder has the last word.
Format mixerFormatOf(SDL_RWops* source, bool& mixerOpen) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    mixerOpen = Mix_QuerySpec(&rate, &format, &channels) != 0;
    if (!mixerOpen) {
        if (source) {
            SDL_RWclose(source);
        }
        return Format::NONE;
    }
    Mix_Music* music = Mix_LoadMUS_RW(source, 1);
    if (!music) {
        mixerOpen = false;
        return Format::NONE;
    }
    const Mix_MusicType type = Mix_GetMusicType(music);
    Mix_FreeMusic(music);
    return type == MUS_WAV ? Format::WAV : type == MUS_MP3 ? Format::MP3 : Format::NONE;
}

struct Mpg123Closer {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mpg123 = std::unique_ptr<mpg123_handle, Mpg123Closer>;

} // namespace

struct OpenSound {
    int rate = 0;        // of the samples asked (0: the file's own)
    int channels = 0;
    std::string wav;     // a WAV read whole, every chunk cut to the file
    Mpg123 mp3;          // an MP3's decoder, at rate and channels
    size_t samplesRead = 0; // by readVoice
};

namespace {

// ---- WAV (the chunks and the decode are WavFile's)

// False when the mixer is open and reads the held WAV bytes as something else.
bool mixerReadsAsWav(const std::string& wav) {
    bool mixerOpen = false;
    return mixerFormatOf(SDL_RWFromConstMem(wav.data(), int(wav.size())), mixerOpen) == Format::WAV || !mixerOpen;
}

// The whole WAV (held whole: the file cap bounds it, and each chunk is cut to the file; read by the check when it
// was for a play) as 16-bit samples at the check's rate and channels, once the mixer reads it as a WAV too.
SoundLoad decodeWav(SoundLoad sound, const std::string& fullPath) {
    std::string file = std::move(sound.opened->wav);
    if (file.empty()) {
        if (const WavClaims claims = readWavFile(fullPath, file); claims.fault) {
            return refuse(sound, fullPath, std::string("not a WAV: ") + claims.fault);
        }
    }
    if (!mixerReadsAsWav(file)) {
        return refuse(sound, fullPath, "not WAV or MP3 content");
    }
    sound.rate = sound.opened->rate;
    sound.channels = sound.opened->channels;
    sound.opened = nullptr;
    if (const std::string fault =
            decodeWavFile(std::move(file), secondsCap(sound.use), sound.rate, sound.channels, sound.samples);
        !fault.empty()) {
        return refuse(sound, fullPath, fault);
    }
    sound.seconds = double(sound.samples.size() / size_t(sound.channels)) / sound.rate;
    return sound;
}

// ---- MP3


// mpg123 reads the same view the mixer gets: the file past the tags the door walked, so neither walks them again.
mpg123_ssize_t readView(void* view, void* to, size_t bytes) {
    return mpg123_ssize_t(SDL_RWread(static_cast<SDL_RWops*>(view), to, 1, bytes));
}
off_t seekView(void* view, off_t to, int whence) {
    const int sdlWhence = whence == SEEK_SET ? RW_SEEK_SET : whence == SEEK_CUR ? RW_SEEK_CUR : RW_SEEK_END;
    return off_t(SDL_RWseek(static_cast<SDL_RWops*>(view), to, sdlWhence));
}
void closeView(void* view) {
    SDL_RWclose(static_cast<SDL_RWops*>(view));
}

// The MP3's audio opened for 16-bit samples at opened's rate and channels (0: every rate mpg123 gives, mono or stereo
// as the file is), set to what it gives; the file's own rate and channels and its claimed seconds into sound. False
// when it is not MPEG audio.
bool openMp3(const std::string& fullPath, Sint64 audioStart, SoundLoad& sound, OpenSound& opened) {
    const int rate = opened.rate, channels = opened.channels;
    int error = MPG123_OK;
    Mpg123 handle(mpg123_new(nullptr, &error));
    SDL_RWops* view = handle ? openFrom(fullPath, audioStart) : nullptr;
    if (!view) {
        return false;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(handle.get());
    const int layouts = channels == 1 ? MPG123_MONO : channels == 2 ? MPG123_STEREO : MPG123_MONO | MPG123_STEREO;
    if (rate > 0) {
        mpg123_format(handle.get(), rate, layouts, MPG123_ENC_SIGNED_16);
    } else {
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i) {
            mpg123_format(handle.get(), rates[i], layouts, MPG123_ENC_SIGNED_16);
        }
    }
    if (mpg123_replace_reader_handle(handle.get(), readView, seekView, closeView) != MPG123_OK ||
        mpg123_open_handle(handle.get(), view) != MPG123_OK) {
        SDL_RWclose(view);
        return false;
    }
    long outRate = 0;
    int outChannels = 0, encoding = 0;
    mpg123_frameinfo frame{};
    if (mpg123_getformat(handle.get(), &outRate, &outChannels, &encoding) != MPG123_OK || outRate <= 0 ||
        outChannels <= 0 || mpg123_info(handle.get(), &frame) != MPG123_OK) {
        return false;
    }
    sound.rate = int(frame.rate);
    sound.channels = frame.mode == MPG123_M_MONO ? 1 : 2;
    const off_t length = mpg123_length(handle.get());
    sound.seconds = length > 0 ? double(length) / double(outRate) : 0;
    opened.rate = int(outRate);
    opened.channels = outChannels;
    opened.mp3 = std::move(handle);
    return true;
}

// The samples a use's seconds give at the rate and channels opened.
size_t maxSamplesOf(SoundUse use, const OpenSound& opened) {
    return static_cast<size_t>(secondsCap(use) * opened.rate) * size_t(opened.channels);
}

// Decodes at the check's rate and channels, from where the check left its decoder, until the end or until the
// samples pass the use's duration, whatever the header said.
SoundLoad decodeMp3(SoundLoad sound, const std::string& fullPath) {
    const std::shared_ptr<OpenSound> opened = std::move(sound.opened);
    mpg123_handle* handle = opened->mp3.get();
    const size_t maxSamples = maxSamplesOf(sound.use, *opened);
    sound.rate = opened->rate;
    sound.channels = opened->channels;
    sound.samples.reserve(std::min(maxSamples, static_cast<size_t>(sound.seconds * sound.rate) * sound.channels));
    std::vector<int16_t> buffer(16384);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer.data(), buffer.size() * 2, &done);
        sound.samples.insert(sound.samples.end(), buffer.begin(), buffer.begin() + long(done / 2));
        if (sound.samples.size() > maxSamples) {
            return refuse(sound, fullPath, "its samples run past its use's duration");
        }
        if (result == MPG123_DONE) {
            break;
        }
        if (result == MPG123_NEW_FORMAT) {
            return refuse(sound, fullPath, "its format changes");
        }
        if (result != MPG123_OK) {
            if (sound.samples.empty()) {
                return refuse(sound, fullPath, "no MPEG audio decodes");
            }
            break; // a damaged tail: what decoded plays
        }
    }
    if (sound.samples.empty()) {
        return refuse(sound, fullPath, "no MPEG audio decodes");
    }
    sound.seconds = double(sound.samples.size() / size_t(sound.channels)) / sound.rate;
    return sound;
}

// The check: what the file claims (the format, rate, channels and seconds; nothing decoded), held to the use asked
// or else the one its seconds choose, and only then the mixer asked whether it reads the content as the door does.
// For a play (readWhole) a WAV is read whole here, its claims taken from the bytes its decode then uses.
SoundLoad check(const std::string& fullPath, std::optional<SoundUse> asked, bool loop, bool readWhole, int rate,
                int channels) {
    SoundLoad sound;
    sound.opened = std::make_shared<OpenSound>();
    sound.opened->rate = rate;
    sound.opened->channels = channels;
    std::error_code error;
    if (!std::filesystem::is_regular_file(fullPath, error)) {
        return sound;
    }
    const auto bytes = std::filesystem::file_size(fullPath, error);
    if (bytes > limits::kSoundFileBytes) {
        return refuse(sound, fullPath, "longer than " + std::to_string(limits::kSoundFileBytes) + " bytes");
    }
    sound.status = Status::LOADED;
    const Content content = contentOf(fullPath);
    sound.format = content.format;
    // Only a file that starts as WAV or MP3 goes to the mixer: it would open others with decoders of their own (a
    // MIDI file loads a sound font, seconds of work).
    if (sound.format == Format::NONE) {
        return refuse(sound, fullPath, "not WAV or MP3 content");
    }
    if (content.tooManyTags) {
        return refuse(sound, fullPath, "more than " + std::to_string(limits::kSoundTags) + " ID3 tags");
    }
    double workSeconds = 0; // what the decode would spend, past what plays
    if (sound.format == Format::WAV) {
        const WavClaims claims = readWhole ? readWavFile(fullPath, sound.opened->wav) : wavClaimsOf(fullPath, bytes);
        if (claims.fault || !claims.dataSeen) {
            return refuse(sound, fullPath, std::string("not a WAV: ") + (claims.fault ? claims.fault : "no data"));
        }
        sound.rate = int(claims.rate);
        sound.channels = claims.channels;
        sound.seconds = double(claims.playedFrames()) / claims.rate;
        workSeconds = double(claims.decodedFrames()) / claims.rate;
    } else if (!openMp3(fullPath, content.audioStart, sound, *sound.opened)) {
        return refuse(sound, fullPath, "not MPEG audio");
    } else if (sound.seconds <= 0) {
        return refuse(sound, fullPath, "no length");
    }
    sound.use = asked                                     ? *asked
                : sound.seconds <= limits::kEffectSeconds ? SoundUse::EFFECT
                : loop                                    ? SoundUse::MUSIC
                                                          : SoundUse::VOICE;
    if (sound.use != SoundUse::MUSIC) {
        if (std::max(sound.seconds, workSeconds) > secondsCap(sound.use)) {
            return refuse(sound, fullPath,
                          "longer than its use's " + std::to_string(int(secondsCap(sound.use))) + " s");
        }
        if (sound.rate > limits::kSoundRate || sound.channels > limits::kSoundChannels) {
            return refuse(sound, fullPath,
                          "decoded past " + std::to_string(limits::kSoundRate) + " Hz or " +
                              std::to_string(limits::kSoundChannels) + " channels");
        }
    }
    // A WAV's bytes go to the mixer where they are read whole, in its decode or its stream.
    bool mixerOpen = false;
    if (sound.format == Format::MP3 &&
        mixerFormatOf(openFrom(fullPath, content.audioStart), mixerOpen) != Format::MP3 && mixerOpen) {
        return refuse(sound, fullPath, "not WAV or MP3 content");
    }
    return sound;
}

} // namespace

// ---- Entries

SoundLoad checkSound(const std::string& fullPath, SoundUse use, int rate, int channels) {
    return check(fullPath, use, false, false, rate, channels);
}

SoundLoad checkPlayed(const std::string& fullPath, bool loop, int rate, int channels) {
    return check(fullPath, std::nullopt, loop, true, rate, channels);
}

SoundLoad decodeSound(const std::string& fullPath, SoundLoad checked) {
    if (!checked.ok() || checked.use == SoundUse::MUSIC || !checked.opened) {
        return checked;
    }
    return checked.format == Format::WAV ? decodeWav(std::move(checked), fullPath)
                                         : decodeMp3(std::move(checked), fullPath);
}

bool readsAsItPlays(const SoundLoad& checked) {
    return checked.ok() && checked.use == SoundUse::VOICE && checked.opened && checked.opened->mp3;
}

size_t readVoice(SoundLoad& voice, int16_t* to, size_t count) {
    if (!readsAsItPlays(voice)) {
        return 0;
    }
    OpenSound& opened = *voice.opened;
    const size_t maxSamples = maxSamplesOf(voice.use, opened);
    count = std::min(count, maxSamples - std::min(maxSamples, opened.samplesRead));
    size_t read = 0;
    while (read < count) {
        size_t done = 0;
        const int result = mpg123_read(opened.mp3.get(), to + read, (count - read) * 2, &done);
        read += done / 2;
        if (result != MPG123_OK) {
            opened.mp3 = nullptr; // its end, a damaged frame or a new format: what was read plays
            break;
        }
    }
    opened.samplesRead += read;
    return read;
}

bool wasRefused(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(g_refusedMutex);
    return g_refused.count(fileKey(fullPath)) != 0;
}

void forgetRefusedSounds() {
    std::lock_guard<std::mutex> lock(g_refusedMutex);
    g_refused.clear();
}

Mix_Chunk* makeChunk(const SoundLoad& sound, int rate, uint16_t format, int channels) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(sound.channels), sound.rate, format, Uint8(channels), rate) < 0) {
        return nullptr;
    }
    const size_t length = sound.samples.size() * 2;
    cvt.len = int(length);
    cvt.buf = static_cast<Uint8*>(SDL_malloc(std::max<size_t>(length * size_t(std::max(cvt.len_mult, 1)), 1)));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!cvt.buf || !chunk) {
        SDL_free(cvt.buf);
        SDL_free(chunk);
        return nullptr;
    }
    if (length > 0) {
        std::memcpy(cvt.buf, sound.samples.data(), length);
    }
    if (cvt.needed && length > 0 && SDL_ConvertAudio(&cvt) < 0) {
        SDL_free(cvt.buf);
        SDL_free(chunk);
        return nullptr;
    }
    chunk->allocated = 1; // Mix_FreeChunk frees the samples too
    chunk->abuf = cvt.buf;
    chunk->alen = Uint32(cvt.needed && length > 0 ? cvt.len_cvt : cvt.len);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

Mix_Chunk* chunkOver(const std::vector<int16_t>& samples) {
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (chunk) {
        chunk->allocated = 0; // the samples stay with their owner
        chunk->abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data()));
        chunk->alen = Uint32(samples.size() * 2);
        chunk->volume = MIX_MAX_VOLUME;
    }
    return chunk;
}

Mix_Music* openMusic(const std::string& fullPath, SoundLoad checked) {
    const Content content = contentOf(fullPath);
    if (content.format == Format::WAV) {
        std::string bytes = checked.opened ? std::move(checked.opened->wav) : std::string();
        return (bytes.empty() && readWavFile(fullPath, bytes).fault) || !mixerReadsAsWav(bytes)
                   ? nullptr
                   : Mix_LoadMUS_RW(openHeld(std::move(bytes)), 1);
    }
    return content.tooManyTags ? nullptr : Mix_LoadMUS_RW(openFrom(fullPath, content.audioStart), 1);
}

} // namespace engine::door

#include "door/WavFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include "base/ByteOrder.h"
#include "base/InputLimits.h"
#include "door/FileDoor.h"

namespace engine::door {

namespace {

// What is wrong with a format chunk, or null: SDL and the mixer divide by its channels and its block size, so a
// file of none must not reach them; only the sample formats SDL reads (PCM, float, A-law, mu-law, the two ADPCMs).
const char* readFormat(const unsigned char* format, uint32_t length, WavClaims& claims) {
    if (length < 16) {
        return "a format chunk too short";
    }
    claims.tag = readLe16(format);
    if (claims.tag == 0xFFFE && length >= 26) {
        claims.tag = readLe16(format + 24); // the extensible format's subformat
    }
    claims.channels = readLe16(format + 2);
    claims.rate = readLe32(format + 4);
    claims.blockAlign = readLe16(format + 12);
    if (claims.channels == 0 || claims.channels > 8) {
        return "no channels or more than 8";
    }
    if (claims.rate == 0 || claims.rate > 384000) {
        return "no rate or one past 384 kHz";
    }
    if (claims.blockAlign == 0 || readLe16(format + 14) == 0) {
        return "no block or sample size";
    }
    static const uint16_t kRead[] = {1, 2, 3, 6, 7, 0x11};
    return std::find(std::begin(kRead), std::end(kRead), claims.tag) == std::end(kRead)
               ? "a sample format SDL does not read"
               : nullptr;
}

// Walks a RIFF/WAVE's chunks, each length cut to what the file holds, and reads what its first format, fact and
// data chunks claim: read(at, to, bytes) reads at an offset, cut(at, length) is told each cut length where it
// stands. A walk of the headers alone stops at the data chunk; past kWavChunks chunks before it the file is refused.
template <class Read, class Cut> WavClaims walkChunks(uint64_t size, Read&& read, Cut&& cut, bool pastTheData) {
    WavClaims claims;
    bool formatSeen = false;
    int chunks = 0;
    unsigned char header[8];
    for (uint64_t at = 12; at + 8 <= size && read(at, header, sizeof header);) {
        if (!claims.dataSeen && ++chunks > limits::kWavChunks) {
            claims.fault = "too many chunks before its data";
            break;
        }
        const uint32_t length = uint32_t(std::min<uint64_t>(readLe32(header + 4), size - at - 8));
        cut(at + 4, length);
        if (!formatSeen && std::memcmp(header, "fmt ", 4) == 0) {
            formatSeen = true;
            unsigned char format[40] = {};
            claims.fault = read(at + 8, format, std::min<size_t>(length, sizeof format))
                               ? readFormat(format, length, claims)
                               : "a format chunk too short";
        } else if (!claims.factSeen && std::memcmp(header, "fact", 4) == 0 && length >= 4) {
            unsigned char count[4];
            claims.factSeen = read(at + 8, count, sizeof count);
            claims.factFrames = readLe32(count);
        } else if (!claims.dataSeen && std::memcmp(header, "data", 4) == 0) {
            claims.dataSeen = true;
            claims.dataBytes = length;
            if (!pastTheData) {
                break;
            }
        }
        at += 8 + uint64_t(length) + (length & 1);
    }
    return claims;
}

} // namespace

// What a WAV file's chunks claim, from their headers alone.
WavClaims wavClaimsOf(const std::string& fullPath, uint64_t size) {
    std::ifstream in(fullPath, std::ios::binary);
    const auto read = [&in](uint64_t at, unsigned char* to, size_t bytes) {
        return bool(in.seekg(std::streamoff(at)).read(reinterpret_cast<char*>(to), std::streamsize(bytes)));
    };
    return walkChunks(
        size, read, [](uint64_t, uint32_t) {}, false);
}

// The WAV file whole in bytes, every chunk cut to it (SDL's readers allocate what a chunk declares before they read
// it, so a file of a few bytes could ask for gigabytes; a cut WAV still plays as far as it goes), and what they
// claim; claims.fault says what is wrong, or is null.
WavClaims readWavFile(const std::string& fullPath, std::string& bytes) {
    door::FileRead read = readFile(fullPath, limits::kSoundFileBytes);
    if (!read.ok() || read.bytes.size() < 12) {
        WavClaims unread;
        unread.fault = "cannot be read";
        return unread;
    }
    bytes = std::move(read.bytes);
    auto* held = reinterpret_cast<unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    writeLe32(held + 4, uint32_t(std::min<size_t>(readLe32(held + 4), size - 8)));
    return walkChunks(
        size,
        [held, size](uint64_t at, unsigned char* to, size_t count) {
            std::memcpy(to, held + at, std::min<size_t>(count, size - at));
            return at + count <= size;
        },
        [held](uint64_t at, uint32_t length) { writeLe32(held + at, length); }, true);
}

namespace {

// Converts SDL's samples to 16-bit ones of the given channels at their own rate, in pieces, so that only the result
// is held whole.
bool convertInPieces(const SDL_AudioSpec& spec, const Uint8* buffer, Uint32 length, int channels,
                     std::vector<int16_t>& out) {
    SDL_AudioStream* stream =
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(channels), spec.freq);
    if (!stream) {
        return false;
    }
    const size_t frameBytes = size_t(spec.channels) * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    const size_t bytes = length / frameBytes * frameBytes;
    out.reserve(bytes / frameBytes * size_t(channels) + 1024);
    constexpr size_t kPiece = 64 * 1024;
    bool ok = true;
    const auto drain = [&] {
        while (const int available = SDL_AudioStreamAvailable(stream)) {
            const size_t at = out.size();
            out.resize(at + size_t(available) / 2);
            const int got = SDL_AudioStreamGet(stream, out.data() + at, available);
            out.resize(at + size_t(std::max(got, 0)) / 2);
            if (got <= 0) {
                break;
            }
        }
    };
    for (size_t at = 0; ok && at < bytes; at += kPiece) {
        ok = SDL_AudioStreamPut(stream, buffer + at, int(std::min(kPiece, bytes - at))) == 0;
        drain();
    }
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    drain();
    SDL_FreeAudioStream(stream);
    return ok;
}

// 16-bit samples of one or two channels taken to another rate and count: straight lines between neighbouring
// samples (a voice or a click loses nothing heard, at a few nanoseconds a sample where SDL's filter cost a second
// for a minute of sound), a mono sound on both sides, the left of a stereo one alone.
std::vector<int16_t> resampled(const int16_t* in, size_t inFrames, int inChannels, int from, int outChannels, int to) {
    const size_t outFrames = size_t((uint64_t(inFrames) * uint64_t(to) + uint64_t(from) / 2) / uint64_t(from));
    std::vector<int16_t> out(outFrames * size_t(outChannels));
    const uint64_t step = (uint64_t(from) << 32) / uint64_t(to);
    uint64_t at = 0;
    int16_t* write = out.data();
    for (size_t frame = 0; frame < outFrames; ++frame, at += step) {
        const size_t left = std::min<size_t>(size_t(at >> 32), inFrames - 1) * size_t(inChannels);
        const size_t right = std::min<size_t>(size_t(at >> 32) + 1, inFrames - 1) * size_t(inChannels);
        const int32_t weight = int32_t((at >> 16) & 0xFFFF);
        for (int c = 0; c < outChannels; ++c) {
            const size_t channel = size_t(std::min(c, inChannels - 1));
            const int32_t a = in[left + channel], b = in[right + channel];
            *write++ = int16_t(a + (((b - a) * weight) >> 16));
        }
    }
    return out;
}

} // namespace

std::string decodeWavFile(std::string file, double capSeconds, int& rate, int& channels, std::vector<int16_t>& out) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    const bool loaded = SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1, &spec, &buffer, &length);
    file = {};
    if (!loaded) {
        return std::string("not a WAV: ") + SDL_GetError();
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> held(buffer, SDL_FreeWAV);
    const int frameBytes = spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    if (spec.freq <= 0 || frameBytes <= 0) {
        return "no rate or channels";
    }
    if (double(length / frameBytes) / spec.freq > capSeconds) {
        return "its samples run past its use's duration";
    }
    // 16-bit samples at the file's rate and channels: SDL's own, or converted in pieces.
    std::vector<int16_t> converted;
    if (spec.format != AUDIO_S16SYS && !convertInPieces(spec, buffer, length, spec.channels, converted)) {
        return "cannot convert its samples";
    }
    const auto* samples = spec.format == AUDIO_S16SYS ? reinterpret_cast<const int16_t*>(buffer) : converted.data();
    const size_t frames = spec.format == AUDIO_S16SYS ? length / size_t(frameBytes) : converted.size() / spec.channels;
    rate = rate > 0 ? rate : spec.freq;
    channels = channels > 0 ? channels : spec.channels;
    if (frames > 0 && (rate != spec.freq || channels != spec.channels)) {
        out = resampled(samples, frames, spec.channels, spec.freq, channels, rate);
    } else {
        out.assign(samples, samples + frames * size_t(spec.channels));
    }
    return "";
}

} // namespace engine::door

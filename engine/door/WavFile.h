// A WAV file's chunks and samples, for the sound door: what the chunks claim, from their headers alone or from the
// bytes held whole with every chunk cut to the file, and the decode through SDL's reader to 16-bit samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::door {

// What a WAV's chunks claim: its format chunk, the frames its data gives at most once decoded (an ADPCM block of
// blockAlign bytes gives two samples a byte a channel and its header's), and for ADPCM the frames its fact chunk
// says play, where SDL stops.
struct WavClaims {
    const char* fault = "no format chunk";
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint64_t dataBytes = 0;
    uint64_t factFrames = 0;
    bool dataSeen = false;
    bool factSeen = false;

    bool adpcm() const { return tag == 2 || tag == 0x11; }
    uint64_t decodedFrames() const {
        if (!adpcm()) {
            return dataBytes / blockAlign;
        }
        const uint64_t blocks = (dataBytes + blockAlign - 1) / blockAlign;
        return blocks * (uint64_t(blockAlign) * 2 / channels + 2);
    }
    uint64_t playedFrames() const {
        return factSeen && adpcm() ? std::min(factFrames, decodedFrames()) : decodedFrames();
    }
};

// What a WAV file's chunks claim, from their headers alone.
WavClaims wavClaimsOf(const std::string& fullPath, uint64_t size);
// The WAV file whole in bytes, every chunk cut to it, and what they claim; claims.fault says what is wrong, or is
// null.
WavClaims readWavFile(const std::string& fullPath, std::string& bytes);
// The samples of a file readWavFile took, through SDL's reader, as 16-bit ones at rate and channels (0: the file's
// own, set to them); what is wrong, or "". Refused past capSeconds of samples.
std::string decodeWavFile(std::string file, double capSeconds, int& rate, int& channels, std::vector<int16_t>& out);

} // namespace engine::door

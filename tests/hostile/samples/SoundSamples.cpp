/*
 * Writes sound samples (PCM and ADPCM WAV headers by hand, MP3 streams built from frames cut out
 * of an ffmpeg encode, and an hour of FLAC carrying those frames) and runs them through the
 * engine's AudioEngine and SoundFile. Each Make lambda writes into a folder and returns the
 * sample's path, or the folder itself for packClick. Runs that play go through playHeld, which
 * starts the sound, waits with paced frames until the worker's load settles, and checks the CPU
 * time of the main thread and of all other threads against the budgets. The outcome then comes
 * from the id's state and from whether SDL_mixer plays it as music. Every MP3 sample needs ffmpeg;
 * when it fails, the MP3 makers write empty files.
 */
#include "hostile/samples/SoundSamples.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include <ctime>
#include <utility>

#include "audio/AudioEngine.h"
#include "door/SoundDoor.h"
#include "hostile/PacedWait.h"
#include "net/SoundFile.h"
#include "platform/FileUtils.h"

// From SDL_mixer, linked through the engine: whether a stream plays.
extern "C" int Mix_PlayingMusic(void);

namespace hostile {

namespace {

using Bytes = std::vector<char>;

// Little-endian: value 0x12345678 at size 4 appends 78 56 34 12.
void put(Bytes& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using State = engine::AudioEngine::AudioState;

// The worker's CPU time for a sound, and the main loop's while it waits: its frames, and nothing of the file. The
// sanitizer builds run everything several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kWorkerMs = 6 * 250;
constexpr double kMainMs = 6 * 25;
#else
constexpr double kWorkerMs = 250;
constexpr double kMainMs = 25;
#endif

// Milliseconds of a CPU clock; for example, 1 s and 500000 ns give 1000.5.
double cpuMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}
double processCpuMs() {
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}
double threadCpuMs() {
    return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// A sound id whose file the worker is still loading: it plays, its duration not yet known.
bool isLoading(int id) {
    return engine::AudioEngine::getState(id) == State::PLAYING &&
           engine::AudioEngine::getDuration(id) == engine::AudioEngine::TIME_UNKNOWN;
}

// Plays the file and waits, frames paced, until its load on the worker has settled; the worker's CPU time and the
// main loop's held to their budgets.
int playHeld(const std::string& path, bool loop) {
    // The main thread's CPU time is taken before play2d. Every other thread's time (the process's
    // time minus this thread's) counts as the worker's.
    const double mainStart = threadCpuMs();
    const double workerStart = processCpuMs() - mainStart;
    const int id = engine::AudioEngine::play2d(path, loop);
    // A wait that fails is reported, but the id is still returned and checked by the caller.
    EXPECT_TRUE(pacedWaitFor([id] { return !isLoading(id); })) << path;
    const double mainMs = threadCpuMs() - mainStart;
    // This is the other threads' CPU time at the end minus their time at the start. For example,
    // with process time going 100 to 400 and this thread's going 40 to 60, (400 - 60) - (100 - 40)
    // = 280 exceeds 250.
    EXPECT_LT(processCpuMs() - threadCpuMs() - workerStart, kWorkerMs) << path << ": CPU ms of the audio's worker";
    EXPECT_LT(mainMs, kMainMs) << path << ": CPU ms of the main loop's frames";
    return id;
}

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PCM header for dataBytes of samples; the RIFF size counts trailing bytes too.
Bytes wavHeader(uint32_t dataBytes, int rate, int channels, uint32_t trailing = 0, int bits = 16) {
    // 44 bytes: the RIFF header, a 16-byte PCM fmt chunk and the data chunk's header. The sample
    // bytes are appended by callers.
    Bytes bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // 36 counts "WAVE" (4), the fmt chunk with its header (24) and the data header (8); for
    // example, 8000 data bytes give 8036.
    put(bytes, 36 + dataBytes + trailing, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(bytes, 16, 4);
    put(bytes, 1, 2);
    put(bytes, uint32_t(channels), 2);
    put(bytes, uint32_t(rate), 4);
    // Byte rate and then block align; 8000 Hz mono 16-bit gives 16000 and 2.
    put(bytes, uint32_t(rate * channels * bits / 8), 4);
    put(bytes, uint32_t(channels * bits / 8), 2);
    put(bytes, uint32_t(bits), 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(bytes, dataBytes, 4);
    return bytes;
}

void writeWav(const std::string& path, long frames, int rate, int bits = 16) {
    // Mono, so the data is frames * bits / 8 bytes; 4000 frames of 16 bits make 8000.
    Bytes bytes = wavHeader(uint32_t(frames * bits / 8), rate, 1, 0, bits);
    for (long i = 0; i < frames; ++i) {
        const double wave = std::sin(double(i) * 0.3);
        // 8-bit samples are unsigned around 128 with amplitude 60; 16-bit samples are signed with
        // amplitude 4000.
        bits == 8 ? put(bytes, uint32_t(128 + 60 * wave), 1) : put(bytes, uint16_t(int16_t(4000 * wave)), 2);
    }
    write(path, bytes);
}

// Twenty seconds of 8 kHz mono at 8 kbit/s, cut into its frames (72 bytes each: no padding at this rate).
std::vector<Bytes> baseFrames(const std::string& dir) {
    const std::string path = dir + "/base.mp3";
    // With Xing and ID3 turned off, the output should be bare frames that can be cut at fixed
    // 72-byte steps.
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=8000"
                                " -t 20 -ac 1 -c:a libmp3lame -b:a 8k -write_xing 0 -id3v2_version 0 '" +
                                path + "'";
    std::vector<Bytes> frames;
    // If ffmpeg fails, an empty list is returned, and every MP3 maker then writes no audio frames.
    if (std::system(command.c_str()) != 0) {
        return frames;
    }
    const Bytes bytes = readAll(path);
    std::filesystem::remove(path);
    // Steps 72 bytes at a time and stops at the first step not starting with 0xFF; a tail shorter
    // than 72 bytes is dropped.
    for (size_t pos = 0; pos + 72 <= bytes.size(); pos += 72) {
        if (static_cast<unsigned char>(bytes[pos]) != 0xFF) {
            break;
        }
        frames.emplace_back(bytes.begin() + long(pos), bytes.begin() + long(pos + 72));
    }
    return frames;
}

// An empty frame of the same kind carrying a Xing header that claims frames frames.
Bytes xingFrame(const Bytes& model, long frames) {
    // A zeroed frame of the base frame size; only the header, the tag and the two counts are
    // filled in.
    Bytes frame(72, 0);
    std::copy(model.begin(), model.begin() + 4, frame.begin());
    frame[2] = static_cast<char>(frame[2] & ~0x02); // no padding
    const size_t tag = 4 + 9;                       // after a mono MPEG-2.5 side info
    std::copy_n("Xing", 4, frame.begin() + tag);
    const uint32_t values[2] = {1, uint32_t(frames)}; // flags: frame count only
    for (int v = 0; v < 2; ++v) {
        for (int i = 0; i < 4; ++i) {
            // Big-endian, unlike put: a count of 1000 becomes 00 00 03 E8.
            frame[tag + 4 + v * 4 + i] = static_cast<char>((values[v] >> (24 - 8 * i)) & 0xFF);
        }
    }
    return frame;
}

Bytes mp3Bytes(const std::string& dir, long frames, long claimedFrames) {
    const std::vector<Bytes> base = baseFrames(dir);
    Bytes bytes;
    if (base.empty()) {
        return bytes;
    }
    // Room for the frames plus an optional Xing frame.
    bytes.reserve(size_t(frames + 1) * 72);
    // The Xing frame goes in front and is not one of the frames counted.
    if (claimedFrames > 0) {
        const Bytes xing = xingFrame(base.front(), claimedFrames);
        bytes.insert(bytes.end(), xing.begin(), xing.end());
    }
    for (long i = 0; i < frames; ++i) {
        // Frame i is base[i % size], so a request longer than the encode repeats it from the
        // start.
        const Bytes& frame = base[size_t(i) % base.size()];
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

} // namespace

Make wavOfFrames(long frames, int rate, int bits) {
    return [frames, rate, bits](const std::string& dir) {
        const std::string path = dir + "/sound.wav";
        writeWav(path, frames, rate, bits);
        return path;
    };
}

Make wavOfChunks(int chunksBeforeData) {
    return [chunksBeforeData](const std::string& dir) {
        // 800 zero bytes of 16-bit mono at 8000 Hz are 400 samples, that is 0.05 s. The RIFF size
        // already counts the chunksBeforeData - 1 empty chunks, each 8 bytes, so chunksBeforeData
        // must be at least 1.
        Bytes file = wavHeader(800, 8000, 1, uint32_t(chunksBeforeData - 1) * 8);
        // The header's last 8 bytes are the data chunk's header; they are taken off and put back
        // after the empty chunks.
        const Bytes data(file.end() - 8, file.end());
        file.resize(file.size() - 8);
        for (int i = 1; i < chunksBeforeData; ++i) {
            // A zero-size chunk is only its 8-byte header.
            file.insert(file.end(), {'j', 'u', 'n', 'k', 0, 0, 0, 0});
        }
        file.insert(file.end(), data.begin(), data.end());
        file.resize(file.size() + 800, 0);
        const std::string path = dir + "/sound.wav";
        write(path, file);
        return path;
    };
}

Make adpcmWavOfBytes(int format, int rate, long bytes) {
    return [format, rate, bytes](const std::string& dir) {
        const bool ms = format == 2;
        const uint32_t block = ms ? 1024 : 256;
        // Samples per block: MS gives (1024 - 7) * 2 + 2 = 2036 and the other format gives (256 -
        // 4) * 2 + 1 = 505.
        const uint32_t perBlock = ms ? (block - 7) * 2 + 2 : (block - 4) * 2 + 1;
        const uint32_t extra = ms ? 32 : 2; // the samples of a block; for MS, seven coefficient pairs and their count
        Bytes file = {'R', 'I', 'F', 'F'};
        // The RIFF size is set from the target length, so the header agrees with the file once it
        // is resized.
        put(file, uint32_t(bytes - 8), 4);
        file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        // 16 bytes of the basic fields plus the 2-byte extra-size field plus extra: 20 for format
        // 0x11 and 50 for MS.
        put(file, 18 + extra, 4);
        // The byte rate uses integer division; at 8000 Hz with format 0x11 it is 8000 / 505 = 15
        // blocks, times 256, giving 3840.
        for (const auto& [value, size] : std::vector<std::pair<uint32_t, int>>{{format, 2},
                                                                               {1, 2},
                                                                               {rate, 4},
                                                                               {rate / perBlock * block, 4},
                                                                               {block, 2},
                                                                               {4, 2},
                                                                               {extra, 2},
                                                                               {perBlock, 2}}) {
            put(file, value, size);
        }
        if (ms) {
            put(file, 7, 2);
            const int16_t coefficients[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
            for (int16_t c : coefficients) {
                put(file, uint16_t(c), 2);
            }
        }
        file.insert(file.end(), {'f', 'a', 'c', 't'});
        // A 4-byte sample count equal to rate, that is one second.
        put(file, 4, 4);
        put(file, uint32_t(rate), 4);
        file.insert(file.end(), {'d', 'a', 't', 'a'});
        // The data size is whatever follows its own size field. For format 0x11 the header is 60
        // bytes, so data is bytes - 60; for MS it is bytes - 90. The resize then zero-fills to
        // exactly bytes.
        put(file, uint32_t(bytes - long(file.size()) - 4), 4);
        file.resize(size_t(bytes), 0);
        const std::string path = dir + "/sound.wav";
        write(path, file);
        return path;
    };
}

Make wavOfBytes(long bytes) {
    return [bytes](const std::string& dir) {
        const std::string path = dir + "/sound.wav";
        // Data is rounded down to whole 4-byte stereo frames and the remainder becomes trailing
        // bytes; for example, 1003 bytes give 956 data bytes and 3 trailing.
        const auto data = static_cast<uint32_t>((bytes - 44) / 4 * 4);
        const auto trailing = static_cast<uint32_t>(bytes - 44 - data);
        Bytes file = wavHeader(data, 48000, 2, trailing);
        file.resize(size_t(bytes), 0);
        write(path, file);
        return path;
    };
}

Make mp3OfFrames(long frames, long claimedFrames) {
    return [frames, claimedFrames](const std::string& dir) {
        const std::string path = dir + "/sound.mp3";
        write(path, mp3Bytes(dir, frames, claimedFrames));
        return path;
    };
}

Make mp3BehindTags(long tags, long frames) {
    return [tags, frames](const std::string& dir) {
        // A 10-byte ID3v2 header: the tag, version 4, revision 0, no flags and four zero size
        // bytes.
        const Bytes tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
        Bytes bytes;
        bytes.reserve(size_t(tags) * tag.size() + size_t(frames) * 72);
        for (long i = 0; i < tags; ++i) {
            bytes.insert(bytes.end(), tag.begin(), tag.end());
        }
        const Bytes audio = mp3Bytes(dir, frames, 0);
        bytes.insert(bytes.end(), audio.begin(), audio.end());
        const std::string path = dir + "/sound.mp3";
        write(path, bytes);
        return path;
    };
}

Make flacWithMp3Padding(long mp3Frames) {
    return [mp3Frames](const std::string& dir) {
        const std::string flac = dir + "/hour.flac";
        const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i anullsrc=r=8000:cl=mono"
                                    " -t 3600 -c:a flac '" +
                                    flac + "'";
        const std::string path = dir + "/sound.mp3";
        // If ffmpeg fails, the path is returned without any file being written there.
        if (std::system(command.c_str()) != 0) {
            return path;
        }
        Bytes bytes = readAll(flac);
        const Bytes frames = mp3Bytes(dir, mp3Frames, 0);
        // After STREAMINFO ("fLaC", a 4-byte block header, 34 bytes), a padding block that holds the frames.
        const size_t after = 4 + 4 + 34;
        // The new block's first byte is type 1 (padding) and takes over STREAMINFO's last-block
        // bit; STREAMINFO's own bit is then cleared, so the chain of metadata blocks stays well
        // formed.
        Bytes padding = {static_cast<char>(bytes[4] & 0x80 ? 0x81 : 0x01)};
        bytes[4] = static_cast<char>(bytes[4] & 0x7F);
        // The block length is written as 24 bits, big-endian, holding the MP3 bytes' count.
        for (int i = 2; i >= 0; --i) {
            padding.push_back(static_cast<char>((frames.size() >> (8 * i)) & 0xFF));
        }
        padding.insert(padding.end(), frames.begin(), frames.end());
        bytes.insert(bytes.begin() + long(after), padding.begin(), padding.end());
        write(path, bytes);
        return path;
    };
}

Make packClick(long packFrames) {
    return [packFrames](const std::string& dir) {
        std::filesystem::create_directories(dir + "/pack");
        std::filesystem::create_directories(dir + "/program");
        writeWav(dir + "/pack/BtnClick.mp3", packFrames, 8000);
        // Both files carry WAV data written by writeWav under an .mp3 name; the program's 4000
        // frames at 8000 Hz last 0.5 s.
        writeWav(dir + "/program/BtnClick.mp3", 4000, 8000);
        return dir;
    };
}

Run playSound(bool loop) {
    return [loop](const std::string& sample) {
        const int id = playHeld(sample, loop);
        // Read before end(), which stops every sound.
        const bool streamed = Mix_PlayingMusic() != 0;
        const bool playing = engine::AudioEngine::getState(id) == State::PLAYING;
        engine::AudioEngine::end();
        // Not playing gives REFUSED; playing as a music stream gives BOUNDED; otherwise the sound
        // played decoded and the result is PASSES.
        return !playing ? Outcome::REFUSED : streamed ? Outcome::BOUNDED : Outcome::PASSES;
    };
}

Run keepQuestionSound() {
    return [](const std::string& sample) {
        bool answered = false, kept = false;
        SoundFile::keepIfSound(sample, "question sound", [&](bool passed) { answered = true, kept = passed; });
        // If the callback never comes, kept stays false and the sample counts as REFUSED.
        EXPECT_TRUE(pacedWaitFor([&] { return answered; })) << sample;
        engine::AudioEngine::end();
        return kept ? Outcome::PASSES : Outcome::REFUSED;
    };
}

Run playPackClick() {
    return [](const std::string& dir) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::vector<std::string> saved = files->getSearchPaths();
        // The pack comes first so its BtnClick.mp3 is found before the program's; the saved paths
        // are restored after play.
        files->setSearchPaths({dir + "/pack/", dir + "/program/"});
        const int id = playHeld("BtnClick.mp3", false);
        const float seconds = engine::AudioEngine::getDuration(id);
        engine::AudioEngine::end();
        files->setSearchPaths(saved);
        if (seconds < 0) {
            return Outcome::REFUSED;
        }
        // A duration of 0.5 s within 1 ms is the program's own click, so the pack's file was
        // passed over.
        return std::fabs(seconds - 0.5f) < 1e-3f ? Outcome::GIVEN_WAY : Outcome::PASSES;
    };
}

} // namespace hostile

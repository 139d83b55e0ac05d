// A voice played as it is read: the audio's worker reads it into a ring of a second of the mixer's samples, and the
// mixer's thread empties the ring into the voice's channel. A voice holds that second whatever its length.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "door/SoundDoor.h"

namespace engine {

class VoiceStream {
public:
    // voice: a check that reads as it plays, at the mixer's rate and channels. hungry is called from the mixer's
    // thread once the ring runs below half, at most once a fill.
    VoiceStream(door::SoundLoad voice, size_t ringSamples, std::function<void()> hungry);
    VoiceStream(const VoiceStream&) = delete;
    VoiceStream& operator=(const VoiceStream&) = delete;

    // The worker's: reads on until the ring is full or the voice has ended.
    void fill();
    // The mixer thread's: the next samples, silence where none is read yet or past the end.
    void drain(int16_t* to, size_t count);

private:
    door::SoundLoad _voice;
    std::vector<int16_t> _ring;
    // Samples written and read since the start; the ring holds the ones between.
    std::atomic<uint64_t> _written{0};
    std::atomic<uint64_t> _read{0};
    std::atomic<bool> _ended{false};
    std::atomic<bool> _asked{false};
    std::function<void()> _hungry;
};

} // namespace engine

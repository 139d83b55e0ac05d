/*
 * Keeps a ring between the worker that reads a voice and the mixer thread that plays it, with no
 * lock. Both sides share two running totals: their difference is what the ring holds, and each
 * side stores its own total only after copying its samples.
 */
#include "audio/VoiceStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

VoiceStream::VoiceStream(door::SoundLoad voice, size_t ringSamples, std::function<void()> hungry)
    : _voice(std::move(voice)), _ring(std::max<size_t>(ringSamples, 1)), _hungry(std::move(hungry)) {}

void VoiceStream::fill() {
    _asked = false;
    const uint64_t size = _ring.size();
    while (!_ended) {
        const uint64_t written = _written.load(std::memory_order_relaxed);
        // For example, with size 8, written 14 and read 11, room is 5 and at is slot 6, so 2
        // samples are read up to the ring's end and the next pass wraps to slot 0.
        const uint64_t room = size - (written - _read.load(std::memory_order_acquire));
        if (room == 0) {
            return;
        }
        const uint64_t at = written % size;
        const size_t wanted = size_t(std::min(room, size - at));
        const size_t got = door::readVoice(_voice, _ring.data() + at, wanted);
        _written.store(written + got, std::memory_order_release);
        if (got < wanted) {
            _ended = true;
            _voice = {}; // its decoder closed
        }
    }
}

void VoiceStream::drain(int16_t* to, size_t count) {
    const uint64_t size = _ring.size();
    const uint64_t read = _read.load(std::memory_order_relaxed);
    const uint64_t held = _written.load(std::memory_order_acquire) - read;
    const size_t taken = size_t(std::min<uint64_t>(count, held));
    const uint64_t at = read % size;
    const size_t first = size_t(std::min<uint64_t>(taken, size - at));
    std::memcpy(to, _ring.data() + at, first * sizeof(int16_t));
    std::memcpy(to + first, _ring.data(), (taken - first) * sizeof(int16_t));
    std::memset(to + taken, 0, (count - taken) * sizeof(int16_t));
    _read.store(read + taken, std::memory_order_release);
    // Asks the worker for more once under half remains (3 left of 8, since 6 < 8), at most once
    // until fill clears _asked; an ended voice never asks.
    if (!_ended && (held - taken) * 2 < size && !_asked.exchange(true)) {
        _hungry();
    }
}

} // namespace engine

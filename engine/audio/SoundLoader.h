// The audio's worker thread: a sound's files are checked and decoded there by the door, at the mixer's format,
// into a clip the main loop takes once it is done; a voice is read there as it plays, a second ahead of the mixer,
// and a downloaded sound checked. The main loop never reads a sound file nor waits for one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioDevice.h"

namespace engine {

class SoundLoader {
public:
    struct Job {
        uint64_t id = 0;
        std::vector<std::string> candidates; // the files of the name through the search paths, in order
        bool loop = false;
        bool mixer = false; // a mixer is open: the clip gets its chunk or stream, in its format
        int rate = 0;
        uint16_t format = 0;
        int channels = 0;
        // A check alone of the first candidate as a voice (no clip): its answer is Done::checked.
        bool checkOnly = false;
    };
    struct Done {
        uint64_t id = 0;
        std::string fullPath; // the first candidate the door took; "" when it took none
        AudioClip clip;
        bool checked = false;
    };

    SoundLoader() = default;
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;
    ~SoundLoader() { stop(); }

    void post(Job job);
    // The jobs finished since the last call, oldest first; never waits.
    std::vector<Done> takeDone();
    // Joins the worker: jobs not started are dropped, clips not taken are freed.
    void stop();

private:
    // The clip of the first candidate the door takes.
    Done load(const Job& job);
    // Called from the mixer's thread when a voice's ring runs low.
    void feed();
    void run();

    std::thread _worker;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::vector<Done> _done;
    std::vector<std::weak_ptr<VoiceStream>> _voices; // read as they play
    bool _hungry = false;
    bool _quit = false;
};

} // namespace engine

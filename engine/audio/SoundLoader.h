// The audio's worker thread: a sound's files are checked and decoded there by the door, at the mixer's format,
// into a clip the main loop takes once it is done. The main loop never reads a sound file nor waits for one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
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
    };
    struct Done {
        uint64_t id = 0;
        std::string fullPath; // the first candidate the door took; "" when it took none
        AudioClip clip;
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
    static Done load(const Job& job);
    void run();

    std::thread _worker;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::vector<Done> _done;
    bool _quit = false;
};

} // namespace engine

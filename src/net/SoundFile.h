// The check a downloaded sound passes before it is kept.
#pragma once

#include <functional>
#include <string>

namespace SoundFile {

// Checks the file as a voice on the audio's worker (WAV or MP3 content whose claims fit a voice's bytes, seconds,
// rate and tags: headers read, nothing decoded) and tells done from the main loop, in a later frame, whether it is
// kept; one that fails is removed first, with the log line "<what> is not a sound: <path>", so that it is fetched
// again.
void keepIfSound(const std::string& path, const char* what, std::function<void(bool)> done);

} // namespace SoundFile

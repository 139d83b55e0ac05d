// The check a downloaded sound passes before it is kept.
#pragma once

#include <string>

namespace SoundFile {

// True when the sound door's check takes the file as a voice (WAV or MP3 content whose claims fit a voice's bytes,
// seconds, rate and tags: headers read, nothing decoded, well under a millisecond); otherwise it is removed, with
// the log line "<what> is not a sound: <path>", so that it is fetched again.
bool keepIfSound(const std::string& path, const char* what);

} // namespace SoundFile

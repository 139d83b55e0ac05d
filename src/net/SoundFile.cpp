/*
 * Checks a downloaded sound with the audio engine's voice check, and logs and deletes it when it
 * is refused; done gets the answer in every case. A path the file utilities cannot resolve to a
 * full path is refused at once, without calling the audio engine.
 */
#include "net/SoundFile.h"

#include <utility>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace SoundFile {

void keepIfSound(const std::string& path, const char* what, std::function<void(bool)> done) {
    const auto refuse = [path, what = std::string(what)] {
        engine::log("%s is not a sound: %s", what.c_str(), path.c_str());
        engine::FileUtils::getInstance()->removeFile(path);
    };
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        refuse();
        done(false);
        return;
    }
    engine::AudioEngine::checkVoice(fullPath, [refuse, done = std::move(done)](bool kept) {
        if (!kept) {
            refuse();
        }
        done(kept);
    });
}

} // namespace SoundFile

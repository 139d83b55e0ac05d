/*
 * Decides whether a downloaded picture file is kept. A byte-size check runs first, then a decode
 * through the engine's texture cache, either at once or on the cache's worker. A file that fails
 * either step is logged and deleted from disk. keepIfWithinBytes is the shared first step of both
 * decode paths, and it drops any cached texture of a just-arrived file before deciding. The
 * small-picture entry point only fixes the two side limits.
 */
#include "net/PictureFile.h"

#include <utility>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "render/TextureCache.h"

namespace PictureFile {

namespace {

// Looked up from the director on each call rather than held.
engine::TextureCache* textures() {
    return engine::Director::getInstance()->getTextureCache();
}

// Shared by the empty-file case and both decode failures, so each of these refusals gives the same
// log line.
void refuse(const std::string& path, const std::string& what) {
    engine::log("%s is not a picture: %s", what.c_str(), path.c_str());
    // One refused on the texture cache's worker is removed there.
    if (engine::FileUtils::getInstance()->isFileExist(path)) {
        engine::FileUtils::getInstance()->removeFile(path);
    }
}

} // namespace

bool keepIfWithinBytes(const std::string& path, uint64_t maxBytes, const char* what, bool arrived) {
    const long size = engine::FileUtils::getInstance()->getFileSize(path);
    // maxBytes 0 means no limit. A size of 0 or below is never counted as too long; it fails the
    // keep test below and goes to refuse. Example: maxBytes 1000 and size 1500 give tooLong.
    const bool tooLong = maxBytes != 0 && size > 0 && static_cast<uint64_t>(size) > maxBytes;
    if (arrived) {
        // Done before any return, so even a file that is then removed leaves no texture cached
        // under its path.
        textures()->removeTextureForKey(path);
    }
    if (!tooLong && size > 0) {
        return true;
    }
    // A too-long file is removed without refuse's existence check, since its size was just read as
    // above zero.
    if (tooLong) {
        engine::log("%s is longer than %llu bytes: %s", what, static_cast<unsigned long long>(maxBytes), path.c_str());
        engine::FileUtils::getInstance()->removeFile(path);
    } else {
        refuse(path, what);
    }
    return false;
}

bool keepIfPicture(const std::string& path, uint64_t maxBytes, const char* what, bool arrived, int maxSide) {
    if (!keepIfWithinBytes(path, maxBytes, what, arrived)) {
        return false;
    }
    // A null result means the decode failed, and the file is then refused just as an empty one is.
    if (textures()->addImage(path, maxSide)) {
        return true;
    }
    refuse(path, what);
    return false;
}

void keepIfPictureAsync(const std::string& path, uint64_t maxBytes, const char* what, bool arrived, int maxSide,
                        std::function<void(bool)> done, int keptSide) {
    if (!keepIfWithinBytes(path, maxBytes, what, arrived)) {
        done(false);
        return;
    }
    // what is copied into a std::string, so the callback does not rely on the caller's char
    // pointer; done is called exactly once, whether the texture arrives or not.
    textures()->addImageAsync(
        path,
        [path, what = std::string(what), done](engine::Texture2D* texture) {
            if (!texture) {
                refuse(path, what);
            }
            done(texture != nullptr);
        },
        maxSide, keptSide, true);
}

void keepIfSmallPictureAsync(const std::string& path, uint64_t maxBytes, const char* what, bool arrived,
                             std::function<void(bool)> done) {
    // Passes the engine's small-picture constants both as the decode bound and as the kept size.
    keepIfPictureAsync(path, maxBytes, what, arrived, engine::limits::kSmallPictureSide, std::move(done),
                       engine::limits::kSmallPictureKeptSide);
}

} // namespace PictureFile

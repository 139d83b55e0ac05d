/*
 * Caches textures by full path, decoding pictures either at once on the calling thread or on
 * worker threads started by the first asynchronous load. Each cached texture holds one reference
 * from the cache, an entry in _sourceSides and one in _stamps, and its pixel bytes count in
 * _bytes; keep adds all four and forget removes all four, so they stay in step. Asynchronous loads
 * get rising turn numbers: workers may finish out of order, but deliverInTurn posts their results
 * to the main thread strictly by turn. There the texture is cached and the callback, found by job
 * id, runs. Size caps asked for a path are merged by useOf and reused by later loads.
 */
#include "render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "door/PictureDoor.h"
#include "platform/FileUtils.h"
#include "render/ImageDecoder.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"

namespace engine {

namespace {
// The decoded picture fitted into keptSide; sourceSide its longer side as the file holds it.
SDL_Surface* decode(const std::string& fullPath, const std::string& first, int maxSide, int keptSide, int& sourceSide) {
    SDL_Surface* surface = ImageDecoder::load(fullPath, maxSide, keptSide, &sourceSide);
    if (!surface) {
        log("cannot decode image: %s", fullPath.c_str());
        return nullptr;
    }
    // Only a file other than the first candidate is logged as a substitute.
    if (fullPath != first) {
        log("image %s used instead of %s", fullPath.c_str(), first.c_str());
    }
    return surface;
}

// The first of the files that decodes, with its path; a file that cannot be used gives way to the next one.
SDL_Surface* decodeFirstOf(const std::vector<std::string>& fullPaths, int maxSide, int keptSide, std::string& used,
                           int& sourceSide) {
    // Candidates are tried in search-path order; used is set only on success, so it stays empty
    // when every candidate fails.
    for (const std::string& fullPath : fullPaths) {
        if (SDL_Surface* surface = decode(fullPath, fullPaths.front(), maxSide, keptSide, sourceSide)) {
            used = fullPath;
            return surface;
        }
    }
    return nullptr;
}

// Four bytes per pixel, widened to size_t before multiplying so large sides cannot overflow int;
// 512 by 256 gives 524288.
size_t bytesOf(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

size_t bytesOf(const Texture2D* texture) {
    return bytesOf(texture->getPixelsWide(), texture->getPixelsHigh());
}

// Read on the main thread and copied into each async job; 0 when no renderer exists yet.
uint32_t targetFormat() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    return renderer ? renderer->getTargetFormat() : 0;
}
} // namespace

TextureCache::TextureCache() = default;

// Workers are joined before the textures are released, so no worker is still running when the maps
// are cleared.
TextureCache::~TextureCache() {
    waitForQuit();
    removeAllTextures();
}

// An empty name gives an empty path without asking FileUtils, and callers treat that as not found.
std::string TextureCache::resolve(const std::string& path) const {
    if (path.empty()) {
        return {};
    }
    return FileUtils::getInstance()->fullPathForFilename(path);
}

std::vector<std::string> TextureCache::candidates(const std::string& path) const {
    return path.empty() ? std::vector<std::string>{} : FileUtils::getInstance()->fullPathsForFilename(path);
}

// The key as given is tried first, so a full path hits directly; only on a miss is a short name
// resolved.
Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(path);
    if (it != _textures.end()) {
        return it->second;
    }
    const std::string full = resolve(path);
    it = _textures.find(full);
    return it == _textures.end() ? nullptr : it->second;
}

// Merges this call's caps into the path's record: the smallest maxSide and the smallest positive
// keptSide win. A record back at the defaults is erased, so _uses holds only paths with a small
// use. Example: a call with a maxSide below kPictureSide, say 1024, stores {1024, 0}; a later
// default call with keptSide 256 makes it {1024, 256}, and both calls then decode under that.
TextureCache::Use TextureCache::useOf(const std::string& path, int maxSide, int keptSide) {
    Use& use = _uses[path];
    use.maxSide = std::min(use.maxSide, maxSide);
    if (keptSide > 0 && (use.keptSide == 0 || keptSide < use.keptSide)) {
        use.keptSide = keptSide;
    }
    if (use.maxSide == limits::kPictureSide && use.keptSide == 0) {
        _uses.erase(path);
        return {};
    }
    return use;
}

int TextureCache::getSourceSide(const std::string& fullPath) const {
    auto it = _sourceSides.find(fullPath);
    return it == _sourceSides.end() ? 0 : it->second;
}

// A texture with no recorded side counts as fitting; otherwise the file's side before scaling is
// compared, so a picture kept scaled down is still refused under a cap its file exceeds.
bool TextureCache::fits(const std::string& fullPath, int maxSide) const {
    auto it = _sourceSides.find(fullPath);
    if (it == _sourceSides.end() || it->second <= maxSide) {
        return true;
    }
    log("image of side %d is larger than %d: %s", it->second, maxSide, fullPath.c_str());
    return false;
}

Texture2D* TextureCache::addImage(const std::string& path, int maxSide, int keptSide) {
    const std::string full = resolve(path);
    if (full.empty()) {
        log("image not found: %s", path.c_str());
        return nullptr;
    }
    // The caps are keyed by the resolved path even when a fallback file is the one that gets
    // cached.
    const Use use = useOf(full, maxSide, keptSide);
    auto it = _textures.find(full);
    if (it != _textures.end()) {
        // The stamp is refreshed even when fits then refuses the texture.
        _stamps[full] = ++_lastStamp;
        return fits(full, use.maxSide) ? it->second : nullptr;
    }
    const std::vector<std::string> fullPaths = candidates(path);
    // Each candidate is looked up in the cache before decoding, so a fallback kept by an earlier
    // call is reused; the first that decodes is kept under its own path.
    for (const std::string& fullPath : fullPaths) {
        it = _textures.find(fullPath);
        if (it != _textures.end()) {
            _stamps[fullPath] = ++_lastStamp;
            return fits(fullPath, use.maxSide) ? it->second : nullptr;
        }
        int sourceSide = 0;
        if (SDL_Surface* surface = decode(fullPath, fullPaths.front(), use.maxSide, use.keptSide, sourceSide)) {
            PreparedPicture picture(surface, targetFormat());
            return keep(picture, fullPath, sourceSide);
        }
    }
    return nullptr;
}

// Room is made before the texture exists, from the decoded surface's size, which already reflects
// keptSide scaling. The new texture's own reference becomes the cache's; on failure it is released
// and nothing is recorded.
Texture2D* TextureCache::keep(PreparedPicture& picture, const std::string& fullPath, int sourceSide) {
    const SDL_Surface* surface = picture.getSurface();
    const size_t bytes = bytesOf(surface->w, surface->h);
    if (!makeRoom(bytes)) {
        log("pictures shown hold %zu of %zu bytes, no room for %s", _bytes, _budgetBytes, fullPath.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithPicture(picture)) {
        texture->release();
        return nullptr;
    }
    texture->setPath(fullPath);
    _textures[fullPath] = texture;
    _sourceSides[fullPath] = sourceSide;
    _stamps[fullPath] = ++_lastStamp;
    _bytes += bytes;
    return texture;
}

bool TextureCache::makeRoom(size_t bytes) {
    if (_bytes + bytes <= _budgetBytes) {
        return true;
    }
    // What no screen shows goes first, the longest unasked first.
    std::vector<std::pair<uint64_t, std::string>> unused;
    for (const auto& [path, texture] : _textures) {
        if (texture->getReferenceCount() == 1) {
            unused.emplace_back(_stamps[path], path);
        }
    }
    std::sort(unused.begin(), unused.end());
    for (const auto& [stamp, path] : unused) {
        if (_bytes + bytes <= _budgetBytes) {
            break;
        }
        forget(_textures.find(path));
    }
    return _bytes + bytes <= _budgetBytes;
}

// Undoes keep for one entry: the bytes by the texture's pixel size, its side and stamp, and the
// cache's reference. Returns the next iterator so callers can forget while iterating.
std::map<std::string, Texture2D*>::iterator TextureCache::forget(std::map<std::string, Texture2D*>::iterator it) {
    _bytes -= bytesOf(it->second);
    _sourceSides.erase(it->first);
    _stamps.erase(it->first);
    it->second->release();
    return _textures.erase(it);
}

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback, int maxSide,
                                 int keptSide, bool removeIfUnusable) {
    const std::string full = resolve(path);
    // The caps are keyed by the full path, or by the name itself when it does not resolve.
    const Use use = useOf(full.empty() ? path : full, maxSide, keptSide);
    if (!full.empty()) {
        auto it = _textures.find(full);
        if (it != _textures.end()) {
            _stamps[full] = ++_lastStamp;
            Texture2D* texture = fits(full, use.maxSide) ? it->second : nullptr;
            if (callback) {
                callback(texture);
            }
            return;
        }
    }
    // The id, not the path, finds the callback later, so the same path may be pending several
    // times and unbindImageAsync or waitForQuit can drop one before it runs.
    const uint64_t id = _nextJobId++;
    _pendingCallbacks[id] = {path, callback};
    if (full.empty()) {
        log("image not found: %s", path.c_str());
        // Still answered, with null, in a later frame.
        Director::getInstance()->getScheduler()->performFunctionInMainThread([this, id]() {
            auto it = _pendingCallbacks.find(id);
            if (it == _pendingCallbacks.end()) {
                return;
            }
            auto callback = it->second.second;
            _pendingCallbacks.erase(it);
            if (callback) {
                callback(nullptr);
            }
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Workers start lazily on the first job, and again after waitForQuit empties _workers;
        // _quit is cleared under the same lock.
        if (_workers.empty()) {
            _quit = false;
            for (int i = 0; i < kDecodeWorkers; ++i) {
                _workers.emplace_back(&TextureCache::workerLoop, this);
            }
        }
        // Turns rise with each push, so the deque front holds the lowest turn waiting. File
        // removal is allowed only when the name was already its own full path, since key is then
        // that file.
        _jobs.push_back({candidates(path), path, id, _nextTurn++, use.maxSide, use.keptSide,
                         removeIfUnusable && full == path, targetFormat()});
    }
    _condition.notify_one();
}

// Called by a worker holding _mutex. A delivery waits in _finished until every earlier turn has
// been posted; then it and any consecutive finished ones go. Example: with _deliveredTurn 0, turn
// 2 finishing first is only stored; turn 0 posts itself; turn 1 then posts itself and 2, leaving
// _deliveredTurn at 3.
void TextureCache::deliverInTurn(uint64_t turn, std::function<void()> delivery) {
    _finished.emplace(turn, std::move(delivery));
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const uint64_t firstWaiting = _deliveredTurn;
    for (auto next = _finished.find(_deliveredTurn); next != _finished.end(); next = _finished.find(_deliveredTurn)) {
        scheduler->performFunctionInMainThread(std::move(next->second));
        _finished.erase(next);
        ++_deliveredTurn;
    }
    if (_deliveredTurn != firstWaiting) {
        // Workers held back by the turn window may take jobs again.
        _condition.notify_all();
    }
}

void TextureCache::workerLoop() {
    for (;;) {
        AsyncJob job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // A worker takes no job more than kDecodeWorkers turns past the first not handed over: a slow
            // picture holds the pictures finished behind it, and no more than that stand outside the budget.
            _condition.wait(lock, [this] {
                return _quit || (!_jobs.empty() && _jobs.front().turn < _deliveredTurn + kDecodeWorkers);
            });
            if (_quit) {
                return;
            }
            job = _jobs.front();
            _jobs.pop_front();
        }
        std::string used;
        int sourceSide = 0;
        // Decoding runs without the lock, so workers decode in parallel.
        SDL_Surface* surface = decodeFirstOf(job.fullPaths, job.maxSide, job.keptSide, used, sourceSide);
        if (!surface && job.removeIfUnusable) {
            // The error_code overload keeps a failed removal from throwing on the worker.
            std::error_code error;
            std::filesystem::remove(job.key, error);
        }
        // The main thread only uploads it.
        auto picture = surface ? std::make_shared<PreparedPicture>(surface, job.targetFormat) : nullptr;
        std::lock_guard<std::mutex> lock(_mutex);
        deliverInTurn(job.turn, [this, job, picture, used, sourceSide]() {
            Texture2D* texture = nullptr;
            // The cache is checked under the file actually decoded, or under the first candidate
            // when nothing decoded, so a texture another load cached meanwhile is reused and this
            // picture is dropped.
            const std::string path = picture || job.fullPaths.empty() ? used : job.fullPaths.front();
            auto existing = _textures.find(path);
            if (existing != _textures.end()) {
                texture = fits(path, job.maxSide) ? existing->second : nullptr;
            } else if (picture) {
                texture = keep(*picture, used, sourceSide);
            }
            // The texture stays cached even when the callback was unbound meanwhile; only the call
            // is skipped.
            auto it = _pendingCallbacks.find(job.id);
            if (it == _pendingCallbacks.end()) {
                return;
            }
            auto callback = it->second.second;
            _pendingCallbacks.erase(it);
            if (callback) {
                callback(texture);
            }
        });
    }
}

// Matches the name as passed to addImageAsync, not its resolved form; the decode still runs and
// its result is still cached.
void TextureCache::unbindImageAsync(const std::string& path) {
    for (auto it = _pendingCallbacks.begin(); it != _pendingCallbacks.end();) {
        if (it->second.first == path) {
            it = _pendingCallbacks.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::unbindAllImageAsync() {
    _pendingCallbacks.clear();
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = _textures.find(path);
    if (it == _textures.end()) {
        it = _textures.find(resolve(path));
    }
    if (it != _textures.end()) {
        forget(it);
    }
}

std::vector<std::pair<std::string, int>> TextureCache::removeUnusedTextures() {
    std::vector<std::tuple<uint64_t, std::string, int>> unused;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            // The side recorded is the texture's longer pixel side, after any keptSide scaling,
            // unlike getSourceSide.
            unused.emplace_back(_stamps[it->first], it->first,
                                std::max(it->second->getPixelsWide(), it->second->getPixelsHigh()));
            it = forget(it);
        } else {
            ++it;
        }
    }
    // The most recently used first, as a trim keeps them.
    std::sort(unused.begin(), unused.end(), std::greater<>());
    std::vector<std::pair<std::string, int>> dropped;
    for (auto& [stamp, path, side] : unused) {
        dropped.emplace_back(std::move(path), side);
    }
    return dropped;
}

void TextureCache::trimUnusedTextures() {
    std::vector<std::pair<uint64_t, std::string>> unused;
    for (const auto& [path, texture] : _textures) {
        if (texture->getReferenceCount() > 1) {
            // Textures still referenced elsewhere get fresh stamps, so pictures on screen at this
            // trim rank as recent next time.
            _stamps[path] = ++_lastStamp;
        } else {
            unused.emplace_back(_stamps[path], path);
        }
    }
    // The most recently used first; the rest past the budget go.
    std::sort(unused.begin(), unused.end(), std::greater<>());
    size_t kept = 0;
    // A picture that does not fit is dropped, but smaller, older ones after it may still fit.
    // Example: with 10 MB kept and unused pictures of 6, 6 and 3 MB, newest first, the first and
    // third stay (9 MB) and the second goes.
    for (const auto& [trim, path] : unused) {
        auto it = _textures.find(path);
        const size_t bytes = bytesOf(it->second);
        if (kept + bytes <= _keptUnusedBytes) {
            kept += bytes;
            continue;
        }
        forget(it);
    }
}

// Releases the cache's reference on every texture and clears the caps in _uses; queued async jobs
// are untouched.
void TextureCache::removeAllTextures() {
    for (auto& [path, texture] : _textures) {
        texture->release();
    }
    _textures.clear();
    _sourceSides.clear();
    _stamps.clear();
    _uses.clear();
    _bytes = 0;
}

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Jobs are cleared under the lock before waking, so each worker sees _quit and returns
        // instead of taking another job.
        _quit = true;
        _jobs.clear();
    }
    _condition.notify_all();
    for (std::thread& worker : _workers) {
        worker.join();
    }
    _workers.clear();
    // The dropped jobs never finish: the turns start again.
    _finished.clear();
    _nextTurn = _deliveredTurn = 0;
    // A delivery already posted to the main thread then finds no callback and skips the call.
    _pendingCallbacks.clear();
}

} // namespace engine

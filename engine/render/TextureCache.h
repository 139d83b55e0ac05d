// Textures keyed by full path, loaded at once or decoded on worker threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/InputLimits.h"
#include "base/Ref.h"

struct SDL_Surface;

namespace engine {

class PreparedPicture;
class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Null (logged) when missing or undecodable. A file that cannot be used (not a picture, or one ImageDecoder
    // refuses, maxSide its side cap) gives way to the next file of that name through the search paths, so a
    // pack's broken picture leaves the program's own; the texture is then kept under that file's path. A cached
    // texture whose picture was larger than maxSide is refused as its file would be. keptSide > 0 keeps the
    // picture scaled down to fit that square. A file once asked for (by any name) with a smaller cap or a kept side
    // keeps them for later calls that give none, so a small picture dropped from the cache comes back small.
    Texture2D* addImage(const std::string& path, int maxSide = limits::kPictureSide, int keptSide = 0);
    // As addImage, decoded (and scaled) on a worker thread, several pictures at once. The callbacks run on the main
    // thread in the order the loads were asked; at once (inside the call) when cached or refused by its cached size;
    // with null on failure.
    // removeIfUnusable: a file given by its full path that does not decode is removed on the worker too (removing
    // a large file can take milliseconds).
    void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback,
                       int maxSide = limits::kPictureSide, int keptSide = 0, bool removeIfUnusable = false);
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    Texture2D* getTextureForKey(const std::string& path) const;
    void removeTextureForKey(const std::string& path);
    // Drops the textures whose only reference is the cache; returns their paths with their longer sides.
    std::vector<std::pair<std::string, int>> removeUnusedTextures();
    // The same, but the unused pictures last seen in use keep their place up to kKeptUnusedBytes of pixels, so a
    // screen entered again (the lecture road's sign-in, grouping and lesson) does not decode them again.
    void trimUnusedTextures();
    static constexpr size_t kKeptUnusedBytes = 24u << 20;
    void setKeptUnusedBytes(size_t bytes) { _keptUnusedBytes = bytes; }
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }
    // By path as cached: the longer side of the file's picture before any scaling; 0 when not cached.
    int getSourceSide(const std::string& fullPath) const;
    // Pixel bytes of the cached textures. A new one that would take them past the budget first gives back the
    // textures no screen shows, the longest unasked first; when those do not make room it is refused (logged).
    size_t getTextureBytes() const { return _bytes; }
    void setBudgetBytes(size_t bytes) { _budgetBytes = bytes; }
    // Loads asked with addImageAsync whose callback has not run yet.
    size_t getAsyncLoadCount() const { return _pendingCallbacks.size(); }
    // Stops the decoder threads; pending loads are dropped.
    void waitForQuit();

private:
    struct AsyncJob {
        std::vector<std::string> fullPaths; // every file of the name through the search paths, in order
        std::string key;
        uint64_t id = 0;
        int maxSide = limits::kPictureSide;
        int keptSide = 0;
        bool removeIfUnusable = false;
        uint32_t targetFormat = 0; // the renderer's, read on the main thread
        uint64_t order = 0;        // among the jobs given to the workers
    };
    // A job's decoded picture (null when none decoded) waiting for the jobs before it.
    struct Decoded {
        AsyncJob job;
        std::shared_ptr<PreparedPicture> picture;
        std::string used;
        int sourceSide = 0;
    };
    // Decoders at most; fewer on a machine of fewer cores.
    static constexpr unsigned kMaxDecoders = 4;
    // The caps a path is decoded under: the smallest asked for it so far.
    struct Use {
        int maxSide = limits::kPictureSide;
        int keptSide = 0;
    };
    Use useOf(const std::string& path, int maxSide, int keptSide);
    // False (logged) when the picture cached under fullPath was larger than maxSide.
    bool fits(const std::string& fullPath, int maxSide) const;
    void workerLoop();
    // Worker, under _mutex: posts the decoded jobs that follow those posted, in order.
    void postDecodedInOrder();
    // Main thread: the cache's part of a decoded job, then its callback.
    void finishJob(const Decoded& decoded);
    std::string resolve(const std::string& path) const;
    std::vector<std::string> candidates(const std::string& path) const;
    // Makes the texture from the picture and caches it under fullPath; null when it cannot be made.
    Texture2D* keep(PreparedPicture& picture, const std::string& fullPath, int sourceSide);
    // Gives back unused textures till bytes more fit the budget; false when they still do not.
    bool makeRoom(size_t bytes);
    std::map<std::string, Texture2D*>::iterator forget(std::map<std::string, Texture2D*>::iterator it);

    std::map<std::string, Texture2D*> _textures;
    // By path: the longer side of the picture as decoded, before any scaling.
    std::map<std::string, int> _sourceSides;
    // By path as asked: the caps of a small use.
    std::map<std::string, Use> _uses;
    // By path: when the texture was last made, asked for or seen in use by a trim.
    std::map<std::string, uint64_t> _stamps;
    uint64_t _lastStamp = 0;
    size_t _bytes = 0;
    size_t _budgetBytes = limits::kPictureMemoryBytes;
    size_t _keptUnusedBytes = kKeptUnusedBytes;
    std::map<uint64_t, std::pair<std::string, std::function<void(Texture2D*)>>> _pendingCallbacks;
    uint64_t _nextJobId = 1;

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _condition;
    std::deque<AsyncJob> _jobs;
    std::map<uint64_t, Decoded> _decoded;
    uint64_t _nextOrder = 0;
    uint64_t _nextPosted = 0;
    bool _quit = false;
};

} // namespace engine

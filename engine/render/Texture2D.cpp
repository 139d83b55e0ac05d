/*
 * Manages a renderer texture through loading from a surface or a prepared picture, streaming raw
 * RGBA/BGRA or YUV frames, and wrapping a render target. On each picture load the source's alpha
 * is scanned once into an all-opaque flag or a per-pixel bitmap, and isOpaque answers region
 * queries from it while keeping a few answers. Opaque pictures are converted to the renderer's
 * target format before upload. Content ids and revisions are drawn from one counter, so each load
 * or change gets a fresh number. Every init starts by releasing the previous texture and resetting
 * that state.
 */
#include "render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/Director.h"
#include "base/Log.h"
#include "render/Renderer.h"

namespace engine {

namespace {
// Null when the director has no renderer; each init checks this first.
SDL_Renderer* currentRenderer() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    return renderer ? renderer->getSDLRenderer() : nullptr;
}

// One counter serves content ids and revisions alike; it starts at 1, so 0 stays free to mean
// none.
uint64_t newContentId() {
    static uint64_t last = 0;
    return ++last;
}

// When this many answers are kept, the list is emptied rather than trimmed.
constexpr size_t kOpaqueRegionsKept = 32;

// Scans the surface's alpha: sets opaque, or keeps one bit per pixel (set = opaque) when only some are.
void readOpacity(SDL_Surface* surface, bool& opaque, std::vector<uint64_t>& opaqueBits) {
    // The defaults are not opaque and no bits, so a failed conversion leaves the picture reported
    // as not opaque.
    opaque = false;
    opaqueBits.clear();
    const Uint32 format = surface->format->format;
    // A format with no alpha, no palette and no colour key cannot hold a translucent pixel.
    if (!SDL_ISPIXELFORMAT_ALPHA(format) && !SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_HasColorKey(surface)) {
        opaque = true;
        return;
    }
    // A 32-bit picture with a byte of alpha (what the decoders give) is read where it is; any other is converted.
    const SDL_PixelFormat* pixelFormat = surface->format;
    const bool alphaByte = pixelFormat->BytesPerPixel == 4 &&
                           pixelFormat->Amask == (Uint32{0xff} << pixelFormat->Ashift) &&
                           pixelFormat->Ashift % 8 == 0 && !SDL_HasColorKey(surface) && !SDL_MUSTLOCK(surface);
    SDL_Surface* rgba = alphaByte ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        return;
    }
    const int alphaShift = rgba->format->Ashift;
    // The byte offset of alpha in memory: Ashift 24 gives byte 3 on little-endian and byte 0 on
    // big-endian.
    const int alphaOffset = SDL_BYTEORDER == SDL_LIL_ENDIAN ? alphaShift / 8 : 3 - alphaShift / 8;
    // Rows are padded to whole 64-bit words: a width of 100 gives 2 words, with bits 36 to 63 of
    // the second left at 0.
    const int words = (rgba->w + 63) / 64;
    std::vector<uint64_t> bits(static_cast<size_t>(words) * rgba->h, 0);
    bool all = true, any = false;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* alpha =
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch + alphaOffset;
        uint64_t* rowBits = &bits[static_cast<size_t>(y) * words];
        for (int word = 0; word < words; ++word) {
            const int first = word * 64, count = std::min(64, rgba->w - first);
            uint64_t wordBits = 0;
            for (int k = 0; k < count; ++k) {
                // Bit k is pixel first + k, stepping 4 bytes per pixel.
                wordBits |= static_cast<uint64_t>(alpha[(first + k) * 4] == 255) << k;
            }
            rowBits[word] = wordBits;
            // The full pattern for this word: count 36 gives (1 << 36) - 1. Count 64 is written
            // apart because shifting by 64 is undefined.
            all = all && wordBits == (count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1);
            any = any || wordBits != 0;
        }
    }
    if (rgba != surface) {
        SDL_FreeSurface(rgba);
    }
    opaque = all;
    // Bits are kept only for a mixed picture. With none opaque, both flag and bits stay empty, so
    // isOpaque refuses every region.
    if (!all && any) {
        opaqueBits = std::move(bits);
    }
}

// An opaque picture in the target's own format is copied row by row; one with translucent pixels keeps the format
// SDL picks, as its blending would otherwise round differently. Null when the surface serves as it is.
SDL_Surface* convertForTarget(SDL_Surface* surface, bool opaque, uint32_t targetFormat) {
    // Only opaque pictures are converted, and only when a target format (nonzero) differs from the
    // surface's.
    if (!opaque || targetFormat == 0 || surface->format->format == targetFormat) {
        return nullptr;
    }
    return SDL_ConvertSurfaceFormat(surface, targetFormat, 0);
}

uint32_t currentTargetFormat() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    return renderer ? renderer->getTargetFormat() : 0;
}
} // namespace

PreparedPicture::PreparedPicture(SDL_Surface* surface, uint32_t targetFormat) : _surface(surface) {
    if (!_surface) {
        return;
    }
    // Opacity is read from the decoded surface; a converted copy then replaces it, and the
    // original is freed.
    readOpacity(_surface, _opaque, _opaqueBits);
    if (SDL_Surface* converted = convertForTarget(_surface, _opaque, targetFormat)) {
        SDL_FreeSurface(_surface);
        _surface = converted;
    }
}

PreparedPicture::~PreparedPicture() {
    if (_surface) {
        SDL_FreeSurface(_surface);
    }
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    releaseTexture();
}

// Only an owned texture is destroyed. The revision gets a fresh number, so whatever compares
// revisions sees a change, while the content id drops to 0.
void Texture2D::releaseTexture() {
    if (_texture && _ownsTexture) {
        SDL_DestroyTexture(_texture);
    }
    _texture = nullptr;
    _streaming = false;
    _contentId = 0;
    _revision = newContentId();
    _opaque = false;
    _opaqueBits.clear();
    _opaqueRegions.clear();
}

// The content id follows only when it was nonzero; a texture with id 0 keeps 0.
void Texture2D::markChanged() {
    _revision = newContentId();
    // New content: copies made from the old pixels no longer match.
    if (_contentId != 0) {
        _contentId = _revision;
    }
}

// An empty or out-of-bounds region gives false. Otherwise the flag answers when there is no
// bitmap; else a kept answer for the identical region is used, or the bits are scanned and the
// answer kept.
bool Texture2D::isOpaque(const SDL_Rect& region) const {
    if (region.x < 0 || region.y < 0 || region.w <= 0 || region.h <= 0 || region.x + region.w > _pixelsWide ||
        region.y + region.h > _pixelsHigh) {
        return false;
    }
    if (_opaque || _opaqueBits.empty()) {
        return _opaque;
    }
    for (const OpaqueRegion& r : _opaqueRegions) {
        if (r.x == region.x && r.y == region.y && r.w == region.w && r.h == region.h) {
            return r.opaque;
        }
    }
    const int words = (_pixelsWide + 63) / 64;
    bool opaque = true;
    for (int y = region.y; y < region.y + region.h && opaque; ++y) {
        const uint64_t* rowBits = &_opaqueBits[static_cast<size_t>(y) * words];
        for (int x = region.x; x < region.x + region.w; ++x) {
            // Pixel x of the row is bit x % 64 of word x / 64.
            if ((rowBits[x / 64] >> (x % 64) & 1) == 0) {
                opaque = false;
                break;
            }
        }
    }
    if (_opaqueRegions.size() >= kOpaqueRegionsKept) {
        _opaqueRegions.clear();
    }
    _opaqueRegions.push_back({region.x, region.y, region.w, region.h, opaque});
    return opaque;
}

Size Texture2D::getContentSize() const {
    // For example, 200x100 pixels at a factor of 2 give 100x50 points.
    const float csf = Director::getInstance()->getContentScaleFactor();
    return Size(_pixelsWide / csf, _pixelsHigh / csf);
}

bool Texture2D::initWithSurface(SDL_Surface* surface) {
    if (!surface || !currentRenderer()) {
        return false;
    }
    // Released before opacity is read, since releasing clears _opaque and _opaqueBits.
    releaseTexture();
    readOpacity(surface, _opaque, _opaqueBits);
    SDL_Surface* converted = convertForTarget(surface, _opaque, currentTargetFormat());
    // The converted copy is needed only for the upload and is freed; the caller's surface is left
    // as it was.
    const bool made = upload(converted ? converted : surface);
    if (converted) {
        SDL_FreeSurface(converted);
    }
    return made;
}

bool Texture2D::initWithPicture(PreparedPicture& picture) {
    if (!picture._surface || !currentRenderer()) {
        return false;
    }
    releaseTexture();
    _opaque = picture._opaque;
    // The bits move out of the picture; the picture keeps its surface and frees it itself.
    _opaqueBits = std::move(picture._opaqueBits);
    return upload(picture._surface);
}

bool Texture2D::upload(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(currentRenderer(), surface);
    if (!texture) {
        log("texture: %s", SDL_GetError());
        // On failure opacity is cleared so isOpaque refuses; _texture is still null from the
        // earlier release.
        _opaque = false;
        _opaqueBits.clear();
        return false;
    }
    _texture = texture;
    _ownsTexture = true;
    _pixelsWide = surface->w;
    _pixelsHigh = surface->h;
    _contentId = newContentId();
    _revision = _contentId;
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    return true;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size&) {
    SDL_Renderer* renderer = currentRenderer();
    if (!data || pixelsWide <= 0 || pixelsHigh <= 0 || !renderer) {
        return false;
    }
    // Tightly packed at 4 bytes a pixel: 320x240 needs 307200 bytes. Longer data is accepted.
    const ssize_t needed = static_cast<ssize_t>(pixelsWide) * pixelsHigh * 4;
    if (dataLen < needed) {
        log("texture data too short: %zd of %zd bytes", dataLen, needed);
        return false;
    }
    const Uint32 sdlFormat = format == PixelFormat::BGRA8888 ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32;
    if (!prepareStreaming(sdlFormat, pixelsWide, pixelsHigh)) {
        return false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    // If the texture cannot be locked, SDL_UpdateTexture copies the packed rows instead.
    if (SDL_LockTexture(_texture, nullptr, &pixels, &pitch) != 0) {
        return SDL_UpdateTexture(_texture, nullptr, data, pixelsWide * 4) == 0;
    }
    const int rowBytes = pixelsWide * 4;
    // One copy when the pitches match; otherwise row by row into the wider texture rows.
    if (pitch == rowBytes) {
        std::memcpy(pixels, data, static_cast<size_t>(needed));
    } else {
        for (int y = 0; y < pixelsHigh; ++y) {
            std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
                        static_cast<const uint8_t*>(data) + static_cast<size_t>(y) * rowBytes, rowBytes);
        }
    }
    SDL_UnlockTexture(_texture);
    return true;
}

bool Texture2D::prepareStreaming(uint32_t sdlFormat, int pixelsWide, int pixelsHigh) {
    Uint32 currentFormat = 0;
    // The texture is reused only when it is already streaming with the same size and format;
    // anything else is recreated.
    if (!_streaming || _pixelsWide != pixelsWide || _pixelsHigh != pixelsHigh ||
        SDL_QueryTexture(_texture, &currentFormat, nullptr, nullptr, nullptr) != 0 || currentFormat != sdlFormat) {
        releaseTexture();
        _texture = SDL_CreateTexture(currentRenderer(), sdlFormat, SDL_TEXTUREACCESS_STREAMING, pixelsWide, pixelsHigh);
        if (!_texture) {
            log("texture: %s", SDL_GetError());
            return false;
        }
        _ownsTexture = true;
        _streaming = true;
        _pixelsWide = pixelsWide;
        _pixelsHigh = pixelsHigh;
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    }
    // Each frame gets a fresh content id even when the texture is reused.
    _contentId = newContentId();
    _revision = _contentId;
    return true;
}

bool Texture2D::initWithYUV(const void* planes, int pitch, int pixelsWide, int pixelsHigh) {
    // The pitch must cover at least one row of the Y plane.
    if (!planes || pixelsWide <= 0 || pixelsHigh <= 0 || pitch < pixelsWide || !currentRenderer()) {
        return false;
    }
    const uint32_t targetFormat = Director::getInstance()->getRenderer()->getTargetFormat();
    // The renderer's target format is used when it has one; otherwise RGBA32.
    const Uint32 sdlFormat = targetFormat != 0 ? targetFormat : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
    if (!prepareStreaming(sdlFormat, pixelsWide, pixelsHigh)) {
        return false;
    }
    void* pixels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(_texture, nullptr, &pixels, &texturePitch) != 0) {
        log("texture: %s", SDL_GetError());
        return false;
    }
    // IYUV is converted straight into the locked texture; the texture is unlocked whether or not
    // the conversion succeeds.
    const bool converted = SDL_ConvertPixels(pixelsWide, pixelsHigh, SDL_PIXELFORMAT_IYUV, planes, pitch, sdlFormat,
                                             pixels, texturePitch) == 0;
    SDL_UnlockTexture(_texture);
    if (!converted) {
        log("texture: %s", SDL_GetError());
    }
    return converted;
}

bool Texture2D::initWithTarget(SDL_Texture* target, int pixelsWide, int pixelsHigh) {
    if (!target) {
        return false;
    }
    releaseTexture();
    _texture = target;
    _ownsTexture = true;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    // Its content is known, so a canvas left unchanged is blended from a kept copy of its pixels like a picture.
    _contentId = newContentId();
    _revision = _contentId;
    return true;
}

} // namespace engine

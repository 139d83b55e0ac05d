// Index of this file:
// [SECTION] Set-up, the target surface and the kept frame
// [SECTION] Frames: begin, end, replay
// [SECTION] Pictures: transforms and copies
// [SECTION] Clipping
// [SECTION] Render targets
// [SECTION] Visibility, reading pixels and saving
// Shapes, rectangles, lines and erasing are drawn in RendererShapes.cpp; the dimmed frame under a pop-up is kept in
// RendererDimmedFrame.cpp.

#include "render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "base/Log.h"
#include "render/CopyCache.h"
#include "render/RenderPixels.h"
#include "render/SoftBlend.h"
#include "render/Texture2D.h"

namespace engine {

using namespace renderpixels;

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Set-up, the target surface and the kept frame
//----------------------------------------------------------------------------------------------------------------------

Renderer::Renderer(SDL_Renderer* renderer, Size targetPixels, float pixelsPerPoint) : _renderer(renderer) {
    _targetStack.push_back({nullptr, targetPixels, pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f});
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // A graphics card modulates and turns textures for free; only the software renderer needs the shortcuts.
    SDL_RendererInfo info{};
    _softwareRaster = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    setShortcutsEnabled(true);
}

Renderer::~Renderer() = default;

void Renderer::setShortcutsEnabled(bool enabled) {
    _shortcuts = enabled && _softwareRaster;
    invalidate();
    if (_shortcuts && !_copyCache && SDL_RenderTargetSupported(_renderer)) {
        _copyCache = std::make_unique<CopyCache>(_renderer, kCopyBudgetBytes);
    } else if (!_shortcuts) {
        _copyCache.reset();
    }
    const bool soft = _shortcuts && _softBlendEnabled && _surface && _copyCache;
    if (soft && (!_softBlend || _softBlend->getTargetFormat() != _surface->format->format)) {
        _softBlend = std::make_unique<SoftBlend>(_surface->format->format);
    } else if (!soft) {
        _softBlend.reset();
    }
    if (_copyCache) {
        _copyCache->setPixelFormat(_softBlend ? _softBlend->getTargetFormat() : 0);
    }
}

void Renderer::setSoftBlendEnabled(bool enabled) {
    _softBlendEnabled = enabled;
    setShortcutsEnabled(_shortcuts);
}

void Renderer::setTargetFormat(uint32_t format) {
    _targetFormat = format;
}

void Renderer::setTargetSurface(SDL_Surface* surface) {
    // A window's surface made anew may sit where the freed one was: its pixels and size tell them apart.
    if (surface == _surface && (!surface || (surface->pixels == _surfacePixels && surface->w == _surfaceWidth &&
                                             surface->h == _surfaceHeight))) {
        return;
    }
    _surface = surface;
    _surfacePixels = surface ? surface->pixels : nullptr;
    _surfaceWidth = surface ? surface->w : 0;
    _surfaceHeight = surface ? surface->h : 0;
    setShortcutsEnabled(_shortcuts);
}

void Renderer::invalidate() {
    _invalidated = true;
    std::vector<uint32_t>().swap(_dimmed);
}

void Renderer::dropCopies() {
    if (_copyCache) {
        _copyCache->clear();
    }
}

void Renderer::screenReplaced() {
    if (_copyCache) {
        _copyCache->screenReplaced();
    }
}

Renderer::Stats Renderer::getStats() const {
    Stats stats = _stats;
    stats.tintedCopyBytes = _copyCache ? _copyCache->getBytes() : 0;
    return stats;
}

void Renderer::resize(Size targetPixels, float pixelsPerPoint) {
    _targetStack.front().pixels = targetPixels;
    _targetStack.front().pixelsPerPoint = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Frames: begin, end, replay
//----------------------------------------------------------------------------------------------------------------------

void Renderer::beginFrame(const Color4B& clearColor) {
    const Target& main = _targetStack.front();
    _frame.begin(clearColor, main.pixels, main.pixelsPerPoint);
    _recording = true;
}

bool Renderer::endFrame() {
    _recording = false;
    const bool same = !_invalidated && _frame.sameAs(_lastDrawn);
    _invalidated = false;
    if (same) {
        ++_stats.framesSkipped;
        if (_copyCache) {
            _copyCache->skipFrame();
        }
    } else {
        replay(_frame);
        ++_stats.framesDrawn;
    }
    _frame.releaseTextures();
    _lastDrawn.swap(_frame);
    _frame.clear();
    return !same;
}

void Renderer::replay(const FrameRecord& frame) {
    if (_copyCache) {
        _copyCache->beginFrame();
    }
    SDL_SetRenderTarget(_renderer, nullptr);
    _clipStack.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    const std::vector<FrameRecord::Command>& commands = frame.commands();
    // Under a full-window translucent colour whose frame beneath did not change since the last frame drawn, the
    // target as it was right after that colour is put back rather than drawn and dimmed again.
    const size_t mask = findMask(frame);
    const bool steady = mask != kNoMask && frame.samePrefix(_lastDrawn, mask + 1);
    if (!steady) {
        // Freed, not only emptied: a window-sized copy held for good once a mask had been steady.
        std::vector<uint32_t>().swap(_dimmed);
    }
    size_t first = 0;
    if (steady && _dimmed.size() == static_cast<size_t>(_surface->w) * _surface->h) {
        putBackDimmed();
        first = mask + 1;
        ++_stats.dimmedReuses;
    } else if (!commands.empty() && paintsTarget(frame, commands.front())) {
        ++_stats.clearsSkipped;
    } else {
        const Color4B& color = frame.clearColor();
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderClear(_renderer);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    for (size_t i = first; i < commands.size(); ++i) {
        const FrameRecord::Command& c = commands[i];
        if (i == mask && steady) {
            // Drawn after this command: the target is kept when it is done.
            drawSolidPolygonNow(c.transform, frame.points(c), c.count, c.color);
            keepDimmed();
            continue;
        }
        switch (c.kind) {
        case FrameRecord::Kind::Texture:
            drawTextureNow(c.texture, c.rect, c.transform, c.size, c.color, c.blend);
            break;
        case FrameRecord::Kind::Polygon:
            drawSolidPolygonNow(c.transform, frame.points(c), c.count, c.color);
            break;
        case FrameRecord::Kind::Erase:
            eraseRectNow(c.transform, c.size);
            break;
        case FrameRecord::Kind::PushClip:
            pushClipRectNow(c.rect);
            break;
        case FrameRecord::Kind::PopClip:
            popClipRectNow();
            break;
        }
    }
    _clipStack.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void Renderer::touchedMainTarget() {
    if (_targetStack.size() == 1) {
        _invalidated = true;
    }
}

void Renderer::present() {
    SDL_RenderPresent(_renderer);
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Pictures: transforms and copies
//----------------------------------------------------------------------------------------------------------------------

void Renderer::toPixels(const Mat4& transform, const Vec2& p, float& px, float& py) const {
    const Target& target = _targetStack.back();
    const Vec2 world = transform.transformPoint(p);
    px = world.x * target.pixelsPerPoint;
    py = target.pixels.height - world.y * target.pixelsPerPoint;
}

void Renderer::drawTexture(Texture2D* texture, const Rect& src, const Mat4& transform, const Size& size,
                           const Color4B& color, const BlendFunc& blend) {
    if (!texture || !texture->getSDLTexture() || color.a == 0) {
        return;
    }
    if (recording()) {
        if (blend == BlendFunc::ERASE) {
            _frame.addErase(transform, size);
        } else {
            _frame.addTexture(texture, src, transform, size, color, blend);
        }
        return;
    }
    touchedMainTarget();
    drawTextureNow(texture, src, transform, size, color, blend);
}

void Renderer::drawTextureNow(Texture2D* texture, const Rect& src, const Mat4& transform, const Size& size,
                              const Color4B& color, const BlendFunc& blend) {
    if (blend == BlendFunc::ERASE) {
        eraseRect(transform, size);
        return;
    }
    float tw = static_cast<float>(texture->getPixelsWide());
    float th = static_cast<float>(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0) {
        return;
    }
    SDL_Texture* sdlTexture = texture->getSDLTexture();
    Color4B modulation = color;
    Rect source = src;
    SDL_Rect region{};
    const bool whole = wholePixels(src, tw, th, region);
    // Opaque texels at full opacity cover what lies below whatever the tint: blending them is copying them.
    const bool opaque = _shortcuts && whole && color.a == 255 && texture->isOpaque(region);
    const uint32_t* copyPixels = nullptr;
    if (_shortcuts && _copyCache && whole && color != Color4B::WHITE) {
        const uint64_t made = _copyCache->getCopiesMade();
        if (SDL_Texture* tinted = _copyCache->find(texture, region, color, &copyPixels)) {
            // The copy holds just the source region.
            sdlTexture = tinted;
            modulation = Color4B::WHITE;
            region.x = region.y = 0;
            source = Rect(0, 0, static_cast<float>(region.w), static_cast<float>(region.h));
            tw = source.size.width;
            th = source.size.height;
            ++_stats.tintedCopyDraws;
        }
        _stats.tintedCopiesMade += _copyCache->getCopiesMade() - made;
    }
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        toPixels(transform, corners[i], xs[i], ys[i]);
    }
    // An unrotated quad snaps to whole pixels: neighbouring quads (the parts of a nine-slice picture) then share
    // their edges exactly, where separate rounding of each quad's position and size left 1-pixel seams.
    const bool axisAligned = ys[0] == ys[1] && xs[0] == xs[3];
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (axisAligned) {
        for (int i = 0; i < 4; ++i) {
            xs[i] = std::round(xs[i]);
            ys[i] = std::round(ys[i]);
        }
        // Upright and unmirrored: SDL copies it as a rectangle.
        if (opaque && modulation == Color4B::WHITE && xs[1] > xs[0] && ys[0] > ys[3]) {
            mode = SDL_BLENDMODE_NONE;
            ++_stats.opaqueCopies;
            const int width = static_cast<int>(xs[1] - xs[0]), height = static_cast<int>(ys[0] - ys[3]);
            const bool stretched = width != region.w || height != region.h;
            // Inside a clip rectangle SDL clips the stretched source on its own terms: no stretched copy there.
            if (stretched && _copyCache && _clipStack.empty() && sdlTexture == texture->getSDLTexture()) {
                const uint64_t made = _copyCache->getCopiesMade();
                if (SDL_Texture* scaled = _copyCache->findScaled(texture, region, width, height)) {
                    sdlTexture = scaled;
                    source = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
                    tw = source.size.width;
                    th = source.size.height;
                    ++_stats.scaledCopyDraws;
                }
                _stats.tintedCopiesMade += _copyCache->getCopiesMade() - made;
            }
        }
        const bool upright = xs[1] > xs[0] && ys[0] > ys[3];
        if (mode == SDL_BLENDMODE_BLEND && blend != BlendFunc::DISABLE && whole && upright &&
            blendPicture(texture, sdlTexture, copyPixels, region, modulation, xs, ys)) {
            return;
        }
    } else if (_shortcuts && whole && modulation == Color4B::WHITE && copyRotated(sdlTexture, region, xs, ys)) {
        return;
    }
    const float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
    const float v0 = source.getMinY() / th, v1 = source.getMaxY() / th;
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = SDL_FPoint{xs[i], ys[i]};
        vertices[i].color = toSDL(modulation);
        vertices[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    // Split along the 1-3 diagonal: SDL's software renderer then recognises an unrotated quad as a rectangle
    // and blits it instead of rasterising two triangles (several times faster).
    static const int indices[6] = {0, 1, 3, 1, 2, 3};
    if (blend == BlendFunc::DISABLE) {
        mode = SDL_BLENDMODE_NONE;
    }
    SDL_SetTextureBlendMode(sdlTexture, mode);
    SDL_RenderGeometry(_renderer, sdlTexture, vertices, 4, indices, 6);
}

bool Renderer::copyRotated(SDL_Texture* texture, const SDL_Rect& source, const float (&xs)[4], const float (&ys)[4]) {
    // Corners 0..3 are the texture's bottom left, bottom right, top right, top left. On screen, the texture's
    // rows run along `across` and its columns along `down`.
    const float acrossX = xs[1] - xs[0], acrossY = ys[1] - ys[0];
    const float downX = xs[0] - xs[3], downY = ys[0] - ys[3];
    const float width = std::hypot(acrossX, acrossY), height = std::hypot(downX, downY);
    // SDL's software renderer scales the source to the rectangle's full size before turning it, however much of it
    // is clipped: a big quad is cheaper through the rasteriser, which only visits what is on the target.
    const Size& target = _targetStack.back().pixels;
    if (width < 1.f || height < 1.f || width * height > target.width * target.height) {
        return false;
    }
    // A skewed quad (a rotated child of a non-uniformly scaled parent) is no rectangle: the sides must stay at right
    // angles, to a hundredth of a pixel at the far corner.
    if (std::fabs(acrossX * downX + acrossY * downY) > 0.01f * width) {
        return false;
    }
    // SDL stretches the texture over an upright rectangle, flips it, then turns it clockwise about its centre.
    // Its rows then run along (cos, sin) of the angle and its columns along (-sin, cos), or the opposite way when
    // flipped vertically; a quad mirrored on screen is one turned and flipped vertically.
    const double radians = std::atan2(acrossY, acrossX);
    const bool mirrored = acrossX * downY - acrossY * downX < 0.f;
    // The software renderer works in whole pixels and truncates; a rounded size and a top left corner taken down
    // to the pixel (also left of and above the target, where truncation would go the other way) match the
    // triangle rasteriser's pictures best. Its vertical flip lands one pixel low in the rectangle's own frame.
    const float w = std::round(width), h = std::round(height);
    float centerX = (xs[0] + xs[2]) / 2, centerY = (ys[0] + ys[2]) / 2;
    if (mirrored) {
        centerX += static_cast<float>(std::sin(radians));
        centerY -= static_cast<float>(std::cos(radians));
    }
    const SDL_FRect dst{std::floor(centerX - w / 2), std::floor(centerY - h / 2), w, h};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (SDL_RenderCopyExF(_renderer, texture, &source, &dst, radians * 180.0 / M_PI, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE) != 0) {
        return false;
    }
    ++_stats.rotatedCopies;
    return true;
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Clipping
//----------------------------------------------------------------------------------------------------------------------

void Renderer::applyClip() {
    if (_clipStack.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect clip = clipPixels();
    if (clip.w <= 0 || clip.h <= 0) {
        // SDL treats an empty clip rectangle as "no clipping": clip to an off-target pixel instead.
        clip = SDL_Rect{-10, -10, 1, 1};
    }
    SDL_RenderSetClipRect(_renderer, &clip);
}

void Renderer::pushClipRect(const Rect& worldRect) {
    if (recording()) {
        _frame.addPushClip(worldRect);
        return;
    }
    pushClipRectNow(worldRect);
}

void Renderer::popClipRect() {
    if (recording()) {
        _frame.addPopClip();
        return;
    }
    popClipRectNow();
}

void Renderer::pushClipRectNow(const Rect& worldRect) {
    Rect r = worldRect;
    if (!_clipStack.empty()) {
        const Rect& outer = _clipStack.back();
        const float x0 = std::max(r.getMinX(), outer.getMinX()), y0 = std::max(r.getMinY(), outer.getMinY());
        const float x1 = std::min(r.getMaxX(), outer.getMaxX()), y1 = std::min(r.getMaxY(), outer.getMaxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    _clipStack.push_back(r);
    applyClip();
}

void Renderer::popClipRectNow() {
    if (!_clipStack.empty()) {
        _clipStack.pop_back();
    }
    applyClip();
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Render targets
//----------------------------------------------------------------------------------------------------------------------

bool Renderer::pushTarget(SDL_Texture* target, Size targetPoints, float pixelsPerPoint) {
    if (!target || SDL_SetRenderTarget(_renderer, target) != 0) {
        log("render target: %s", SDL_GetError());
        return false;
    }
    _targetStack.push_back({target, targetPoints * pixelsPerPoint, pixelsPerPoint});
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    return true;
}

void Renderer::popTarget() {
    if (_targetStack.size() <= 1) {
        return;
    }
    _targetStack.pop_back();
    SDL_SetRenderTarget(_renderer, _targetStack.back().texture);
    applyClip();
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Visibility, reading pixels and saving
//----------------------------------------------------------------------------------------------------------------------

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 corners[4] = {transform.transformPoint(Vec2(0, 0)), transform.transformPoint(Vec2(size.width, 0)),
                             transform.transformPoint(Vec2(size.width, size.height)),
                             transform.transformPoint(Vec2(0, size.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY).intersectsRect(Rect(0, 0, win.width, win.height));
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        return false;
    }
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_RenderSetClipRect(_renderer, nullptr);
    const bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
    applyClip();
    return ok;
}

bool Renderer::savePNG(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine

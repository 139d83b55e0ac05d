// The renderer's shapes: polygons, colour fills and blends, rectangles, lines, dots and erasing.
// Index of this file:
// [SECTION] Shapes and blending
// [SECTION] Rectangles, lines, dots and erasing

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "render/CopyCache.h"
#include "render/RenderPixels.h"
#include "render/Renderer.h"
#include "render/SoftBlend.h"
#include "render/Texture2D.h"

namespace engine {

using namespace renderpixels;

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Shapes and blending
//----------------------------------------------------------------------------------------------------------------------

void Renderer::drawSolidPolygon(const Mat4& transform, const std::vector<Vec2>& points, const Color4B& color) {
    // Forwards the vector's storage to the pointer overload.
    drawSolidPolygon(transform, points.data(), points.size(), color);
}

void Renderer::drawSolidPolygon(const Mat4& transform, const Vec2* points, size_t count, const Color4B& color) {
    // Under three points nothing is enclosed, and alpha 0 changes nothing, so both are dropped
    // before any recording.
    if (count < 3 || color.a == 0) {
        return;
    }
    // While recording, the polygon goes into _frame to be drawn later; otherwise the main target
    // is marked touched and it is drawn now.
    if (recording()) {
        _frame.addPolygon(transform, points, count, color);
        return;
    }
    touchedMainTarget();
    drawSolidPolygonNow(transform, points, count, color);
}

// _vertices is shared scratch: findMask, paintsTarget and drawSolidPolygonNow each overwrite it.
// Colours are left for the caller to set.
void Renderer::polygonPixels(const Mat4& transform, const Vec2* points, size_t count) {
    _vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        SDL_Vertex& v = _vertices[i];
        toPixels(transform, points[i], v.position.x, v.position.y);
        v.tex_coord = SDL_FPoint{0, 0};
    }
}

void Renderer::drawSolidPolygonNow(const Mat4& transform, const Vec2* points, size_t count, const Color4B& color) {
    polygonPixels(transform, points, count);
    for (SDL_Vertex& v : _vertices) {
        v.color = toSDL(color);
    }
    // Tried in order: an opaque upright rectangle through SDL's fill, then a translucent shape
    // through the software blend, and as a last resort triangles through SDL geometry.
    if (_shortcuts && color.a == 255 && fillOpaqueRect(_vertices.data(), count)) {
        return;
    }
    if (color.a < 255 && blendColour(_vertices.data(), count, color)) {
        return;
    }
    _indices.clear();
    // A fan from vertex 0 makes count - 2 triangles: corners 0..3 give (0,1,2) and (0,2,3).
    for (size_t i = 1; i + 1 < count; ++i) {
        _indices.push_back(0);
        _indices.push_back(static_cast<int>(i));
        _indices.push_back(static_cast<int>(i + 1));
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(count), _indices.data(),
                       static_cast<int>(_indices.size()));
}

bool Renderer::fillOpaqueRect(const SDL_Vertex* corners, size_t count) {
    // An upright rectangle on whole pixels covers exactly the pixels SDL's rectangle fill covers.
    SDL_Rect rect{};
    if (!uprightRect(corners, count, rect)) {
        return false;
    }
    const SDL_Color& c = corners[0].color;
    // NONE writes the colour as it is, without blending; the mode goes back to BLEND afterwards.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    const bool ok = SDL_RenderFillRect(_renderer, &rect) == 0;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // Counted only when SDL reports success; false lets the caller fall back to geometry.
    if (ok) {
        ++_stats.opaqueFills;
    }
    return ok;
}

// Converts the top clip from points to target pixels, flipping y. With s = 2, a 600-pixel-high
// target and a clip from y 100 to 200, y = 600 - 400 = 200 and h = 200. The origin is floored and
// the size ceiled; the clip stack must not be empty.
SDL_Rect Renderer::clipPixels() const {
    const Rect& r = _clipStack.back();
    const Target& target = _targetStack.back();
    const float s = target.pixelsPerPoint;
    return SDL_Rect{static_cast<int>(std::floor(r.getMinX() * s)),
                    static_cast<int>(std::floor(target.pixels.height - r.getMaxY() * s)),
                    static_cast<int>(std::ceil(r.size.width * s)), static_cast<int>(std::ceil(r.size.height * s))};
}

// The whole top target, narrowed by any clip; an empty or disjoint clip gives 0x0, so nothing is
// drawn.
SDL_Rect Renderer::visiblePixels() const {
    const Target& target = _targetStack.back();
    SDL_Rect visible{0, 0, static_cast<int>(target.pixels.width), static_cast<int>(target.pixels.height)};
    if (!_clipStack.empty()) {
        const SDL_Rect clip = clipPixels();
        if (clip.w <= 0 || clip.h <= 0 || !SDL_IntersectRect(&visible, &clip, &visible)) {
            visible = SDL_Rect{0, 0, 0, 0};
        }
    }
    return visible;
}

// Writes a textured quad straight into the surface pixels. False means this case is not handled
// and the caller draws through SDL. It needs one target on the stack and a texture format
// SoftBlend supports.
bool Renderer::blendPicture(Texture2D* texture, SDL_Texture* drawn, const uint32_t* copyPixels, const SDL_Rect& region,
                            const Color4B& modulation, const float (&xs)[4], const float (&ys)[4]) {
    if (!_softBlend || _targetStack.size() != 1) {
        return false;
    }
    Uint32 format = 0;
    if (SDL_QueryTexture(drawn, &format, nullptr, nullptr, nullptr) != 0 || !_softBlend->supports(format)) {
        return false;
    }
    // A tinted copy holds just the region; otherwise the whole texture's pixels, kept once it is drawn steadily.
    const uint32_t* pixels = copyPixels;
    int pitch = region.w;
    // The cache is asked only when the drawn texture is the picture's own; its rows then span the
    // whole texture width.
    if (!pixels && drawn == texture->getSDLTexture()) {
        pixels = _copyCache->findPixels(texture);
        pitch = texture->getPixelsWide();
    }
    if (!pixels) {
        return false;
    }
    // Reads the upright quad's corners: xs[0] is the left, xs[1] the right, ys[3] the top and
    // ys[0] the bottom. xs = {10, 50}, ys[3] = 20 and ys[0] = 80 give {10, 20, 40, 60}.
    const SDL_Rect rect{static_cast<int>(xs[0]), static_cast<int>(ys[3]), static_cast<int>(xs[1] - xs[0]),
                        static_cast<int>(ys[0] - ys[3])};
    // The picture is stretched when the destination size differs from the source region's, for
    // example a 40x60 rect from a 20x30 region.
    const bool stretched = rect.w != region.w || rect.h != region.h;
    const SDL_Rect visible = visiblePixels();
    // SDL clips a stretched source on its own terms: only whole stretched pictures here.
    if (stretched && !contains(visible, rect)) {
        return false;
    }
    // A stretched or tinted (non-white) picture needs a different blend case from a plain copy.
    const SoftBlend::Case which = _softBlend->caseFor(format, stretched || modulation != Color4B::WHITE);
    if (!_softBlend->ready(which, format)) {
        return false;
    }
    // Queued SDL draws must land before the pixels are written directly, or they would be painted
    // over them afterwards.
    SDL_RenderFlush(_renderer);
    // The picture starts at the region's top-left pixel within the source rows.
    const SoftBlend::Picture picture{pixels + static_cast<size_t>(region.y) * pitch + region.x, pitch, region.w,
                                     region.h, format};
    _softBlend->blendPicture(surfacePixels(), rect, visible, picture,
                             _softBlend->mapColour(modulation.r, modulation.g, modulation.b, modulation.a), which);
    ++_stats.softPictures;
    return true;
}

// Blends the colour over an unmirrored rectangle, clipped to visiblePixels; any other shape, or an
// unready blender, returns false.
bool Renderer::blendColour(const SDL_Vertex* corners, size_t count, const Color4B& color) {
    SDL_Rect rect{};
    if (!_softBlend || _targetStack.size() != 1 || !unmirroredRect(corners, count, rect) ||
        !_softBlend->ready(SoftBlend::Case::Colour, 0)) {
        return false;
    }
    SDL_RenderFlush(_renderer);
    _softBlend->blendColour(surfacePixels(), rect, visiblePixels(),
                            _softBlend->mapColour(color.r, color.g, color.b, color.a));
    ++_stats.softColours;
    return true;
}

SoftBlend::Pixels Renderer::surfacePixels() const {
    // The pitch is in bytes; dividing by 4 gives pixels per row for 32-bit pixels.
    return SoftBlend::Pixels{static_cast<uint32_t*>(_surface->pixels), _surface->pitch / 4, _surface->w, _surface->h};
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Rectangles, lines, dots and erasing
//----------------------------------------------------------------------------------------------------------------------

void Renderer::drawSolidRect(const Mat4& transform, const Rect& rect, const Color4B& color) {
    // Corners in the order min/min, max/min, max/max, min/max, the same order paintsTarget builds.
    const Vec2 corners[4] = {Vec2(rect.getMinX(), rect.getMinY()), Vec2(rect.getMaxX(), rect.getMinY()),
                             Vec2(rect.getMaxX(), rect.getMaxY()), Vec2(rect.getMinX(), rect.getMaxY())};
    drawSolidPolygon(transform, corners, 4, color);
}

// Four bars, each width thick, inside the rect: bottom, top, left and right.
void Renderer::drawRectOutline(const Mat4& transform, const Rect& rect, const Color4B& color, float width) {
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    drawSolidRect(transform, Rect(x0, y0, x1 - x0, width), color);
    drawSolidRect(transform, Rect(x0, y1 - width, x1 - x0, width), color);
    drawSolidRect(transform, Rect(x0, y0, width, y1 - y0), color);
    drawSolidRect(transform, Rect(x1 - width, y0, width, y1 - y0), color);
}

// A line of zero length becomes a dot of radius width / 2.
void Renderer::drawLine(const Mat4& transform, const Vec2& from, const Vec2& to, float width, const Color4B& color) {
    const Vec2 d = to - from;
    const float length = d.length();
    if (length <= 0.f) {
        drawDot(transform, from, width / 2, color);
        return;
    }
    // The unit normal scaled to half the width: from (0,0) to (10,0) with width 4 gives n = (0,2)
    // and corners (0,2), (10,2), (10,-2), (0,-2).
    const Vec2 n = Vec2(-d.y / length, d.x / length) * (width / 2);
    const Vec2 corners[4] = {from + n, to + n, to - n, from - n};
    drawSolidPolygon(transform, corners, 4, color);
}

void Renderer::drawDot(const Mat4& transform, const Vec2& center, float radius, const Color4B& color) {
    // The dot is a regular 20-sided polygon through drawSolidPolygon, so it records or draws like
    // any polygon.
    constexpr int kSegments = 20;
    Vec2 points[kSegments];
    for (int i = 0; i < kSegments; ++i) {
        const double a = 2 * M_PI * i / kSegments;
        points[i] = Vec2(center.x + radius * static_cast<float>(std::cos(a)),
                         center.y + radius * static_cast<float>(std::sin(a)));
    }
    drawSolidPolygon(transform, points, kSegments, color);
}

// Recorded while recording, as polygons are; otherwise drawn now.
void Renderer::eraseRect(const Mat4& transform, const Size& size) {
    if (recording()) {
        _frame.addErase(transform, size);
        return;
    }
    touchedMainTarget();
    eraseRectNow(transform, size);
}

void Renderer::eraseRectNow(const Mat4& transform, const Size& size) {
    float xs[4], ys[4];
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
    for (int i = 0; i < 4; ++i) {
        toPixels(transform, corners[i], xs[i], ys[i]);
    }
    const float minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const float minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    SDL_Rect r{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
               static_cast<int>(std::ceil(maxX) - std::floor(minX)),
               static_cast<int>(std::ceil(maxY) - std::floor(minY))};
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(_renderer, &r);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

} // namespace engine

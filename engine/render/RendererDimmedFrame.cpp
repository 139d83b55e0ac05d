// The renderer's dimmed frame under a pop-up: the frame under a window-wide translucent mask kept, and put back on
// later frames instead of drawn again; and whether a command paints the whole target.

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "render/RenderPixels.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"

namespace engine {

using namespace renderpixels;

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The dimmed frame under a pop-up
//----------------------------------------------------------------------------------------------------------------------

size_t Renderer::findMask(const FrameRecord& frame) {
    // A mask is looked for only with a surface to read back, shortcuts and soft blending on, and
    // exactly one target on the stack; otherwise kNoMask comes back at once.
    if (!_surface || !_shortcuts || !_softBlendEnabled || _targetStack.size() != 1) {
        return kNoMask;
    }
    size_t mask = kNoMask;
    // The net count of PushClip minus PopClip so far, the current command included, so a polygon
    // drawn inside any clip is passed over.
    int clipDepth = 0;
    const std::vector<FrameRecord::Command>& commands = frame.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const FrameRecord::Command& c = commands[i];
        clipDepth += c.kind == FrameRecord::Kind::PushClip ? 1 : c.kind == FrameRecord::Kind::PopClip ? -1 : 0;
        // Only translucent quadrilaterals outside every clip qualify; opaque ones (alpha 255),
        // other shapes and other kinds are skipped.
        if (c.kind != FrameRecord::Kind::Polygon || clipDepth != 0 || c.count != 4 || c.color.a == 255) {
            continue;
        }
        // polygonPixels leaves the corners in _vertices as target pixels, which uprightRect then
        // reads.
        polygonPixels(c.transform, frame.points(c), c.count);
        SDL_Rect rect{};
        if (uprightRect(_vertices.data(), c.count, rect) && coversTarget(rect)) {
            // A later qualifying polygon overwrites an earlier one, so the last mask wins: masks
            // at commands 3 and 7 give 7.
            mask = i;
        }
    }
    return mask;
}

// Tested against the bottom target of the stack: an 800x600 target is covered by a rect at (-2, 0)
// of 804x600, but not by one starting at x = 1.
bool Renderer::coversTarget(const SDL_Rect& rect) const {
    const Size& target = _targetStack.front().pixels;
    return rect.x <= 0 && rect.y <= 0 && rect.x + rect.w >= target.width && rect.y + rect.h >= target.height;
}

// The flush lands queued SDL draws on the surface before it is read. Rows are copied one at a time
// because the surface pitch can exceed the width, while _dimmed packs w pixels of 4 bytes per row.
void Renderer::keepDimmed() {
    SDL_RenderFlush(_renderer);
    _dimmed.resize(static_cast<size_t>(_surface->w) * _surface->h);
    for (int y = 0; y < _surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch);
        std::copy_n(row, _surface->w, _dimmed.data() + static_cast<size_t>(y) * _surface->w);
    }
}

// The same flush, then the reverse copy; _dimmed is not resized here, so the surface must keep the
// size keepDimmed saw.
void Renderer::putBackDimmed() {
    SDL_RenderFlush(_renderer);
    for (int y = 0; y < _surface->h; ++y) {
        std::copy_n(_dimmed.data() + static_cast<size_t>(y) * _surface->w, _surface->w,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(_surface->pixels) + y * _surface->pitch));
    }
}

// True when this one command paints every pixel of the target opaquely; it needs shortcuts on and
// an opaque colour (alpha 255).
bool Renderer::paintsTarget(const FrameRecord& frame, const FrameRecord::Command& c) {
    if (!_shortcuts || c.color.a != 255) {
        return false;
    }
    SDL_Rect rect{};
    if (c.kind == FrameRecord::Kind::Polygon) {
        // Filled as an opaque rectangle.
        polygonPixels(c.transform, frame.points(c), c.count);
        return uprightRect(_vertices.data(), c.count, rect) && coversTarget(rect);
    }
    // Textures drawn with ERASE and every kind other than Polygon and Texture never count.
    if (c.kind != FrameRecord::Kind::Texture || c.blend == BlendFunc::ERASE) {
        return false;
    }
    // Copied opaquely: upright, whole texels, every one opaque.
    SDL_Rect region{};
    // The source rect must land on whole texels inside the texture, and every texel of that region
    // must be opaque.
    if (!wholePixels(c.rect, static_cast<float>(c.texture->getPixelsWide()),
                     static_cast<float>(c.texture->getPixelsHigh()), region) ||
        !c.texture->isOpaque(region)) {
        return false;
    }
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(c.size.width, 0), Vec2(c.size.width, c.size.height),
                             Vec2(0, c.size.height)};
    polygonPixels(c.transform, corners, 4);
    // Rounding first lets near-whole corners from the transform, such as 99.9999 and 100, compare
    // equal below.
    for (SDL_Vertex& v : _vertices) {
        v.position = SDL_FPoint{std::round(v.position.x), std::round(v.position.y)};
    }
    const SDL_FPoint* p[4] = {&_vertices[0].position, &_vertices[1].position, &_vertices[2].position,
                              &_vertices[3].position};
    // Bottom edge level, left edge plumb, width growing from corner 0 to 1, and corner 0 lower on
    // screen (larger pixel y) than corner 3, so a rotated or mirrored copy is refused.
    const bool upright = p[0]->y == p[1]->y && p[0]->x == p[3]->x && p[1]->x > p[0]->x && p[0]->y > p[3]->y;
    return upright && uprightRect(_vertices.data(), 4, rect) && coversTarget(rect);
}

} // namespace engine

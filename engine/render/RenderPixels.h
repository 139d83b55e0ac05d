// Pixel helpers the renderer's files share: colours, whole-pixel source rectangles and upright quads.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "base/Geometry.h"

namespace engine::renderpixels {

inline SDL_Color toSDL(const Color4B& c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// The source rectangle as whole pixels inside the texture; false when it is not one.
inline bool wholePixels(const Rect& src, float textureWidth, float textureHeight, SDL_Rect& out) {
    const float x = std::round(src.getMinX()), y = std::round(src.getMinY());
    const float w = std::round(src.size.width), h = std::round(src.size.height);
    if (std::fabs(x - src.getMinX()) > 1e-3f || std::fabs(y - src.getMinY()) > 1e-3f ||
        std::fabs(w - src.size.width) > 1e-3f || std::fabs(h - src.size.height) > 1e-3f || x < 0 || y < 0 || w <= 0 ||
        h <= 0 || x + w > textureWidth || y + h > textureHeight) {
        return false;
    }
    out = SDL_Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    return true;
}

inline bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The corners as an upright rectangle on whole pixels, in any order; false when they are not one.
inline bool uprightRect(const SDL_Vertex* corners, size_t count, SDL_Rect& rect) {
    if (count != 4) {
        return false;
    }
    float minX = corners[0].position.x, maxX = minX, minY = corners[0].position.y, maxY = minY;
    for (size_t i = 0; i < count; ++i) {
        const float x = corners[i].position.x, y = corners[i].position.y;
        if (x != std::round(x) || y != std::round(y)) {
            return false;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    for (size_t i = 0; i < count; ++i) {
        const SDL_FPoint& p = corners[i].position;
        if ((p.x != minX && p.x != maxX) || (p.y != minY && p.y != maxY)) {
            return false;
        }
    }
    // Each corner once: a rectangle, not a degenerate quad.
    const bool distinct =
        corners[0].position.x != corners[2].position.x && corners[0].position.y != corners[2].position.y &&
        corners[1].position.x != corners[3].position.x && corners[1].position.y != corners[3].position.y;
    rect = SDL_Rect{static_cast<int>(minX), static_cast<int>(minY), static_cast<int>(maxX - minX),
                    static_cast<int>(maxY - minY)};
    return distinct;
}

// An upright rectangle whose corners come as an unmirrored node's: bottom left, bottom right, top right, top left
// (SDL's rasteriser covers other orders' pixels differently).
inline bool unmirroredRect(const SDL_Vertex* corners, size_t count, SDL_Rect& rect) {
    if (!uprightRect(corners, count, rect)) {
        return false;
    }
    const float x0 = static_cast<float>(rect.x), x1 = static_cast<float>(rect.x + rect.w);
    const float y0 = static_cast<float>(rect.y), y1 = static_cast<float>(rect.y + rect.h);
    return corners[0].position.x == x0 && corners[0].position.y == y1 && corners[1].position.x == x1 &&
           corners[1].position.y == y1 && corners[2].position.x == x1 && corners[2].position.y == y0;
}

} // namespace engine::renderpixels

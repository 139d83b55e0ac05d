/*
 * Decodes a picture at the side cap its use sets, and shrinks a decoded surface into a square by
 * feeding its rows in order to a BoxScaler that fills the smaller surface.
 */
#include "door/PictureDoor.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "base/Log.h"
#include "render/BoxScaler.h"
#include "render/ImageDecoder.h"

namespace engine::door {

int sideFor(PictureUse use) {
    return use == PictureUse::SMALL ? limits::kSmallPictureSide : limits::kPictureSide;
}

SDL_Surface* decodePicture(const std::string& fullPath, PictureUse use) {
    return ImageDecoder::load(fullPath, sideFor(use));
}

SDL_Surface* fitWithin(SDL_Surface* surface, int keptSide) {
    int w = 0, h = 0;
    BoxScaler::fittedSize(surface ? surface->w : 0, surface ? surface->h : 0, keptSide, w, h);
    // A null surface, or one whose fitted size is its own, comes back untouched and still the
    // caller's.
    if (!surface || (w == surface->w && h == surface->h)) {
        return surface;
    }
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Only an RGBA32 source is scaled; on failure both surfaces are freed, so the one given is
    // gone.
    if (!small || surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        log("picture of %dx%d cannot be made smaller", surface->w, surface->h);
        SDL_FreeSurface(small);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    BoxScaler scaler(surface->w, surface->h, small);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, since a row may be padded past its pixels.
        scaler.addRow(static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
    }
    SDL_FreeSurface(surface);
    return small;
}

} // namespace engine::door

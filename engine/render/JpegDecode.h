// JPEG decoding bounded in memory and in scans.
#pragma once

struct SDL_RWops;
struct SDL_Surface;

namespace engine {

// The picture as RGBA32, or null (logged) for a damaged JPEG, one of more than maxSide a side or more than
// limits::kJpegScans scans, or one whose decode would need more memory than a picture of its size (the
// coefficients of three full components and some working room). No marker is saved. The stream is read from
// where it stands. keptSide > 0: the picture comes fitted into that square, decoded by libjpeg at 1/2, 1/4 or 1/8
// of its side where that still covers it and scaled the rest of the way row by row.
SDL_Surface* decodeJpeg(SDL_RWops* stream, const char* path, int maxSide, int keptSide = 0);

} // namespace engine

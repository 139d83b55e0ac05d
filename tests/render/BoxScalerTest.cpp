// Each pixel of a picture made smaller is the rounded mean of the source box it covers, however large the box.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "render/BoxScaler.h"

namespace {

// By source index: the target index whose box holds it, target i covering [i * in / out, (i + 1) * in / out).
std::vector<int> owners(int in, int out) {
    std::vector<int> owner(in);
    for (int s = 0, i = 0; s < in; ++s) {
        while (int64_t{i + 1} * in / out <= s) {
            ++i;
        }
        owner[s] = i;
    }
    return owner;
}

TEST(BoxScaler, EachPixelIsTheRoundedMeanOfItsBox) {
    // Boxes of 1 and 2 a side (a page as drawn), odd ones, 2^23 pixels (the largest divided four channels at a
    // time), and 2^23 beside one past it (one by a multiply, one divided).
    const int rows[][4] = {
        {1920, 1080, 1280, 720}, {7, 5, 2, 3}, {300, 4, 1, 1}, {2048, 4096, 1, 1}, {4097, 4096, 2, 1}};
    for (const auto& [sourceWidth, sourceHeight, width, height] : rows) {
        SCOPED_TRACE(sourceWidth);
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        engine::BoxScaler scaler(sourceWidth, sourceHeight, target);
        const std::vector<int> column = owners(sourceWidth, width), line = owners(sourceHeight, height);
        std::vector<uint64_t> sums(static_cast<size_t>(width) * height * 4), counts(sums.size() / 4);
        std::vector<uint8_t> source(static_cast<size_t>(sourceWidth) * 4);
        uint32_t seed = 7;
        for (int y = 0; y < sourceHeight; ++y) {
            for (size_t i = 0; i < source.size(); ++i) {
                seed = seed * 1103515245u + 12345u;
                // Mostly the extremes, where a mean rounded one off shows.
                source[i] = static_cast<uint8_t>(seed >> 29 < 3 ? 255 : (seed >> 29 == 3 ? 0 : seed >> 16));
                const size_t pixel = static_cast<size_t>(line[y]) * width + column[i / 4];
                sums[pixel * 4 + i % 4] += source[i];
                counts[pixel] += i % 4 == 0;
            }
            scaler.addRow(source.data());
        }
        int wrong = 0;
        for (size_t i = 0; i < sums.size(); ++i) {
            const size_t pixel = i / 4;
            const auto* row = static_cast<const uint8_t*>(target->pixels) + pixel / width * target->pitch;
            wrong += row[pixel % width * 4 + i % 4] != (sums[i] + counts[pixel] / 2) / counts[pixel];
        }
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(target);
    }
}

} // namespace

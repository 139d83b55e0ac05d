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
    for (int i = 0; i < out; ++i) {
        for (int64_t s = int64_t{i} * in / out; s < int64_t{i + 1} * in / out; ++s) {
            owner[s] = i;
        }
    }
    return owner;
}

TEST(BoxScaler, EachPixelIsTheRoundedMeanOfItsBox) {
    const struct {
        int sourceWidth, sourceHeight, width, height;
    } rows[] = {
        {1920, 1080, 1280, 720}, // boxes of 1 and 2 a side, as a page is drawn
        {7, 5, 2, 3},
        {300, 4, 1, 1},
        {2048, 4096, 1, 1}, // 2^23 pixels, the largest box divided four channels at a time
        {4097, 4096, 2, 1}, // boxes of 2^23 and past it: one by a multiply, one divided
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sourceWidth);
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, row.width, row.height, 32, SDL_PIXELFORMAT_RGBA32);
        engine::BoxScaler scaler(row.sourceWidth, row.sourceHeight, target);
        // Sums by target pixel and channel, and the boxes' sizes.
        std::vector<uint64_t> sums(static_cast<size_t>(row.width) * row.height * 4);
        std::vector<uint64_t> counts(static_cast<size_t>(row.width) * row.height);
        std::vector<uint8_t> source(static_cast<size_t>(row.sourceWidth) * 4);
        const std::vector<int> column = owners(row.sourceWidth, row.width), line = owners(row.sourceHeight, row.height);
        uint32_t seed = 7;
        for (int y = 0; y < row.sourceHeight; ++y) {
            for (uint8_t& value : source) {
                seed = seed * 1103515245u + 12345u;
                // Mostly the extremes, where a mean rounded one off shows.
                value = static_cast<uint8_t>(seed >> 29 < 3 ? 255 : (seed >> 29 == 3 ? 0 : seed >> 16));
            }
            for (int x = 0; x < row.sourceWidth; ++x) {
                const size_t pixel = static_cast<size_t>(line[y]) * row.width + column[x];
                ++counts[pixel];
                for (int c = 0; c < 4; ++c) {
                    sums[pixel * 4 + c] += source[static_cast<size_t>(x) * 4 + c];
                }
            }
            scaler.addRow(source.data());
        }
        int wrong = 0;
        for (int y = 0; y < row.height; ++y) {
            const auto* out = static_cast<const uint8_t*>(target->pixels) + static_cast<size_t>(y) * target->pitch;
            for (int i = 0; i < row.width * 4; ++i) {
                const size_t at = static_cast<size_t>(y) * row.width * 4 + i;
                const uint64_t count = counts[at / 4];
                wrong += out[i] != (sums[at] + count / 2) / count;
            }
        }
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(target);
    }
}

} // namespace

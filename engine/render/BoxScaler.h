// A picture made smaller as its rows arrive: each pixel of the smaller one is the mean of the box of source pixels
// it covers, so the whole source never needs to be held.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

class BoxScaler {
public:
    // The size a picture of width x height has once fitted into a keptSide square, its aspect kept; the size
    // itself when it already fits or keptSide is 0.
    static void fittedSize(int width, int height, int keptSide, int& fittedWidth, int& fittedHeight);

    // Rows of sourceWidth RGBA32 pixels in, the means out into target (RGBA32, at most as wide and high).
    BoxScaler(int sourceWidth, int sourceHeight, SDL_Surface* target);
    // The next source row, top first; rows past the source height are ignored.
    void addRow(const uint8_t* row);

private:
    // The means of the summed rows into the next target row.
    void writeTargetRow();

    int _sourceHeight;
    SDL_Surface* _target;
    std::vector<uint32_t> _columnWidth; // by target column: the source columns it covers
    uint32_t _narrowest = 1;            // the least of them
    std::vector<uint32_t> _columnSums;  // by source channel: its sum over the rows of the target row being made
    int _sourceRow = 0;
    int _targetRow = 0;
    int _rowsSummed = 0;
};

} // namespace engine

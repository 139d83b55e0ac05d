#include "render/BoxScaler.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
// The first source index of target index i, of target count out over source count in.
int firstOf(int i, int in, int out) {
    return static_cast<int>(int64_t{i} * in / out);
}
} // namespace

void BoxScaler::fittedSize(int width, int height, int keptSide, int& fittedWidth, int& fittedHeight) {
    fittedWidth = width;
    fittedHeight = height;
    if (keptSide <= 0 || (width <= keptSide && height <= keptSide)) {
        return;
    }
    const int longer = std::max(width, height);
    fittedWidth = std::max(1, static_cast<int>(int64_t{width} * keptSide / longer));
    fittedHeight = std::max(1, static_cast<int>(int64_t{height} * keptSide / longer));
}

BoxScaler::BoxScaler(int sourceWidth, int sourceHeight, SDL_Surface* target)
    : _sourceHeight(sourceHeight), _target(target), _columnOf(sourceWidth), _columnWidth(target->w),
      _sums(static_cast<size_t>(target->w) * 4) {
    for (int x = 0; x < target->w; ++x) {
        const int end = x + 1 == target->w ? sourceWidth : firstOf(x + 1, sourceWidth, target->w);
        for (int sx = firstOf(x, sourceWidth, target->w); sx < end; ++sx) {
            _columnOf[sx] = x;
        }
        _columnWidth[x] = static_cast<uint32_t>(end - firstOf(x, sourceWidth, target->w));
    }
}

void BoxScaler::addRow(const uint8_t* row) {
    if (_sourceRow >= _sourceHeight || _targetRow >= _target->h) {
        return;
    }
    const int width = static_cast<int>(_columnOf.size());
    for (int sx = 0; sx < width; ++sx, row += 4) {
        uint64_t* sum = &_sums[static_cast<size_t>(_columnOf[sx]) * 4];
        sum[0] += row[0];
        sum[1] += row[1];
        sum[2] += row[2];
        sum[3] += row[3];
    }
    ++_sourceRow;
    ++_rowsSummed;
    const int end = _targetRow + 1 == _target->h ? _sourceHeight : firstOf(_targetRow + 1, _sourceHeight, _target->h);
    if (_sourceRow < end) {
        return;
    }
    auto* out = static_cast<uint8_t*>(_target->pixels) + static_cast<size_t>(_targetRow) * _target->pitch;
    for (int x = 0; x < _target->w; ++x) {
        const uint64_t count = uint64_t{_columnWidth[x]} * static_cast<uint64_t>(_rowsSummed);
        for (int c = 0; c < 4; ++c) {
            out[x * 4 + c] = static_cast<uint8_t>((_sums[x * 4 + c] + count / 2) / count);
        }
    }
    std::fill(_sums.begin(), _sums.end(), 0);
    _rowsSummed = 0;
    ++_targetRow;
}

} // namespace engine

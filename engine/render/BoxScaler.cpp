#include "render/BoxScaler.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
// The first source index of target index i, of target count out over source count in.
int firstOf(int i, int in, int out) {
    return static_cast<int>(int64_t{i} * in / out);
}

// Divides by count with a multiply and a shift, exactly for any dividend below 256 * count (a sum of count bytes
// and half of count): multiplier = 2^shift / count + 1 errs by less than 1 / count when 256 * count^2 <= 2^shift.
// Four divisions a pixel were most of the time a page took to scale.
struct Divider {
    uint64_t multiplier = 0;
    int shift = 0;

    // A count above kLargest would overflow the product; it is divided.
    static constexpr uint64_t kLargest = uint64_t{1} << 23;

    explicit Divider(uint64_t count) {
        int bits = 0;
        while ((uint64_t{1} << bits) < count) {
            ++bits;
        }
        shift = 8 + 2 * bits;
        multiplier = count > kLargest ? 0 : (uint64_t{1} << shift) / count + 1;
    }
    uint64_t divide(uint64_t dividend, uint64_t count) const {
        return multiplier ? dividend * multiplier >> shift : dividend / count;
    }
};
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
    : _sourceHeight(sourceHeight), _target(target), _columnWidth(target->w),
      _columnSums(static_cast<size_t>(sourceWidth) * 4) {
    for (int x = 0; x < target->w; ++x) {
        const int end = x + 1 == target->w ? sourceWidth : firstOf(x + 1, sourceWidth, target->w);
        _columnWidth[x] = static_cast<uint32_t>(end - firstOf(x, sourceWidth, target->w));
    }
    // A column covers the narrowest width of source columns or one more.
    _narrowest = target->w > 0 ? *std::min_element(_columnWidth.begin(), _columnWidth.end()) : 1;
}

void BoxScaler::writeTargetRow() {
    auto* out = static_cast<uint8_t*>(_target->pixels) + static_cast<size_t>(_targetRow) * _target->pitch;
    const uint32_t* column = _columnSums.data();
    const uint64_t rows = static_cast<uint64_t>(_rowsSummed);
    const Divider dividers[2] = {Divider(_narrowest * rows), Divider((_narrowest + 1) * rows)};
    int x = 0;
#if defined(__SSE2__)
    // Four channels at a time while the sums and the multipliers fit 32 bits.
    const auto fits = [](const Divider& divider) { return divider.multiplier > 0 && divider.multiplier <= UINT32_MAX; };
    if (fits(dividers[0]) && fits(dividers[1])) {
        for (; x < _target->w; ++x) {
            const uint32_t width = _columnWidth[x];
            __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column));
            column += 4;
            for (uint32_t n = width; n > 1; --n, column += 4) {
                sum = _mm_add_epi32(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(column)));
            }
            const Divider& divider = dividers[width != _narrowest];
            const __m128i dividend = _mm_add_epi32(sum, _mm_set1_epi32(static_cast<int>(width * rows / 2)));
            const __m128i multiplier = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(divider.multiplier)));
            const __m128i shift = _mm_cvtsi32_si128(divider.shift);
            const __m128i even = _mm_srl_epi64(_mm_mul_epu32(dividend, multiplier), shift);
            const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(dividend, 32), multiplier), shift);
            __m128i means = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
            means = _mm_packs_epi32(means, means);
            means = _mm_packus_epi16(means, means);
            const int packed = _mm_cvtsi128_si32(means);
            std::memcpy(out + x * 4, &packed, 4);
        }
    }
#endif
    for (; x < _target->w; ++x) {
        uint64_t sum[4] = {};
        for (uint32_t n = _columnWidth[x]; n > 0; --n, column += 4) {
            sum[0] += column[0];
            sum[1] += column[1];
            sum[2] += column[2];
            sum[3] += column[3];
        }
        const uint64_t count = uint64_t{_columnWidth[x]} * rows;
        const Divider& divider = dividers[_columnWidth[x] != _narrowest];
        for (int c = 0; c < 4; ++c) {
            out[x * 4 + c] = static_cast<uint8_t>(divider.divide(sum[c] + count / 2, count));
        }
    }
}

void BoxScaler::addRow(const uint8_t* row) {
    if (_sourceRow >= _sourceHeight || _targetRow >= _target->h) {
        return;
    }
    // The rows of a target row are summed channel by channel first.
    uint32_t* sums = _columnSums.data();
    const size_t channels = _columnSums.size();
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, widened to four sums of four.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= channels; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        const __m128i words[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                                  _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
        auto* out = reinterpret_cast<__m128i*>(sums + i);
        for (int k = 0; k < 4; ++k) {
            _mm_storeu_si128(out + k, _mm_add_epi32(_mm_loadu_si128(out + k), words[k]));
        }
    }
#endif
    for (; i < channels; ++i) {
        sums[i] += row[i];
    }
    ++_sourceRow;
    ++_rowsSummed;
    const int end = _targetRow + 1 == _target->h ? _sourceHeight : firstOf(_targetRow + 1, _sourceHeight, _target->h);
    if (_sourceRow < end) {
        return;
    }
    writeTargetRow();
    std::fill(_columnSums.begin(), _columnSums.end(), 0);
    _rowsSummed = 0;
    ++_targetRow;
}

} // namespace engine

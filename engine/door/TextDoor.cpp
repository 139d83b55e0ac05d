#include "door/TextDoor.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/InputLimits.h"

namespace engine::door {

namespace {

bool startsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Bytes of the first count characters of text.
size_t bytesOf(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (startsCharacter(text[i]) && seen++ == count) {
            return i;
        }
    }
    return text.size();
}

// The code point that starts at text[i], with i moved past it; a malformed sequence reads as U+FFFD, one byte.
uint32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return lead < 0x80 ? lead : 0xFFFD;
    }
    uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return point;
}

struct Glyph {
    int advance = 0; // where the next glyph starts
    int right = 0;   // how far it reaches (past its advance when it leans out)
    int left = 0;    // how far it reaches left of its start (0 or less)
};

Glyph measure(TTF_Font* font, uint32_t point) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, point, &minX, &maxX, &minY, &maxY, &advance) != 0) {
        return {};
    }
    return {advance, std::max(advance, maxX), std::min(0, minX)};
}

// Fills a block line by line, each glyph measured once as the pen passes it.
class LineBreaker {
public:
    LineBreaker(TTF_Font* font, int width, bool wrap, size_t maxLines)
        : _font(font), _width(width), _wrap(wrap), _maxLines(maxLines) {}

    // Lays out text[begin, end), which holds no line break; false once the block is full.
    bool paragraph(std::string_view text, size_t begin, size_t end);

    TextBlock block;

private:
    // The line text[begin, end) of width pixels; false (and cut) when the block has no room for it.
    bool emit(std::string_view text, size_t begin, size_t end, int width);
    void startLine(size_t at, const Glyph& glyph) {
        _lineStart = _wordStart = at;
        _pen = _right = _wordPen = 0;
        _lead = _wordLead = -glyph.left;
    }

    TTF_Font* _font;
    int _width;
    bool _wrap;
    size_t _maxLines;
    // The line being filled: where it starts, its pen, its right edge, how far its first glyph reaches left.
    size_t _lineStart = 0;
    int _pen = 0, _right = 0, _lead = 0;
    // Its last run of spaces (npos: none yet) with the right edge before it, and the word after it.
    size_t _spaceStart = std::string_view::npos;
    int _rightBeforeSpace = 0;
    size_t _wordStart = 0;
    int _wordPen = 0, _wordLead = 0;
};

bool LineBreaker::paragraph(std::string_view text, size_t begin, size_t end) {
    startLine(begin, {});
    _spaceStart = std::string_view::npos;
    bool inSpace = false;
    for (size_t i = begin; i < end;) {
        const size_t at = i;
        const uint32_t point = nextCodePoint(text.substr(0, end), i);
        const Glyph glyph = measure(_font, point);
        if (point == ' ') {
            if (!inSpace) {
                _spaceStart = at;
                _rightBeforeSpace = _right;
                inSpace = true;
            }
            _pen += glyph.advance;
            continue;
        }
        if (at == _lineStart) {
            _lead = -glyph.left;
        }
        if (inSpace || at == _lineStart) {
            inSpace = false;
            _wordStart = at;
            _wordPen = _pen;
            _wordLead = -glyph.left;
        }
        if (at > _lineStart && std::max(_right, _pen + glyph.right) + _lead > _width) {
            if (!_wrap) {
                block.cut = true;
                return emit(text, _lineStart, at, _right + _lead);
            }
            if (_spaceStart != std::string_view::npos && _spaceStart > _lineStart && _wordStart > _spaceStart) {
                // Broken at the last space: the word so far goes on to the next line, measured as it was.
                if (!emit(text, _lineStart, _spaceStart, _rightBeforeSpace + _lead)) {
                    return false;
                }
                _lineStart = _wordStart;
                _pen -= _wordPen;
                _right = std::max(0, _right - _wordPen);
                _lead = _wordLead;
                _wordPen = 0;
                _spaceStart = std::string_view::npos;
            }
            if (at > _lineStart && std::max(_right, _pen + glyph.right) + _lead > _width) {
                // A word wider than the line is broken where it reaches the edge.
                if (!emit(text, _lineStart, at, _right + _lead)) {
                    return false;
                }
                startLine(at, glyph);
            }
        }
        _right = std::max(_right, _pen + glyph.right);
        _pen += glyph.advance;
    }
    return emit(text, _lineStart, end, std::max(_right, _pen) + _lead);
}

bool LineBreaker::emit(std::string_view text, size_t begin, size_t end, int width) {
    // No wider than the line may be: a glyph wider than the box, or spaces past its edge, are cut.
    const int lineWidth = std::min(width, _width);
    const int widest = std::max(block.width, lineWidth);
    const int64_t area = static_cast<int64_t>(widest) * block.lineSkip * static_cast<int64_t>(block.lines.size() + 1);
    if (block.lines.size() >= _maxLines || area > limits::kTextSurfacePixels) {
        block.cut = true;
        return false;
    }
    block.lines.emplace_back(text.substr(begin, end - begin));
    block.widths.push_back(lineWidth);
    block.width = widest;
    return true;
}

} // namespace

std::string firstCharacters(const std::string& text, size_t count, bool& cut) {
    const size_t bytes = bytesOf(text, count);
    cut = cut || bytes < text.size();
    return text.substr(0, bytes);
}

TextBlock layOutText(TTF_Font* font, const std::string& text, int wrapWidth, int boxHeight) {
    if (!font || text.empty()) {
        return {};
    }
    const std::string_view shown(text.data(), bytesOf(text, limits::kTextCharacters));
    const int side = limits::kTextSurfaceSide;
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    const bool wrap = wrapWidth > 0;
    const int shownHeight = boxHeight > 0 ? std::min(boxHeight, side) : side;
    // A line partly inside the box is shown; none past the surface's side.
    const size_t maxLines = std::min((shownHeight + lineSkip - 1) / lineSkip, side / lineSkip);
    LineBreaker breaker(font, wrap ? std::min(wrapWidth, side) : side, wrap, maxLines);
    breaker.block.lineSkip = lineSkip;
    breaker.block.cut = shown.size() < text.size();
    for (size_t start = 0; start <= shown.size();) {
        const size_t end = std::min(shown.find('\n', start), shown.size());
        if (!breaker.paragraph(shown, start, end)) {
            break;
        }
        start = end + 1;
    }
    TextBlock block = std::move(breaker.block);
    block.height = lineSkip * static_cast<int>(block.lines.size());
    return block;
}

SDL_Surface* renderText(TTF_Font* font, const TextBlock& block, SDL_Color color, int align) {
    if (!font || block.width <= 0 || block.height <= 0) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return nullptr;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, 0));
    for (size_t i = 0; i < block.lines.size(); ++i) {
        if (block.widths[i] <= 0) {
            continue;
        }
        // Each line alone, no wider than it measured (to a pixel or two of kerning), copied into its place.
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, block.lines[i].c_str(), color);
        if (!line) {
            continue;
        }
        const int slack = block.width - block.widths[i];
        const int x = align == TTF_WRAPPED_ALIGN_CENTER ? slack / 2 : align == TTF_WRAPPED_ALIGN_RIGHT ? slack : 0;
        SDL_Rect place{x, static_cast<int>(i) * block.lineSkip, line->w, line->h};
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(line, nullptr, surface, &place);
        SDL_FreeSurface(line);
    }
    return surface;
}

} // namespace engine::door

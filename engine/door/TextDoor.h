// The door's text rows: a label's text laid out and cut to what its box can show, measured before any surface is
// made, each character once, and the one place text is rendered, into a surface of the measured size.
#pragma once

#include <string>
#include <vector>

struct SDL_Color;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine::door {

struct TextBlock {
    std::vector<std::string> lines; // what is shown, a line each
    std::vector<int> widths;        // pixels of each line
    int width = 0;                  // pixels of the widest line
    int height = 0;                 // pixels of all the lines
    int lineSkip = 0;               // pixels from one line to the next
    bool cut = false;               // some of the text is not shown
};

// Lays text out in font: wrapped at wrapWidth pixels (0: at line breaks only, each line cut at the surface side),
// at most the lines that boxHeight pixels show (0: the surface side), and never more characters, side or area
// than the text limits allow. Each character shown is measured once; none past the last shown line is.
TextBlock layOutText(TTF_Font* font, const std::string& text, int wrapWidth, int boxHeight);

// The block rendered line by line, each aligned (a TTF_WRAPPED_ALIGN_* value) in a surface of the block's width and
// height; null for a block with nothing to show. The caller owns the surface.
SDL_Surface* renderText(TTF_Font* font, const TextBlock& block, SDL_Color color, int align);

// The text cut to at most count UTF-8 characters, found without reading past them.
std::string firstCharacters(const std::string& text, size_t count, bool& cut);

} // namespace engine::door

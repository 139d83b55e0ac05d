// The door's fonts: text is drawn only in the program's own fonts (the default font and the system fonts it is
// chosen from). Any other name, a font of the interface pack or of a package or any path, is drawn in the default
// font, so no outside font file is ever opened. Open faces are held by small caches that close what they drop: the
// main thread's (fontFace) and one a worker owns, since a face serves only the thread that uses it.
#pragma once

#include <SDL_ttf.h>

#include <list>
#include <string>

namespace engine::door {

// Makes the font at fullPath the default one, one of the program's own; "" goes back to the first system font found.
// Main thread only, as are the three below.
void setDefaultFont(const std::string& fullPath);
// The default font's path; "" when the program has none.
const std::string& defaultFont();

// The path of a program font that name spells (an absolute path, however written), else "".
std::string programFont(const std::string& name);
// The font a text naming name is drawn in: the default font for "" or for a name that is not one of the program's
// fonts, with one log line for such a name.
std::string fontFor(const std::string& name);

// Faces of program fonts, used by one thread at a time. At most limits::kFontFaces are open: the least recently used
// is resized or closed for a new one, so a face is valid until the next call. Closes its faces when it goes.
class FontFaces {
public:
    FontFaces() = default;
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;
    ~FontFaces();

    // A face of the program font at pixelSize; null (logged once a font) when it cannot be opened.
    TTF_Font* face(const std::string& fontPath, int pixelSize);
    int count() const { return static_cast<int>(_open.size()); }

private:
    struct Face {
        std::string path;
        int size;
        TTF_Font* font;
    };
    std::list<Face> _open; // most recently used first
};

// A face from the main thread's cache.
TTF_Font* fontFace(const std::string& fontPath, int pixelSize);
// Faces open now in the main thread's cache.
int openFontFaces();

} // namespace engine::door

// Text drawn with SDL_ttf at the view's pixel density, laid out and rendered by the text door: cut to what its box
// shows, at most the text limits' characters, side and area, and sizes past the font limit drawn at it. Only the
// program's own fonts are used (door/FontDoor.h). A short text is laid out when it changes and rendered when drawn;
// a long one is laid out and rendered on the text worker (scene/TextWorker.h), the label showing what it had till
// the result comes in a later frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "door/TextDoor.h"
#include "scene/Node.h"

namespace engine {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// The font every text falls back to when its own is empty, not one of the program's, or cannot be opened.
void setDefaultFont(const std::string& fontFile);
const std::string& getDefaultFont();

class Label : public Node {
public:
    // Null when the font is not one of the program's or cannot be opened. Content width = the width of the text.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // Any other font than the program's falls back to the default font.
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return _fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // Fixed box with wrapping and alignment; Size::ZERO = size follows the text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _dimensions; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    // One character shown per character of the text (password fields).
    void setMaskCharacter(const std::string& mask);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Size of the text alone (without the box).
    Size getTextSize();
    // What is drawn, a line each: the text cut to what the box shows and to the text limits.
    const std::string& getShownString();
    // True while the text is on the worker; sizes and the shown string are then still those it had.
    bool isPending() const { return _job != nullptr; }
    // Labels waiting for the worker, program-wide.
    static size_t getPendingCount();
    // Runs when the worker's result has set the label's sizes (an owner whose size follows the text's).
    void setOnLaidOut(std::function<void()> callback) { _onLaidOut = std::move(callback); }

protected:
    Label();
    bool initLabel(const std::string& text, const std::string& fontFile, float fontSize, bool strictFont);
    // The face of the label's font at its size in pixels for the view's scale; the default font's when its own
    // cannot be opened.
    TTF_Font* face(float scale);
    // The text cut to the text limits, masked when a mask is set.
    std::string shownText() const;
    // Lays the text out for its box and sets the content size; the texture is made again at the next draw. A long
    // text goes to the worker instead.
    void layOut();
    void render();
    // Takes a laid-out block: the shown string, the text size and the content size.
    void takeBlock(door::TextBlock block, float fontHeight, bool empty);
    void takeSurface(SDL_Surface* surface);
    // Sends the text to the worker, dropping the result of any job sent before.
    void sendAside(const std::string& shown);
    void endAside();

    std::string _text;
    std::string _fontFile;
    std::string _resolvedFont;
    float _fontSize = 24.f;
    Color4B _textColor = Color4B::WHITE;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    std::string _mask;
    std::string _shown;
    door::TextBlock _block;
    Texture2D* _texture = nullptr;
    Size _textSize;
    float _renderedScale = 0.f;
    bool _dirty = true;
    bool _textureDirty = true;
    // The text is long: laid out and rendered on the worker.
    bool _aside = false;
    // While a job is on the worker: what its result finds the label by.
    std::shared_ptr<char> _job;
    std::function<void()> _onLaidOut;
};

} // namespace engine

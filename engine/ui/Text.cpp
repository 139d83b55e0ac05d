/*
 * A text widget around a retained Label that lays out and draws the text. The widget keeps its own
 * copies of the string, font, size, colour and alignments, for its getters and for cloning. While
 * size adaptation is on, updateContentSize takes the label's laid-out size. Otherwise
 * onSizeChanged hands the widget's size to the label as its dimensions, and the text wraps inside
 * them. The label's laid-out callback runs updateContentSize again when a layout finishes later.
 */
#include "ui/Text.h"

namespace engine::ui {

namespace {
constexpr float kDefaultFontSize = 24.f;
}

Text* Text::create(const std::string& text, const std::string& font, float size) {
    auto* widget = new (std::nothrow) Text();
    if (widget && widget->init() && widget->initText(text, font, size)) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

// The laid-out callback captures this, so it is cleared before the label is released.
Text::~Text() {
    if (_label) {
        _label->setOnLaidOut(nullptr);
        _label->release();
    }
}

bool Text::initText(const std::string& text, const std::string& font, float size) {
    _text = text;
    _fontName = font;
    // For example, 0 or -3 becomes 24.
    _fontSize = size > 0 ? size : kDefaultFontSize;
    _label = Label::create(_text, _fontName, _fontSize);
    if (!_label) {
        return false;
    }
    _label->retain();
    // A long text's size comes from the worker.
    _label->setOnLaidOut([this] { updateContentSize(); });
    _label->setTextColor(_textColor);
    updateContentSize();
    return true;
}

void Text::setString(const std::string& text) {
    _text = text;
    _label->setString(text);
    updateContentSize();
}

// Sizes of 0 or less are ignored and the previous size is kept.
void Text::setFontSize(float size) {
    if (size <= 0) {
        return;
    }
    _fontSize = size;
    _label->setFontSize(size);
    updateContentSize();
}

void Text::setFontName(const std::string& font) {
    _fontName = font;
    _label->setFontName(font);
    updateContentSize();
}

void Text::setTextColor(const Color4B& color) {
    _textColor = color;
    _label->setTextColor(color);
}

// Only a size with neither side positive returns to following the text; (200, 0) is set as given.
// Widget::setContentSize turns adaptation off, and onSizeChanged passes the size to the label.
void Text::setTextAreaSize(const Size& size) {
    if (size.width <= 0 && size.height <= 0) {
        ignoreContentAdaptWithSize(true);
        return;
    }
    setContentSize(size);
}

Size Text::getTextAreaSize() const {
    return _label->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _hAlignment = alignment;
    _label->setHorizontalAlignment(alignment);
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _vAlignment = alignment;
    _label->setVerticalAlignment(alignment);
}

// The dimensions are cleared first so that the base call reads the label's unwrapped size.
void Text::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore) {
        _label->setDimensions(Size::ZERO);
    }
    Widget::ignoreContentAdaptWithSize(ignore);
}

// Always true: the label always gives a size, even for an empty string.
bool Text::getContentAdaptSize(Size& size) const {
    size = _label->getContentSize();
    return true;
}

// With adaptation off and a 300x100 widget, the label gets 300x100; with it on, the label gets
// ZERO. The label is called only when the value differs.
void Text::onSizeChanged() {
    const Size wanted = isIgnoreContentAdaptWithSize() ? Size::ZERO : getContentSize();
    if (_label->getDimensions() != wanted) {
        _label->setDimensions(wanted);
    }
}

// The label is not a child, so the widget's displayed colour and opacity are pushed into it on
// each draw.
void Text::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    _label->updateDisplayedColor(getDisplayedColor());
    _label->updateDisplayedOpacity(getDisplayedOpacity());
    _label->draw(renderer, transform, flags);
}

Widget* Text::createCloneInstance() const {
    return Text::create();
}

// The string is set last, so its layout and size use the copied font and size.
void Text::copySpecialProperties(const Widget* model) {
    if (auto* text = dynamic_cast<const Text*>(model)) {
        setFontName(text->_fontName);
        setFontSize(text->_fontSize);
        setTextColor(text->_textColor);
        setTextHorizontalAlignment(text->_hAlignment);
        setTextVerticalAlignment(text->_vAlignment);
        setString(text->_text);
    }
}

} // namespace engine::ui

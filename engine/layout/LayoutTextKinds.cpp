// LayoutNodeReader's text kinds: texts and text fields with their fonts and alignment.

#include <rapidjson/document.h>

#include "layout/LayoutNodeReader.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace engine {

namespace {
// Matches the three words exactly and case-sensitively; on any other word out is left untouched,
// and false lets the caller report it.
bool parseHAlign(const std::string& text, TextHAlignment& out) {
    if (text == "left") {
        out = TextHAlignment::LEFT;
    } else if (text == "center") {
        out = TextHAlignment::CENTER;
    } else if (text == "right") {
        out = TextHAlignment::RIGHT;
    } else {
        return false;
    }
    return true;
}

// Same scheme as parseHAlign, with top, center and bottom; "center" is valid for both.
bool parseVAlign(const std::string& text, TextVAlignment& out) {
    if (text == "top") {
        out = TextVAlignment::TOP;
    } else if (text == "center") {
        out = TextVAlignment::CENTER;
    } else if (text == "bottom") {
        out = TextVAlignment::BOTTOM;
    } else {
        return false;
    }
    return true;
}
} // namespace

// Every key is optional: an absent one keeps its default (fontSize 24, empty text and font), and
// one of the wrong type is reported through problem by its reader while the label is still
// returned; only a failed create gives nullptr.
Node* LayoutNodeReader::createText(const rapidjson::Value& object, const std::string& path) {
    std::string text, font;
    float fontSize = 24;
    readString(object, "text", text, path);
    readString(object, "font", font, path);
    readNumber(object, "fontSize", fontSize, path);
    // The text is set once its box is: it is laid out once, for the box.
    ui::Text* label = ui::Text::create("", font, fontSize);
    if (!label) {
        return nullptr;
    }
    Color4B color;
    if (readColor(object, "textColor", color, path)) {
        label->setTextColor(color);
    }
    std::string align;
    // align is reused for vAlign below, which works because readString changes it only when it
    // returns true.
    if (readString(object, "hAlign", align, path)) {
        TextHAlignment h;
        if (parseHAlign(align, h)) {
            label->setTextHorizontalAlignment(h);
        } else {
            // An unknown word is reported, and the label keeps its default alignment.
            problem(path, "\"hAlign\" must be left, center or right");
        }
    }
    if (readString(object, "vAlign", align, path)) {
        TextVAlignment v;
        if (parseVAlign(align, v)) {
            label->setTextVerticalAlignment(v);
        } else {
            problem(path, "\"vAlign\" must be top, center or bottom");
        }
    }
    Size area;
    if (readPair(object, "area", area.width, area.height, path)) {
        label->setTextAreaSize(area);
    }
    label->setString(text);
    return label;
}

// Same pattern as createText, but the placeholder is set at creation and the font size is
// truncated to int, so 13.7 becomes 13.
Node* LayoutNodeReader::createTextField(const rapidjson::Value& object, const std::string& path) {
    std::string placeholder, font;
    float fontSize = 24;
    readString(object, "placeholder", placeholder, path);
    readString(object, "font", font, path);
    readNumber(object, "fontSize", fontSize, path);
    ui::TextField* field = ui::TextField::create(placeholder, font, static_cast<int>(fontSize));
    if (!field) {
        return nullptr;
    }
    Color4B color;
    if (readColor(object, "textColor", color, path)) {
        field->setTextColor(color);
    }
    if (readColor(object, "placeholderColor", color, path)) {
        field->setPlaceHolderColor(color);
    }
    int maxLength = 0;
    // Only a positive integer turns the limit on; 0 or a negative value is ignored without a
    // report, and 5.5 fails readInt and is reported.
    if (readInt(object, "maxLength", maxLength, path) && maxLength > 0) {
        field->setMaxLength(maxLength);
        field->setMaxLengthEnabled(true);
    }
    bool password = false;
    // Applied only when the key is present, so an explicit false turns password mode off and an
    // absent key leaves the field's default.
    if (readBool(object, "password", password, path)) {
        field->setPasswordEnabled(password);
    }
    std::string text;
    if (readString(object, "passwordChar", text, path)) {
        field->setPasswordStyleText(text.c_str());
    }
    // text may still hold passwordChar here, but readString returns true only after assigning
    // "text", so that old value never reaches setString.
    if (readString(object, "text", text, path)) {
        field->setString(text);
    }
    Size area;
    if (readPair(object, "area", area.width, area.height, path)) {
        field->setTextAreaSize(area);
    }
    return field;
}

} // namespace engine

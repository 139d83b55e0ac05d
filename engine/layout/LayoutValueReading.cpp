// LayoutNodeReader's getters of typed values: strings, numbers, pairs, colours and cap insets.

#include <rapidjson/document.h>

#include <algorithm>

#include "base/Director.h"
#include "layout/LayoutNodeReader.h"

namespace engine {

namespace {

// Gives 0 to 15 for a hex digit in either case, and -1 for any other character so parseColor can
// reject the string.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool parseColor(const std::string& text, Color4B& out) {
    // Only the 7- and 9-character forms with a leading '#' pass; "#fff" or a missing '#' fails
    // before any digit is read.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    // Alpha defaults to 255, so the 7-character form is opaque.
    GLubyte parts[4] = {0, 0, 0, 255};
    // i steps by 2 and reads the two characters after it: for "#ff8000", i = 0, 2, 4 fill parts 0
    // to 2 with 255, 128, 0, and i = 6 stops since 7 < 7 fails; a 9-character text also reaches i
    // = 6, which fills alpha.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        parts[i / 2] = static_cast<GLubyte>(hi * 16 + lo);
    }
    // out is written only after every pair has parsed, so a failure leaves it unchanged.
    out = Color4B(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

} // namespace

// An absent key returns false without a report, while a present key of another type is reported;
// in both cases out is untouched, and the explicit length keeps any NUL bytes.
bool LayoutNodeReader::readString(const rapidjson::Value& object, const char* key, std::string& out,
                                  const std::string& path) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return false;
    }
    if (!it->value.IsString()) {
        problem(path, std::string("\"") + key + "\" must be a string");
        return false;
    }
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool LayoutNodeReader::readNumber(const rapidjson::Value& object, const char* key, float& out,
                                  const std::string& path) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return false;
    }
    if (!it->value.IsNumber()) {
        problem(path, std::string("\"") + key + "\" must be a number");
        return false;
    }
    out = static_cast<float>(it->value.GetDouble());
    return true;
}

bool LayoutNodeReader::readInt(const rapidjson::Value& object, const char* key, int& out, const std::string& path) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return false;
    }
    // A number with a fraction or outside int range fails IsInt and is reported rather than
    // truncated.
    if (!it->value.IsInt()) {
        problem(path, std::string("\"") + key + "\" must be an integer");
        return false;
    }
    out = it->value.GetInt();
    return true;
}

bool LayoutNodeReader::readBool(const rapidjson::Value& object, const char* key, bool& out, const std::string& path) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return false;
    }
    if (!it->value.IsBool()) {
        problem(path, std::string("\"") + key + "\" must be true or false");
        return false;
    }
    out = it->value.GetBool();
    return true;
}

bool LayoutNodeReader::readPair(const rapidjson::Value& object, const char* key, float& a, float& b,
                                const std::string& path) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return false;
    }
    const rapidjson::Value& value = it->value;
    // Both entries are checked before either output is written, so on failure a and b keep their
    // values.
    if (!value.IsArray() || value.Size() != 2 || !value[0].IsNumber() || !value[1].IsNumber()) {
        problem(path, std::string("\"") + key + "\" must be [number, number]");
        return false;
    }
    a = static_cast<float>(value[0].GetDouble());
    b = static_cast<float>(value[1].GetDouble());
    return true;
}

bool LayoutNodeReader::readColor(const rapidjson::Value& object, const char* key, Color4B& out,
                                 const std::string& path) {
    std::string text;
    if (!readString(object, key, text, path)) {
        return false;
    }
    if (!parseColor(text, out)) {
        problem(path, std::string("\"") + key + "\" must be \"#rrggbb\" or \"#rrggbbaa\", not \"" + text + "\"");
        return false;
    }
    return true;
}

bool LayoutNodeReader::readCapInsets(const rapidjson::Value& object, const Size& pictureSizeInPoints, Rect& insets,
                                     const std::string& path) {
    auto it = object.FindMember("capInsets");
    if (it == object.MemberEnd()) {
        return false;
    }
    const rapidjson::Value& value = it->value;
    // The loop stops at the first non-number, and ok keeps a non-array or wrong-sized value from
    // ever being indexed.
    bool ok = value.IsArray() && value.Size() == 4;
    for (rapidjson::SizeType i = 0; ok && i < 4; ++i) {
        ok = value[i].IsNumber();
    }
    if (!ok) {
        problem(path, "\"capInsets\" must be [left, top, right, bottom]");
        return false;
    }
    const float left = static_cast<float>(value[0].GetDouble()), top = static_cast<float>(value[1].GetDouble());
    const float right = static_cast<float>(value[2].GetDouble()), bottom = static_cast<float>(value[3].GetDouble());
    // The margins are in pixels, so the picture's size in points is scaled: 100 x 50 points at
    // factor 2 gives 200 x 100.
    const Size pixels = pictureSizeInPoints * Director::getInstance()->getContentScaleFactor();
    if (pixels.width <= 0 || pixels.height <= 0) {
        // The picture is still being decoded: it takes the margins when it comes.
        insets = Rect(left, top, -right, -bottom);
        // Here the width and height are the right and bottom margins negated, not the size of a
        // centre.
        return true;
    }
    // The centre is what the margins leave, floored at 0: in 200 x 100 pixels, [10, 20, 30, 40]
    // gives Rect(10, 20, 160, 40).
    insets = Rect(left, top, std::max(0.f, pixels.width - left - right), std::max(0.f, pixels.height - top - bottom));
    return true;
}

} // namespace engine

// Index of this file:
// [SECTION] Keys each kind takes
// [SECTION] Nodes and their kinds
// [SECTION] Properties every node has
// Typed values are read in LayoutValueReading.cpp, the kinds' widgets made in LayoutPictureKinds.cpp and
// LayoutTextKinds.cpp.

#include "layout/LayoutNodeReader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/Director.h"
#include "base/InputLimits.h"
#include "base/Log.h"
#include "ui/Widget.h"

namespace engine {

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Keys each kind takes
//----------------------------------------------------------------------------------------------------------------------

namespace {

// Keys any node may carry whatever its kind; checkKeys accepts a key found here or in its kind's
// own set in kKindKeys.
const std::set<std::string> kCommonKeys = {"kind",  "name",     "tag",     "pos",         "anchor",  "size",
                                           "scale", "rotation", "visible", "opacity",     "color",   "z",
                                           "touch", "enabled",  "bright",  "highlighted", "children"};

// Keys each kind takes beyond the common ones. This map also decides which kinds are known:
// readNode reads a kind missing from it as a plain Node after a problem, and "Node", with an empty
// set, takes the common keys alone.
const std::map<std::string, std::set<std::string>> kKindKeys = {
    {"Node", {}},
    {"Sprite", {"image"}},
    {"ImageView", {"image", "scale9", "capInsets"}},
    {"Button",
     {"normal", "pressed", "disabled", "scale9", "capInsets", "fill", "title", "titleColor", "titleFontSize", "font"}},
    {"Text", {"text", "font", "fontSize", "textColor", "area", "hAlign", "vAlign"}},
    {"TextField",
     {"text", "placeholder", "placeholderColor", "font", "fontSize", "textColor", "maxLength", "password",
      "passwordChar", "area"}},
    {"Panel", {"fill", "fillOpacity", "image", "scale9", "capInsets", "clip"}},
    {"Slider",
     {"bar", "progress", "ball", "ballPressed", "ballDisabled", "barFill", "progressFill", "ballFill", "ballSize",
      "percent"}},
    {"LoadingBar", {"image", "fill", "percent", "direction"}},
    {"CheckBox", {"box", "boxSelected", "check", "fill", "checkFill", "selected"}},
};

} // namespace

LayoutNodeReader::LayoutNodeReader(std::string fileName, bool strict)
    : _fileName(std::move(fileName)), _strict(strict) {}

// Every problem is logged with the file name and the node's path. Only a strict reader also marks
// the read failed, so a lenient read logs and goes on.
void LayoutNodeReader::problem(const std::string& path, const std::string& what) {
    log("CSLoader: %s: %s: %s", _fileName.c_str(), path.c_str(), what.c_str());
    if (_strict) {
        _failed = true;
    }
}

// The root is depth 1. A problem under strict reading, or any node nested past the depth limit,
// makes the whole result null.
Node* LayoutNodeReader::read(const rapidjson::Value& root) {
    Node* node = readNode(root, "root", 1);
    return _failed || _tooDeep ? nullptr : node;
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Nodes and their kinds
//----------------------------------------------------------------------------------------------------------------------

void LayoutNodeReader::checkKeys(const rapidjson::Value& object, const std::string& kind, bool knownKind,
                                 const std::string& path) {
    // Unknown keys are looked for only when strict, the one mode where problem fails the read.
    if (!_strict) {
        return;
    }
    const std::set<std::string>* kindKeys = nullptr;
    if (knownKind) {
        // at() finds the kind here, since knownKind came from the same map's count.
        kindKeys = &kKindKeys.at(kind);
    }
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        // For an unknown kind kindKeys stays null, so only common keys pass: "image" on a kind
        // "Foo" is reported, while "name" is not.
        if (kCommonKeys.count(key) == 0 && (!kindKeys || kindKeys->count(key) == 0)) {
            problem(path, "unknown key \"" + key + "\" for kind " + kind);
        }
    }
}

Node* LayoutNodeReader::readNode(const rapidjson::Value& object, const std::string& path, int depth) {
    // Past the depth limit the node is dropped and _tooDeep set. The log is written once per
    // reader, and every parent's child loop stops reading further siblings from then on.
    if (depth > limits::kLayoutNodeDepth) {
        if (!_tooDeep) {
            log("CSLoader: %s: nodes nested deeper than %d levels", _fileName.c_str(), limits::kLayoutNodeDepth);
        }
        _tooDeep = true;
        return nullptr;
    }
    if (!object.IsObject()) {
        problem(path, "a node must be an object");
        return nullptr;
    }
    std::string kind;
    // A missing or unreadable kind leaves kind empty, which is read as a Node after a problem.
    if (!readString(object, "kind", kind, path)) {
        kind.clear();
    }
    // A node's path names it in messages: the parent's path, "/" and its index, then its name in
    // quotes when one is given, e.g. root/2 "ok".
    std::string nodePath = path;
    std::string name;
    if (readString(object, "name", name, path) && !name.empty()) {
        nodePath += " \"" + name + "\"";
    }
    const bool knownKind = kKindKeys.count(kind) != 0;
    if (!knownKind) {
        problem(nodePath, kind.empty() ? "no kind; read as a Node" : "unknown kind \"" + kind + "\"; read as a Node");
    }
    checkKeys(object, kind, knownKind, nodePath);

    // Unknown kinds become plain Nodes, so a lenient read keeps their common properties and
    // children.
    Node* node = knownKind ? createNode(kind, object, nodePath) : Node::create();
    if (!node) {
        problem(nodePath, "cannot create the node");
        return nullptr;
    }
    // Known kinds size themselves while being created ("Node" through createNode's fallback), so
    // only an unknown kind takes its plain size here.
    if (!knownKind) {
        applyPlainSize(node, object, nodePath);
    }
    // Common properties are applied only once the node exists and has its kind's size and
    // pictures.
    applyCommon(node, object, nodePath);

    auto children = object.FindMember("children");
    if (children != object.MemberEnd()) {
        if (!children->value.IsArray()) {
            problem(nodePath, "\"children\" must be an array");
        } else {
            // A child that fails to read is skipped while later siblings are still read, until
            // some node is found too deep.
            for (rapidjson::SizeType i = 0; i < children->value.Size() && !_tooDeep; ++i) {
                Node* child = readNode(children->value[i], nodePath + "/" + std::to_string(i), depth + 1);
                if (child) {
                    node->addChild(child);
                }
            }
        }
    }
    return node;
}

// Each kind in kKindKeys except "Node" has its own maker; "Node" falls through to a plain Node
// with the plain size.
Node* LayoutNodeReader::createNode(const std::string& kind, const rapidjson::Value& object, const std::string& path) {
    if (kind == "Sprite") {
        return createSprite(object, path);
    }
    if (kind == "ImageView") {
        return createImageView(object, path);
    }
    if (kind == "Button") {
        return createButton(object, path);
    }
    if (kind == "Text") {
        return createText(object, path);
    }
    if (kind == "TextField") {
        return createTextField(object, path);
    }
    if (kind == "Panel") {
        return createPanel(object, path);
    }
    if (kind == "Slider") {
        return createSlider(object, path);
    }
    if (kind == "LoadingBar") {
        return createLoadingBar(object, path);
    }
    if (kind == "CheckBox") {
        return createCheckBox(object, path);
    }
    Node* node = Node::create();
    if (node) {
        applyPlainSize(node, object, path);
    }
    return node;
}

void LayoutNodeReader::applyPlainSize(Node* node, const rapidjson::Value& object, const std::string& path) {
    Size size;
    if (readPair(object, "size", size.width, size.height, path)) {
        node->setContentSize(size);
    }
}

// hasPicture tells whether the widget was given a picture; pictureSizeInPoints is that picture's
// size as the widget measures it.
void LayoutNodeReader::applyPictureSize(ui::Widget* widget, bool hasPicture, const Size& pictureSizeInPoints,
                                        const rapidjson::Value& object, const std::string& path) {
    Size size;
    const bool hasSize = readPair(object, "size", size.width, size.height, path);
    if (hasPicture) {
        // Layout pictures show one pixel per design point whatever the content scale factor.
        widget->ignoreContentAdaptWithSize(false);
        // A size given in the layout always wins over the picture's own.
        if (hasSize) {
            widget->setContentSize(size);
        } else if (pictureSizeInPoints.width > 0 || pictureSizeInPoints.height > 0) {
            // For a picture measuring 100x40 points at a content scale factor of 2, the widget
            // becomes 200x80. A zero picture size, as when nothing loaded, leaves the size as it
            // was.
            widget->setContentSize(pictureSizeInPoints * Director::getInstance()->getContentScaleFactor());
        }
    } else if (hasSize) {
        widget->setContentSize(size);
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Properties every node has
//----------------------------------------------------------------------------------------------------------------------

void LayoutNodeReader::applyCommon(Node* node, const rapidjson::Value& object, const std::string& path) {
    std::string name;
    if (readString(object, "name", name, path)) {
        node->setName(name);
    }
    int number = 0;
    if (readInt(object, "tag", number, path)) {
        node->setTag(number);
    }
    Vec2 point;
    if (readPair(object, "anchor", point.x, point.y, path)) {
        node->setAnchorPoint(point);
    }
    if (readPair(object, "pos", point.x, point.y, path)) {
        node->setPosition(point);
    }
    // "scale" is either one number for both axes or a pair read through readPair, which handles
    // anything else.
    auto scale = object.FindMember("scale");
    if (scale != object.MemberEnd()) {
        if (scale->value.IsNumber()) {
            node->setScale(static_cast<float>(scale->value.GetDouble()));
        } else if (readPair(object, "scale", point.x, point.y, path)) {
            node->setScale(point.x, point.y);
        }
    }
    float rotation = 0;
    if (readNumber(object, "rotation", rotation, path)) {
        node->setRotation(rotation);
    }
    bool flag = false;
    if (readBool(object, "visible", flag, path)) {
        node->setVisible(flag);
    }
    if (readInt(object, "opacity", number, path)) {
        // Out-of-range opacity is clamped rather than refused: 300 becomes 255 and -5 becomes 0.
        node->setOpacity(static_cast<GLubyte>(std::clamp(number, 0, 255)));
    }
    Color4B color;
    if (readColor(object, "color", color, path)) {
        // Only the colour's red, green and blue reach the node; opacity comes from "opacity"
        // alone.
        node->setColor(Color3B(color));
    }
    if (readInt(object, "z", number, path)) {
        node->setLocalZOrder(number);
    }
    // The widget flags are still read on a plain node or sprite, so a wrongly typed value is
    // reported, but they are applied only to widgets.
    auto* widget = dynamic_cast<ui::Widget*>(node);
    if (readBool(object, "touch", flag, path) && widget) {
        widget->setTouchEnabled(flag);
    }
    if (readBool(object, "enabled", flag, path) && widget) {
        widget->setEnabled(flag);
    }
    if (readBool(object, "bright", flag, path) && widget) {
        widget->setBright(flag);
    }
    if (readBool(object, "highlighted", flag, path) && widget) {
        widget->setHighlighted(flag);
    }
}

} // namespace engine

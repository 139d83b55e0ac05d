// LayoutNodeReader's picture kinds: sprites, image views, buttons, panels, sliders, loading bars and check boxes.

#include <rapidjson/document.h>

#include <algorithm>

#include "base/Director.h"
#include "base/Log.h"
#include "layout/LayoutNodeReader.h"
#include "layout/PlaceholderSprite.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"

namespace engine {

// With an image, the sprite is a placeholder of the given size, or of zero size when none is
// given, and it loads the picture only when the file can be found. Without one, the sprite is a
// plain Sprite.
Node* LayoutNodeReader::createSprite(const rapidjson::Value& object, const std::string& path) {
    std::string image;
    Size size;
    const bool hasSize = readPair(object, "size", size.width, size.height, path);
    Sprite* sprite = nullptr;
    if (readString(object, "image", image, path) && !image.empty()) {
        auto* placeholder = PlaceholderSprite::create(hasSize ? size : Size::ZERO);
        // A missing picture is only logged, not passed through problem, so even a strict read goes
        // on with an empty placeholder.
        if (FileUtils::getInstance()->fullPathForFilename(image).empty()) {
            log("CSLoader: %s: %s: picture not found: %s", _fileName.c_str(), path.c_str(), image.c_str());
        } else if (placeholder) {
            placeholder->load(image);
        }
        sprite = placeholder;
    } else {
        sprite = Sprite::create();
    }
    // The given size is set last, after any picture load, on either sort of sprite.
    if (sprite && hasSize) {
        sprite->setContentSize(size);
    }
    return sprite;
}

Node* LayoutNodeReader::createImageView(const rapidjson::Value& object, const std::string& path) {
    ui::ImageView* view = ui::ImageView::create();
    if (!view) {
        return nullptr;
    }
    // Scale-9 is switched on before the picture loads. Cap insets are then read against the loaded
    // picture's renderer size, so the texture must be loaded before them.
    bool scale9 = false;
    if (readBool(object, "scale9", scale9, path)) {
        view->setScale9Enabled(scale9);
    }
    std::string image;
    const bool hasPicture = readString(object, "image", image, path) && !image.empty();
    if (hasPicture) {
        view->loadTexture(image);
    }
    Rect insets;
    if (readCapInsets(object, view->getVirtualRendererSize(), insets, path)) {
        view->setCapInsets(insets);
    }
    // The picture's own size comes from the renderer after loading, for when the layout gives no
    // size.
    applyPictureSize(view, hasPicture, view->getVirtualRendererSize(), object, path);
    return view;
}

Node* LayoutNodeReader::createButton(const rapidjson::Value& object, const std::string& path) {
    ui::Button* button = ui::Button::create();
    if (!button) {
        return nullptr;
    }
    // Missing state names stay empty and are still handed to loadTextures, so a button with no
    // pictures is still made.
    std::string normal, pressed, disabled;
    readString(object, "normal", normal, path);
    readString(object, "pressed", pressed, path);
    readString(object, "disabled", disabled, path);
    bool scale9 = false;
    if (readBool(object, "scale9", scale9, path)) {
        button->setScale9Enabled(scale9);
    }
    button->loadTextures(normal, pressed, disabled);
    Rect insets;
    if (readCapInsets(object, button->getVirtualRendererSize(), insets, path)) {
        button->setCapInsets(insets);
    }
    Color4B color;
    // The same colour variable serves both the fill and the title colour; each is set only when
    // its own key reads.
    if (readColor(object, "fill", color, path)) {
        button->setFillColor(color);
    }
    std::string text;
    if (readString(object, "font", text, path)) {
        button->setTitleFontName(text);
    }
    float fontSize = 0;
    // A title font size of zero or below is ignored, not reported.
    if (readNumber(object, "titleFontSize", fontSize, path) && fontSize > 0) {
        button->setTitleFontSize(fontSize);
    }
    if (readColor(object, "titleColor", color, path)) {
        button->setTitleColor(Color3B(color));
    }
    if (readString(object, "title", text, path)) {
        button->setTitleText(text);
    }
    // Only the normal picture decides whether the button counts as having one for sizing.
    applyPictureSize(button, !normal.empty(), button->getVirtualRendererSize(), object, path);
    return button;
}

Node* LayoutNodeReader::createPanel(const rapidjson::Value& object, const std::string& path) {
    ui::Layout* panel = ui::Layout::create();
    if (!panel) {
        return nullptr;
    }
    Color4B fill;
    // A fill colour makes the background solid, and its alpha becomes the background opacity.
    if (readColor(object, "fill", fill, path)) {
        panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(Color3B(fill));
        panel->setBackGroundColorOpacity(fill.a);
    }
    int opacity = 0;
    // Read after the fill, so "fillOpacity" overrides the fill's alpha: a fill alpha of 128 with a
    // fillOpacity of 300 ends at 255 after clamping.
    if (readInt(object, "fillOpacity", opacity, path)) {
        panel->setBackGroundColorOpacity(static_cast<GLubyte>(std::clamp(opacity, 0, 255)));
    }
    std::string image;
    const bool hasPicture = readString(object, "image", image, path) && !image.empty();
    if (hasPicture) {
        panel->setBackGroundImage(image);
    }
    bool flag = false;
    if (readBool(object, "scale9", flag, path)) {
        panel->setBackGroundImageScale9Enabled(flag);
    }
    Rect insets;
    // Panel cap insets are measured against the background image's texture size, so the image is
    // set first.
    if (readCapInsets(object, panel->getBackGroundImageTextureSize(), insets, path)) {
        panel->setBackGroundImageCapInsets(insets);
    }
    if (readBool(object, "clip", flag, path)) {
        panel->setClippingEnabled(flag);
    }
    applyPictureSize(panel, hasPicture, panel->getBackGroundImageTextureSize(), object, path);
    return panel;
}

Node* LayoutNodeReader::createSlider(const rapidjson::Value& object, const std::string& path) {
    ui::Slider* slider = ui::Slider::create();
    if (!slider) {
        return nullptr;
    }
    std::string bar, progress, ball, ballPressed, ballDisabled;
    readString(object, "bar", bar, path);
    readString(object, "progress", progress, path);
    readString(object, "ball", ball, path);
    readString(object, "ballPressed", ballPressed, path);
    readString(object, "ballDisabled", ballDisabled, path);
    // Empty names from missing keys are passed on to the slider's loaders unchanged.
    slider->loadBarTexture(bar);
    slider->loadProgressBarTexture(progress);
    slider->loadSlidBallTextures(ball, ballPressed, ballDisabled);
    Color4B color;
    if (readColor(object, "barFill", color, path)) {
        slider->setBarFillColor(color);
    }
    if (readColor(object, "progressFill", color, path)) {
        slider->setProgressFillColor(color);
    }
    if (readColor(object, "ballFill", color, path)) {
        slider->setBallFillColor(color);
    }
    Size ballSize;
    if (readPair(object, "ballSize", ballSize.width, ballSize.height, path)) {
        slider->setBallSize(ballSize);
    }
    int percent = 0;
    // The slider's percent is read as a whole number, while the loading bar's below is read as any
    // number.
    if (readInt(object, "percent", percent, path)) {
        slider->setPercent(percent);
    }
    // The bar picture alone decides whether the slider counts as having a picture for sizing.
    applyPictureSize(slider, !bar.empty(), slider->getVirtualRendererSize(), object, path);
    return slider;
}

Node* LayoutNodeReader::createLoadingBar(const rapidjson::Value& object, const std::string& path) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    if (!bar) {
        return nullptr;
    }
    std::string image;
    const bool hasPicture = readString(object, "image", image, path) && !image.empty();
    if (hasPicture) {
        bar->loadTexture(image);
    }
    Color4B fill;
    if (readColor(object, "fill", fill, path)) {
        bar->setFillColor(fill);
    }
    float percent = 0;
    if (readNumber(object, "percent", percent, path)) {
        bar->setPercent(percent);
    }
    std::string direction;
    // Only "left" or "right" set a direction. Any other string is a problem, and an absent key
    // keeps the bar's default.
    if (readString(object, "direction", direction, path)) {
        if (direction == "left") {
            bar->setDirection(ui::LoadingBar::Direction::LEFT);
        } else if (direction == "right") {
            bar->setDirection(ui::LoadingBar::Direction::RIGHT);
        } else {
            problem(path, "\"direction\" must be left or right");
        }
    }
    applyPictureSize(bar, hasPicture, bar->getVirtualRendererSize(), object, path);
    return bar;
}

Node* LayoutNodeReader::createCheckBox(const rapidjson::Value& object, const std::string& path) {
    ui::CheckBox* box = ui::CheckBox::create();
    if (!box) {
        return nullptr;
    }
    std::string normal, selected, check;
    readString(object, "box", normal, path);
    readString(object, "boxSelected", selected, path);
    readString(object, "check", check, path);
    // Missing picture names stay empty, and the box picture alone later decides whether the check
    // box counts as pictured.
    box->loadTextures(normal, selected, check);
    Color4B color;
    if (readColor(object, "fill", color, path)) {
        box->setFillColor(color);
    }
    if (readColor(object, "checkFill", color, path)) {
        box->setCheckFillColor(color);
    }
    bool flag = false;
    // Selection is set after the textures load, so the chosen state applies to the loaded
    // pictures.
    if (readBool(object, "selected", flag, path)) {
        box->setSelected(flag);
    }
    applyPictureSize(box, !normal.empty(), box->getVirtualRendererSize(), object, path);
    return box;
}

} // namespace engine

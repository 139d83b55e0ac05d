/*
 * A horizontal slider widget drawn from five pictures (bar, progress, and the ball in its normal,
 * pressed and disabled states), with fill colours for any of them that is not set. The ball is a
 * retained node that is never added to the tree; it is used only for its size, position, scale and
 * visibility. updateBall keeps the ball in step with the percent and content size, and it runs
 * after any of these change or a picture arrives. Touches pass through Widget's press tracking
 * first; the slider then turns the touch's x into a percent and raises its own events.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "base/Touch.h"
#include "render/Renderer.h"

namespace engine::ui {

// init and initSlider must both succeed; on failure the object was never autoreleased, so it is
// deleted here.
Slider* Slider::create() {
    auto* slider = new (std::nothrow) Slider();
    if (slider && slider->init() && slider->initSlider()) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

// The ball node is retained here and released in the destructor. Since it is not a child, draw and
// containsNodePoint apply its transform themselves.
bool Slider::initSlider() {
    _ball = Node::create();
    if (!_ball) {
        return false;
    }
    _ball->retain();
    _ball->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
    updateBall();
    return true;
}

Slider::~Slider() {
    if (_ball) {
        _ball->release();
    }
}

// The slider is the fit target. If the texture is already there, updateContentSize adapts the size
// now; if it is decoded later, onPictureArrived adapts it.
void Slider::loadBarTexture(const std::string& file, TextureResType) {
    _bar.load(file, "Slider", this);
    updateContentSize();
}

// The progress picture never affects the slider's size.
void Slider::loadProgressBarTexture(const std::string& file, TextureResType) {
    _progress.load(file, "Slider", this);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType) {
    _ballNormal.load(normal, "Slider", this);
    _ballPressed.load(pressed, "Slider", this);
    _ballDisabled.load(disabled, "Slider", this);
    // Once the normal ball picture has a texture, its size replaces any size set with setBallSize.
    updateBall();
}

void Slider::setBallSize(const Size& size) {
    _ballSize = size;
    updateBall();
}

void Slider::setPercent(int percent) {
    // For example, 130 becomes 100 and -5 becomes 0.
    _percent = std::clamp(percent, 0, 100);
    updateBall();
}

bool Slider::getContentAdaptSize(Size& size) const {
    if (!_bar.hasTexture()) {
        return false;
    }
    size = _bar.getSizeInPoints();
    return true;
}

void Slider::onSizeChanged() {
    updateBall();
}

void Slider::onPictureArrived() {
    Widget::onPictureArrived();
    updateBall(); // the ball's size follows its picture
}

void Slider::updateBall() {
    if (!_ball) {
        return;
    }
    const Size& size = getContentSize();
    // The ball size comes from the normal picture's point size, then from _ballSize, then from a
    // square as high as the bar. For example, a 200x20 bar with neither of the first two gives a
    // 20x20 ball, which sits at (50, 10) at 25%.
    Size ballSize = _ballNormal.hasTexture() ? _ballNormal.getSizeInPoints() : _ballSize;
    if (ballSize.width <= 0 || ballSize.height <= 0) {
        ballSize = Size(size.height, size.height);
    }
    _ball->setContentSize(ballSize);
    _ball->setPosition(size.width * _percent / 100.f, size.height / 2);
}

// The ball can stick out above or below the bar, so its box widens the touch area. Its bounding
// box is in the slider's node space. A hidden or zero-scaled ball widens nothing.
bool Slider::containsNodePoint(const Vec2& point) const {
    if (Widget::containsNodePoint(point)) {
        return true;
    }
    if (!_ball->isVisible() || _ball->getScaleX() == 0.f || _ball->getScaleY() == 0.f) {
        return false;
    }
    return _ball->getBoundingBox().containsPoint(point);
}

// Rounds to the nearest percent and clamps. With width 200, x = 101 gives 50.5, which rounds to
// 51; x = -30 gives 0. A zero-width slider always gives 0.
int Slider::percentAt(const Vec2& worldPoint) const {
    const float width = getContentSize().width;
    if (width <= 0) {
        return 0;
    }
    const float x = convertToNodeSpace(worldPoint).x;
    return std::clamp(static_cast<int>(std::lround(x / width * 100.f)), 0, 100);
}

// The callback is copied so a handler may replace it while it runs.
bool Slider::raiseEvent(EventType type) {
    if (_eventCallback) {
        ccSliderCallback callback = _eventCallback;
        callback(this, type);
    }
    return isRunning();
}

// The base class claims the touch only if the slider is hit and not already pressed. If a BEGAN
// handler removed the slider or ended the press, the touch is kept and nothing more happens.
// ON_PERCENTAGE_CHANGED follows DOWN even when the percent did not change, but only if the slider
// is still running.
bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) {
        return false;
    }
    if (!isRunning() || !isPressed()) {
        return true;
    }
    setPercent(percentAt(touch->getLocation()));
    if (raiseEvent(EventType::ON_SLIDEBALL_DOWN)) {
        raiseEvent(EventType::ON_PERCENTAGE_CHANGED);
    }
    return true;
}

// The base call raises the widget's MOVED event first; its handler may remove the slider, hence
// the second check.
void Slider::onTouchMoved(Touch* touch, Event* event) {
    if (!isPressed()) {
        return;
    }
    Widget::onTouchMoved(touch, event);
    if (!isRunning() || !isPressed()) {
        return;
    }
    const int percent = percentAt(touch->getLocation());
    if (percent != _percent) {
        setPercent(percent);
        raiseEvent(EventType::ON_PERCENTAGE_CHANGED);
    }
}

// The base call ends the press and raises ENDED or CANCELED (and the click). UP follows only if
// the slider is still running afterwards.
void Slider::onTouchEnded(Touch* touch, Event* event) {
    if (!isPressed()) {
        return;
    }
    Widget::onTouchEnded(touch, event);
    if (isRunning() && !isPressed()) {
        raiseEvent(EventType::ON_SLIDEBALL_UP);
    }
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    if (!isPressed()) {
        return;
    }
    Widget::onTouchCancelled(touch, event);
    if (isRunning() && !isPressed()) {
        raiseEvent(EventType::ON_SLIDEBALL_CANCEL);
    }
}

// Draws the bar, then the progress part, then the ball. A fill colour with alpha 0 draws nothing.
void Slider::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    const Size& size = getContentSize();
    const Color4B tint = getTint();
    const float fraction = _percent / 100.f;
    if (_bar.isSet()) {
        _bar.draw(renderer, transform, size, tint);
    } else if (_barFill.a > 0) {
        renderer->drawSolidRect(transform, Rect(0, 0, size.width, size.height), Picture::modulate(_barFill, tint));
    }
    if (_progress.isSet()) {
        // Draws the part of the progress picture from 0 to the percent, so 40% shows its left 40%.
        _progress.drawPart(renderer, transform, size, tint, 0.f, fraction);
    } else if (_progressFill.a > 0 && fraction > 0) {
        renderer->drawSolidRect(transform, Rect(0, 0, size.width * fraction, size.height),
                                Picture::modulate(_progressFill, tint));
    }

    // Matches the hit test: a hidden or zero-scaled ball is neither drawn nor touchable.
    if (!_ball->isVisible() || _ball->getScaleX() == 0.f || _ball->getScaleY() == 0.f) {
        return;
    }
    // The ball is not in the tree, so its local transform is applied on top of the slider's.
    const Mat4 ballTransform = transform * _ball->getNodeToParentTransform();
    const Size& ballSize = _ball->getContentSize();
    const Picture* ball = &_ballNormal;
    // Disabled or not bright takes precedence over pressed. Each state falls back to the normal
    // picture when its own picture is not set.
    if ((!isEnabled() || !isBright()) && _ballDisabled.isSet()) {
        ball = &_ballDisabled;
    } else if (isPressed() && _ballPressed.isSet()) {
        ball = &_ballPressed;
    }
    if (ball->isSet()) {
        ball->draw(renderer, ballTransform, ballSize, tint);
    } else if (_ballFill.a > 0) {
        renderer->drawSolidRect(ballTransform, Rect(0, 0, ballSize.width, ballSize.height),
                                Picture::modulate(_ballFill, tint));
    }
}

Widget* Slider::createCloneInstance() const {
    return Slider::create();
}

// The ball's scale and visibility are copied because callers may change them through
// getSlidBallRenderer. Widget::copyProperties sets the content size afterwards, and its
// onSizeChanged positions the ball again.
void Slider::copySpecialProperties(const Widget* model) {
    if (auto* slider = dynamic_cast<const Slider*>(model)) {
        _bar = slider->_bar;
        _progress = slider->_progress;
        _ballNormal = slider->_ballNormal;
        _ballPressed = slider->_ballPressed;
        _ballDisabled = slider->_ballDisabled;
        _barFill = slider->_barFill;
        _progressFill = slider->_progressFill;
        _ballFill = slider->_ballFill;
        _ballSize = slider->_ballSize;
        _ball->setScale(slider->_ball->getScaleX(), slider->_ball->getScaleY());
        _ball->setVisible(slider->_ball->isVisible());
        _eventCallback = slider->_eventCallback;
        setPercent(slider->_percent);
    }
}

} // namespace engine::ui

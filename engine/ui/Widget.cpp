/*
 * The base widget handles touches, hit testing, size adaptation and cloning. A one-by-one touch
 * listener exists while touch is enabled and the widget is in the tree. Its callbacks track a
 * single pressed touch id and raise touch and click events. Subclasses supply an adapted size
 * (getContentAdaptSize), react to size changes (onSizeChanged), and take part in cloning through
 * createCloneInstance and copySpecialProperties. clone makes the instance, copies node, widget and
 * kind properties with the size last, then clones the children. Event raisers return isRunning, so
 * callers stop once a handler has removed the widget.
 */
#include "ui/Widget.h"

#include <typeinfo>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "scene/Sprite.h"
#include "ui/Layout.h"

namespace engine::ui {

namespace {

// Holds a reference on the widget and its listener while a callback runs, so the callback may remove either.
class KeepAlive {
public:
    KeepAlive(Ref* a, Ref* b) : _a(a), _b(b) {
        if (_a) {
            _a->retain();
        }
        if (_b) {
            _b->retain();
        }
    }
    // Releases in the reverse order of the retains.
    ~KeepAlive() {
        if (_b) {
            _b->release();
        }
        if (_a) {
            _a->release();
        }
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* _a;
    Ref* _b;
};

// Points exactly on an edge may come back from the inverse transform a hair outside.
constexpr float kEdgeTolerance = 1e-3f;

// Copies the node state shared by cloned widgets and plain nodes; callers handle the content size
// and children.
void copyNodeProperties(Node* to, const Node* from) {
    to->setName(from->getName());
    to->setTag(from->getTag());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setPosition(from->getPosition());
    to->setScale(from->getScaleX(), from->getScaleY());
    to->setRotation(from->getRotation());
    to->setVisible(from->isVisible());
    to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    to->setCascadeColorEnabled(from->isCascadeColorEnabled());
    to->setOpacity(from->getOpacity());
    to->setColor(from->getColor());
    to->setLocalZOrder(from->getLocalZOrder());
    to->setIgnoreAnchorPointForPosition(from->isIgnoreAnchorPointForPosition());
}

// Declared ahead because cloneNode and cloneChildren call each other.
Node* cloneNode(const Node* node);

// Copies keep their local z-order. A child that cannot be cloned is skipped, so the copy may have
// fewer children.
void cloneChildren(Node* to, const Node* from) {
    for (Node* child : from->getChildren()) {
        if (Node* copy = cloneNode(child)) {
            to->addChild(copy, copy->getLocalZOrder());
        }
    }
}

// Widgets clone themselves; plain nodes and sprites are copied here; anything else is left out.
Node* cloneNode(const Node* node) {
    if (auto* widget = dynamic_cast<const Widget*>(node)) {
        return widget->clone();
    }
    Node* copy = nullptr;
    // The typeid test admits only exact Sprites; a Sprite subclass falls through to the log branch
    // and is left out.
    if (auto* sprite = dynamic_cast<const Sprite*>(node); sprite && typeid(*node) == typeid(Sprite)) {
        Sprite* spriteCopy = sprite->getTexture() ? Sprite::createWithTexture(sprite->getTexture()) : Sprite::create();
        if (spriteCopy) {
            if (sprite->getTexture()) {
                spriteCopy->setTextureRectInPixels(sprite->getTextureRectInPixels());
            }
            spriteCopy->setBlendFunc(sprite->getBlendFunc());
        }
        copy = spriteCopy;
    } else if (typeid(*node) == typeid(Node)) {
        copy = Node::create();
    } else {
        log("Widget::clone: child \"%s\" of kind %s is not cloned", node->getName().c_str(), typeid(*node).name());
        return nullptr;
    }
    if (!copy) {
        return nullptr;
    }
    copyNodeProperties(copy, node);
    // Set here because copyNodeProperties does not copy the content size.
    copy->setContentSize(node->getContentSize());
    cloneChildren(copy, node);
    return copy;
}

} // namespace

// Widgets are anchored at their centre by default.
Widget::Widget() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Widget* Widget::create() {
    auto* widget = new (std::nothrow) Widget();
    if (widget && widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

// Removing the listener here means its callbacks, which capture this, never run after destruction.
Widget::~Widget() {
    dropTouchListener();
}

// Does nothing if a listener already exists or there is no dispatcher. Swallowing means a touch
// this widget claims is not passed to listeners below it.
void Widget::registerTouchListener() {
    if (_touchListener) {
        return;
    }
    EventDispatcher* dispatcher = getEventDispatcher();
    if (!dispatcher) {
        return;
    }
    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener) {
        return;
    }
    listener->setSwallowTouches(true);
    // The listener never outlives the widget: cleanup and the destructor remove it.
    listener->onTouchBegan = [this](Touch* touch, Event* event) {
        KeepAlive keep(this, _touchListener);
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](Touch* touch, Event* event) {
        KeepAlive keep(this, _touchListener);
        onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [this](Touch* touch, Event* event) {
        KeepAlive keep(this, _touchListener);
        onTouchEnded(touch, event);
    };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) {
        KeepAlive keep(this, _touchListener);
        onTouchCancelled(touch, event);
    };
    // The widget holds its own reference, which dropTouchListener releases.
    listener->retain();
    _touchListener = listener;
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

// The field is cleared before removal, so a re-entrant call finds no listener; the reference is
// released only after removal.
void Widget::dropTouchListener() {
    if (!_touchListener) {
        return;
    }
    EventListenerTouchOneByOne* listener = _touchListener;
    _touchListener = nullptr;
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->removeEventListener(listener);
    }
    listener->release();
}

// Disabling touch ends any press silently, without a CANCELED event.
void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) {
        return;
    }
    _touchEnabled = enabled;
    if (enabled) {
        registerTouchListener();
    } else {
        dropTouchListener();
        releasePress();
    }
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
}

void Widget::setBright(bool bright) {
    _bright = bright;
}

void Widget::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
}

void Widget::addTouchEventListener(const ccWidgetTouchCallback& callback) {
    _touchEventCallback = callback;
}

void Widget::addClickEventListener(const ccWidgetClickCallback& callback) {
    _clickEventCallback = callback;
}

void Widget::onEnter() {
    Node::onEnter();
    // Cleanup dropped the listener; a widget added again takes touches again.
    if (_touchEnabled) {
        registerTouchListener();
    }
}

// A press in progress is dropped without an event when the widget leaves the tree.
void Widget::onExit() {
    releasePress();
    Node::onExit();
}

void Widget::cleanup() {
    Node::cleanup();
    dropTouchListener();
}

void Widget::releasePress() {
    if (_pressed) {
        _pressed = false;
        _pressedTouchId = -1;
        setHighlighted(false);
    }
}

// With width 100, x = 100.0005 counts as inside and x = 100.01 does not.
bool Widget::containsNodePoint(const Vec2& point) const {
    const Size& size = getContentSize();
    return point.x >= -kEdgeTolerance && point.x <= size.width + kEdgeTolerance && point.y >= -kEdgeTolerance &&
           point.y <= size.height + kEdgeTolerance;
}

// Any clipping Layout among the ancestors whose clipping rect excludes the world point rejects the
// point.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(node);
        if (layout && layout->isClippingEnabled() && !layout->getClippingRect().containsPoint(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::containsWorldPoint(const Vec2& worldPoint) const {
    return containsNodePoint(convertToNodeSpace(worldPoint)) && isClippingParentContainsPoint(worldPoint);
}

// A disabled, touch-disabled or hidden-in-tree widget never hits.
bool Widget::hitTest(const Vec2& worldPoint) const {
    if (!_enabled || !_touchEnabled || !isVisibleInTree()) {
        return false;
    }
    return containsWorldPoint(worldPoint);
}

bool Widget::raiseTouchEvent(TouchEventType type) {
    if (_touchEventCallback) {
        // A copy: the callback may replace the listener while it runs.
        ccWidgetTouchCallback callback = _touchEventCallback;
        callback(this, type);
    }
    return isRunning();
}

// Only one touch at a time: a second touch while the widget is pressed is refused and passes on.
// The touch is claimed even if the BEGAN handler removes the widget.
bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (_pressed || !hitTest(touch->getLocation())) {
        return false;
    }
    _pressed = true;
    _pressedTouchId = touch->getID();
    setHighlighted(true);
    raiseTouchEvent(TouchEventType::BEGAN);
    return true;
}

// The highlight follows whether the touch is still over the widget.
void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!_pressed || touch->getID() != _pressedTouchId) {
        return;
    }
    setHighlighted(containsWorldPoint(touch->getLocation()));
    raiseTouchEvent(TouchEventType::MOVED);
}

// A release outside raises CANCELED and no click. Inside, onReleasedInside, ENDED and the click
// follow in turn, each only while the widget is still running.
void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!_pressed || touch->getID() != _pressedTouchId) {
        return;
    }
    _pressed = false;
    _pressedTouchId = -1;
    const bool inside = containsWorldPoint(touch->getLocation());
    // Cleared before the callbacks, so a click handler may set the highlight for good.
    setHighlighted(false);
    if (!inside) {
        raiseTouchEvent(TouchEventType::CANCELED);
        return;
    }
    onReleasedInside();
    if (!isRunning() || !raiseTouchEvent(TouchEventType::ENDED)) {
        return;
    }
    if (_clickEventCallback) {
        ccWidgetClickCallback callback = _clickEventCallback;
        callback(this);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!_pressed || touch->getID() != _pressedTouchId) {
        return;
    }
    _pressed = false;
    _pressedTouchId = -1;
    setHighlighted(false);
    raiseTouchEvent(TouchEventType::CANCELED);
}

// An explicit size turns adaptation off before it applies.
void Widget::setContentSize(const Size& size) {
    _ignoreSize = false;
    Node::setContentSize(size);
    onSizeChanged();
}

// Turning adaptation on applies the adapted size at once; turning it off keeps the current size.
void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    if (ignore) {
        updateContentSize();
    }
}

// With adaptation on, the size follows the picture. Otherwise only a widget with no size takes the
// picture's point size times the content scale factor, so 50x20 at factor 2 gives 100x40; this
// also turns adaptation off.
void Widget::onPictureArrived() {
    Size size;
    if (!getContentAdaptSize(size)) {
        return;
    }
    if (_ignoreSize) {
        updateContentSize();
    } else if (getContentSize().equals(Size::ZERO)) {
        setContentSize(size * Director::getInstance()->getContentScaleFactor());
    }
}

// Node::setContentSize leaves _ignoreSize as it is. onSizeChanged runs even when there is no
// adapted size.
void Widget::updateContentSize() {
    Size size;
    if (_ignoreSize && getContentAdaptSize(size)) {
        Node::setContentSize(size);
    }
    onSizeChanged();
}

// The alpha of the tint is the displayed opacity.
Color4B Widget::getTint() const {
    const Color3B& c = getDisplayedColor();
    return Color4B(c.r, c.g, c.b, getDisplayedOpacity());
}

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    if (!copy) {
        return nullptr;
    }
    copy->copyProperties(this);
    copy->cloneChildrenOf(this);
    return copy;
}

// setTouchEnabled is used instead of assignment so the listener is registered or dropped. The size
// goes last, through Node::setContentSize so the copied _ignoreSize stays as copied.
void Widget::copyProperties(const Widget* model) {
    copyNodeProperties(this, model);
    _enabled = model->_enabled;
    _bright = model->_bright;
    _highlighted = model->_highlighted;
    setTouchEnabled(model->_touchEnabled);
    _touchEventCallback = model->_touchEventCallback;
    _clickEventCallback = model->_clickEventCallback;
    copySpecialProperties(model);
    // The size last: loading the kind's pictures may have adapted it.
    _ignoreSize = model->_ignoreSize;
    Node::setContentSize(model->getContentSize());
    onSizeChanged();
}

void Widget::cloneChildrenOf(const Widget* model) {
    cloneChildren(this, model);
}

} // namespace engine::ui

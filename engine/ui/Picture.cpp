/*
 * Holds one widget picture: its file, a retained texture, nine-slice settings, and the scale
 * between the file and the texture. load takes most pictures from the texture cache at once. A
 * file under the resource root's "res/" that is not yet cached loads asynchronously instead.
 * startPending counts it and defers request to the main loop, request asks the cache for a texture
 * sized to the node, and arrive stores the result and tells the sprite or widget. A shared self
 * token, dropped by endPending, lets late callbacks find the picture gone.
 */
#include "ui/Picture.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/Sprite.h"
#include "ui/Widget.h"

namespace engine::ui {

namespace {
// Counts pictures waiting for their texture, program-wide; startPending raises it and endPending
// lowers it.
size_t s_pending = 0;

// Packs and packages are unpacked under the program folder's "res/"; the program's own pictures lie elsewhere.
bool isFromOutside(const std::string& fullPath) {
    std::string folder = FileUtils::getInstance()->getDefaultResourceRootPath();
    // With a root of "/app", the prefix tested is "/app/res/".
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return !fullPath.empty() && fullPath.rfind(folder + "res/", 0) == 0;
}
} // namespace

size_t Picture::getPendingCount() {
    return s_pending;
}

Picture::Picture(const Picture& other)
    : _file(other._file), _texture(other._texture), _missing(other._missing), _scale9(other._scale9),
      _capInsets(other._capInsets), _sourceScale(other._sourceScale) {
    // The copy holds its own retain, released by its own clear.
    if (_texture) {
        _texture->retain();
    }
    // A pending copy starts its own request with its own token, because the source's token only
    // finds the source.
    if (other.isPending()) {
        startPending();
    }
}

Picture& Picture::operator=(const Picture& other) {
    if (this != &other) {
        // Retaining the new texture before releasing the old one keeps it alive when both are the
        // same texture.
        if (other._texture) {
            other._texture->retain();
        }
        if (_texture) {
            _texture->release();
        }
        // Drops any request in flight; a pending one is restarted below for this object.
        endPending();
        _file = other._file;
        _texture = other._texture;
        _missing = other._missing;
        _scale9 = other._scale9;
        _capInsets = other._capInsets;
        _sourceScale = other._sourceScale;
        if (other.isPending()) {
            startPending();
        }
    }
    return *this;
}

Picture::~Picture() {
    clear();
}

void Picture::clear() {
    endPending();
    if (_texture) {
        _texture->release();
        _texture = nullptr;
    }
    _file.clear();
    _missing = false;
}

void Picture::load(const std::string& file, const char* owner, Node* fitTo) {
    if (file.empty()) {
        // An empty name empties the picture, so it draws nothing at all.
        clear();
        return;
    }
    Texture2D* texture = nullptr;
    // Resolve first: the cache would log a missing file again on every load.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (fullPath.empty()) {
        log("%s: picture not found: %s", owner, file.c_str());
    } else if (cache && fitTo && isFromOutside(fullPath) && !cache->getTextureForKey(fullPath)) {
        clear();
        _file = file;
        _fitTo = fitTo;
        startPending();
        return;
    } else if (cache) {
        texture = cache->addImage(file);
    }
    if (texture) {
        // Retained before clear, so reloading the file already held does not release its texture
        // first.
        texture->retain();
    }
    clear();
    _file = file;
    take(texture);
}

void Picture::take(Texture2D* texture) {
    _texture = texture;
    // A null texture marks the picture missing, and draw shows a missing picture as a placeholder.
    _missing = texture == nullptr;
    _sourceScale = 1;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const int side = texture ? std::max(texture->getPixelsWide(), texture->getPixelsHigh()) : 0;
    if (cache && side > 0) {
        // Ratio of the cache's source side to the texture's larger side: a 2048-pixel file held as
        // a 512-pixel texture gives 4. The value is never below 1.
        _sourceScale = std::max(1.f, static_cast<float>(cache->getSourceSide(texture->getPath())) / side);
    }
}

void Picture::startPending() {
    // Each call makes a new token, so callbacks holding an older one find nothing.
    _self = std::make_shared<Picture*>(this);
    ++s_pending;
    // The widget's size is known once its page is built.
    std::weak_ptr<Picture*> weak = _self;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([weak] {
        if (auto self = weak.lock()) {
            (*self)->request();
        }
    });
}

void Picture::endPending() {
    if (_self) {
        _self.reset();
        // The count drops only when a token existed, so repeated calls lower it once.
        --s_pending;
    }
}

void Picture::request() {
    Director* director = Director::getInstance();
    TextureCache* cache = director->getTextureCache();
    if (!cache) {
        arrive(nullptr);
        return;
    }
    const Size box = _fitTo ? _fitTo->getContentSize() : Size::ZERO;
    // Side needed in pixels: a 100x40 box at scale factor 2 asks for 200, and a node with no size
    // asks for the window's larger side.
    float side = std::max(box.width, box.height) * director->getContentScaleFactor();
    if (side <= 0) {
        const Size window = director->getWinSizeInPixels();
        side = std::max(window.width, window.height);
    }
    std::weak_ptr<Picture*> weak = _self;
    cache->addImageAsync(
        _file,
        [weak](Texture2D* texture) {
            if (auto self = weak.lock()) {
                (*self)->arrive(texture);
            }
        },
        limits::kPictureSide, std::max(1, static_cast<int>(std::ceil(side))));
}

void Picture::arrive(Texture2D* texture) {
    // The token goes first, so the picture no longer counts as pending even when the texture is
    // null and the picture turns missing.
    endPending();
    if (texture) {
        texture->retain();
    }
    take(texture);
    if (!texture) {
        return;
    }
    if (auto* sprite = dynamic_cast<Sprite*>(_fitTo)) {
        const Size size = sprite->getContentSize();
        sprite->setTexture(texture);
        // A sprite keeps the content size it already had, unless it had none.
        if (!size.equals(Size::ZERO)) {
            sprite->setContentSize(size);
        }
    } else if (auto* widget = dynamic_cast<Widget*>(_fitTo)) {
        widget->onPictureArrived();
    }
}

Size Picture::getSizeInPoints() const {
    return _texture ? _texture->getContentSize() : Size::ZERO;
}

Size Picture::getSizeInPixels() const {
    return _texture ? _texture->getContentSizeInPixels() : Size::ZERO;
}

Color4B Picture::modulate(const Color4B& a, const Color4B& b) {
    // Channel-wise product scaled to 0..255: 200 with 190 gives 149.
    return Color4B(static_cast<GLubyte>(a.r * b.r / 255), static_cast<GLubyte>(a.g * b.g / 255),
                   static_cast<GLubyte>(a.b * b.b / 255), static_cast<GLubyte>(a.a * b.a / 255));
}

void Picture::drawPlaceholder(Renderer* renderer, const Mat4& transform, const Size& size, GLubyte opacity) {
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    const Rect box(0, 0, size.width, size.height);
    renderer->drawSolidRect(transform, box, Color4B(208, 208, 208, opacity));
    // The outline is 2 thick, or half the shorter side in a smaller box: a 3-wide box gets 1.5.
    const float outline = std::min({2.f, size.width / 2, size.height / 2});
    renderer->drawRectOutline(transform, box, Color4B(64, 64, 64, opacity), outline);
}

void Picture::draw(Renderer* renderer, const Mat4& transform, const Size& size, const Color4B& tint) const {
    if (!renderer || size.width <= 0 || size.height <= 0) {
        return;
    }
    if (!_texture) {
        // An emptied picture draws nothing; only a missing or pending picture shows the
        // placeholder.
        if (_missing || _self) {
            drawPlaceholder(renderer, transform, size, tint.a);
        }
        return;
    }
    if (_scale9) {
        drawNineSlice(renderer, transform, size, tint);
        return;
    }
    const Size pixels = getSizeInPixels();
    renderer->drawTexture(_texture, Rect(0, 0, pixels.width, pixels.height), transform, size, tint);
}

void Picture::drawPart(Renderer* renderer, const Mat4& transform, const Size& size, const Color4B& tint, float from,
                       float to) const {
    from = std::clamp(from, 0.f, 1.f);
    // Both ends are fractions of the width, clamped so that 0 <= from <= to <= 1.
    to = std::clamp(to, from, 1.f);
    if (!renderer || to <= from || size.width <= 0 || size.height <= 0) {
        return;
    }
    // Moves the box to the slice's start: with from 0.25 and to 1, a 200-wide box starts at x 50
    // and is 150 wide.
    const Mat4 partTransform = transform * Mat4::translation(size.width * from, 0);
    const Size partSize(size.width * (to - from), size.height);
    if (!_texture) {
        if (_missing || _self) {
            drawPlaceholder(renderer, partTransform, partSize, tint.a);
        }
        return;
    }
    const Size pixels = getSizeInPixels();
    // The same fractions of the texture's width pick the source strip.
    const Rect source(pixels.width * from, 0, pixels.width * (to - from), pixels.height);
    renderer->drawTexture(_texture, source, partTransform, partSize, tint);
}

void Picture::drawNineSlice(Renderer* renderer, const Mat4& transform, const Size& size, const Color4B& tint) const {
    // The insets are in the file's pixels; the texture may hold the picture fitted smaller.
    const Size source = getSizeInPixels() * _sourceScale;
    Rect centre = _capInsets;
    // A negative width or height, -0 included, means the insets give the right or bottom margin
    // rather than the centre's size.
    const bool margins = std::signbit(centre.size.width) || std::signbit(centre.size.height);
    if (!margins && centre.equals(Rect::ZERO)) {
        // Zero insets use the middle third of each side.
        centre = Rect(source.width / 3, source.height / 3, source.width / 3, source.height / 3);
    }
    if (std::signbit(centre.size.width)) {
        // Width from a margin: a 90-pixel source with x 10 and width -10 gets a centre 70 wide,
        // leaving a right margin of 10.
        centre.size.width = source.width - centre.getMinX() + centre.size.width;
    }
    if (std::signbit(centre.size.height)) {
        centre.size.height = source.height - centre.getMinY() + centre.size.height;
    }
    const float left = std::clamp(centre.getMinX(), 0.f, source.width);
    const float top = std::clamp(centre.getMinY(), 0.f, source.height);
    const float right = std::clamp(source.width - centre.getMaxX(), 0.f, source.width - left);
    const float bottom = std::clamp(source.height - centre.getMaxY(), 0.f, source.height - top);

    // Corners keep their size in points, shrunk together when the box is smaller than they are.
    const float csf = Director::getInstance()->getContentScaleFactor();
    // Corner sizes are converted from file pixels to points with the content scale factor.
    float leftPt = left / csf, rightPt = right / csf, topPt = top / csf, bottomPt = bottom / csf;
    if (leftPt + rightPt > size.width) {
        // Corners of 20 and 20 points in a 30-wide box shrink by 0.75 to 15 each.
        const float k = size.width / (leftPt + rightPt);
        leftPt *= k;
        rightPt *= k;
    }
    if (topPt + bottomPt > size.height) {
        const float k = size.height / (topPt + bottomPt);
        topPt *= k;
        bottomPt *= k;
    }
    const Size pixels = getSizeInPixels();
    // Insets are in file pixels; dividing by the source scale turns them into texture pixels.
    const float k = 1 / _sourceScale;
    const float srcX[4] = {0, left * k, pixels.width - right * k, pixels.width};
    const float dstX[4] = {0, leftPt, size.width - rightPt, size.width};
    // Source rows run top-down, node space bottom-up.
    const float srcY[4] = {0, top * k, pixels.height - bottom * k, pixels.height};
    // dstY runs from the box's top downward, so the source's top row lands at the top of the node.
    const float dstY[4] = {size.height, size.height - topPt, bottomPt, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float sw = srcX[col + 1] - srcX[col], sh = srcY[row + 1] - srcY[row];
            const float dw = dstX[col + 1] - dstX[col], dh = dstY[row] - dstY[row + 1];
            // Cells with no width or height in source or box are skipped, as when the corners fill
            // a whole side.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
                continue;
            }
            renderer->drawTexture(_texture, Rect(srcX[col], srcY[row], sw, sh),
                                  transform * Mat4::translation(dstX[col], dstY[row + 1]), Size(dw, dh), tint);
        }
    }
}

} // namespace engine::ui

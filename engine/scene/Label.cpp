/*
 * Lays text out into lines with SDL_ttf through the door helpers and renders it into a texture
 * that draw places inside the node's content box. Two flags drive the work: _dirty asks for a new
 * layout, _textureDirty only for a new render, so colour and line-alignment changes skip layout.
 * Texts over kShortText characters go to the text worker through sendAside; the label keeps its
 * old block and texture until the worker's result arrives through the callback. _job marks an
 * outstanding job, and s_pending counts the labels holding one.
 */
#include "scene/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "base/Director.h"
#include "base/InputLimits.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "door/FontDoor.h"
#include "door/TextDoor.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/TextWorker.h"

namespace engine {

namespace {

// Texts of more characters are laid out and rendered on the text worker; shorter ones at once.
constexpr long kShortText = 64;

// Labels with a job on the text worker; each label adds at most one, in sendAside, and removes it
// in endAside.
size_t s_pending = 0;

// A box side in pixels, 0 for none: a side wider than a label's surface can be is taken as that side.
int boxPixels(float points, float scale) {
    // The negated test also turns NaN into 0. Example: 100 points at scale 2 give 200 pixels;
    // anything at or past kTextSurfaceSide is clamped to it.
    const float pixels = points * scale;
    if (!(pixels > 0)) {
        return 0;
    }
    return pixels < float(limits::kTextSurfaceSide) ? static_cast<int>(pixels) : limits::kTextSurfaceSide;
}

// A font size in pixels, sizes past the font limit drawn at it.
int pixelSize(float points, float scale) {
    // Rounds to nearest and never returns below 1: 12.3 points at scale 1.5, when under the font
    // limit, give 18.45 plus 0.5, truncated to 18.
    return std::max(1, static_cast<int>(std::min(points, limits::kFontSize) * scale + 0.5f));
}

float pixelsPerPoint() {
    GLView* view = Director::getInstance()->getOpenGLView();
    // 1 when there is no view yet, so layout still works without a window.
    return view ? view->getScaleX() : 1.f;
}

int wrappedAlign(TextHAlignment h) {
    return h == TextHAlignment::CENTER ? TTF_WRAPPED_ALIGN_CENTER
           : h == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                        : TTF_WRAPPED_ALIGN_LEFT;
}

} // namespace

void setDefaultFont(const std::string& fontFile) {
    // Stored as a full path so it compares equal to _resolvedFont in face; an empty name clears
    // the default.
    door::setDefaultFont(fontFile.empty() ? "" : FileUtils::getInstance()->fullPathForFilename(fontFile));
}

const std::string& getDefaultFont() {
    return door::defaultFont();
}

Label::Label() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Label::~Label() {
    // Dropping an outstanding job first keeps s_pending right.
    endAside();
    if (_texture) {
        _texture->release();
    }
}

size_t Label::getPendingCount() {
    return s_pending;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Dimensions and alignments are set after initLabel and before the single layOut, so the first
    // layout already wraps to the box.
    auto* label = new (std::nothrow) Label();
    if (!label || !label->initLabel(text, fontFile, fontSize, true)) {
        delete label;
        return nullptr;
    }
    label->_dimensions = dimensions;
    label->_hAlign = hAlignment;
    label->_vAlign = vAlignment;
    label->layOut();
    label->autorelease();
    return label;
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* label = new (std::nothrow) Label();
    if (!label || !label->initLabel(text, fontFile, fontSize, false)) {
        delete label;
        return nullptr;
    }
    label->layOut();
    label->autorelease();
    return label;
}

bool Label::initLabel(const std::string& text, const std::string& fontFile, float fontSize, bool strictFont) {
    _text = text;
    _fontFile = fontFile;
    // A non-positive size falls back to 24 points.
    _fontSize = fontSize > 0 ? fontSize : 24.f;
    _resolvedFont = strictFont ? door::programFont(fontFile) : door::fontFor(fontFile);
    // Only the strict path checks that the font opens, at scale 1; the lenient path leaves that to
    // face, which falls back to the default font.
    if (strictFont && (_resolvedFont.empty() || !door::fontFace(_resolvedFont, pixelSize(_fontSize, 1.f)))) {
        log("cannot open font file: %s", fontFile.c_str());
        return false;
    }
    return true;
}

TTF_Font* Label::face(float scale) {
    const int size = pixelSize(_fontSize, scale);
    TTF_Font* font = _resolvedFont.empty() ? nullptr : door::fontFace(_resolvedFont, size);
    // Once the label's font fails, _resolvedFont becomes the default for good, so later calls skip
    // the failed font; null when neither opens.
    if (!font && _resolvedFont != door::defaultFont()) {
        _resolvedFont = door::defaultFont();
        font = _resolvedFont.empty() ? nullptr : door::fontFace(_resolvedFont, size);
    }
    return font;
}

void Label::setString(const std::string& text) {
    // Equal text does nothing, so repeated sets with the same string cost no layout.
    if (text != _text) {
        _text = text;
        layOut();
    }
}

void Label::setFontName(const std::string& fontFile) {
    _fontFile = fontFile;
    _resolvedFont = door::fontFor(fontFile);
    layOut();
}

void Label::setFontSize(float size) {
    if (size > 0 && size != _fontSize) {
        _fontSize = size;
        layOut();
    }
}

void Label::setTextColor(const Color4B& color) {
    // The colour is baked into the texture, so only a render is needed, not a layout.
    if (color != _textColor) {
        _textColor = color;
        _textureDirty = true;
    }
}

void Label::setDimensions(const Size& dimensions) {
    // Returns early only when no layout waits, so the same box still lays out a dirty label.
    if (dimensions == _dimensions && !_dirty) {
        return;
    }
    _dimensions = dimensions;
    layOut();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    // Only the lines' alignment is in the texture; the block's place in the box is set at each draw.
    _textureDirty = _textureDirty || h != _hAlign;
    _hAlign = h;
    _vAlign = v;
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    setAlignment(h, _vAlign);
}
void Label::setVerticalAlignment(TextVAlignment v) {
    setAlignment(_hAlign, v);
}

void Label::setMaskCharacter(const std::string& mask) {
    _mask = mask;
    layOut();
}

Size Label::getTextSize() {
    // Layout is lazy; for a long text this gives the size of the block shown until the worker
    // answers.
    if (_dirty) {
        layOut();
    }
    return _textSize;
}

const std::string& Label::getShownString() {
    if (_dirty) {
        layOut();
    }
    return _shown;
}

std::string Label::shownText() const {
    bool cut = false;
    // The cut flag is not read; the text is kept to kTextCharacters characters either way.
    std::string shown = door::firstCharacters(_text, limits::kTextCharacters, cut);
    if (!_mask.empty()) {
        // The mask repeats once per character: a 3-byte mask on 10 characters gives 30 bytes.
        const long count = StringUtils::getCharacterCountInUTF8String(shown);
        shown.clear();
        // A mask of several bytes must not make more than the door lays out.
        for (long i = 0; i < count && shown.size() < limits::kTextCharacters * 4; ++i) {
            shown += _mask;
        }
    }
    return shown;
}

void Label::layOut() {
    _dirty = false;
    const float scale = pixelsPerPoint();
    _renderedScale = scale;
    const std::string shown = shownText();
    // Counted on the shown text, so a cut or masked text is judged by what is drawn.
    _aside = StringUtils::getCharacterCountInUTF8String(shown) > kShortText;
    if (_aside) {
        sendAside(shown); // what the label shows stays till the worker's result comes
        return;
    }
    // Any job still out is dropped so its late result cannot replace this layout.
    endAside();
    _textureDirty = true;
    if (_texture) {
        _texture->release();
        _texture = nullptr;
    }
    TTF_Font* font = face(scale);
    if (!font) {
        // Without a font the label is empty and sized to its box.
        _textSize = Size::ZERO;
        _shown.clear();
        _block = {};
        setContentSize(_dimensions);
        return;
    }
    // The box sides in points become pixels at the current scale for wrapping and clipping.
    takeBlock(door::layOutText(font, shown, boxPixels(_dimensions.width, scale), boxPixels(_dimensions.height, scale)),
              static_cast<float>(TTF_FontHeight(font)), shown.empty());
}

void Label::takeBlock(door::TextBlock block, float fontHeight, bool empty) {
    _block = std::move(block);
    _shown.clear();
    // _shown joins the laid-out lines with newlines, so it shows where wrapping broke the text.
    for (size_t i = 0; i < _block.lines.size(); ++i) {
        _shown += i == 0 ? _block.lines[i] : "\n" + _block.lines[i];
    }
    _textSize = Size::ZERO;
    if (_block.width > 0) {
        // Pixels are turned back into points: a 300 by 60 pixel block at scale 2 gives 150 by 30.
        _textSize = Size(_block.width / _renderedScale, _block.height / _renderedScale);
    } else if (empty) {
        // An empty text still has one line's height as its text size.
        _textSize = Size(0, fontHeight / _renderedScale);
    }
    // A given box side wins over the text's; without a box an empty text gets no content height.
    if (_dimensions.width > 0 || _dimensions.height > 0) {
        setContentSize(Size(_dimensions.width > 0 ? _dimensions.width : _textSize.width,
                            _dimensions.height > 0 ? _dimensions.height : _textSize.height));
    } else {
        setContentSize(Size(_textSize.width, empty ? 0.f : _textSize.height));
    }
}

void Label::takeSurface(SDL_Surface* surface) {
    if (_texture) {
        _texture->release();
        _texture = nullptr;
    }
    // A null surface leaves the label with no texture, so draw skips it; the surface is not freed
    // here.
    if (!surface) {
        return;
    }
    auto* texture = new Texture2D();
    if (texture->initWithSurface(surface)) {
        _texture = texture;
    } else {
        texture->release();
    }
}

void Label::render() {
    _textureDirty = false;
    // A long text is rendered on the worker with its layout, so a render alone sends it again.
    if (_aside) {
        sendAside(shownText());
        return;
    }
    // An empty block is rendered without a font.
    TTF_Font* font = _block.width > 0 ? face(_renderedScale) : nullptr;
    // The text colour is baked in: the software renderer blits unmodulated textures several times faster.
    const SDL_Color color{_textColor.r, _textColor.g, _textColor.b, _textColor.a};
    SDL_Surface* surface = door::renderText(font, _block, color, wrappedAlign(_hAlign));
    takeSurface(surface);
    if (surface) {
        SDL_FreeSurface(surface);
    }
}

void Label::sendAside(const std::string& shown) {
    _textureDirty = false;
    // The counter rises only for the first job; a resend replaces the token without counting
    // again.
    if (!_job) {
        ++s_pending;
    }
    _job = std::make_shared<char>(); // an earlier job's result is dropped
    TextJob job;
    job.text = shown;
    job.fontPath = _resolvedFont;
    job.fallbackFont = door::defaultFont();
    job.pixelSize = pixelSize(_fontSize, _renderedScale);
    job.wrapWidth = boxPixels(_dimensions.width, _renderedScale);
    job.boxHeight = boxPixels(_dimensions.height, _renderedScale);
    job.color = _textColor;
    job.align = wrappedAlign(_hAlign);
    // The result is taken in one step: the job ended, then the block, the texture and the
    // _onLaidOut hook.
    layOutAside(std::move(job), _job, [this](TextResult& result) {
        endAside();
        takeBlock(std::move(result.block), result.fontHeight, false);
        takeSurface(result.surface);
        if (_onLaidOut) {
            _onLaidOut();
        }
    });
}

void Label::endAside() {
    if (_job) {
        _job.reset();
        --s_pending;
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // A change of pixels per point since the last layout forces a new one, so the texture matches
    // the current scale.
    if (_dirty || _renderedScale != pixelsPerPoint()) {
        layOut();
    }
    if (_textureDirty) {
        render();
    }
    if (!_texture) {
        return;
    }
    // The block is placed in the content box by the alignments; y counts from the bottom, so TOP
    // takes the whole gap. Example: a 200 by 100 box with 80 by 30 text, both centred, gives x 60
    // and y 35.
    float x = 0, y = 0;
    const Size box = _contentSize;
    if (_hAlign == TextHAlignment::CENTER) {
        x = (box.width - _textSize.width) / 2;
    } else if (_hAlign == TextHAlignment::RIGHT) {
        x = box.width - _textSize.width;
    }
    if (_vAlign == TextVAlignment::TOP) {
        y = box.height - _textSize.height;
    } else if (_vAlign == TextVAlignment::CENTER) {
        y = (box.height - _textSize.height) / 2;
    }
    // The displayed colour and opacity are passed to the renderer at each draw, apart from the
    // text colour baked into the texture.
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    const Rect src(0, 0, static_cast<float>(_texture->getPixelsWide()), static_cast<float>(_texture->getPixelsHigh()));
    renderer->drawTexture(_texture, src, transform * Mat4::translation(x, y), _textSize, color);
}

} // namespace engine

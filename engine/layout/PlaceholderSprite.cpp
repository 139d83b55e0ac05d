/*
 * Draws ui::Picture's placeholder box until the sprite has a texture, then draws as a plain
 * Sprite; load takes the picture's texture as soon as it has one.
 */
#include "layout/PlaceholderSprite.h"

namespace engine {

PlaceholderSprite* PlaceholderSprite::create(const Size& size) {
    auto* sprite = new (std::nothrow) PlaceholderSprite();
    if (sprite && sprite->init()) {
        sprite->setContentSize(size);
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

void PlaceholderSprite::load(const std::string& file) {
    _picture.load(file, "CSLoader", this);
    if (_picture.hasTexture()) {
        const Size size = getContentSize();
        setTexture(_picture.getTexture());
        // Only a non-zero size is put back after setTexture, so a sprite created with Size::ZERO
        // keeps whatever size setTexture leaves.
        if (!size.equals(Size::ZERO)) {
            setContentSize(size);
        }
    }
}

void PlaceholderSprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_texture) {
        Sprite::draw(renderer, transform, flags);
        return;
    }
    ui::Picture::drawPlaceholder(renderer, transform, getContentSize(), getDisplayedOpacity());
}

} // namespace engine

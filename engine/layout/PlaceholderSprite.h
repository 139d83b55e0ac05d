// A layout sprite that draws the placeholder box while its picture is missing or still being decoded.
#pragma once

#include <string>

#include "scene/Sprite.h"
#include "ui/Picture.h"

namespace engine {

class PlaceholderSprite : public Sprite {
public:
    static PlaceholderSprite* create(const Size& size);
    // Takes the file's picture as ui::Picture loads it for a node (a pack's or a package's on the texture cache's
    // worker, fitted to the sprite); a size it has is kept.
    void load(const std::string& file);
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    PlaceholderSprite() = default;

private:
    ui::Picture _picture;
};

} // namespace engine

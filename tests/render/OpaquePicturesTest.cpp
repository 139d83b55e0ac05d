// Opaque pictures on the software renderer: kept in the target's pixel format, copied without blending and, when
// stretched, drawn from a copy stretched once; every pixel as the plain road draws it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <random>
#include <vector>

#include "base/Director.h"
#include "render/CopyCache.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/Headless.h"
#include "ui/Layout.h"

using namespace engine;

namespace {

Renderer* renderer() {
    return Director::getInstance()->getRenderer();
}

// Every pixel different from its neighbours: a texel sampled one off shows.
Texture2D* noiseTexture(int w, int h, uint32_t format, uint32_t seed, bool translucentRim = false) {
    // The noise is written in RGBA32 byte order (R, G, B, A in bytes 0 to 3) and converted to the
    // requested format only afterwards, so one seed gives the same colours in every format.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    std::mt19937 random(seed);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = pixels + y * surface->pitch + x * 4;
            // Each texel takes one 32-bit draw: its low three bytes become the colour and, on the
            // rim, its top byte the alpha.
            const uint32_t v = random();
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
            // The rim is the outer three texels on each side; for a 40x30 picture the opaque
            // inside spans x 3..36 and y 3..26, which is exactly SDL_Rect{3, 3, 34, 24}.
            const bool rim = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            // The modulo keeps rim alpha at 199 or below, so no rim texel is opaque by chance.
            p[3] = translucentRim && rim ? static_cast<uint8_t>(v >> 24) % 200 : 255;
        }
    }
    // Converting to RGB24 drops the alpha byte, so such textures carry no alpha channel at all.
    SDL_Surface* loaded = SDL_ConvertSurfaceFormat(surface, format, 0);
    SDL_FreeSurface(surface);
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithSurface(loaded));
    SDL_FreeSurface(loaded);
    texture->autorelease();
    return texture;
}

Sprite* addSprite(Node* parent, Texture2D* texture, const Vec2& position, float scaleX, float scaleY) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(position);
    sprite->setScale(scaleX, scaleY);
    parent->addChild(sprite);
    return sprite;
}

// Each step calls invalidate() before the main loop runs, so every counted frame is drawn again;
// the pixels returned are those of the last frame.
std::vector<uint8_t> frameAfter(int frames) {
    for (int i = 0; i < frames; ++i) {
        renderer()->invalidate();
        Director::getInstance()->mainLoop(support::kFrame);
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    renderer()->readPixels(rgba, w, h);
    return rgba;
}

// Compares byte by byte over the shared length but returns -1 when the sizes differ, so a frame of
// another size never passes as zero differences.
long differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    long count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        count += a[i] != b[i];
    }
    return a.size() == b.size() ? count : -1;
}

class OpaquePictures : public support::HeadlessTest {
protected:
    // The scene over a noisy backdrop, drawn the plain way, then with the shortcuts until copies are steady: the
    // same pixels. Returns what the shortcut frames did.
    Renderer::Stats expectSamePixels(const std::function<void(Node*)>& build) {
        Scene* scene = Scene::create();
        // A full-screen noise backdrop with a translucent rim sits under everything, so a
        // misplaced texel or a wrong blend changes bytes instead of landing on flat colour.
        addSprite(scene, noiseTexture(1280, 720, SDL_PIXELFORMAT_RGBA32, 7, true), Vec2(640, 360), 1, 1);
        build(scene);
        support::runScene(scene);
        // The frame drawn with the shortcuts off is the reference for both later frames.
        renderer()->setShortcutsEnabled(false);
        const std::vector<uint8_t> plain = frameAfter(1);
        renderer()->setShortcutsEnabled(true);
        // The stats accumulate, so a snapshot taken before the shortcut frames is subtracted
        // below.
        const Renderer::Stats before = renderer()->getStats();
        // The first frame runs before the copies are steady and the later one after kSteadyFrames
        // more, so both the building path and the cached path are checked.
        const std::vector<uint8_t> first = frameAfter(1);
        const std::vector<uint8_t> steady = frameAfter(static_cast<int>(CopyCache::kSteadyFrames));
        Renderer::Stats done = renderer()->getStats();
        EXPECT_EQ(differingBytes(first, plain), 0);
        EXPECT_EQ(differingBytes(steady, plain), 0);
        // Only these three counters are made relative; every other field of the returned stats
        // stays a running total.
        done.opaqueCopies -= before.opaqueCopies;
        done.scaledCopyDraws -= before.scaledCopyDraws;
        done.opaqueFills -= before.opaqueFills;
        return done;
    }
};

} // namespace

TEST_F(OpaquePictures, PicturesWithoutAlphaAreKeptInTheTargetFormat) {
    Texture2D* opaque = noiseTexture(40, 30, SDL_PIXELFORMAT_RGB24, 1);
    Texture2D* translucent = noiseTexture(40, 30, SDL_PIXELFORMAT_ARGB8888, 2, true);
    Uint32 format = 0;
    SDL_QueryTexture(opaque->getSDLTexture(), &format, nullptr, nullptr, nullptr);
    EXPECT_EQ(format, renderer()->getTargetFormat());
    EXPECT_TRUE(opaque->isOpaque());
    SDL_QueryTexture(translucent->getSDLTexture(), &format, nullptr, nullptr, nullptr);
    EXPECT_EQ(format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_FALSE(translucent->isOpaque());
    // Moving x to 2, or growing the height to 25 so it reaches row 27, touches the rim and must
    // report translucent.
    EXPECT_TRUE(translucent->isOpaque(SDL_Rect{3, 3, 34, 24}));
    EXPECT_FALSE(translucent->isOpaque(SDL_Rect{2, 3, 34, 24}));
    EXPECT_FALSE(translucent->isOpaque(SDL_Rect{3, 3, 34, 25}));
}

// The opacity is read in place from each 32-bit layout, its alpha in any byte, across more than one 64-texel word.
TEST_F(OpaquePictures, OpaqueTexelsAreFoundWhicheverByteHoldsTheAlpha) {
    for (const uint32_t format :
         {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGRA8888}) {
        // A width of 70 makes a row longer than 64 texels, and the rim begins at x 67.
        Texture2D* texture = noiseTexture(70, 20, format, 10, true);
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        EXPECT_FALSE(texture->isOpaque());
        EXPECT_TRUE(texture->isOpaque(SDL_Rect{3, 3, 64, 14}));
        // A width of 65 from x 3 reaches x 67, the first rim column.
        EXPECT_FALSE(texture->isOpaque(SDL_Rect{3, 3, 65, 14}));
        EXPECT_FALSE(texture->isOpaque(SDL_Rect{3, 2, 64, 14}));
    }
}

TEST_F(OpaquePictures, UnscaledAndStretchedPicturesMatchTheBlendedOnes) {
    const Renderer::Stats done = expectSamePixels([](Node* scene) {
        const uint32_t formats[] = {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888};
        const float scales[][2] = {{1, 1}, {1.25f, 1.25f}, {3.7f, 0.6f}, {0.5f, 2.f}, {80.f, 5.6f}};
        int i = 0;
        for (const uint32_t format : formats) {
            for (const auto& scale : scales) {
                // Here i runs from 0 to 14, so each sprite gets its own size and seed.
                Texture2D* texture = noiseTexture(16 + i, 12 + i % 5, format, 100 + i);
                // Eight sprites per row, 150 apart; the 15 sprites fill two rows.
                addSprite(scene, texture, Vec2(60.f + (i % 8) * 150, 80.f + (i / 8) * 220), scale[0], scale[1]);
                ++i;
            }
        }
    });
    // Both counters must be positive, so the pixel match cannot pass merely because no shortcut
    // was taken.
    EXPECT_GT(done.opaqueCopies, 0u);
    EXPECT_GT(done.scaledCopyDraws, 0u);
}

TEST_F(OpaquePictures, PicturesHalfOffTheTargetOrClippedMatchTheBlendedOnes) {
    const Renderer::Stats done = expectSamePixels([](Node* scene) {
        // At 80x8 this covers 1280x1024, so it overhangs the 720-high target.
        addSprite(scene, noiseTexture(16, 128, SDL_PIXELFORMAT_RGB24, 3), Vec2(640, 360), 80, 8);
        // Placed at the top-right corner, part of the sprite lies outside the target.
        addSprite(scene, noiseTexture(50, 40, SDL_PIXELFORMAT_RGB24, 4), Vec2(1270, 5), 1.3f, 2.1f);
        auto* panel = ui::Layout::create();
        panel->setContentSize(Size(200, 150));
        // The fractional position puts the clip edges between whole pixels.
        panel->setPosition(Vec2(400.5f, 300.25f));
        panel->setClippingEnabled(true);
        scene->addChild(panel);
        addSprite(panel, noiseTexture(30, 20, SDL_PIXELFORMAT_RGB24, 5), Vec2(10, 140), 4.3f, 2.7f);
        addSprite(panel, noiseTexture(30, 20, SDL_PIXELFORMAT_RGB24, 6), Vec2(150, 20), 1, 1);
    });
    EXPECT_GT(done.opaqueCopies, 0u);
    EXPECT_GT(done.scaledCopyDraws, 0u);
}

TEST_F(OpaquePictures, OpaqueRegionsOfTranslucentPicturesMatchAndTranslucentOnesBlend) {
    const Renderer::Stats done = expectSamePixels([](Node* scene) {
        Texture2D* texture = noiseTexture(64, 48, SDL_PIXELFORMAT_RGBA32, 8, true);
        // The centre of a nine-slice picture, stretched; the whole picture, rim included; a faded one.
        Sprite* centre = addSprite(scene, texture, Vec2(300, 300), 1, 1);
        // (3, 3, 58, 42) is the inside of the 64x48 picture without its three-texel rim: 64 - 6 =
        // 58 and 48 - 6 = 42.
        centre->setTextureRectInPixels(Rect(3, 3, 58, 42));
        centre->setScale(4.5f, 3.25f);
        addSprite(scene, texture, Vec2(800, 300), 2.5f, 2.5f);
        // An opacity of 120 forces blending even though the picture itself has no alpha.
        addSprite(scene, noiseTexture(64, 48, SDL_PIXELFORMAT_RGB24, 9), Vec2(1000, 600), 1.5f, 1.5f)->setOpacity(120);
    });
    EXPECT_GT(done.opaqueCopies, 0u);
    EXPECT_GT(done.scaledCopyDraws, 0u);
}

TEST_F(OpaquePictures, OpaqueColourRectanglesOnWholePixelsMatchTheRasterisedOnes) {
    const Renderer::Stats done = expectSamePixels([](Node* scene) {
        // The first box starts at y -152 and covers the screen; the third has a fractional x and
        // height.
        const Rect boxes[] = {Rect(0, -152, 1280, 1024), Rect(100, 100, 300, 200), Rect(500.5f, 100, 300, 200.25f),
                              Rect(900, 100, 300, 200)};
        const GLubyte opacities[] = {255, 255, 255, 140};
        for (int i = 0; i < 4; ++i) {
            auto* box = ui::Layout::create();
            box->setContentSize(boxes[i].size);
            box->setPosition(boxes[i].origin);
            box->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
            box->setBackGroundColor(Color3B(static_cast<GLubyte>(40 * i), 180, 90));
            box->setBackGroundColorOpacity(opacities[i]);
            // The full-screen box sits at z -1, behind the others.
            scene->addChild(box, i == 0 ? -1 : 0);
        }
    });
    // The two upright opaque ones on whole pixels, every frame.
    EXPECT_EQ(done.opaqueFills, 2u * (1 + CopyCache::kSteadyFrames));
}

// Copies go with their screen: a stretched one keeps no pixels (it is only ever copied) and goes once the screen
// stands still, where the tinted one stays; a new scene's first frame lets go of what it does not draw.
TEST_F(OpaquePictures, CopiesGoWithTheirScreen) {
    Scene* scene = Scene::create();
    // A 16x128 picture at 10x2 gives a stretched copy of 160x256, which is the 160 * 256 * 4 bytes
    // counted below.
    addSprite(scene, noiseTexture(16, 128, SDL_PIXELFORMAT_RGB24, 3), Vec2(640, 360), 10, 2);
    addSprite(scene, noiseTexture(40, 30, SDL_PIXELFORMAT_RGB24, 4), Vec2(200, 200), 1, 1)
        ->setColor(Color3B(200, 100, 50));
    support::runScene(scene);
    frameAfter(static_cast<int>(CopyCache::kSteadyFrames));
    // 2 * 40 * 30 * 4 = 9600 bytes.
    const size_t tinted = 2 * 40 * 30 * 4; // the copy and its pixels
    EXPECT_EQ(renderer()->getStats().tintedCopyBytes, 160 * 256 * 4 + tinted);
    // After kKeepFrames still frames, only the stretched copy is let go.
    support::stepFrames(static_cast<int>(CopyCache::kKeepFrames));
    EXPECT_EQ(renderer()->getStats().tintedCopyBytes, tinted);
    // The new scene draws nothing, so its first frame releases the tinted copy as well.
    support::runScene(Scene::create());
    frameAfter(1);
    EXPECT_EQ(renderer()->getStats().tintedCopyBytes, 0u);
}

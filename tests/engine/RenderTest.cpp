/*
 * Checks the engine's drawing and texture loading on a headless window. Each test writes PNG files
 * into its own scratch folder, loads them through Sprite, Label or the director's TextureCache,
 * and checks sizes, cache contents, callback order or pixels read back. Tests that draw run a
 * scene and step one frame before reading pixels.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Director.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/Headless.h"

using namespace engine;

namespace {

// Writes a w by h PNG of one opaque colour and returns its path. A 32-bit RGBA surface is filled
// whole, saved, then freed.
std::string writePng(const support::ScratchDir& dir, const std::string& name, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    const std::string path = dir.file(name);
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

// Each test gets HeadlessTest's setup and a scratch folder of its own for the pictures it writes.
class Rendering : public support::HeadlessTest {
protected:
    support::ScratchDir dir;
};

} // namespace

TEST_F(Rendering, TextureSizeInPointsIsPixelsOverTheContentScale) {
    Director::getInstance()->setContentScaleFactor(0.8f);
    auto* sprite = Sprite::create(writePng(dir, "a.png", 100, 40, 255, 0, 0));
    ASSERT_NE(sprite, nullptr);
    // At content scale 0.8 the 100x40-pixel picture measures 100 / 0.8 = 125 by 40 / 0.8 = 50
    // points.
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 125.f);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 50.f);
}

TEST_F(Rendering, SpriteCreateIsNullForMissingOrUndecodableFiles) {
    EXPECT_EQ(Sprite::create(dir.file("missing.png")), nullptr);
    FILE* f = fopen(dir.file("bad.png").c_str(), "w");
    fputs("not a png", f);
    fclose(f);
    // Text that is not a PNG fails to decode, so creation gives null rather than a sprite.
    EXPECT_EQ(Sprite::create(dir.file("bad.png")), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
}

TEST_F(Rendering, UnusedTexturesArePurgedButShownOnesSurvive) {
    auto* cache = Director::getInstance()->getTextureCache();
    const std::string shown = writePng(dir, "shown.png", 4, 4, 0, 0, 255);
    const std::string unused = writePng(dir, "unused.png", 4, 4, 0, 255, 0);
    auto* sprite = Sprite::create(shown);
    // The retain holds the sprite, and with it its texture, through the purge; the release at the
    // end balances it.
    sprite->retain();
    cache->addImage(unused);
    cache->removeUnusedTextures();
    EXPECT_NE(cache->getTextureForKey(shown), nullptr);
    EXPECT_EQ(cache->getTextureForKey(unused), nullptr);
    sprite->release();
}

TEST_F(Rendering, AsyncLoadsCallBackOnTheMainThreadAndAtOnceWhenCached) {
    auto* cache = Director::getInstance()->getTextureCache();
    const std::string path = writePng(dir, "async.png", 8, 8, 255, 255, 0);
    Texture2D* loaded = nullptr;
    bool called = false;
    cache->addImageAsync(path, [&](Texture2D* t) {
        called = true;
        loaded = t;
    });
    // The callback has not run when addImageAsync returns, so a first load is answered only later,
    // while waitFor waits.
    EXPECT_FALSE(called);
    ASSERT_TRUE(support::waitFor([&] { return called; }));
    EXPECT_NE(loaded, nullptr);
    bool immediate = false;
    // The path is cached by now, so this callback runs before addImageAsync returns.
    cache->addImageAsync(path, [&](Texture2D*) { immediate = true; });
    EXPECT_TRUE(immediate);
    bool failed = false, failedCalled = false;
    cache->addImageAsync(dir.file("none.png"), [&](Texture2D* t) {
        failedCalled = true;
        failed = t == nullptr;
    });
    ASSERT_TRUE(support::waitFor([&] { return failedCalled; }));
    EXPECT_TRUE(failed);
}

// Several decoders share the loads: a slow picture asked first still answers first.
TEST_F(Rendering, AsyncLoadsAnswerInTheOrderAsked) {
    auto* cache = Director::getInstance()->getTextureCache();
    // Noise does not compress: the large one takes its decoder far longer than the small ones take theirs.
    SDL_Surface* noise = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    // Fills each pixel with the next value of a fixed-seed pseudo-random sequence and sets its top
    // byte to 0xFF, so every run writes the same picture.
    auto* pixels = static_cast<Uint32*>(noise->pixels);
    uint32_t seed = 1;
    for (int i = 0; i < noise->w * noise->h; ++i) {
        seed = seed * 1664525u + 1013904223u;
        pixels[i] = seed | 0xFF000000u;
    }
    const std::string large = dir.file("noise.png");
    IMG_SavePNG(noise, large.c_str());
    SDL_FreeSurface(noise);
    std::vector<std::string> asked{large};
    for (int i = 0; i < 6; ++i) {
        asked.push_back(writePng(dir, "small" + std::to_string(i) + ".png", 4, 4, 0, 0, 255));
    }
    std::vector<std::string> answered;
    for (const std::string& path : asked) {
        cache->addImageAsync(path, [&answered, path](Texture2D* texture) {
            // A failed load is recorded with a prefix, so comparing against asked catches failures
            // as well as wrong order.
            answered.push_back(texture ? path : "failed " + path);
        });
    }
    ASSERT_TRUE(support::waitFor([&] { return answered.size() == asked.size(); }));
    EXPECT_EQ(answered, asked);
}

TEST_F(Rendering, DrawsTintedSpritesWhereTheyStand) {
    auto* scene = Scene::create();
    auto* sprite = Sprite::create(writePng(dir, "white.png", 100, 100, 255, 255, 255));
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(0, 0);
    sprite->setColor(Color3B(0, 255, 0));
    scene->addChild(sprite);
    support::runScene(scene);
    support::stepFrames(1);
    // Bottom-left origin: the sprite covers the lowest 100 rows of the window.
    const Color4B inside = support::readPixel(50, 719 - 50);
    EXPECT_EQ(inside.g, 255);
    EXPECT_EQ(inside.r, 0);
    const Color4B outside = support::readPixel(50, 50);
    EXPECT_EQ(outside.g, 0);
}

TEST_F(Rendering, ZeroScaleDrawsNothing) {
    auto* scene = Scene::create();
    auto* sprite = Sprite::create(writePng(dir, "white.png", 100, 100, 255, 255, 255));
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // With x scale 0 the sprite has no width, so pixel (50, 669), which the unscaled sprite would
    // cover, gets no red.
    sprite->setScaleX(0);
    scene->addChild(sprite);
    support::runScene(scene);
    support::stepFrames(1);
    EXPECT_EQ(support::readPixel(50, 669).r, 0);
}

TEST_F(Rendering, LabelWidthIsTheRenderedTextWidth) {
    auto* empty = Label::createWithTTF("", getDefaultFont(), 24);
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->getContentSize().width, 0.f);
    auto* shortText = Label::createWithTTF("ab", getDefaultFont(), 24);
    auto* longText = Label::createWithTTF("abcdefgh", getDefaultFont(), 24);
    EXPECT_GT(longText->getContentSize().width, shortText->getContentSize().width);
    EXPECT_EQ(Label::createWithTTF("x", "/no/such/font.ttf", 24), nullptr);
}

TEST_F(Rendering, OnlyTheProgramsOwnFontsAreOpenedHoweverTheirPathIsSpelt) {
    std::string spelt = getDefaultFont();
    // Inserts "/." before the last slash, so "dir/font.ttf" becomes "dir/./font.ttf". The same
    // file spelt another way must still open.
    spelt.insert(spelt.rfind('/'), "/.");
    EXPECT_NE(Label::createWithTTF("x", spelt, 24), nullptr);
    // A copy of the same font in a pack's folder is not the program's.
    std::filesystem::copy_file(getDefaultFont(), dir.file("Pack.ttc"));
    EXPECT_EQ(Label::createWithTTF("x", dir.file("Pack.ttc"), 24), nullptr);
}

TEST_F(Rendering, StreamingTextureUploadsFramesWithoutReallocating) {
    // 64 x 32 pixels at 4 bytes each makes 8192 bytes, all set to 200.
    std::vector<uint8_t> frame(64 * 32 * 4, 200);
    auto* texture = new Texture2D();
    ASSERT_TRUE(
        texture->initWithData(frame.data(), frame.size(), Texture2D::PixelFormat::RGBA8888, 64, 32, Size(64, 32)));
    SDL_Texture* first = texture->getSDLTexture();
    frame.assign(frame.size(), 10);
    ASSERT_TRUE(
        texture->initWithData(frame.data(), frame.size(), Texture2D::PixelFormat::RGBA8888, 64, 32, Size(64, 32)));
    // Same format and size, so the second frame goes into the existing SDL texture.
    EXPECT_EQ(texture->getSDLTexture(), first);
    // 10 bytes fall far short of the 8192 a 64x32 RGBA frame needs, so the upload is refused.
    EXPECT_FALSE(texture->initWithData(frame.data(), 10, Texture2D::PixelFormat::RGBA8888, 64, 32, Size(64, 32)));
    texture->release();
}

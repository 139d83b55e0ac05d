// The software renderer's shortcuts against the plain road's pictures: rotated quads blitted by SDL_RenderCopyEx
// instead of rasterised, steady tints drawn from tinted copies.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "AddSprite.h"
#include "base/Director.h"
#include "render/CopyCache.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/Headless.h"
#include "ui/Layout.h"

using namespace engine;
using rendertest::addSprite;

namespace {

// The window size every frame is read at. Scene point (x, y) is found at frame row kHeight - y,
// since the frame's rows run top down while scene y runs upwards.
constexpr int kWidth = 1280, kHeight = 720;

// 64x40, red growing to the right and green downwards by a few levels a texel: any turn, flip or stretch that
// differs from the rasteriser's shows as a large difference, a texel more or less as a small one. The translucent
// one fades from opaque at the top to a third at the bottom.
std::vector<uint8_t> gradientPixels(bool translucent, uint8_t blue = 128) {
    // These sizes must match the 64x40 passed to initWithData in gradient and upload, or the
    // buffer would not cover the texture.
    const int w = 64, h = 40;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            // No channel wraps. Red reaches 40 + 63 * 3 = 229 and green 40 + 39 * 4 = 196. The
            // translucent alpha ends at 255 - 39 * 4 = 99, about a third of 255.
            p[0] = static_cast<uint8_t>(40 + x * 3);
            p[1] = static_cast<uint8_t>(40 + y * 4);
            p[2] = blue;
            p[3] = translucent ? static_cast<uint8_t>(255 - y * 4) : 255;
        }
    }
    return pixels;
}

// Returns a fresh 64x40 texture of gradientPixels each call, so sprites given different calls
// never share one texture.
Texture2D* gradient(bool translucent = false, uint8_t blue = 128) {
    const std::vector<uint8_t> pixels = gradientPixels(translucent, blue);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888, 64, 40,
                          Size(64, 40));
    // Handed to autorelease rather than released here, so the caller takes no reference of its
    // own.
    texture->autorelease();
    return texture;
}

// Re-initialises an existing texture in place, so sprites already holding it see the new pixels.
// ASSERT_TRUE in a void helper returns only from upload, not from the calling test.
void upload(Texture2D* texture, const std::vector<uint8_t>& pixels) {
    ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                      Texture2D::PixelFormat::RGBA8888, 64, 40, Size(64, 40)));
}

// Frames drawn in full, as the shortcuts are about drawing (unchanged frames are otherwise not drawn again).
void drawFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Without this, an unchanged frame would not be drawn again, and the shortcuts would not
        // be exercised.
        Director::getInstance()->getRenderer()->invalidate();
        Director::getInstance()->mainLoop(support::kFrame);
    }
}

std::vector<uint8_t> readFrame() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // readPixels fills the buffer and reports its size. The size checks use EXPECT, so a wrong
    // size is logged while the caller still gets the frame.
    Director::getInstance()->getRenderer()->readPixels(rgba, w, h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    return rgba;
}

// The largest absolute difference over red, green and blue; alpha is ignored. For example, (10,
// 200, 30) against (20, 190, 35) gives 10.
int channelDifference(const uint8_t* p, const uint8_t* q) {
    return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

// Pixels of `a` with no pixel of `b` within one pixel of them that is within the tolerance: rounding moves an
// edge or a texel boundary by a pixel, a wrong turn, flip, size or place moves much more.
long mismatches(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    // The border row and column are skipped, so the 3x3 neighbourhood read from b never leaves the
    // frame. The check is one-sided, so callers run it both ways to catch a sprite missing from
    // either picture.
    long count = 0;
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            const uint8_t* p = &a[(static_cast<size_t>(y) * kWidth + x) * 4];
            int best = 255;
            // Once some neighbour is within tolerance, the remaining rows of the neighbourhood are
            // skipped. The pixel cannot count as a mismatch any more.
            for (int dy = -1; dy <= 1 && best > tolerance; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    best =
                        std::min(best, channelDifference(p, &b[(static_cast<size_t>(y + dy) * kWidth + x + dx) * 4]));
                }
            }
            // A pixel counts only if even its closest neighbour in b is further off than the
            // tolerance.
            count += best > tolerance;
        }
    }
    return count;
}

// One texel off shifts red by 3 or green by 4, well inside 16. A wrong turn or flip moves colours
// by many texels.
constexpr int kTolerance = 16;
// Where a slanted edge steps, the step may fall two pixels from where the rasteriser put it: such pixels, at most
// one in a hundred of those covered, are rounding; an edge two pixels out all along is not.
constexpr long kMismatchShare = 100;

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    // The loop walks whole pixels up to the shorter buffer, so buffers of different sizes never
    // overrun.
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        largest = std::max(largest, channelDifference(&a[i], &b[i]));
    }
    // Frames of different sizes report 255, so any kRounding bound fails for them.
    return a.size() == b.size() ? largest : 255;
}

// Counts pixels with any non-zero colour channel. This measures what was drawn only when nothing
// else lights the frame; the tests that use it add no backdrop.
long coveredPixels(const std::vector<uint8_t>& frame) {
    long count = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
        count += frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] != 0;
    }
    return count;
}

struct Pictures {
    std::vector<uint8_t> plain, shortcut;
    Renderer::Stats stats; // what the frames with the shortcuts on did
};

// Only the three copy counters are subtracted. Every other field, such as tintedCopyBytes or
// framesSkipped, keeps a's value.
Renderer::Stats operator-(const Renderer::Stats& a, const Renderer::Stats& b) {
    Renderer::Stats d = a;
    d.rotatedCopies -= b.rotatedCopies;
    d.tintedCopyDraws -= b.tintedCopyDraws;
    d.tintedCopiesMade -= b.tintedCopiesMade;
    return d;
}

// The scene drawn with the shortcuts off, then for some frames with them on.
Pictures drawBothWays(const std::function<void(Scene*, Texture2D*)>& build, int framesOn = 1) {
    // The picture without shortcuts is drawn first, from the same scene, and is the reference.
    Renderer* renderer = Director::getInstance()->getRenderer();
    Scene* scene = Scene::create();
    // build is handed one fresh gradient texture. Builders needing another kind, like the
    // translucent one, make their own.
    build(scene, gradient());
    support::runScene(scene);
    Pictures pictures;
    // One full frame with the shortcuts off gives the rasteriser's picture.
    renderer->setShortcutsEnabled(false);
    drawFrames(1);
    pictures.plain = readFrame();
    renderer->setShortcutsEnabled(true);
    // Stats are taken after the plain frame, so the difference counts only the shortcut frames.
    const Renderer::Stats before = renderer->getStats();
    // Only the last of these frames is read. Tint tests pass kSteady so that copies exist by then.
    drawFrames(framesOn);
    pictures.shortcut = readFrame();
    pictures.stats = renderer->getStats() - before;
    return pictures;
}

// Each test builds a scene of rotated quads and compares the shortcut picture with the
// rasteriser's.
class RotatedBlit : public support::HeadlessTest {
protected:
    // The blit road was taken and drew the rasteriser's picture to within rounding.
    void expectSamePicture(const std::function<void(Scene*, Texture2D*)>& build, uint64_t quads, long minCovered) {
        const Pictures pictures = drawBothWays(build);
        // The exact count shows that each expected quad took the blit road and no others did.
        EXPECT_EQ(pictures.stats.rotatedCopies, quads);
        const long covered = coveredPixels(pictures.plain);
        // This guards against empty or nearly empty pictures, which would match each other
        // trivially.
        EXPECT_GE(covered, minCovered);
        // Mismatches allowed are one in kMismatchShare of the covered pixels. With 13824 covered
        // that is 138.
        EXPECT_LE(mismatches(pictures.shortcut, pictures.plain, kTolerance), covered / kMismatchShare);
        EXPECT_LE(mismatches(pictures.plain, pictures.shortcut, kTolerance), covered / kMismatchShare);
    }
};

} // namespace

TEST_F(RotatedBlit, TurnedSpritesMatchTheRasteriser) {
    expectSamePicture(
        [](Scene* scene, Texture2D* texture) {
            // The angles include a quarter turn, which still counts as a rotated copy, while 180
            // (see UnturnedQuadsKeepTheirRoad) does not. The x and y fractions put every sprite
            // off the pixel grid.
            const float angles[] = {30.f, 90.f, 137.f, 200.5f, 271.5f, -15.f};
            for (int i = 0; i < 6; ++i) {
                addSprite(scene, texture, Vec2(120.f + 200 * i + 0.3f, 400.7f))->setRotation(angles[i]);
            }
        },
        6, 6 * 64 * 40 * 9 / 10);
}

TEST_F(RotatedBlit, ScaledAndStretchedSpritesMatchTheRasteriser) {
    expectSamePicture(
        [](Scene* scene, Texture2D* texture) {
            // The four areas in sprite units are 6.25, 0.36, 1.4 and 1.69, about 9.7. The bound
            // uses 8 of them at 90%: 18432 pixels.
            addSprite(scene, texture, Vec2(150, 400))->setScale(2.5f);
            addSprite(scene, texture, Vec2(450, 400))->setScale(0.6f);
            Sprite* stretched = addSprite(scene, texture, Vec2(750, 400));
            stretched->setScaleX(2.f);
            stretched->setScaleY(0.7f);
            Sprite* anchored = addSprite(scene, texture, Vec2(1050, 400));
            anchored->setAnchorPoint(Vec2(0.1f, 0.8f));
            anchored->setScale(1.3f);
            // The shared turn is set after the scaling, so every sprite here is both scaled and
            // turned.
            for (Node* child : scene->getChildren()) {
                child->setRotation(33.f);
            }
        },
        4, 64 * 40 * (6 + 1 + 1) * 9 / 10);
}

TEST_F(RotatedBlit, MirroredSpritesMatchTheRasteriser) {
    expectSamePicture(
        [](Scene* scene, Texture2D* texture) {
            // Three kinds of mirroring are covered: a flip on each axis, a negative scale, and
            // both flips at once.
            Sprite* flippedX = addSprite(scene, texture, Vec2(200, 400));
            flippedX->setFlippedX(true);
            Sprite* flippedY = addSprite(scene, texture, Vec2(500, 400));
            flippedY->setFlippedY(true);
            addSprite(scene, texture, Vec2(800, 400))->setScaleX(-1.5f);
            Sprite* both = addSprite(scene, texture, Vec2(1100, 400));
            both->setFlippedX(true);
            both->setFlippedY(true);
            for (Node* child : scene->getChildren()) {
                child->setRotation(-50.f);
            }
        },
        4, 64 * 40 * 4 * 9 / 10);
}

TEST_F(RotatedBlit, ChildrenOfTurnedAndScaledParentsMatchTheRasteriser) {
    expectSamePicture(
        [](Scene* scene, Texture2D* texture) {
            // The parent's scale is uniform, so a turned and scaled child stays a rotated
            // rectangle and can still be blitted.
            Node* parent = Node::create();
            parent->setPosition(500, 300);
            parent->setRotation(20);
            parent->setScale(1.5f);
            scene->addChild(parent);
            Sprite* child = addSprite(parent, texture, Vec2(50, 20));
            child->setRotation(25);
            child->setAnchorPoint(Vec2(0.2f, 0.9f));
            // Turned only by its parent.
            addSprite(parent, texture, Vec2(-150, -60));
        },
        2, 2 * 64 * 40 * 2);
}

TEST_F(RotatedBlit, SpritesHalfOffTheTargetMatchTheRasteriser) {
    expectSamePicture(
        [](Scene* scene, Texture2D* texture) {
            // The positions sit on the left edge, the top edge near y 720, and the top-right
            // corner near x 1277. Each sprite is partly off the target.
            addSprite(scene, texture, Vec2(5.4f, 300))->setRotation(40);
            addSprite(scene, texture, Vec2(600, 716.6f))->setRotation(130);
            addSprite(scene, texture, Vec2(1277, 3))->setRotation(-70);
        },
        3, 64 * 40 / 2);
}

TEST_F(RotatedBlit, ClippingStillHolds) {
    const Pictures pictures = drawBothWays([](Scene* scene, Texture2D* texture) {
        auto* panel = ui::Layout::create();
        panel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        panel->setContentSize(Size(100, 100));
        panel->setPosition(Vec2(300, 300));
        panel->setClippingEnabled(true);
        scene->addChild(panel);
        // At panel point (0, 50), turned 45 degrees, about half of the sprite lies left of the
        // panel.
        addSprite(panel, texture, Vec2(0, 50))->setRotation(45);
    });
    EXPECT_EQ(pictures.stats.rotatedCopies, 1u);
    EXPECT_LE(mismatches(pictures.shortcut, pictures.plain, kTolerance),
              coveredPixels(pictures.plain) / kMismatchShare);
    // Nothing left of the panel's edge (window x 300), where the sprite would reach unclipped.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 250; x < 299; ++x) {
            // Only red is checked. Every gradient texel has red of at least 40, so any sprite
            // pixel left of the panel fails this.
            ASSERT_EQ(pictures.shortcut[(static_cast<size_t>(y) * kWidth + x) * 4], 0) << x << "," << y;
        }
    }
}

// A non-uniform parent scale under a turned child shears the quad. It is no longer a rotated
// rectangle, so the rasteriser must draw it.
TEST_F(RotatedBlit, SkewedQuadsKeepTheRasteriser) {
    const Pictures pictures = drawBothWays([](Scene* scene, Texture2D* texture) {
        Node* parent = Node::create();
        parent->setPosition(400, 300);
        parent->setScaleX(2.f);
        parent->setScaleY(0.5f);
        scene->addChild(parent);
        addSprite(parent, texture, Vec2::ZERO)->setRotation(30);
    });
    EXPECT_EQ(pictures.stats.rotatedCopies, 0u);
    EXPECT_GT(coveredPixels(pictures.plain), 64 * 40 * 9 / 10);
    // The shortcut frame is required to equal the plain one byte for byte, since both come from
    // the same path.
    EXPECT_EQ(pictures.shortcut, pictures.plain);
}

TEST_F(RotatedBlit, UnturnedQuadsKeepTheirRoad) {
    const Pictures pictures = drawBothWays([](Scene* scene, Texture2D* texture) {
        addSprite(scene, texture, Vec2(300.4f, 300.6f))->setScale(1.7f);
        Sprite* flipped = addSprite(scene, texture, Vec2(600, 300));
        flipped->setFlippedX(true);
        // A turn of 180 is expected to count as unturned, unlike the quarter turn above.
        addSprite(scene, texture, Vec2(900, 300))->setRotation(180);
    });
    EXPECT_EQ(pictures.stats.rotatedCopies, 0u);
    // Scaled, flipped and half-turned quads keep their usual road, so the pictures must be
    // identical.
    EXPECT_EQ(pictures.shortcut, pictures.plain);
}

namespace {

// The tests expect a tint that is unchanged for this many frames to be copied on the last of them,
// and drawn from the copy in that same frame.
constexpr int kSteady = static_cast<int>(CopyCache::kSteadyFrames);

// A green backdrop over the window, so that translucent pixels blend with something.
void addBackdrop(Node* parent) {
    auto* backdrop = ui::Layout::create();
    backdrop->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    backdrop->setContentSize(Size(kWidth, kHeight));
    backdrop->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(Color3B(60, 140, 70));
    // Z order -1 puts the backdrop behind every sprite added to the scene. Its colour is checked
    // against in the first TintedCopy test.
    parent->addChild(backdrop, -1);
}

class TintedCopy : public support::HeadlessTest {
protected:
    static Renderer* renderer() { return Director::getInstance()->getRenderer(); }
    // The next frame drawn the plain way; the shortcuts start afresh afterwards.
    static std::vector<uint8_t> plainFrame() {
        renderer()->setShortcutsEnabled(false);
        drawFrames(1);
        std::vector<uint8_t> frame = readFrame();
        renderer()->setShortcutsEnabled(true);
        return frame;
    }
    // The sprite sits at (300.4, 300.6), directly under the scene, so getParent returns the scene.
    // The scene is already running on return.
    Sprite* showTinted(Texture2D* texture, const Color3B& color, GLubyte opacity) {
        Scene* scene = Scene::create();
        addBackdrop(scene);
        Sprite* sprite = addSprite(scene, texture, Vec2(300.4f, 300.6f));
        sprite->setColor(color);
        sprite->setOpacity(opacity);
        support::runScene(scene);
        return sprite;
    }
    // Texel blending rounds a level either way.
    static constexpr int kRounding = 2;
};

} // namespace

TEST_F(TintedCopy, SteadyTintsAreDrawnFromCopiesThatMatchTheModulatedPicture) {
    const Pictures pictures = drawBothWays(
        [](Scene* scene, Texture2D*) {
            addBackdrop(scene);
            Texture2D* texture = gradient(true);
            Sprite* tinted = addSprite(scene, texture, Vec2(300.4f, 300));
            tinted->setColor(Color3B(200, 120, 255));
            tinted->setOpacity(180);
            Sprite* scaled = addSprite(scene, texture, Vec2(700, 300));
            scaled->setScale(2.3f);
            scaled->setColor(Color3B(20, 220, 90));
            Sprite* faded = addSprite(scene, texture, Vec2(1000, 300));
            faded->setOpacity(100);
            // Untinted: drawn from the texture itself.
            addSprite(scene, texture, Vec2(1000, 500));
        },
        kSteady);
    // Opacity alone counts as a tint: the tinted, scaled and faded sprites each get a copy. The
    // untinted one gets none, so the count is three.
    EXPECT_EQ(pictures.stats.tintedCopiesMade, 3u);
    EXPECT_EQ(pictures.stats.tintedCopyDraws, 3u);
    // Over the whole frame, not only the sprites, no channel may differ by more than kRounding.
    EXPECT_LE(largestDifference(pictures.shortcut, pictures.plain), kRounding);
    // The sprites are there: the tinted one's centre is neither the backdrop nor the untinted texture.
    const uint8_t* centre = &pictures.plain[(static_cast<size_t>(kHeight - 300) * kWidth + 300) * 4];
    // A backdrop showing through would give a difference near zero. Over 40 shows the sprite was
    // drawn there.
    EXPECT_GT(channelDifference(centre, std::vector<uint8_t>{60, 140, 70}.data()), 40);
}

TEST_F(TintedCopy, TurnedSpritesWithASteadyTintAreBlittedFromTheCopy) {
    const Pictures pictures = drawBothWays(
        [](Scene* scene, Texture2D* texture) {
            Sprite* sprite = addSprite(scene, texture, Vec2(400, 300));
            sprite->setRotation(35);
            sprite->setColor(Color3B(255, 180, 60));
        },
        kSteady);
    EXPECT_EQ(pictures.stats.tintedCopiesMade, 1u);
    // One rotated copy over kSteady frames means the turned tinted sprite is blitted only once its
    // copy exists.
    EXPECT_EQ(pictures.stats.rotatedCopies, 1u); // the last frame, from the copy
    const long covered = coveredPixels(pictures.plain);
    EXPECT_GT(covered, 64 * 40 * 9 / 10);
    EXPECT_LE(mismatches(pictures.shortcut, pictures.plain, kTolerance), covered / kMismatchShare);
    EXPECT_LE(mismatches(pictures.plain, pictures.shortcut, kTolerance), covered / kMismatchShare);
}

TEST_F(TintedCopy, ChangingTintsAreDrawnWithoutCopies) {
    Sprite* fading = showTinted(gradient(), Color3B::WHITE, 255);
    Sprite* blinking = addSprite(fading->getParent(), gradient(), Vec2(700, 300));
    const Renderer::Stats before = renderer()->getStats();
    // Opacity changes every frame and the colour alternates every frame. No tint stays the same
    // for two frames in a row, let alone kSteady.
    for (int i = 0; i < 30; ++i) {
        fading->setOpacity(static_cast<GLubyte>(250 - i * 5));
        blinking->setColor(i % 2 ? Color3B::RED : Color3B::BLUE);
        drawFrames(1);
    }
    const Renderer::Stats done = renderer()->getStats() - before;
    EXPECT_EQ(done.tintedCopiesMade, 0u);
    EXPECT_EQ(done.tintedCopyDraws, 0u);
}

TEST_F(TintedCopy, ANewTintShowsAtOnceAndGetsItsOwnCopy) {
    Sprite* sprite = showTinted(gradient(true), Color3B(255, 60, 60), 200);
    const std::vector<uint8_t> red = plainFrame();
    sprite->setColor(Color3B(60, 60, 255));
    const std::vector<uint8_t> blue = plainFrame();
    // The two tints must differ by over 100, or the later checks could not tell a stale copy from
    // the right one.
    ASSERT_GT(largestDifference(red, blue), 100);

    sprite->setColor(Color3B(255, 60, 60));
    // Counting starts again at the change back to red, and the kSteady-th frame makes the first
    // copy.
    drawFrames(kSteady);
    EXPECT_EQ(renderer()->getStats().tintedCopiesMade, 1u);
    EXPECT_LE(largestDifference(readFrame(), red), kRounding);

    sprite->setColor(Color3B(60, 60, 255));
    drawFrames(1);
    // The frame right after the change must already show blue. Drawing from the red copy would
    // differ by far more than kRounding.
    EXPECT_LE(largestDifference(readFrame(), blue), kRounding);
    drawFrames(kSteady - 1);
    // kSteady frames of blue in all, counting the one above, make the second copy.
    EXPECT_EQ(renderer()->getStats().tintedCopiesMade, 2u);
    EXPECT_LE(largestDifference(readFrame(), blue), kRounding);
}

TEST_F(TintedCopy, NewPixelsShowAtOnce) {
    Texture2D* texture = gradient(true);
    Sprite* sprite = showTinted(texture, Color3B(255, 200, 100), 220);
    upload(texture, gradientPixels(true, 250));
    const std::vector<uint8_t> bluer = plainFrame();
    upload(texture, gradientPixels(true, 0));
    const std::vector<uint8_t> yellower = plainFrame();
    // A blue channel of 250 against 0 must show a difference over 50, so stale pixels would be
    // caught.
    ASSERT_GT(largestDifference(bluer, yellower), 50);

    drawFrames(kSteady);
    // The copy is of the last upload, the yellower pixels.
    EXPECT_EQ(renderer()->getStats().tintedCopiesMade, 1u);
    EXPECT_LE(largestDifference(readFrame(), yellower), kRounding);
    // The same SDL texture with new pixels.
    upload(texture, gradientPixels(true, 250));
    drawFrames(1);
    EXPECT_LE(largestDifference(readFrame(), bluer), kRounding);
    // Another texture.
    upload(texture, gradientPixels(true, 0));
    drawFrames(kSteady);
    // The fresh texture carries blue 250, so a copy keyed by the old texture would show yellower.
    sprite->setTexture(gradient(true, 250));
    drawFrames(1);
    EXPECT_LE(largestDifference(readFrame(), bluer), kRounding);
}

TEST_F(TintedCopy, RegionsOfOneTextureGetTheirOwnCopies) {
    const Pictures pictures = drawBothWays(
        [](Scene* scene, Texture2D* texture) {
            // The first two regions do not overlap; the third overlaps both. All share one texture
            // and one tint.
            const Rect regions[] = {Rect(0, 0, 32, 20), Rect(32, 20, 32, 20), Rect(10, 5, 40, 30)};
            for (int i = 0; i < 3; ++i) {
                Sprite* sprite = addSprite(scene, texture, Vec2(200.f + 300 * i, 300));
                sprite->setTextureRectInPixels(regions[i]);
                sprite->setColor(Color3B(255, 200, 200));
            }
        },
        kSteady);
    // Three copies for one texture and one tint: each region gets its own copy.
    EXPECT_EQ(pictures.stats.tintedCopiesMade, 3u);
    EXPECT_LE(largestDifference(pictures.shortcut, pictures.plain), kRounding);
}

TEST_F(TintedCopy, RenderTargetsLeftUnchangedAreCopiedAndEveryChangeShowsAtOnce) {
    RenderTexture* board = RenderTexture::create(64, 40);
    // The board is never added to a scene, so the test holds its own reference until the end.
    board->retain();
    board->clear(1, 0, 0, 1);
    Sprite* sprite = showTinted(board->getTexture(), Color3B(128, 255, 255), 255);
    drawFrames(kSteady + 2);
    // kSteady + 2 frames of the same board still make only one copy.
    EXPECT_EQ(renderer()->getStats().tintedCopiesMade, 1u);
    // A red board tinted (128, 255, 255) gives (255 * 128 / 255, 0, 0), that is (128, 0, 0).
    EXPECT_EQ(support::readPixel(300, kHeight - 300), Color4B(128, 0, 0, 255));
    // Drawn into since: the screen follows.
    board->clear(0, 1, 0, 1);
    drawFrames(1);
    // Green under the same tint stays (0, 255, 0). Showing it on the next frame shows a stale copy
    // is not used.
    EXPECT_EQ(support::readPixel(300, kHeight - 300), Color4B(0, 255, 0, 255));
    EXPECT_EQ(sprite->getTexture(), board->getTexture());
    board->release();
}

TEST_F(TintedCopy, CopiesNotDrawnForAWhileAreDropped) {
    Sprite* sprite = showTinted(gradient(), Color3B(200, 100, 50), 255);
    drawFrames(kSteady);
    // The copy and its pixels, which SoftBlend blends from.
    EXPECT_EQ(renderer()->getStats().tintedCopyBytes, 2 * 64u * 40 * 4);
    sprite->setVisible(false);
    // After kKeepFrames frames without the sprite, the copy is still there.
    drawFrames(static_cast<int>(CopyCache::kKeepFrames));
    EXPECT_EQ(renderer()->getStats().tintedCopyBytes, 2 * 64u * 40 * 4);
    drawFrames(1);
    // It goes on the next frame.
    EXPECT_EQ(renderer()->getStats().tintedCopyBytes, 0u);
}

// A screen that stands still draws no frames, yet the copies of what it no longer shows still go.
TEST_F(TintedCopy, CopiesOfAScreenReplacedByAStillOneAreDropped) {
    Sprite* sprite = showTinted(gradient(), Color3B(200, 100, 50), 255);
    drawFrames(kSteady);
    sprite->setVisible(false);
    // One drawn frame without the sprite. The frames after it are not invalidated and so are
    // skipped as unchanged.
    drawFrames(1);
    for (uint64_t i = 0; i < CopyCache::kKeepFrames; ++i) {
        Director::getInstance()->mainLoop(support::kFrame);
    }
    EXPECT_EQ(renderer()->getStats().tintedCopyBytes, 0u);
    // At least kKeepFrames frames were skipped, yet the copy went. Dropping does not wait for a
    // drawn frame.
    EXPECT_GE(renderer()->getStats().framesSkipped, CopyCache::kKeepFrames);
}

TEST_F(TintedCopy, CopiesStayWithinTheBudgetWithoutDroppingOnesInUse) {
    const size_t copyBytes = 64 * 40 * 4;
    // The budget holds exactly three 64x40 copies.
    CopyCache cache(renderer()->getSDLRenderer(), 3 * copyBytes);
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 5; ++i) {
        textures.push_back(gradient(false, static_cast<uint8_t>(i * 50)));
    }
    const SDL_Rect whole{0, 0, 64, 40};
    const Color4B tint(255, 0, 0, 255);
    // Each call is one frame: beginFrame, then a lookup of each texture in [first, last). It
    // returns how many lookups gave a copy.
    const auto frame = [&](size_t first, size_t last) {
        cache.beginFrame();
        int found = 0;
        for (size_t i = first; i < last; ++i) {
            found += cache.find(textures[i], whole, tint) != nullptr;
        }
        return found;
    };
    for (int i = 1; i < kSteady; ++i) {
        EXPECT_EQ(frame(0, 5), 0);
    }
    // Three fit; the other two would push out copies in use.
    EXPECT_EQ(frame(0, 5), 3);
    EXPECT_EQ(frame(0, 5), 3);
    EXPECT_EQ(cache.getCopyCount(), 3u);
    EXPECT_EQ(cache.getBytes(), 3 * copyBytes);
    // Once the first three are no longer drawn, the last two take their place.
    for (int i = 1; i < kSteady; ++i) {
        frame(3, 5);
    }
    // With only textures 3 and 4 looked up for kSteady frames, both get copies. Bytes stay within
    // the budget.
    EXPECT_EQ(frame(3, 5), 2);
    EXPECT_LE(cache.getBytes(), 3 * copyBytes);
    // Regions outside the texture, and textures bigger than the budget, are not copied.
    for (int i = 0; i <= kSteady; ++i) {
        cache.beginFrame();
        // The rect starts at (10, 10) with the full 64x40 size, so it reaches past the texture. No
        // copy is made even after kSteady + 1 frames.
        EXPECT_EQ(cache.find(textures[0], SDL_Rect{10, 10, 64, 40}, tint), nullptr);
    }
    // The budget is one byte short of a single copy, so no copy ever fits.
    CopyCache small(renderer()->getSDLRenderer(), copyBytes - 1);
    for (int i = 0; i <= kSteady; ++i) {
        small.beginFrame();
        EXPECT_EQ(small.find(textures[0], whole, tint), nullptr);
    }
    EXPECT_EQ(small.getCopiesMade(), 0u);
}

TEST_F(TintedCopy, MakingACopyInsideAClipKeepsTheClip) {
    Scene* scene = Scene::create();
    auto* panel = ui::Layout::create();
    panel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    panel->setContentSize(Size(100, 100));
    panel->setPosition(Vec2(300, 300));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    Sprite* sprite = addSprite(panel, gradient(), Vec2(0, 50));
    sprite->setColor(Color3B(255, 255, 0));
    support::runScene(scene);
    const Renderer::Stats before = renderer()->getStats();
    for (int i = 0; i < kSteady; ++i) {
        // Every frame is checked, including the one where the copy is made, so the clip must hold
        // while the copy is being made.
        drawFrames(1);
        // Nothing left of the panel's edge (window x 300), where the sprite would reach unclipped.
        for (int x = 260; x < 299; x += 3) {
            // Row kHeight - 350 is scene y 350, the height of the sprite's centre at window (300,
            // 350).
            ASSERT_EQ(support::readPixel(x, kHeight - 350), Color4B(0, 0, 0, 255)) << "frame " << i;
        }
    }
    EXPECT_EQ(renderer()->getStats().tintedCopiesMade - before.tintedCopiesMade, 1u);
    // Just inside the panel the sprite is drawn, so the black pixels above are clipping, not a
    // missing sprite.
    EXPECT_NE(support::readPixel(310, kHeight - 350), Color4B(0, 0, 0, 255));
}

TEST_F(TintedCopy, MakingACopyWhileDrawingIntoARenderTextureKeepsDrawingThere) {
    Scene* scene = Scene::create();
    RenderTexture* board = RenderTexture::create(200, 100);
    board->setPosition(640, 360);
    scene->addChild(board);
    support::runScene(scene);
    // A white pen stamp tinted red, stamped once a frame along a line.
    std::vector<uint8_t> white(16 * 16 * 4, 255);
    auto* texture = new Texture2D();
    texture->initWithData(white.data(), static_cast<ssize_t>(white.size()), Texture2D::PixelFormat::RGBA8888, 16, 16,
                          Size(16, 16));
    // The pen is never added to a scene, so it is retained here and released at the end. The
    // test's own reference to the texture is dropped once the sprite holds it.
    Sprite* pen = Sprite::createWithTexture(texture);
    texture->release();
    pen->retain();
    pen->setColor(Color3B::RED);
    // kSteady + 1 stamps with the same tint. The copy is made on one of them while drawing into
    // the board, between begin and end.
    for (int i = 0; i <= kSteady; ++i) {
        board->begin();
        pen->setPosition(20.f + 40 * i, 50.f);
        pen->visit();
        board->end();
        drawFrames(1);
    }
    EXPECT_EQ(renderer()->getStats().tintedCopiesMade, 1u);
    for (int i = 0; i <= kSteady; ++i) {
        // Each stamp, including those drawn before and after the copy, lands red at its board
        // position.
        EXPECT_EQ(board->readPixel(20 + 40 * i, 50), Color4B(255, 0, 0, 255)) << "stamp " << i;
    }
    // The screen shows the board, and nothing landed outside it.
    EXPECT_EQ(support::readPixel(540 + 20 + 40 * kSteady, 360), Color4B(255, 0, 0, 255));
    // At the stamp's board coordinates taken as window coordinates, the screen stays black: no
    // stamp was drawn to the screen instead.
    EXPECT_EQ(support::readPixel(20 + 40 * kSteady, kHeight - 50), Color4B(0, 0, 0, 255));
    pen->release();
}

TEST_F(TintedCopy, MakingACopyInsideAClipWhileDrawingIntoARenderTextureKeepsTheClip) {
    support::runScene(Scene::create());
    RenderTexture* board = RenderTexture::create(200, 100);
    board->retain();
    // A 50x50 clipping panel drawn into the board, holding a sprite that reaches past its right edge.
    auto* panel = ui::Layout::create();
    // Neither the panel nor the board is in the scene, so both are retained for the loop and
    // released after it.
    panel->retain();
    panel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    panel->setContentSize(Size(50, 50));
    panel->setClippingEnabled(true);
    // The sprite's centre sits on the panel's right edge at x 50, so its right half lies outside
    // the clip.
    Sprite* sprite = addSprite(panel, gradient(), Vec2(50, 25));
    sprite->setColor(Color3B(255, 255, 0));
    for (int i = 0; i < kSteady; ++i) {
        // Clearing to transparent each frame means a pixel drawn past the clip would show as
        // non-zero alpha.
        board->beginWithClear(0, 0, 0, 0);
        static_cast<Node*>(panel)->visit();
        board->end();
        drawFrames(1);
        // Board x 45 is inside the panel and covered by the opaque sprite; x 55 is outside, where
        // the clip must leave alpha 0.
        EXPECT_EQ(board->readPixel(45, 25).a, 255) << "frame " << i;
        EXPECT_EQ(board->readPixel(55, 25).a, 0) << "frame " << i;
    }
    // The copy is made while drawing into the board inside the clip, and every frame's checks
    // above still hold.
    EXPECT_EQ(renderer()->getStats().tintedCopiesMade, 1u);
    panel->release();
    board->release();
}

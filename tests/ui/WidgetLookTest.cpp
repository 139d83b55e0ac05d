/*
 * Tests how widgets built in code size themselves and draw. The areas are picture sizing against
 * the content scale factor, tinting, nine-slicing, button state shading, text layout on a worker,
 * panel fills and clipping, and loading-bar cropping. Most tests place a widget with placeAt,
 * render a frame with step, and compare pixels within a tolerance using near. Text tests wait with
 * textsArrived for labels that are laid out off the main loop.
 */
#include <algorithm>
#include <string>

#include "UiTestFixture.h"
#include "support/Headless.h"
#include "scene/Label.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

using namespace engine;
using uitest::describe;
using uitest::near;

// These empty fixtures only name the suites; all share the UiTest setup.
class PictureSizing : public uitest::UiTest {};
class PictureLook : public uitest::UiTest {};
class ButtonLook : public uitest::UiTest {};
class TextWidget : public uitest::UiTest {};
class PanelLook : public uitest::UiTest {};
class LoadingBarLook : public uitest::UiTest {};

namespace {
const Color3B kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

// A bottom-left anchor makes (x, y) the node's lower-left corner, so pixel checks are offsets from
// it. The node is returned with its own type so calls can follow.
template <class T> T* placeAt(Node* parent, T* node, float x, float y) {
    node->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    node->setPosition(Vec2(x, y));
    parent->addChild(node);
    return node;
}
} // namespace

// At factor 1 the 40x20 picture gives 40x20 points. At factor 2 the pixels are halved to 20x10 for
// both ImageView and Button, unlike CSLoader layouts, which keep one point per pixel.
TEST_F(PictureSizing, SizeFollowsThePictureInPoints) {
    putPicture("a.bmp", 40, 20, kRed);
    EXPECT_EQ(ui::ImageView::create("a.bmp")->getContentSize(), Size(40, 20));
    director->setContentScaleFactor(2);
    EXPECT_EQ(ui::ImageView::create("a.bmp")->getContentSize(), Size(20, 10));
    EXPECT_EQ(ui::Button::create("a.bmp")->getContentSize(), Size(20, 10));
}

TEST_F(PictureSizing, ExplicitSizeSticksThroughLaterLoadsUntilAdaptationIsBack) {
    putPicture("a.bmp", 40, 20, kRed);
    putPicture("b.bmp", 10, 10, kBlue);
    auto* view = ui::ImageView::create("a.bmp");
    // Setting a size turns adaptation off. The later 10x10 picture therefore leaves 100x60 until
    // ignoreContentAdaptWithSize(true) snaps back to the picture.
    view->setContentSize(Size(100, 60));
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->loadTexture("b.bmp");
    EXPECT_EQ(view->getContentSize(), Size(100, 60));
    view->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(view->getContentSize(), Size(10, 10));

    // A Button sized before its textures load keeps 120x40. The empty third name means it has no
    // disabled picture.
    auto* button = ui::Button::create();
    button->setContentSize(Size(120, 40));
    button->loadTextures("a.bmp", "b.bmp", "");
    EXPECT_EQ(button->getContentSize(), Size(120, 40));
}

// A missing file after a good picture keeps the old 40x20 size. Over three frames it is logged
// only once, and the placeholder's inner and edge shades show at x 300 and at the left edge column
// x 280.5.
TEST_F(PictureSizing, MissingFileKeepsTheSizeAndLogsOnce) {
    putPicture("a.bmp", 40, 20, kRed);
    auto* view = placeAt(scene, ui::ImageView::create("a.bmp"), 280, 290);
    view->loadTexture("Pics/missing.png");
    EXPECT_EQ(view->getContentSize(), Size(40, 20));
    step(3);
    EXPECT_EQ(countLogged("Pics/missing.png"), 1);
    EXPECT_TRUE(near(pixel(300, 300), 208, 208, 208)) << describe(pixel(300, 300));
    EXPECT_TRUE(near(pixel(280.5f, 300), 64, 64, 64)) << describe(pixel(280.5f, 300));
}

// An empty name clears both the file name and the drawing, leaving black at (300,300), but keeps
// the 40x20 size.
TEST_F(PictureLook, EmptyNameClearsThePicture) {
    putPicture("a.bmp", 40, 20, kRed);
    auto* view = placeAt(scene, ui::ImageView::create("a.bmp"), 280, 290);
    step();
    EXPECT_TRUE(near(pixel(300, 300), 255, 0, 0)) << describe(pixel(300, 300));
    view->loadTexture("");
    step();
    EXPECT_EQ(view->getTextureFile(), "");
    EXPECT_EQ(view->getContentSize(), Size(40, 20));
    EXPECT_TRUE(near(pixel(300, 300), 0, 0, 0)) << describe(pixel(300, 300));
}

// White tinted by (255,128,0) comes out as exactly that colour, so the tint multiplies each
// channel.
TEST_F(PictureLook, ColourTintsThePicture) {
    putPicture("w.bmp", 40, 40, kWhite);
    auto* view = placeAt(scene, ui::ImageView::create("w.bmp"), 100, 100);
    view->setColor(Color3B(255, 128, 0));
    step();
    EXPECT_TRUE(near(pixel(120, 120), 255, 128, 0)) << describe(pixel(120, 120));
}

// The sliced copy keeps its 10-pixel frame at 200x100: x 105 and y 103 lie in the border,
// (130,150) and (200,150) in the stretched centre, and (295,195) in the top-right corner. The
// plain copy scales the whole picture by 200/30, so its left border grows to about 67 pixels and
// still covers x 130.
TEST_F(PictureLook, NineSliceKeepsCornersAndStretchesTheRest) {
    // 30x30: a 10-pixel red frame around a green centre.
    putPicture("frame.bmp", 30, 30,
               [](int x, int y) { return (x < 10 || x >= 20 || y < 10 || y >= 20) ? kRed : kGreen; });
    auto* sliced = placeAt(scene, ui::ImageView::create("frame.bmp"), 100, 100);
    sliced->setScale9Enabled(true);
    sliced->setCapInsets(Rect(10, 10, 10, 10));
    sliced->setContentSize(Size(200, 100));
    auto* stretched = placeAt(scene, ui::ImageView::create("frame.bmp"), 100, 300);
    stretched->setContentSize(Size(200, 100));
    step();
    EXPECT_TRUE(near(pixel(105, 150), 255, 0, 0)) << describe(pixel(105, 150));
    EXPECT_TRUE(near(pixel(130, 150), 0, 255, 0)) << describe(pixel(130, 150));
    EXPECT_TRUE(near(pixel(200, 103), 255, 0, 0)) << describe(pixel(200, 103));
    EXPECT_TRUE(near(pixel(200, 150), 0, 255, 0)) << describe(pixel(200, 150));
    EXPECT_TRUE(near(pixel(295, 195), 255, 0, 0)) << describe(pixel(295, 195));
    // Without slicing the frame grows with the picture.
    EXPECT_TRUE(near(pixel(130, 350), 255, 0, 0)) << describe(pixel(130, 350));
}

// Fractional positions and sizes must not open gaps between the nine pieces. For three sub-pixel x
// offsets, a white picture is checked at every pixel along row y 130 and column x 200, staying a
// few pixels inside the box.
TEST_F(PictureLook, NineSliceAtAFractionalPlaceHasNoSeams) {
    putPicture("white.bmp", 30, 30, kWhite);
    for (const float x : {100.3f, 100.5f, 100.7f}) {
        SCOPED_TRACE(x);
        // The scene is cleared so each offset draws only its own copy.
        scene->removeAllChildren();
        auto* sliced = placeAt(scene, ui::ImageView::create("white.bmp"), x, 100.6f);
        sliced->setScale9Enabled(true);
        sliced->setCapInsets(Rect(10, 10, 10, 10));
        sliced->setContentSize(Size(200.4f, 60.3f));
        step();
        for (int px = 103; px < 298; ++px) {
            // ASSERT stops at the first bad pixel instead of reporting hundreds.
            ASSERT_TRUE(near(pixel(px + 0.5f, 130), 255, 255, 255)) << px << " " << describe(pixel(px + 0.5f, 130));
        }
        for (int py = 103; py < 158; ++py) {
            ASSERT_TRUE(near(pixel(200, py + 0.5f), 255, 255, 255)) << py << " " << describe(pixel(200, py + 0.5f));
        }
    }
}

// With only a normal picture, pressing shades it to a red between 100 and 230. The disabled look
// shades it further but stays above 60. Turning bright off and disabling the button give the same
// pixel.
TEST_F(ButtonLook, MissingPressedAndDisabledPicturesShadeTheNormalOne) {
    putPicture("w.bmp", 50, 50, kWhite);
    auto* button = placeAt(scene, ui::Button::create("w.bmp"), 100, 100);
    step();
    EXPECT_TRUE(near(pixel(125, 125), 255, 255, 255)) << describe(pixel(125, 125));
    button->setHighlighted(true);
    step();
    const Color4B pressed = pixel(125, 125);
    EXPECT_LT(pressed.r, 230);
    EXPECT_GT(pressed.r, 100);
    button->setHighlighted(false);
    button->setBright(false);
    step();
    const Color4B disabled = pixel(125, 125);
    EXPECT_LT(disabled.r, pressed.r);
    EXPECT_GT(disabled.r, 60);
    button->setBright(true);
    button->setEnabled(false);
    step();
    EXPECT_EQ(pixel(125, 125), disabled);
}

TEST_F(ButtonLook, PressedAndDisabledPicturesShowInTheirStates) {
    putPicture("n.bmp", 50, 50, kWhite);
    putPicture("p.bmp", 50, 50, kBlue);
    putPicture("d.bmp", 50, 50, kGreen);
    auto* button = placeAt(scene, ui::Button::create("n.bmp", "p.bmp", "d.bmp"), 100, 100);
    button->setHighlighted(true);
    step();
    EXPECT_TRUE(near(pixel(125, 125), 0, 0, 255)) << describe(pixel(125, 125));
    // The button is still highlighted here, so the disabled picture takes precedence over the
    // pressed one.
    button->setBright(false);
    step();
    EXPECT_TRUE(near(pixel(125, 125), 0, 255, 0)) << describe(pixel(125, 125));
}

// With no pictures the button draws its 100x50 fill, keeps its title and darkens the fill when
// highlighted. A normal picture that can't be found draws the placeholder instead.
TEST_F(ButtonLook, WithoutPicturesItDrawsItsFillAndAMissingNormalDrawsThePlaceholder) {
    auto* filled = placeAt(scene, ui::Button::create(), 100, 100);
    filled->setContentSize(Size(100, 50));
    filled->setFillColor(Color4B(0, 0, 255, 255));
    filled->setTitleText("OK");
    auto* missing = placeAt(scene, ui::Button::create("nothing.png"), 300, 100);
    missing->setContentSize(Size(100, 50));
    step();
    EXPECT_EQ(filled->getTitleText(), "OK");
    EXPECT_TRUE(near(pixel(105, 105), 0, 0, 255)) << describe(pixel(105, 105));
    EXPECT_TRUE(near(pixel(305, 125), 208, 208, 208)) << describe(pixel(305, 125));
    filled->setHighlighted(true);
    step();
    EXPECT_LT(pixel(105, 105).b, 230);
}

namespace {
// The strongest red and green drawn inside a box.
std::pair<int, int> strongestRedGreen(uitest::UiTest& test, const Rect& box,
                                      const std::function<Color4B(float, float)>& read) {
    // Every second pixel is sampled, starting one in from the minimum corner and stopping before
    // the maximum edges. Only the maximum of each channel is kept, so the result does not depend
    // on how much of the box the glyphs cover.
    int red = 0, green = 0;
    for (float y = box.getMinY() + 1; y < box.getMaxY(); y += 2) {
        for (float x = box.getMinX() + 1; x < box.getMaxX(); x += 2) {
            const Color4B c = read(x, y);
            red = std::max<int>(red, c.r);
            green = std::max<int>(green, c.g);
        }
    }
    return {red, green};
}
} // namespace

namespace {
// A text past the short ones drawn at once: words of four letters.
std::string longText(const char* word) {
    // Forty copies are joined by single spaces; with a four-letter word that is 40*4 + 39 = 199
    // characters.
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += i ? std::string(" ") + word : word;
    }
    return text;
}
bool textsArrived() {
    // Returns waitFor's result, so callers can ASSERT that every pending label finished.
    return support::waitFor([] { return Label::getPendingCount() == 0; });
}
} // namespace

// Without an area, the width grows with the string. A 200x100 area fixes the size even for "x".
// Ignoring adaptation returns to the text's own size, narrower than "Hello", and an empty string
// gives width 0.
TEST_F(TextWidget, SizeFollowsTheTextUnlessAnAreaIsSet) {
    auto* text = ui::Text::create("Hello", "", 30);
    const Size one = text->getContentSize();
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    text->setString("Hello Hello");
    EXPECT_GT(text->getContentSize().width, one.width);
    text->setTextAreaSize(Size(200, 100));
    text->setString("x");
    EXPECT_EQ(text->getContentSize(), Size(200, 100));
    text->ignoreContentAdaptWithSize(true);
    EXPECT_LT(text->getContentSize().width, one.width);
    text->setString("");
    EXPECT_EQ(text->getContentSize().width, 0);
}

// The render wraps its lines again at the box width, counting each line's break as a glyph: a line laid out to
// fill the box once left its last word alone on a line.
TEST_F(TextWidget, AWrappedTextDrawsTheLinesItLaysOut) {
    auto* label = Label::create(
        "The login has expired. The class's results are kept and will be sent after you log in again.", "", 28);
    // This label has no dimensions, so it breaks only where the copied string has line breaks.
    // Equal heights mean the shown lines need no further wrapping.
    auto* lines = Label::create("", "", 28);
    scene->addChild(label);
    scene->addChild(lines);
    // Stepping one point at a time reaches the widths where a line exactly fills the box.
    for (int width = 240; width <= 520; ++width) {
        label->setDimensions(Size(static_cast<float>(width), 0));
        // Both layouts may go to the worker, so each is waited for before it is read.
        textsArrived();
        lines->setString(label->getShownString());
        textsArrived();
        EXPECT_EQ(label->getTextSize().height, lines->getTextSize().height) << width << ": " << lines->getString();
    }
}

// Red text on a white node draws strong red and little green. Tinting the node green multiplies
// (255,0,0) by (0,255,0) to black, so neither channel passes 40.
TEST_F(TextWidget, TextColourIsMultipliedByTheNodeColour) {
    auto* text = placeAt(scene, ui::Text::create("HHHH", "", 60), 100, 100);
    text->setTextColor(Color4B(255, 0, 0, 255));
    EXPECT_EQ(text->getTextColor(), Color4B(255, 0, 0, 255));
    step();
    const Rect box(100, 100, text->getContentSize().width, text->getContentSize().height);
    auto read = [this](float x, float y) { return pixel(x, y); };
    auto [red, green] = strongestRedGreen(*this, box, read);
    EXPECT_GT(red, 200);
    EXPECT_LT(green, 40);
    text->setColor(Color3B(0, 255, 0));
    step();
    std::tie(red, green) = strongestRedGreen(*this, box, read);
    EXPECT_LT(red, 40);
    EXPECT_LT(green, 40);
}

TEST_F(TextWidget, WrappedLinesBreakAtSpacesAndEachAlignsInTheBox) {
    // wide is the width of "HHHH" alone, so a box only 4 points wider leaves no room for " H" and
    // forces a second line.
    const float wide = ui::Text::create("HHHH", "", 40)->getContentSize().width;
    auto* text = placeAt(scene, ui::Text::create("HHHH H", "", 40), 100, 100);
    text->setTextAreaSize(Size(wide + 4, 200));
    text->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    text->setTextColor(Color4B(255, 0, 0, 255));
    EXPECT_EQ(text->getVirtualRenderer()->getShownString(), "HHHH\nH");
    step();
    // The second line's one letter stands at the box's right end, none of it on the left.
    const float lineHeight = text->getVirtualRenderer()->getTextSize().height / 2;
    // The 200-tall area at y 100 tops out at 300, and its two lines fill down to 300 - 2 *
    // lineHeight. The band starts 2 points above that bottom and is lineHeight - 4 tall, so it
    // stays within the second line.
    const auto redIn = [this, lineHeight](float x0, float x1) {
        return strongestRedGreen(*this, Rect(x0, 300 - 2 * lineHeight + 2, x1 - x0, lineHeight - 4),
                                 [this](float x, float y) { return pixel(x, y); })
            .first;
    };
    // Right alignment puts the lone H at the right end: the left half has no red, while the span
    // from three quarters of wide to 4 past wide does.
    EXPECT_LT(redIn(100, 100 + wide / 2), 40);
    EXPECT_GT(redIn(100 + wide * 3 / 4, 104 + wide), 200);
}

// A 199-character text is not laid out at once. Right after creation it is pending and shows
// nothing, and once the worker finishes the red text appears inside the 400x300 box.
TEST_F(TextWidget, ALongTextIsLaidOutAndDrawnOnTheWorker) {
    auto* label = placeAt(scene, Label::create(longText("HHHH"), "", 40), 100, 100);
    label->setDimensions(Size(400, 300));
    label->setTextColor(Color4B(255, 0, 0, 255));
    EXPECT_TRUE(label->isPending());
    EXPECT_EQ(label->getShownString(), "");
    ASSERT_TRUE(textsArrived());
    EXPECT_NE(label->getShownString(), "");
    step();
    EXPECT_GT(strongestRedGreen(*this, Rect(100, 100, 400, 300), [this](float x, float y) { return pixel(x, y); }).first,
              200);
}

// A new string set while the first layout is pending must end with the second string shown.
TEST_F(TextWidget, ALongTextChangedOnTheWorkerShowsTheLastOne) {
    auto* label = placeAt(scene, Label::create(longText("HHHH"), "", 24), 0, 0);
    label->setString(longText("IIII"));
    ASSERT_TRUE(textsArrived());
    EXPECT_EQ(label->getShownString().substr(0, 4), "IIII");
}

// Once the worker's layout arrives, the Text widget's size takes the size of its renderer.
TEST_F(TextWidget, SizeFollowsALongTextWhenItComes) {
    auto* text = placeAt(scene, ui::Text::create(longText("HHHH"), "", 24), 0, 0);
    ASSERT_TRUE(textsArrived());
    EXPECT_GT(text->getContentSize().height, 0);
    EXPECT_EQ(text->getContentSize(), text->getVirtualRenderer()->getContentSize());
}

// The label is never given a parent, so it is destroyed at the end of the frame while its layout
// may still be pending. The pending count must still fall to zero.
TEST_F(TextWidget, ALabelGoneWhileOnTheWorkerIsNoLongerPending) {
    Label::create(longText("HHHH"), "", 24);
    step(); // the frame's pool releases it
    EXPECT_EQ(Label::getPendingCount(), 0u);
}

// Red at opacity 128 over black gives about (128,0,0). A fresh Layout also defaults to a
// bottom-left anchor.
TEST_F(PanelLook, SolidFillWithOpacity) {
    auto* panel = placeAt(scene, ui::Layout::create(), 100, 100);
    EXPECT_EQ(ui::Layout::create()->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
    panel->setContentSize(Size(100, 100));
    panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(kRed);
    panel->setBackGroundColorOpacity(128);
    step();
    EXPECT_TRUE(near(pixel(150, 150), 128, 0, 0, 6)) << describe(pixel(150, 150));
    EXPECT_TRUE(near(pixel(250, 150), 0, 0, 0)) << describe(pixel(250, 150));
}

// The outer clip is world x and y 100 to 300, so the blue image at world 0 to 400 shows only
// there: (200,200) is blue, while (350,200) and (50,50) are black. The inner clip is 250 to 450
// and intersects to 250 to 300, so (320,320) stays black. Green times blue is black at (275,275),
// and a white tint reveals blue there.
TEST_F(PanelLook, ClippingCutsChildrenAndNestedClipsIntersect) {
    putPicture("blue.bmp", 400, 400, kBlue);
    auto* outer = placeAt(scene, ui::Layout::create(), 100, 100);
    outer->setContentSize(Size(200, 200));
    outer->setClippingEnabled(true);
    placeAt(outer, ui::ImageView::create("blue.bmp"), -100, -100);
    auto* inner = placeAt(outer, ui::Layout::create(), 150, 150); // world [250, 450]^2
    inner->setContentSize(Size(200, 200));
    inner->setClippingEnabled(true);
    auto* green = placeAt(inner, ui::ImageView::create("blue.bmp"), 0, 0);
    green->setColor(kGreen);
    step();
    EXPECT_TRUE(near(pixel(200, 200), 0, 0, 255)) << describe(pixel(200, 200));
    EXPECT_TRUE(near(pixel(350, 200), 0, 0, 0)) << describe(pixel(350, 200));
    EXPECT_TRUE(near(pixel(50, 50), 0, 0, 0)) << describe(pixel(50, 50));
    EXPECT_TRUE(near(pixel(275, 275), 0, 0, 0)) << describe(pixel(275, 275)); // green * blue
    EXPECT_TRUE(near(pixel(320, 320), 0, 0, 0)) << describe(pixel(320, 320));
    green->setColor(kWhite);
    step();
    EXPECT_TRUE(near(pixel(275, 275), 0, 0, 255)) << describe(pixel(275, 275));
    EXPECT_TRUE(near(pixel(320, 320), 0, 0, 0)) << describe(pixel(320, 320));
    EXPECT_TRUE(near(pixel(240, 240), 0, 0, 255)) << describe(pixel(240, 240));
}

// The left half of the picture is red. At 50 percent the LEFT direction shows the picture's first
// 50 pixels at x 100 to 150 unscaled, so x 140 is red and x 170 is black. RIGHT shows the blue
// right half at x 150 to 200 instead.
TEST_F(LoadingBarLook, ShowsTheLeftPartOfItsPictureUnstretched) {
    putPicture("bar.bmp", 100, 20, [](int x, int) { return x < 50 ? kRed : kBlue; });
    auto* bar = placeAt(scene, ui::LoadingBar::create("bar.bmp"), 100, 100);
    bar->setPercent(50);
    step();
    EXPECT_TRUE(near(pixel(140, 110), 255, 0, 0)) << describe(pixel(140, 110));
    EXPECT_TRUE(near(pixel(170, 110), 0, 0, 0)) << describe(pixel(170, 110));
    bar->setDirection(ui::LoadingBar::Direction::RIGHT);
    step();
    EXPECT_TRUE(near(pixel(140, 110), 0, 0, 0)) << describe(pixel(140, 110));
    EXPECT_TRUE(near(pixel(170, 110), 0, 0, 255)) << describe(pixel(170, 110));
}

// Percent is clamped to 0 to 100. At 25 percent of 200 the green fill ends at x 150, so x 145 is
// green and x 155 is black.
TEST_F(LoadingBarLook, PercentIsClampedAndFillIsUsedWithoutPicture) {
    auto* bar = placeAt(scene, ui::LoadingBar::create(), 100, 100);
    bar->setContentSize(Size(200, 20));
    bar->setFillColor(Color4B(0, 255, 0, 255));
    bar->setPercent(150);
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(-5);
    EXPECT_EQ(bar->getPercent(), 0);
    bar->setPercent(25);
    step();
    EXPECT_TRUE(near(pixel(145, 110), 0, 255, 0)) << describe(pixel(145, 110));
    EXPECT_TRUE(near(pixel(155, 110), 0, 0, 0)) << describe(pixel(155, 110));
}

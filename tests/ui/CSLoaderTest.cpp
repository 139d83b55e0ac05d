/*
 * Tests the layout loader, which turns a JSON layout file into a node tree. The tests cover which
 * files it refuses, how each node kind and key maps onto engine widgets, how it sizes pictures,
 * and what strict mode rejects. Each test writes files through the fixture's put or putLayout
 * helpers and calls CSLoader::createNode. It then checks the returned tree or the log lines, or
 * adds the tree to the scene, steps a frame and reads rendered pixels. Strict mode is loader-wide
 * state set through setStrictMode, so the fixture's TearDown switches it off after each test in
 * all three suites.
 */
#include <string>

#include "UiTestFixture.h"
#include "base/InputLimits.h"
#include "layout/CSLoader.h"
#include "layout/LayoutNodeReader.h"
#include "render/TextureCache.h"
#include "scene/Sprite.h"
#include "support/Headless.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Picture.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextField.h"

using namespace engine;
using uitest::describe;
using uitest::near;

// Shared fixture for the loader suites. The three empty subclasses below only give the tests
// separate suite names and inherit its teardown and helper.
class CSLoaderFile : public uitest::UiTest {
protected:
    void TearDown() override {
        // Strict mode persists across loads, so it is reset before the base teardown. Otherwise a
        // test that enabled it would make loads in later tests fail on unknown keys.
        CSLoader::setStrictMode(false);
        UiTest::TearDown();
    }
    // A layout file around a root node object.
    void putLayout(const std::string& name, const std::string& root) {
        // This writes the header with format "classroom-layout" and version 1, which the loader
        // accepts. Tests that need a different header write the whole text with put instead.
        put(name, R"({"format": "classroom-layout", "version": 1, "root": )" + root + "}");
    }
};
class CSLoaderTree : public CSLoaderFile {};
class CSLoaderSizing : public CSLoaderFile {};
class CSLoaderStrict : public CSLoaderFile {};

// Each bad file yields null rather than a partial tree. A missing file logs its own name and
// truncated JSON logs "invalid JSON". A foreign format, version 2, a header without root, and
// three raw non-text bytes are each refused too.
TEST_F(CSLoaderFile, MissingInvalidOrForeignFilesGiveNull) {
    EXPECT_EQ(CSLoader::createNode("Nowhere.csb"), nullptr);
    EXPECT_TRUE(logged("Nowhere.csb"));
    put("Broken.csb", R"({"format": "classroom-layout", "version": 1, "root": {"kind": "Node",)");
    EXPECT_EQ(CSLoader::createNode("Broken.csb"), nullptr);
    EXPECT_TRUE(logged("invalid JSON"));
    put("Other.csb", R"({"format": "cocos", "version": 1, "root": {"kind": "Node"}})");
    EXPECT_EQ(CSLoader::createNode("Other.csb"), nullptr);
    put("Newer.csb", R"({"format": "classroom-layout", "version": 2, "root": {"kind": "Node"}})");
    EXPECT_EQ(CSLoader::createNode("Newer.csb"), nullptr);
    put("NoRoot.csb", R"({"format": "classroom-layout", "version": 1})");
    EXPECT_EQ(CSLoader::createNode("NoRoot.csb"), nullptr);
    put("Binary.csb", std::string("\x00\x01\x02", 3));
    EXPECT_EQ(CSLoader::createNode("Binary.csb"), nullptr);
}

// The bare name misses a file stored under Layouts/ until that directory is added as a search
// path, so the loader resolves names through the file utilities' search paths.
TEST_F(CSLoaderFile, ReadsThroughTheSearchPaths) {
    put("Layouts/Tips.csb", R"({"format": "classroom-layout", "version": 1, "root": {"kind": "Node"}})");
    EXPECT_EQ(CSLoader::createNode("Tips.csb"), nullptr);
    files->addSearchPath("Layouts");
    EXPECT_NE(CSLoader::createNode("Tips.csb"), nullptr);
}

// This covers the keys common to all kinds and the defaults each kind keeps when a key is absent:
// the anchor for Node, Panel and Button, and touch for ImageView.
TEST_F(CSLoaderTree, CommonKeysAndChildOrder) {
    putLayout("Scene.csb", R"({"kind": "Node", "name": "root", "size": [1280, 720], "children": [
        {"kind": "Node", "name": "PosNode", "tag": 1000000001, "pos": [10, 20], "scale": [2, 0.5],
         "rotation": 720.5, "visible": false, "opacity": 128, "color": "#102030", "z": 3},
        {"kind": "ImageView", "name": "Img_Bg", "size": [50, 40], "anchor": [0, 1], "scale": 1.5},
        {"kind": "Panel", "name": "Panel1", "size": [1280, 720], "touch": true},
        {"kind": "Button", "name": "Btn_Return", "size": [80, 80], "touch": false, "enabled": false,
         "bright": false, "highlighted": true}
    ]})");
    Node* root = CSLoader::createNode("Scene.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(1280, 720));
    // The root gave no anchor key, so a plain Node keeps (0,0).
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    ASSERT_EQ(root->getChildrenCount(), 4);
    EXPECT_EQ(root->getChildren().at(0)->getName(), "PosNode"); // file order, whatever the z

    Node* marker = root->getChildByName("PosNode");
    // A tag above one billion still fits an int and is stored unchanged.
    EXPECT_EQ(marker->getTag(), 1000000001);
    EXPECT_EQ(marker->getPosition(), Vec2(10, 20));
    EXPECT_EQ(marker->getScaleX(), 2);
    EXPECT_EQ(marker->getScaleY(), 0.5f);
    // Rotation is stored as written: 720.5 is not reduced to 0.5.
    EXPECT_EQ(marker->getRotation(), 720.5f);
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(marker->getOpacity(), 128);
    // "#102030" is read as three hex pairs: red 0x10, green 0x20, blue 0x30.
    EXPECT_EQ(marker->getColor(), Color3B(0x10, 0x20, 0x30));
    EXPECT_EQ(marker->getLocalZOrder(), 3);

    auto* image = dynamic_cast<ui::ImageView*>(root->getChildByName("Img_Bg"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(image->getScale(), 1.5f);
    EXPECT_EQ(image->getContentSize(), Size(50, 40));
    // Img_Bg had no touch key, so an ImageView starts with touch off. Panel1 below turns it on
    // with "touch": true.
    EXPECT_FALSE(image->isTouchEnabled());

    auto* panel = dynamic_cast<ui::Layout*>(root->getChildByName("Panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(panel->isTouchEnabled());

    auto* button = dynamic_cast<ui::Button*>(root->getChildByName("Btn_Return"));
    ASSERT_NE(button, nullptr);
    // No anchor key was given, so a Button keeps a centred anchor while a Panel keeps (0,0).
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isBright());
    EXPECT_TRUE(button->isHighlighted());
}

// Each widget kind is built from its own keys, and each check reads the matching getter back.
TEST_F(CSLoaderTree, EveryKindWithItsKeys) {
    putPicture("bar.bmp", 100, 10, Color3B(255, 0, 0));
    putLayout("Kinds.csb", R"({"kind": "Node", "children": [
        {"kind": "Text", "name": "Content", "text": "\u4e2d\u6587 \u00f7", "fontSize": 28, "textColor": "#333333ff",
         "area": [480, 140], "hAlign": "center", "vAlign": "bottom"},
        {"kind": "TextField", "name": "UserName", "placeholder": "name", "text": "abcdef", "maxLength": 4,
         "password": true, "passwordChar": "#", "fontSize": 30, "textColor": "#ff0000ff",
         "placeholderColor": "#00ff00ff", "area": [300, 50]},
        {"kind": "Button", "name": "Button2", "size": [180, 64], "fill": "#3aa3e6", "title": "OK",
         "titleColor": "#ff0000", "titleFontSize": 30},
        {"kind": "Panel", "name": "Layout_Page", "size": [100, 100], "fill": "#000000", "fillOpacity": 120,
         "clip": true},
        {"kind": "Slider", "name": "Slider", "bar": "bar.bmp", "barFill": "#ffffff", "ballSize": [30, 30],
         "percent": 40},
        {"kind": "LoadingBar", "name": "LoadingBar", "fill": "#00ff00", "size": [200, 20], "percent": 75,
         "direction": "right"},
        {"kind": "CheckBox", "name": "cb_State", "fill": "#ffffff", "size": [30, 30], "selected": true,
         "touch": false},
        {"kind": "Sprite", "name": "Spr", "image": "bar.bmp"}
    ]})");
    Node* root = CSLoader::createNode("Kinds.csb");
    ASSERT_NE(root, nullptr);

    auto* text = dynamic_cast<ui::Text*>(root->getChildByName("Content"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "\xe4\xb8\xad\xe6\x96\x87 \xc3\xb7");
    EXPECT_EQ(text->getFontSize(), 28);
    EXPECT_EQ(text->getTextColor(), Color4B(0x33, 0x33, 0x33, 0xff));
    EXPECT_EQ(text->getContentSize(), Size(480, 140));
    EXPECT_EQ(text->getTextHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(text->getTextVerticalAlignment(), TextVAlignment::BOTTOM);
    // A Text starts with touch off, while the TextField and Slider below start with it on.
    EXPECT_FALSE(text->isTouchEnabled());

    auto* field = dynamic_cast<ui::TextField*>(root->getChildByName("UserName"));
    ASSERT_NE(field, nullptr);
    // maxLength 4 cuts the initial "abcdef" to its first four characters.
    EXPECT_EQ(field->getString(), "abcd");
    EXPECT_EQ(field->getPlaceHolder(), "name");
    EXPECT_TRUE(field->isPasswordEnabled());
    // The password character comes back as a C string, so it is compared with STREQ.
    EXPECT_STREQ(field->getPasswordStyleText(), "#");
    EXPECT_EQ(field->getFontSize(), 30);
    // Eight hex digits are read as RGBA, so "#ff0000ff" gives opaque red.
    EXPECT_EQ(field->getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(field->getPlaceHolderColor(), Color4B(0, 255, 0, 255));
    EXPECT_EQ(field->getContentSize(), Size(300, 50));
    EXPECT_TRUE(field->isTouchEnabled());

    auto* button = dynamic_cast<ui::Button*>(root->getChildByName("Button2"));
    ASSERT_NE(button, nullptr);
    // A six-digit fill gets full alpha 0xff.
    EXPECT_EQ(button->getFillColor(), Color4B(0x3a, 0xa3, 0xe6, 0xff));
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getTitleColor(), Color3B(255, 0, 0));
    EXPECT_EQ(button->getTitleFontSize(), 30);
    EXPECT_EQ(button->getContentSize(), Size(180, 64));
    EXPECT_TRUE(button->isTouchEnabled());

    auto* panel = dynamic_cast<ui::Layout*>(root->getChildByName("Layout_Page"));
    ASSERT_NE(panel, nullptr);
    // A fill together with fillOpacity switches the panel to a solid background at opacity 120.
    EXPECT_EQ(panel->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 120);
    EXPECT_TRUE(panel->isClippingEnabled());
    // The panel has no touch key, so it stays off here, unlike Panel1 in the previous test.
    EXPECT_FALSE(panel->isTouchEnabled());

    auto* slider = dynamic_cast<ui::Slider*>(root->getChildByName("Slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 40);
    // The Slider gave no size, so it takes the 100x10 size of its bar picture. Its ball takes the
    // ballSize 30x30 instead.
    EXPECT_EQ(slider->getContentSize(), Size(100, 10));
    EXPECT_EQ(slider->getSlidBallRenderer()->getContentSize(), Size(30, 30));
    EXPECT_TRUE(slider->isTouchEnabled());

    auto* bar = dynamic_cast<ui::LoadingBar*>(root->getChildByName("LoadingBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 75);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));

    auto* box = dynamic_cast<ui::CheckBox*>(root->getChildByName("cb_State"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    EXPECT_FALSE(box->isTouchEnabled());

    auto* sprite = dynamic_cast<Sprite*>(root->getChildByName("Spr"));
    ASSERT_NE(sprite, nullptr);
    // A Sprite takes the size of its image, 100x10.
    EXPECT_EQ(sprite->getContentSize(), Size(100, 10));
}

// ScrollView is not a kind the loader builds, so it becomes a plain Node rather than a Widget. It
// still applies common keys such as pos, still builds its Text child, and logs the unknown kind by
// name. An object with no kind also becomes a node, and futureKey is ignored outside strict mode.
TEST_F(CSLoaderTree, UnknownKindBecomesAPlainNodeWithItsChildren) {
    putLayout("Odd.csb", R"({"kind": "Node", "children": [
        {"kind": "ScrollView", "name": "Scroll", "pos": [5, 6], "children": [{"kind": "Text", "name": "Inner"}]},
        {"name": "NoKind", "futureKey": 1}
    ]})");
    Node* root = CSLoader::createNode("Odd.csb");
    ASSERT_NE(root, nullptr);
    Node* scroll = root->getChildByName("Scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(dynamic_cast<ui::Widget*>(scroll), nullptr);
    EXPECT_EQ(scroll->getPosition(), Vec2(5, 6));
    EXPECT_NE(dynamic_cast<ui::Text*>(scroll->getChildByName("Inner")), nullptr);
    EXPECT_NE(root->getChildByName("NoKind"), nullptr);
    EXPECT_TRUE(logged("ScrollView"));
}

TEST_F(CSLoaderTree, NestingBeyondTheLimitsRefusesTheFile) {
    // Builds a chain of levels Node objects, each holding the next as its only child. For example,
    // nodes(3) is three objects deep counting the root.
    const auto nodes = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"kind": "Node", "children": [)";
            close += "]}";
        }
        return open + close;
    };
    // A chain exactly kLayoutNodeDepth nodes long must load, and one node more must not.
    const int limit = engine::limits::kLayoutNodeDepth;
    // Here the depth lies inside a value rather than in nodes: 50000 nested arrays under pos. The
    // loader must refuse this too, with the same log.
    const std::string deepValue =
        R"({"kind": "Node", "pos": )" + std::string(50000, '[') + std::string(50000, ']') + "}";
    const std::pair<std::string, bool> cases[] = {
        {nodes(5000), false}, {nodes(limit + 1), false}, {nodes(limit), true}, {deepValue, false}};
    for (const auto& [root, loads] : cases) {
        // The log is cleared each round so the check sees only this load's lines.
        logLines.clear();
        putLayout("Deep.csb", root);
        // On failure the string length is printed, which tells which case broke.
        EXPECT_EQ(CSLoader::createNode("Deep.csb") != nullptr, loads) << root.size();
        EXPECT_EQ(logged("nested deeper than"), !loads) << root.size();
    }
}

// A wrong-typed or out-of-range value is dropped key by key while the node still loads. The string
// tag leaves -1, a one-element pos leaves (0,0), opacity 300 becomes 255, and the colour name
// leaves white. The logs quote the offending key.
TEST_F(CSLoaderTree, WrongTypedValuesAreSkippedWithALog) {
    putLayout("Typed.csb", R"({"kind": "Node", "children": [
        {"kind": "Node", "name": "N", "tag": "7", "pos": [1], "opacity": 300, "color": "red"}
    ]})");
    Node* root = CSLoader::createNode("Typed.csb");
    ASSERT_NE(root, nullptr);
    Node* node = root->getChildByName("N");
    EXPECT_EQ(node->getTag(), -1);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getOpacity(), 255); // clamped
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_TRUE(logged("\"tag\""));
    EXPECT_TRUE(logged("\"color\""));
}

// With content scale factor 2, a picture made in code measures half its pixels in points (see
// PictureSizing). Widgets built by the loader instead take one point per pixel, so head.bmp gives
// 40x20.
TEST_F(CSLoaderSizing, PictureWidgetsShowOnePixelPerPointAndKeepTheirSize) {
    putPicture("head.bmp", 40, 20, Color3B(255, 255, 255));
    putPicture("big.bmp", 90, 90, Color3B(255, 255, 255));
    director->setContentScaleFactor(2);
    putLayout("Sizes.csb", R"({"kind": "Node", "children": [
        {"kind": "ImageView", "name": "Natural", "image": "head.bmp"},
        {"kind": "ImageView", "name": "Sized", "image": "head.bmp", "size": [64, 64]},
        {"kind": "Button", "name": "Btn", "normal": "head.bmp"},
        {"kind": "Panel", "name": "Pnl", "image": "head.bmp"},
        {"kind": "ImageView", "name": "Empty", "size": [30, 30]}
    ]})");
    Node* root = CSLoader::createNode("Sizes.csb");
    ASSERT_NE(root, nullptr);
    auto* natural = static_cast<ui::ImageView*>(root->getChildByName("Natural"));
    EXPECT_EQ(natural->getContentSize(), Size(40, 20));
    // The loaded size counts as explicit, so a later 90x90 picture still leaves 40x20.
    EXPECT_FALSE(natural->isIgnoreContentAdaptWithSize());
    natural->loadTexture("big.bmp");
    EXPECT_EQ(natural->getContentSize(), Size(40, 20));
    EXPECT_EQ(root->getChildByName("Sized")->getContentSize(), Size(64, 64));
    EXPECT_EQ(root->getChildByName("Btn")->getContentSize(), Size(40, 20));
    EXPECT_EQ(root->getChildByName("Pnl")->getContentSize(), Size(40, 20));
    // An ImageView with no picture keeps its given size.
    EXPECT_EQ(root->getChildByName("Empty")->getContentSize(), Size(30, 30));
}

// Both nodes name files that don't exist, and each draws the placeholder over its 60x60 box
// anchored at (0,0). So (130,130) and (330,130) lie inside, and x 100.5 is the first box's left
// edge column.
TEST_F(CSLoaderSizing, MissingPicturesDrawThePlaceholder) {
    putLayout("Missing.csb", R"({"kind": "Node", "children": [
        {"kind": "ImageView", "name": "Img", "image": "Gone/a.png", "pos": [100, 100], "anchor": [0, 0],
         "size": [60, 60]},
        {"kind": "Sprite", "name": "Spr", "image": "Gone/b.png", "pos": [300, 100], "anchor": [0, 0],
         "size": [60, 60]}
    ]})");
    Node* root = CSLoader::createNode("Missing.csb");
    ASSERT_NE(root, nullptr);
    // A Sprite whose picture is missing is still built as a Sprite.
    EXPECT_NE(dynamic_cast<Sprite*>(root->getChildByName("Spr")), nullptr);
    scene->addChild(root);
    step();
    EXPECT_TRUE(logged("Gone/a.png"));
    EXPECT_TRUE(logged("Gone/b.png"));
    // One grey is expected inside the placeholder and a darker grey on its edge column.
    EXPECT_TRUE(near(pixel(130, 130), 208, 208, 208)) << describe(pixel(130, 130));
    EXPECT_TRUE(near(pixel(330, 130), 208, 208, 208)) << describe(pixel(330, 130));
    EXPECT_TRUE(near(pixel(100.5f, 130), 64, 64, 64)) << describe(pixel(100.5f, 130));
}

// BgImage1 is an ImageView with a centred anchor, so its 560x320 box at (640,360) starts at
// (360,200). Button2, also centred, sits at (770,260) in the world and spans x 680 to 860 and y
// 228 to 292.
TEST_F(CSLoaderSizing, ATipsDialogLooksAsWritten) {
    putLayout("Tips.csb", R"({"kind": "Node", "size": [1280, 720], "children": [
        {"kind": "Panel", "name": "Panel1", "size": [1280, 720], "fill": "#000000", "fillOpacity": 120,
         "touch": true},
        {"kind": "ImageView", "name": "BgImage1", "pos": [640, 360], "size": [560, 320], "children": [
            {"kind": "Button", "name": "Button2", "pos": [410, 60], "size": [180, 64], "fill": "#3aa3e6",
             "title": "OK"}
        ]}
    ]})");
    Node* root = CSLoader::createNode("Tips.csb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    int clicks = 0;
    static_cast<ui::Widget*>(root->getChildByName("BgImage1")->getChildByName("Button2"))
        ->addClickEventListener([&](Ref*) { ++clicks; });
    step();
    // Button2 is centred on (360 + 410, 200 + 60) in the world; its title sits in the middle.
    EXPECT_TRUE(near(pixel(690, 240), 0x3a, 0xa3, 0xe6)) << describe(pixel(690, 240));
    // x 670 lies left of the button, over the panel's black fill at opacity 120.
    EXPECT_TRUE(near(pixel(670, 240), 0, 0, 0, 40)) << describe(pixel(670, 240));
    // x 685 falls inside the button, so this tap produces the single click.
    tap(770 - 85, 260);
    tap(100, 100); // swallowed by the modal panel
    EXPECT_EQ(clicks, 1);
}

// Pictures of packs and packages (under "res/") come from the texture cache's worker, whatever widget shows them.
TEST_F(CSLoaderSizing, PackPicturesOfEveryKindAreDecodedOffTheMainLoop) {
    putPicture("res/pack/a.png", 40, 20, Color3B(255, 255, 255));
    putPicture("res/pack/ball.png", 30, 10, Color3B(255, 255, 255));
    // Most kinds are measured by their own size. The Slider is measured by its ball, whose 30x10
    // picture differs from the bar's 40x20.
    const auto widgetSize = [](Node* node) { return node->getContentSize(); };
    const auto ballSize = [](Node* node) {
        return static_cast<ui::Slider*>(node)->getSlidBallRenderer()->getContentSize();
    };
    // Each row holds a root node for the layout, a way to measure it, and the size expected once
    // its pictures have arrived.
    const struct {
        const char* node;
        std::function<Size(Node*)> measure;
        Size measured;
    } rows[] = {
        {R"({"kind": "Panel", "image": "res/pack/a.png"})", widgetSize, Size(40, 20)},
        {R"({"kind": "Panel", "image": "res/pack/a.png", "scale9": true, "capInsets": [4, 4, 4, 4]})", widgetSize,
         Size(40, 20)},
        {R"({"kind": "ImageView", "image": "res/pack/a.png", "scale9": true})", widgetSize, Size(40, 20)},
        {R"({"kind": "Button", "normal": "res/pack/a.png", "scale9": true})", widgetSize, Size(40, 20)},
        {R"({"kind": "LoadingBar", "image": "res/pack/a.png"})", widgetSize, Size(40, 20)},
        {R"({"kind": "CheckBox", "box": "res/pack/a.png", "boxSelected": "res/pack/a.png",
            "check": "res/pack/ball.png"})", widgetSize, Size(40, 20)},
        {R"({"kind": "Slider", "bar": "res/pack/a.png", "progress": "res/pack/a.png", "ball": "res/pack/ball.png"})",
         ballSize, Size(30, 10)},
    };
    TextureCache* cache = director->getTextureCache();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.node);
        // Every row reuses one file name, overwriting the previous row's layout.
        putLayout("Kind.csb", row.node);
        Node* node = CSLoader::createNode("Kind.csb");
        ASSERT_NE(node, nullptr);
        // Building the tree decodes nothing, so the cache is still empty right after createNode.
        EXPECT_EQ(cache->getTextureCount(), 0u);
        scene->addChild(node);
        // The pictures arrive after the node joins the scene, and waitFor polls until none is
        // pending.
        EXPECT_TRUE(support::waitFor([] { return ui::Picture::getPendingCount() == 0; }));
        EXPECT_GT(cache->getTextureCount(), 0u);
        // Once decoded, the measured size matches the picture's pixels, one point per pixel.
        EXPECT_EQ(row.measure(node), row.measured);
        node->removeFromParent();
        // Removing the node and clearing the cache lets the next row's zero-count check hold.
        cache->removeAllTextures();
    }
}

// The 400x400 picture is fitted into a 100x100 panel at (100,100) with its 40-point insets kept
// whole. The red border then covers x 100 to 140 and 160 to 200, leaving only 140 to 160 green,
// and row y 150 is sampled at 120, 150 and 180.
TEST_F(CSLoaderSizing, APackNineSliceFittedToItsBoxKeepsItsInsets) {
    // A red frame 40 pixels wide round a green centre, fitted to a box a quarter of its side.
    putPicture("res/pack/frame.png", 400, 400, [](int x, int y) {
        const bool frame = x < 40 || y < 40 || x >= 360 || y >= 360;
        return frame ? Color3B(255, 0, 0) : Color3B(0, 255, 0);
    });
    putLayout("Frame.csb", R"({"kind": "Panel", "image": "res/pack/frame.png", "scale9": true,
        "capInsets": [40, 40, 40, 40], "pos": [100, 100], "size": [100, 100]})");
    Node* panel = CSLoader::createNode("Frame.csb");
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel);
    // ASSERT is used because pixels read before the picture arrives would show no picture at all.
    ASSERT_TRUE(support::waitFor([] { return ui::Picture::getPendingCount() == 0; }));
    step();
    EXPECT_TRUE(near(pixel(120, 150), 255, 0, 0, 40)) << describe(pixel(120, 150));
    EXPECT_TRUE(near(pixel(150, 150), 0, 255, 0, 40)) << describe(pixel(150, 150));
    EXPECT_TRUE(near(pixel(180, 150), 255, 0, 0, 40)) << describe(pixel(180, 150));
}

// Outside strict mode an unknown key ("colour") and an extra top-level key ("author") are
// tolerated. After setStrictMode(true) those two files, the unknown ListView kind and the string
// fontSize all yield null, while the well-formed file still loads.
TEST_F(CSLoaderStrict, RejectsUnknownKeysKindsAndWrongTypes) {
    putLayout("Extra.csb", R"({"kind": "Node", "children": [{"kind": "Text", "text": "a", "colour": "#ffffff"}]})");
    putLayout("Kind.csb", R"({"kind": "Node", "children": [{"kind": "ListView"}]})");
    putLayout("Type.csb", R"({"kind": "Node", "children": [{"kind": "Text", "fontSize": "big"}]})");
    putLayout("Good.csb", R"({"kind": "Node", "children": [{"kind": "Text", "text": "a", "fontSize": 20}]})");
    put("Top.csb", R"({"format": "classroom-layout", "version": 1, "root": {"kind": "Node"}, "author": "x"})");
    EXPECT_NE(CSLoader::createNode("Extra.csb"), nullptr);
    EXPECT_NE(CSLoader::createNode("Top.csb"), nullptr);
    CSLoader::setStrictMode(true);
    EXPECT_TRUE(CSLoader::isStrictMode());
    EXPECT_EQ(CSLoader::createNode("Extra.csb"), nullptr);
    EXPECT_TRUE(logged("\"colour\""));
    EXPECT_EQ(CSLoader::createNode("Kind.csb"), nullptr);
    EXPECT_EQ(CSLoader::createNode("Type.csb"), nullptr);
    EXPECT_EQ(CSLoader::createNode("Top.csb"), nullptr);
    EXPECT_NE(CSLoader::createNode("Good.csb"), nullptr);
}

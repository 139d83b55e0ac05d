/*
 * Tests the UITools helpers. It covers breadth-first search by name, by tag and by numbered
 * prefix, and how createCsbNode loads layouts and shifts or stretches them for the window. It also
 * covers click listeners with sound, press effect and reentry, and the builders for pupil head
 * items, lecture buttons and course buttons. Trees are built by hand with named. Layouts are
 * written to a scratch root through the CommonUiTest fixtures and shown in headless scenes.
 */
#include <gtest/gtest.h>

#include "CommonUiFixture.h"
#include "base/Director.h"
#include "common/BaseScene.h"
#include "common/ClassroomRecords.h"
#include "common/CoursewareData.h"
#include "common/UITools.h"
#include "layout/CSLoader.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

using common_ui::CommonUiTest;
using common_ui::layoutJson;
using engine::Node;

namespace {

// Makes a bare Node with the given name and tag and attaches it when a parent is given. It returns
// the node so calls can nest.
Node* named(const std::string& name, Node* parent, int tag = Node::INVALID_TAG) {
    Node* node = Node::create();
    node->setName(name);
    node->setTag(tag);
    if (parent) {
        parent->addChild(node);
    }
    return node;
}

std::string textureOf(Node* root, const std::string& name) {
    // Gives the texture file of the ImageView found by name, searched from root.
    return dynamic_cast<engine::ui::ImageView*>(UITools::seekChildByName(root, name))->getTextureFile();
}

} // namespace

TEST(UIToolsSeek, BreadthFirstShallowerLevelThenEarlierParent) {
    // The tree is root(1) with children a and b. Under a sit a1, which holds x(7), and y. Under b
    // sit y and x(7).
    Node* root = named("root", nullptr, 1);
    Node* a = named("a", root);
    Node* b = named("b", root);
    named("x", named("a1", a), 7);
    Node* underA = named("y", a);
    named("y", b);
    Node* shallowX = named("x", b, 7);

    // The search checks root itself first. The first "y" is at depth 2 under a, which comes before
    // b. The "x" at depth 2 under b beats the deeper one under a1. Matching is case-sensitive, and
    // a null root gives null. Tags are searched in the same order.
    EXPECT_EQ(UITools::seekChildByName(root, "root"), root);
    EXPECT_EQ(UITools::seekChildByName(root, "y"), underA);
    EXPECT_EQ(UITools::seekChildByName(root, "x"), shallowX);
    EXPECT_EQ(UITools::seekChildByName(root, "Y"), nullptr);
    EXPECT_EQ(UITools::seekChildByName(nullptr, "a"), nullptr);
    EXPECT_EQ(UITools::seekChildByTag(root, 1), root);
    EXPECT_EQ(UITools::seekChildByTag(root, 7), shallowX);
    EXPECT_EQ(UITools::seekChildByTag(root, 9), nullptr);
}

TEST(UIToolsSeek, PrefixStopsAtTheFirstMissingNumber) {
    Node* root = named("root", nullptr);
    // OperImg1 to 5 and 7 exist. The search counts up from 1 and stops at the missing 6, so
    // OperImg7 is never reached.
    for (int n : {1, 2, 3, 4, 5, 7}) {
        named("OperImg" + std::to_string(n), root);
    }
    std::vector<Node*> found{root};
    // found already holds root. After the call it holds only the prefix matches, so the vector is
    // replaced, not appended to, and a prefix with no OperImg1-style match leaves it empty.
    UITools::seekChildrenByPrefix(found, root, "OperImg");
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[4]->getName(), "OperImg5");
    UITools::seekChildrenByPrefix(found, root, "PanelImg");
    EXPECT_TRUE(found.empty());
}

class UIToolsLayout : public CommonUiTest {};

TEST_F(UIToolsLayout, AdaptsToATallerWindow) {
    // A 1024x768 window is adapted to a width of 1280, giving a height of 1280 * 768 / 1024 = 960.
    support::startHeadless(engine::Size(1024, 768));
    ASSERT_FLOAT_EQ(engine::Director::getInstance()->getWinSize().height, 960.f);
    GDataManager::getInstance()->screenOffsetY = 120.f;
    writeScratch("Adapt.csb", layoutJson(R"(
        { "kind": "Node", "name": "Child", "pos": [10, 100] },
        { "kind": "Panel", "name": "Panel1", "pos": [5, 5], "size": [100, 100] },
        { "kind": "Node", "name": "Group", "pos": [0, 40], "children": [
            { "kind": "Panel", "name": "Panel2", "pos": [7, 7], "size": [100, 100] },
            { "kind": "Button", "name": "Btn_Return", "pos": [60, 300], "size": [80, 80], "anchor": [0.5, 1] } ] },
        { "kind": "Panel", "name": "Panel4", "pos": [0, 10], "size": [100, 100] })"));

    Node* root = UITools::createCsbNode("Adapt.csb");
    ASSERT_NE(root, nullptr);
    // Nodes are raised by screenOffsetY (120): Child goes from 100 to 220 and Group from 40 to
    // 160.
    EXPECT_EQ(root->getChildByName("Child")->getPosition(), engine::Vec2(10, 220));
    EXPECT_FLOAT_EQ(root->getChildByName("Group")->getPositionY(), 160.f);
    for (const char* name : {"Panel1", "Panel2"}) {
        Node* panel = UITools::seekChildByName(root, name);
        EXPECT_EQ(panel->getPosition(), engine::Vec2::ZERO) << name;
        EXPECT_EQ(panel->getAnchorPoint(), engine::Vec2::ZERO) << name;
        // Panel1 and Panel2 are stretched to the whole window with position and anchor at zero,
        // even though Panel2 is nested inside Group.
        EXPECT_EQ(panel->getContentSize(), engine::Size(1280, 960)) << name;
    }
    // Numbering stops at the missing 3: Panel4 is only shifted.
    EXPECT_EQ(root->getChildByName("Panel4")->getContentSize(), engine::Size(100, 100));
    EXPECT_FLOAT_EQ(root->getChildByName("Panel4")->getPositionY(), 130.f);
    // Btn_Return, with anchor (0.5, 1), is pinned to the window's top (y 960) and keeps its x of
    // 60.
    EXPECT_EQ(UITools::seekChildByName(root, "Btn_Return")->getPosition(), engine::Vec2(60, 960));

    // A missing layout gives null, and its file name is logged.
    EXPECT_EQ(UITools::createCsbNode("NoSuchLayout.csb"), nullptr);
    EXPECT_TRUE(logged("NoSuchLayout.csb"));
}

TEST_F(UIToolsLayout, ListItemLayoutsKeepTheirPositionsByExactName) {
    GDataManager::getInstance()->screenOffsetY = 120.f;
    const auto firstChildY = [](Node* root) {
        // Gives -1 for a null or childless root, so the ASSERT_GE below catches a layout that
        // failed to load.
        return root && !root->getChildren().empty() ? root->getChildren().at(0)->getPositionY() : -1.f;
    };
    for (const std::string file : {"LectureBtn.csb", "Head1.csb", "Head2.csb"}) {
        SCOPED_TRACE(file);
        const float rawY = firstChildY(engine::CSLoader::createNode(file));
        ASSERT_GE(rawY, 0.f);
        // These list-item layouts keep the loader's raw Y. A copy under another name gets the
        // usual shift of 120.
        EXPECT_FLOAT_EQ(firstChildY(UITools::createCsbNode(file)), rawY);
        // Another name for the same layout is adapted: the exemption goes by the exact name.
        const std::string copy = "copy-" + file;
        writeScratch(copy, engine::FileUtils::getInstance()->getStringFromFile(file));
        EXPECT_FLOAT_EQ(firstChildY(UITools::createCsbNode(copy)), rawY + 120.f);
    }
}

TEST_F(UIToolsLayout, ClientBackgroundFollowsTheClientId) {
    Node* root = UITools::createCsbNode("LoadingLayer.csb");
    // Img_Bg9 is hidden in the layout. showClientBackground shows it for the client the fixture
    // sets up.
    ASSERT_FALSE(UITools::seekChildByName(root, "Img_Bg9")->isVisible());
    UITools::showClientBackground(root);
    EXPECT_TRUE(UITools::seekChildByName(root, "Img_Bg9")->isVisible());
}

class UIToolsClick : public CommonUiTest {
protected:
    void SetUp() override {
        CommonUiTest::SetUp();
        // Two buttons side by side. The scene runs before the layout is added, so clicks can reach
        // the buttons.
        writeScratch("Clicks.csb", layoutJson(R"(
            { "kind": "Button", "name": "Btn_A", "pos": [300, 300], "size": [160, 80], "fill": "#3aa3e6" },
            { "kind": "Button", "name": "Btn_B", "pos": [700, 300], "size": [160, 80], "fill": "#9eaab4" })"));
        support::runScene(BaseScene::create());
        root = UITools::createCsbNode("Clicks.csb");
        engine::Director::getInstance()->getRunningScene()->addChild(root);
    }

    Node* root = nullptr;
};

TEST_F(UIToolsClick, PlaysTheSoundThenRunsTheCallbackAtOnce) {
    // Asking for a button name that is not in the tree returns null.
    EXPECT_EQ(UITools::addClickListener(
                  root, [] {}, false, "BtnClick.mp3", "Btn_None"),
              nullptr);
    std::vector<std::string> soundsAtCallback;
    UITools::addClickListener(
        root, [&] { soundsAtCallback = playedSounds; }, false, "BtnClick.mp3", "Btn_A");
    // The sound is already recorded when the callback runs, and no frame is stepped, so without a
    // press effect the callback runs within the click.
    support::click("Btn_A");
    EXPECT_EQ(soundsAtCallback, std::vector<std::string>{"BtnClick.mp3"});
}

TEST_F(UIToolsClick, PressEffectDelaysTheCallbackAndIgnoresClicksUntilItRuns) {
    int runs = 0;
    auto* button = UITools::addClickListener(
        root, [&] { ++runs; }, true, "BtnClick.mp3", "Btn_A");
    // Frames are 1/60 s. After 6 + 9 = 15 frames (0.25 s) the callback has not run, and the second
    // click, made during the wait, adds nothing.
    support::click("Btn_A");
    support::stepFrames(6); // 0.1 s
    support::click("Btn_A");
    support::stepFrames(9);
    EXPECT_EQ(runs, 0);
    // Four more frames reach about 0.317 s, past the 0.3 s delay, and the callback runs once. The
    // button is then left scaled to 1.02 and highlighted.
    support::stepFrames(4); // past 0.3 s
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(button->getScale(), 1.02f);
    EXPECT_TRUE(button->isHighlighted());
    support::stepFrames(40);
    EXPECT_EQ(runs, 1);
    // Once the callback has run the button answers again.
    support::click("Btn_A");
    support::stepFrames(20);
    EXPECT_EQ(runs, 2);
}

TEST_F(UIToolsClick, ClickWhileAnotherHandlerRunsIsDropped) {
    int runsB = 0;
    UITools::addClickListener(
        root, [&] { ++runsB; }, false, "BtnClick.mp3", "Btn_B");
    UITools::addClickListener(
        root, [&] { support::click("Btn_B"); }, false, "BtnClick.mp3", "Btn_A");
    support::click("Btn_A");
    EXPECT_EQ(runsB, 0);
    support::click("Btn_B");
    EXPECT_EQ(runsB, 1);
}

class UIToolsItems : public CommonUiTest {};

TEST_F(UIToolsItems, HeadItemsShowThePupilWithTheFrameOfTheGroup) {
    StudentRecord pupil;
    pupil.id = 1003;
    pupil.group = 3;
    pupil.name = "Chloe";
    pupil.headImage = "HeadImg1.png";
    Node* item = UITools::createHeadItem(pupil);
    ASSERT_NE(item, nullptr);
    // The item takes the pupil's id as its tag and is centred on its anchor.
    EXPECT_EQ(item->getTag(), 1003);
    EXPECT_EQ(item->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE);
    // The frame picture is built from the item's kind and the pupil's group: group 3 gives
    // HeadFrame13 here and HeadFrame23 from createHeadItem2.
    EXPECT_EQ(textureOf(item, "IconFrame"), "HeadImage/HeadFrame13.png");
    EXPECT_EQ(textureOf(item, "HeadImg"), "HeadImg1.png");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(UITools::seekChildByName(item, "NameText"))->getString(), "Chloe");
    Node* item2 = UITools::createHeadItem2(pupil);
    EXPECT_EQ(item2->getTag(), 1003);
    EXPECT_EQ(textureOf(item2, "IconFrame"), "HeadImage/HeadFrame23.png");

    // The listener version clicks on its frame, without sound.
    support::runScene(BaseScene::create());
    int clicks = 0;
    Node* clickable = UITools::addHeadItemListener(pupil, [&] { ++clicks; });
    clickable->setPosition(640, 360);
    engine::Director::getInstance()->getRunningScene()->addChild(clickable);
    // Clicking the frame runs the callback, and no click sound is recorded.
    support::click("IconFrame");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(playedSounds.empty());
}

TEST_F(UIToolsItems, LectureButtonShowsTheCoursewareState) {
    Node* parent = Node::create();
    CoursewareData courseware;
    courseware.Identify = "0101010102";
    const std::vector<std::pair<int, std::string>> cases = {
        {5, "Img_Download"}, {4, "Img_New"}, {2, "Loading"}, {1, ""}};
    for (const auto& [state, mark] : cases) {
        courseware.state = state;
        engine::ui::Button* button = UITools::createLectureButton(parent, courseware, engine::Vec2(100, 50));
        ASSERT_NE(button, nullptr) << state;
        // Each call adds a new root to parent, so back() is the one just made.
        Node* root = parent->getChildren().back();
        // The tag is Identify read as a number, so the leading zero of "0101010102" is dropped.
        EXPECT_EQ(root->getTag(), 101010102);
        EXPECT_EQ(root->getPosition(), engine::Vec2(100, 50));
        // Only state 5 shows the button dimmed.
        EXPECT_EQ(button->isBright(), state != 5) << state;
        for (const char* name : {"Img_Download", "Img_New", "Loading"}) {
            EXPECT_EQ(UITools::seekChildByName(root, name)->isVisible(), mark == name) << state << " " << name;
        }
    }
}

TEST_F(UIToolsItems, CourseButtonTakesItsIconFromTheWorkerInPixels) {
    // A content scale of 2, so the texture's pixel size differs from its size in points.
    support::startHeadless(engine::Size(1280, 720), 2.f);
    support::runScene(BaseScene::create());
    Node* parent = Node::create();
    engine::Director::getInstance()->getRunningScene()->addChild(parent);
    const std::string picture = "HeadImage/HeadFrame11.png";
    engine::ui::Button* button = UITools::createCourseButton(parent, picture, "", "");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1);
    // Not decoded inside the call: the layout's look stands till the icon comes.
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // Right after the call the picture is not in the cache yet. The texture cache loads it
    // asynchronously, and the button switches once the async count falls to zero.
    EXPECT_EQ(cache->getTextureForKey(picture), nullptr);
    ASSERT_TRUE(support::waitFor([cache] { return cache->getAsyncLoadCount() == 0; }));
    EXPECT_EQ(button->getNormalFile(), picture);
    engine::Texture2D* texture = cache->getTextureForKey(picture);
    ASSERT_NE(texture, nullptr);
    // The button's content size equals the texture's pixel size, not the size in points.
    EXPECT_EQ(button->getContentSize(), engine::Size(texture->getPixelsWide(), texture->getPixelsHigh()));
}

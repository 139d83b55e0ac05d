// Start-up: window choice, content scale bands, layout offset, search paths, first scene, background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "base/Director.h"
#include "base/Log.h"
#include "common/GDataManager.h"
#include "common/Routes.h"
#include "net/HttpManager.h"
#include "network/HttpClient.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "scene/Actions.h"
#include "scene/Scene.h"
#include "scenes/LoginScene.h"
#include "support/Headless.h"
#include "ui/Text.h"

using namespace engine;

namespace {

// The list the pack's start-up gives: the empty entry set by SetUp, then the pack folders in this
// order.
const std::vector<std::string> kPackSearchPaths = {"",        "Plist/",      "res/LocalRes/", "Layouts/",
                                                   "Images/", "Animations/", "Sounds/",       "Fonts/"};

// Sets (nullptr: unsets) an environment variable for the test's life and puts the old value back.
class ScopedEnv {
public:
    // The old value is kept only when the variable was set, so the destructor can tell an unset
    // variable from an empty one.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// Each test runs in a scratch program folder linked to the build's pack, with the process's
// resource root and search paths saved and put back.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        _savedRoot = files->getDefaultResourceRootPath();
        _savedSearchPaths = files->getSearchPaths();
        // The pack of the build, with a writable "res/" of its own: the first scene writes there when it enters.
        for (const char* folder : {"Plist", "Layouts", "Images", "Animations", "Sounds", "Fonts"}) {
            const std::filesystem::path pack = std::filesystem::path(TEST_PROGRAM_DIR) / folder;
            if (std::filesystem::exists(pack)) {
                std::filesystem::create_directory_symlink(pack, _program.file(folder));
            }
        }
        std::filesystem::create_directories(_program.file("res"));
        files->setDefaultResourceRootPath(_program.path());
        // Only the empty entry, so the paths a launch appends are checked from a known start.
        files->setSearchPaths({""});
        Director::getInstance()->reset();
        // Cleared because a launch writes the offset and the value is shared between tests.
        GDataManager::getInstance()->screenOffsetY = 0.f;
    }

    void TearDown() override {
        Director::getInstance()->reset();
        // The first scene's version request must not answer into a later test.
        network::HttpClient::destroyInstance();
        HttpManager::destroyInstance();
        GDataManager::getInstance()->screenOffsetY = 0.f;
        FileUtils::getInstance()->setDefaultResourceRootPath(_savedRoot);
        FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
    }

    // Launches with an existing headless view of that frame, as the engine's loop would after creating it.
    static bool launchWithFrame(const Size& frame) {
        // The view is set before the delegate runs, so the launch keeps it rather than opening a
        // window.
        Director::getInstance()->setOpenGLView(GLViewImpl::createHeadless(frame));
        AppDelegate app;
        return app.applicationDidFinishLaunching();
    }

    // Makes the scratch folder the program folder, its Configs.plist holding that dict body (nullptr: no file).
    static void useScratchConfig(const support::ScratchDir& scratch, const char* dictBody) {
        if (dictBody) {
            std::filesystem::create_directories(scratch.file("Plist"));
            std::ofstream(scratch.file("Plist/Configs.plist"))
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << dictBody
                << "</dict></plist>\n";
        }
        FileUtils::getInstance()->setDefaultResourceRootPath(scratch.path());
    }

    static void resetBetweenLaunches() {
        Director::getInstance()->reset();
        // Search paths go back to the empty entry so the next launch does not append onto this
        // one's.
        FileUtils::getInstance()->setSearchPaths({""});
    }

private:
    support::ScratchDir _program;
    std::string _savedRoot;
    std::vector<std::string> _savedSearchPaths;
};

struct FrameCase {
    Size frame;
    float expected;
};

} // namespace

TEST_F(Startup, ContentScaleFollowsTheFrameHeightBand) {
    // The cases fix the bands by frame height: up to 320 gives 0.375, 321 to 768 gives 0.8, and
    // from 769 gives 1.6. Width plays no part, since 1280x720 and 1366x768 both give 0.8.
    const std::vector<FrameCase> cases = {
        {Size(1280, 720), 0.8f},  {Size(1024, 768), 0.8f},  {Size(1366, 768), 0.8f},
        {Size(1920, 1080), 1.6f}, {Size(1280, 1024), 1.6f}, {Size(1280, 769), 1.6f},
        {Size(640, 321), 0.8f},   {Size(480, 320), 0.375f}, {Size(320, 200), 0.375f},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        ASSERT_TRUE(launchWithFrame(c.frame));
        EXPECT_FLOAT_EQ(Director::getInstance()->getContentScaleFactor(), c.expected);
        resetBetweenLaunches();
    }
}

TEST_F(Startup, LayoutOffsetIsHalfTheHeightBeyondTheDesign) {
    // With the width fixed at 1280, the design height is height × 1280 / width, and the offset is
    // half of what exceeds 720. 1024x768 gives 960, so (960 − 720) / 2 = 120; 2560x1080 gives 540,
    // so the offset is −90.
    const std::vector<FrameCase> cases = {
        {Size(1280, 720), 0.f},    {Size(1920, 1080), 0.f},   {Size(1024, 768), 120.f},
        {Size(1280, 1024), 152.f}, {Size(2560, 1080), -90.f},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        // A value no case expects, so each case proves that the launch wrote it.
        GDataManager::getInstance()->screenOffsetY = 999.f;
        ASSERT_TRUE(launchWithFrame(c.frame));
        EXPECT_FLOAT_EQ(GDataManager::getInstance()->screenOffsetY, c.expected);
        EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().width, 1280.f);
        // The window height grows by the offset at top and at bottom: 720 + 2 × 120 = 960.
        EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().height, 720.f + 2 * c.expected);
        resetBetweenLaunches();
    }
}

TEST_F(Startup, KeepsAnExistingViewAndUsesFixedWidth) {
    GLView* view = GLViewImpl::createHeadless(Size(1024, 768));
    Director::getInstance()->setOpenGLView(view);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Same pointer: the existing view is reused, not replaced.
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::FIXED_WIDTH);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 1280.f);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 720.f);
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
}

TEST_F(Startup, SearchPathsOfThePackAreAppendedInOrder) {
    ASSERT_TRUE(launchWithFrame(Size(1280, 720)));
    // Each folder is found relative to the scratch root, where SetUp linked it.
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), kPackSearchPaths);
    // The names the program uses without a folder are found through them.
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("Configs.plist"));
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("Tips.csb"));
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("BtnClick.mp3"));
}

TEST_F(Startup, SearchPathsGoBehindTheOnesAlreadySet) {
    support::ScratchDir scratch;
    useScratchConfig(scratch, "<key>WindowType</key><string>FrameWindow</string><key>SearchPaths</key>"
                              "<array><string>A/</string><string>B</string><string>C/</string></array>");
    FileUtils::getInstance()->setSearchPaths({"", "Z/"});
    ASSERT_TRUE(launchWithFrame(Size(1280, 720)));
    // The configured paths follow the ones already set, and "B" gets its trailing slash.
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"", "Z/", "A/", "B/", "C/"}));
}

TEST_F(Startup, NoSearchPathsLeavesTheListAlone) {
    support::ScratchDir scratch;
    useScratchConfig(scratch, "<key>WindowType</key><string>FrameWindow</string><key>SearchPaths</key><array/>");
    ASSERT_TRUE(launchWithFrame(Size(1280, 720)));
    // An empty array and a missing key both leave the list as it was.
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{""});
    resetBetweenLaunches();

    useScratchConfig(scratch, "<key>WindowType</key><string>FrameWindow</string>");
    ASSERT_TRUE(launchWithFrame(Size(1280, 720)));
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{""});
}

TEST_F(Startup, FrameWindowOpensTheFixedWindow) {
    ScopedEnv headless("ENGINE_HEADLESS", "1");
    // A 1024x768 frame is offered, yet FrameWindow opens 1280x720, whose height falls in the 0.8
    // band.
    ScopedEnv fullScreen("ENGINE_FRAME_SIZE", "1024x768");
    support::ScratchDir scratch;
    useScratchConfig(scratch, "<key>WindowType</key><string>FrameWindow</string>");
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 1280.f);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 720.f);
    EXPECT_FLOAT_EQ(Director::getInstance()->getContentScaleFactor(), 0.8f);
}

TEST_F(Startup, AnyOtherWindowTypeOpensFullScreen) {
    ScopedEnv headless("ENGINE_HEADLESS", "1");
    ScopedEnv fullScreen("ENGINE_FRAME_SIZE", "1024x768");
    // Only the exact string "FrameWindow" picks the fixed window. Other case, a trailing space,
    // another value, no key or no file all take the offered 1024x768 frame, whose offset is 120.
    const std::vector<const char*> configs = {
        "<key>WindowType</key><string>framewindow</string>",
        "<key>WindowType</key><string>FrameWindow </string>",
        "<key>WindowType</key><string>FullScreen</string>",
        "<key>ClientId</key><string>9</string>",
        nullptr,
    };
    for (const char* config : configs) {
        SCOPED_TRACE(config ? config : "no Configs.plist");
        support::ScratchDir scratch;
        useScratchConfig(scratch, config);
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        GLView* view = Director::getInstance()->getOpenGLView();
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->getFrameSize().width, 1024.f);
        EXPECT_FLOAT_EQ(view->getFrameSize().height, 768.f);
        EXPECT_FLOAT_EQ(GDataManager::getInstance()->screenOffsetY, 120.f);
        resetBetweenLaunches();
    }
}

TEST_F(Startup, WithoutADisplayItSaysThatItDrawsOffScreen) {
    std::vector<std::string> lines;
    // Collects every log line so the off-screen notice can be counted.
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    const auto offScreenLines = [&] {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("drawing off-screen") != std::string::npos;
        });
    };
    {
        // With these four variables unset there is no display; each is put back when the block
        // ends.
        ScopedEnv headless("ENGINE_HEADLESS", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        ScopedEnv x11("DISPLAY", nullptr);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        GLViewImpl* view = GLViewImpl::createWithRect("classroom", Rect(0, 0, 640, 360));
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->getFrameSize().width, 640.f);
        EXPECT_EQ(offScreenLines(), 1);
    }
    // Asked for on purpose: nothing to explain.
    ScopedEnv headless("ENGINE_HEADLESS", "1");
    ASSERT_NE(GLViewImpl::createWithRect("classroom", Rect(0, 0, 640, 360)), nullptr);
    // Still one line: the second window, made headless on request, logs no notice.
    EXPECT_EQ(offScreenLines(), 1);
    setLogSink(nullptr);
}

TEST_F(Startup, RunsTheLoginSceneWithTheVersion) {
    // Start-up installs its own ways between screens, not the test harness.
    Routes::install({});
    ASSERT_TRUE(launchWithFrame(Size(1280, 720)));
    // The scene runs only after a frame, so none is running yet.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    support::stepFrames(1);
    auto* scene = dynamic_cast<LoginScene*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    auto* version = dynamic_cast<ui::Text*>(support::findByName("Text_Version", scene));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), "Version:1.0.0(1)");
    // Going to login again makes a new LoginScene rather than reusing the first one.
    Routes::toLogin();
    support::stepFrames(1);
    auto* again = dynamic_cast<LoginScene*>(Director::getInstance()->getRunningScene());
    EXPECT_TRUE(again && again != scene);
}

TEST_F(Startup, BackgroundStopsAndForegroundRestartsTheFrameStep) {
    Director::getInstance()->setOpenGLView(GLViewImpl::createHeadless(Size(1280, 720)));
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    support::stepFrames(1);
    Node* mover = Node::create();
    Director::getInstance()->getRunningScene()->addChild(mover);
    mover->runAction(MoveBy::create(1.f, Vec2(100, 0)));

    // In the background the frame step stops, so 30 frames leave the mover at 0; after the
    // foreground call it moves again.
    app.applicationDidEnterBackground();
    EXPECT_TRUE(Director::getInstance()->isAnimationStopped());
    support::stepFrames(30);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0.f);

    app.applicationWillEnterForeground();
    EXPECT_FALSE(Director::getInstance()->isAnimationStopped());
    support::stepFrames(30);
    EXPECT_GT(mover->getPositionX(), 0.f);
}

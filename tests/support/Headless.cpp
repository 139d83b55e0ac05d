/*
 * Runs the engine without a window for tests and drives it as a user would. startHeadless builds a
 * headless view at a 1280 by 720 design size, and stopHeadless resets the director and program
 * state. Between them, stepFrames, stepUntil and waitFor advance the director's main loop by frame
 * count or wall-clock time. Nodes are found by name and tapped or dragged through injected
 * touches, and screenshots and pixel reads first wait for the picture, texture and text workers. A
 * watch set with setWaitWatch lets waitFor end early on an event such as those FailureEvents
 * reports.
 */
#include "support/Headless.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <vector>

#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/GLView.h"
#include "render/Capture.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scenes/SceneRoutes.h"
#include "support/ProgramState.h"
#include "ui/Picture.h"
#include "ui/Text.h"

using namespace engine;

namespace support {

void startHeadless(const Size& frame, float contentScale) {
    Director* director = Director::getInstance();
    director->reset();
    GLViewImpl* view = GLViewImpl::createHeadless(frame);
    // ASSERT_NE returns from this function on failure, so nothing below runs without a view.
    ASSERT_NE(view, nullptr);
    director->setOpenGLView(view);
    // FIXED_WIDTH keeps the 1280 design width and lets the height follow the frame: a 1280 by 960
    // frame gives 960 design rows.
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
    director->setContentScaleFactor(contentScale);
    installSceneRoutes();
}

namespace {
// Empty until set, and waitFor calls it only when set.
std::function<std::string()> s_waitWatch;
} // namespace

void stopHeadless() {
    // Clearing the watch keeps later waits from calling into a finished test's state.
    s_waitWatch = nullptr;
    Director::getInstance()->reset();
    resetProgramState();
}

void stepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        Director::getInstance()->mainLoop(dt);
    }
}

bool stepUntil(const std::function<bool()>& condition, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        // The condition is checked before each frame and once after the last, so it is asked up to
        // maxFrames + 1 times, and one already true costs no frame.
        if (condition()) {
            return true;
        }
        Director::getInstance()->mainLoop(dt);
    }
    return condition();
}

void setWaitWatch(std::function<std::string()> watch) {
    s_waitWatch = std::move(watch);
}

std::string FailureEvents::next(const std::vector<std::string>& logLines) {
    // Lines are scanned from where the last call stopped. While a refusal is expected none are
    // read and linesRead stays put.
    for (; !refusalExpected && linesRead < logLines.size(); ++linesRead) {
        if (logLines[linesRead].find("refused") != std::string::npos) {
            return "a refusal the test did not expect: \"" + logLines[linesRead] + "\"";
        }
    }
    // With no tip shown there is nothing more to report.
    if (!findByName("Content")) {
        return "";
    }
    const std::string tip = tipText();
    // A tip passes when any expected tip is a substring of it.
    for (const std::string& expected : expectedTips) {
        if (tip.find(expected) != std::string::npos) {
            return "";
        }
    }
    return "a tip the test did not expect: \"" + tip + "\"";
}

std::string tipText() {
    auto* content = dynamic_cast<ui::Text*>(findByName("Content"));
    return content ? content->getString() : "";
}

bool waitFor(const std::function<bool()>& condition, double guardSeconds, float dt) {
    // The guard is wall-clock time, not frames, so a wait on worker decoding is bounded the same
    // way however long each frame takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
    while (!condition()) {
        // A non-empty event ends the wait as a test failure, while running out of time only
        // returns false and leaves the failure to the caller's check.
        if (const std::string event = s_waitWatch ? s_waitWatch() : std::string(); !event.empty()) {
            ADD_FAILURE() << "the wait ended on " << event;
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Director::getInstance()->mainLoop(dt);
    }
    return true;
}

void runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    // Replacing a scene may take frames, so up to five are stepped until the new scene is running.
    stepUntil([&] { return director->getRunningScene() == scene; }, 5);
}

Node* findByName(const std::string& name, Node* root) {
    if (!root) {
        root = Director::getInstance()->getRunningScene();
    }
    if (!root) {
        return nullptr;
    }
    // The search is breadth-first, so the shallowest node with the name wins and, at equal depth,
    // the earlier child.
    std::deque<Node*> queue{root};
    while (!queue.empty()) {
        Node* node = queue.front();
        queue.pop_front();
        if (node->getName() == name) {
            return node;
        }
        for (Node* child : node->getChildren()) {
            queue.push_back(child);
        }
    }
    return nullptr;
}

Vec2 worldCenter(const Node* node) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

void tapAt(const Vec2& point) {
    GLView* view = Director::getInstance()->getOpenGLView();
    // A tap is a began and an ended touch at one point, with no frame between them.
    view->injectTouch(TouchPhase::BEGAN, point);
    view->injectTouch(TouchPhase::ENDED, point);
}

void click(const Node* node) {
    tapAt(worldCenter(node));
}

bool click(const std::string& name, Node* root) {
    Node* node = findByName(name, root);
    if (!node) {
        ADD_FAILURE() << "no node named " << name;
        return false;
    }
    click(node);
    return true;
}

void drag(const Vec2& from, const Vec2& to, int steps) {
    GLView* view = Director::getInstance()->getOpenGLView();
    view->injectTouch(TouchPhase::BEGAN, from);
    for (int i = 1; i <= steps; ++i) {
        // Points are spaced evenly: from (0, 0) to (100, 0) in 4 steps the touch moves through x
        // 25, 50, 75 and 100. With 0 or fewer steps, only the began and ended touches are sent.
        view->injectTouch(TouchPhase::MOVED, from + (to - from) * (static_cast<float>(i) / steps));
    }
    view->injectTouch(TouchPhase::ENDED, to);
}

// Pack and package pictures and the course buttons' icons come from the texture cache's worker, long texts from the
// text worker: a look at the screen waits till neither has one pending. Not a waitFor: a tip on the screen looked at
// is no failure here.
static void waitForWorkers() {
    Director* director = Director::getInstance();
    if (ui::Picture::getPendingCount() == 0 && director->getTextureCache()->getAsyncLoadCount() == 0 &&
        Label::getPendingCount() == 0) {
        return;
    }
    director->mainLoop(kFrame); // the pictures ask the cache for their box
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitGuardSeconds);
    // Picture's own count is left out after that first frame, since its requests have become cache
    // loads.
    const auto pending = [director] {
        return director->getTextureCache()->getAsyncLoadCount() > 0 || Label::getPendingCount() > 0;
    };
    while (pending() && std::chrono::steady_clock::now() < deadline) {
        director->mainLoop(kFrame);
    }
    // One more frame draws whatever the workers delivered last.
    director->mainLoop(kFrame);
}

std::string saveScreenshot(const std::string& name) {
    waitForWorkers();
    std::filesystem::create_directories(TEST_SCREENSHOT_DIR);
    const std::string path = std::string(TEST_SCREENSHOT_DIR) + "/" + name + ".png";
    bool done = false, saved = false;
    utils::captureScreen(
        [&](bool ok, const std::string&) {
            done = true;
            saved = ok;
        },
        path);
    // Up to three frames are stepped for the capture, and a capture that has not finished or that
    // failed returns an empty path.
    stepUntil([&] { return done; }, 3);
    return saved ? path : std::string();
}

Color4B readPixel(int x, int y) {
    waitForWorkers();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Renderer* renderer = Director::getInstance()->getRenderer();
    // A failed read, or a point outside the area read, gives transparent black.
    if (!renderer || !renderer->readPixels(rgba, w, h) || x < 0 || y < 0 || x >= w || y >= h) {
        return Color4B(0, 0, 0, 0);
    }
    // There are four bytes per pixel, row by row: in a 1280-wide read, x 2 and y 1 start at (1 *
    // 1280 + 2) * 4 = 5128.
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return Color4B(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/classroom-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern in place and returns null on failure, in which case
    // the fixed fallback path is used.
    const char* made = mkdtemp(pattern);
    _path = made ? made : "/tmp/classroom-test";
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing inside a destructor.
    std::filesystem::remove_all(_path, ec);
}

} // namespace support

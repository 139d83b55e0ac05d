/*
 * Drives the page viewer scene through a generated picture lecture in the headless engine. The
 * PageViewer fixture writes numbered PNG pages into the chosen lecture's package folder and enters
 * the scene. It then clicks named nodes and reads back the scene's page, thumbSlot and firstThumb,
 * along with the textures the named image views show. The tests cover paging through the six-slot
 * thumbnail strip, decoding ahead into the texture cache, short and empty lectures, the settings
 * panel's tools and a taller window. In each test the pages are written before the scene is
 * entered.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "NavigationFixture.h"
#include "audio/AudioEngine.h"
#include "base/StringUtils.h"
#include "common/AudioManager.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/PlistManager.h"
#include "common/UITools.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scenes/TouTopicScene.h"
#include "support/DemoTopics.h"
#include "support/Headless.h"
#include "tools/DrawBoardLayer.h"
#include "tools/MusicLayer.h"
#include "tools/TeachLayer.h"
#include "ui/ImageView.h"
#include "ui/Picture.h"

using engine::StringUtils::format;

namespace {

class PageViewer : public navigation::NavigationTest {
protected:
    // Picture lecture 0204010101 with pages 1.png to pages.png, each of its own colour.
    std::string writeLecture(int pages) {
        // chooseLecture stores the identify's five two-digit codes and returns that lecture's
        // package folder, which may not exist yet.
        const std::string folder = support::chooseLecture("0204010101");
        std::filesystem::create_directories(folder);
        for (int p = 1; p <= pages; ++p) {
            // Shade is 20 times the page number, so ten pages reach 200 and stay inside uint8_t;
            // page 3 gets red 60.
            writePage(folder + format("%d.png", p), 320, 180, static_cast<uint8_t>(20 * p));
        }
        return folder;
    }
    static void writePage(const std::string& path, int w, int h, uint8_t shade) {
        // RGBA32 keeps the bytes in R, G, B, A order on any platform, so SDL_MapRGBA gives the
        // colours as written.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, shade, 120, 200, 255));
        // A pale card with a block that moves along the pages, so the screenshots show pages, not plain boxes.
        SDL_Rect card{w / 8, h / 6, w * 3 / 4, h * 2 / 3};
        SDL_FillRect(surface, &card, SDL_MapRGBA(surface->format, 250, 246, 232, 255));
        // shade / 20 gives back the page number, and modulo 6 picks one of six block columns. On a
        // 320-wide page, page 1 puts the 40-wide block at x 80 and page 5 at 240, ending on the
        // card's right edge at 280. Page 6 wraps back to x 40.
        SDL_Rect block{w / 8 + (shade / 20 % 6) * w / 8, h / 3, w / 8, h / 3};
        SDL_FillRect(surface, &block, SDL_MapRGBA(surface->format, 240, 160, 40, 255));
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
    }
    // The first node of kind T on the running scene.
    template <class T> static T* findLayer(engine::Node* node = nullptr) {
        // With no node given the search starts at the running scene. It is depth-first, so a deep
        // match in an earlier child wins over a shallower one in a later child, unlike
        // support::findByName.
        node = node ? node : engine::Director::getInstance()->getRunningScene();
        if (auto* match = dynamic_cast<T*>(node)) {
            return match;
        }
        for (engine::Node* child : node->getChildren()) {
            if (T* found = findLayer<T>(child)) {
                return found;
            }
        }
        return nullptr;
    }
    // A lecture without questions: "Btn_Game" stays hidden.
    TouTopicScene* open(int pages) {
        writeLecture(pages);
        enter(TouTopicScene::create());
        return runningAs<TouTopicScene>();
    }
    static std::string shownFile(const std::string& name) {
        auto* image = dynamic_cast<engine::ui::ImageView*>(support::findByName(name));
        // A missing or hidden view yields "", so a thumbnail slot past the last page never reports
        // a file it keeps from before.
        return image && image->isVisible() ? image->getTextureFile() : "";
    }
};

TEST_F(PageViewer, PagingMovesTheMarkerThenTheStripAndStopsAtBothEnds) {
    TouTopicScene* viewer = open(10);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->pageCount, 10);
    struct Step {
        char action; // 'n' next, 'p' previous, '1'..'6' a thumbnail
        int page, slot, first;
    };
    // Each row is the state after its click, and page always equals first + slot - 1. From page 6
    // in slot 6, Next keeps the marker in slot 6 and moves the strip to start at 2 (page 7).
    // Clicking thumbnail 2 with the strip at 4 shows page 4 + 2 - 1 = 5. Next on page 10 and
    // Previous on page 1 change nothing.
    const Step steps[] = {
        {'n', 2, 2, 1}, {'n', 3, 3, 1}, {'n', 4, 4, 1},  {'n', 5, 5, 1},  {'n', 6, 6, 1}, {'n', 7, 6, 2},
        {'n', 8, 6, 3}, {'n', 9, 6, 4}, {'n', 10, 6, 5}, {'n', 10, 6, 5}, {'p', 9, 5, 5}, {'p', 8, 4, 5},
        {'p', 7, 3, 5}, {'p', 6, 2, 5}, {'p', 5, 1, 5},  {'p', 4, 1, 4},  {'2', 5, 2, 4}, {'p', 4, 1, 4},
        {'p', 3, 1, 3}, {'p', 2, 1, 2}, {'p', 1, 1, 1},  {'p', 1, 1, 1},  {'6', 6, 6, 1},
    };
    int index = 0;
    for (const Step& step : steps) {
        if (step.action == 'n') {
            support::click("Btn_Next");
        } else if (step.action == 'p') {
            support::click("Btn_NavLeft");
        } else {
            // The digit names the slot: '2' gives Img_Nav2.
            support::click(support::findByName(format("Img_Nav%c", step.action)));
        }
        // A page still decoding on a worker is drawn when it arrives.
        EXPECT_TRUE(support::waitFor([&] { return shownFile("Img_Content") == viewer->pagePath(viewer->page); }));
        SCOPED_TRACE(index++);
        EXPECT_EQ(viewer->page, step.page);
        EXPECT_EQ(viewer->thumbSlot, step.slot);
        EXPECT_EQ(viewer->firstThumb, step.first);
        EXPECT_EQ(shownFile("Img_Content"), viewer->pagePath(step.page));
        EXPECT_EQ(shownFile("Img_Nav1"), viewer->pagePath(step.first));
        EXPECT_EQ(support::findByName("Img_Select")->getPosition(),
                  support::findByName(format("Img_Nav%d", step.slot))->getPosition());
        // Bg1 shows only at the two ends, marker in slot 1 on page 1 or in slot 6 on page 10;
        // every other position shows Bg2.
        const bool end = (step.slot == 1 && step.page == 1) || (step.slot == 6 && step.page == 10);
        EXPECT_EQ(shownFile("Img_Bg1"), end ? "TouTopic/TouTopic_Img_Bg1.png" : "TouTopic/TouTopic_Img_Bg2.png");
    }
    // Only the pictures on screen, the pages either side of the shown one and the next two ahead stay cached.
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // Draining the async loads first keeps a decode still in flight from landing after the check.
    // The last row leaves page 6 shown and pages 1 to 6 on the strip, so pages 1 to 8 may stay
    // cached, and page 10, shown earlier, must be gone.
    EXPECT_TRUE(support::waitFor([&] { return cache->getAsyncLoadCount() == 0; }));
    EXPECT_EQ(cache->getTextureForKey(viewer->pagePath(10)), nullptr);
}

// Quick clicks find the next three pages decoded, past the thumbnails, in the way the teacher pages.
TEST_F(PageViewer, TheThirdPageAheadIsDecodedBeforeItsClick) {
    TouTopicScene* viewer = open(10);
    ASSERT_NE(viewer, nullptr);
    auto* cache = engine::Director::getInstance()->getTextureCache();
    const auto decoded = [&](int page) {
        return support::waitFor([&] { return cache->getTextureForKey(viewer->pagePath(page)) != nullptr; });
    };
    // This shows page 6 with the strip on 1 to 6, and Next then moves to page 7 with the strip on
    // 2 to 7. Page 10 is three ahead and on no thumbnail, so only decoding ahead can have cached
    // it.
    support::click(support::findByName("Img_Nav6"));
    support::click("Btn_Next");
    EXPECT_TRUE(decoded(10)) << "paging forward from page 7";
    for (int click = 0; click < 4; ++click) {
        // Four Previous clicks walk the marker from slot 6 to slot 2 and the page from 7 to 3
        // without moving the strip; page 1 is off the strip.
        support::click("Btn_NavLeft");
    }
    EXPECT_TRUE(decoded(1)) << "paging back from page 3, the strip showing pages 2 to 7";
}

// Pages are decoded at the window's longer side, the size they are drawn, also one first shown in the strip; a
// page that does not decode is asked for once, not again and again.
TEST_F(PageViewer, PagesAreDecodedOnceAtTheSizeTheyAreDrawn) {
    // Zero pages creates only the folder, so the pages below can be written at 1920 by 1080
    // instead of 320 by 180.
    const std::string folder = writeLecture(0);
    for (int p = 1; p <= 6; ++p) {
        writePage(folder + format("%d.png", p), 1920, 1080, static_cast<uint8_t>(20 * p));
    }
    // A temporary ofstream truncates page 2 and writes text in its place, making it the page that
    // fails to decode.
    std::ofstream(folder + "2.png") << "not a picture";
    enter(TouTopicScene::create());
    // Four Next clicks pass through the broken page 2 on the way to page 5.
    for (int click = 0; click < 4; ++click) {
        support::click("Btn_Next");
    }
    const std::string fifth = runningAs<TouTopicScene>()->pagePath(5);
    ASSERT_TRUE(support::waitFor([&] { return shownFile("Img_Content") == fifth; }));
    auto* cache = engine::Director::getInstance()->getTextureCache();
    const engine::Size window = engine::Director::getInstance()->getWinSizeInPixels();
    EXPECT_EQ(cache->getTextureForKey(fifth)->getPixelsWide(), static_cast<int>(std::max(window.width, window.height)));
    // A page asked again on its failure would keep a decode running: no decode on a worker and no thumbnail still
    // to ask for its picture (it does so a frame on) is settled for good.
    EXPECT_TRUE(support::waitFor(
        [&] { return cache->getAsyncLoadCount() == 0 && engine::ui::Picture::getPendingCount() == 0; }));
}

TEST_F(PageViewer, FewOrNoPagesLeaveTheMissingOnesOut) {
    struct Case {
        int pages;
        bool content;
        int thumbs;
    };
    for (const Case c : {Case{3, true, 3}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.pages);
        // Clearing the folder first keeps the three pages of the first case from being found by
        // the zero-page case.
        std::filesystem::remove_all(FileManager::getInstance()->getNetResPath() + "0204010101");
        TouTopicScene* viewer = open(c.pages);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(support::findByName("Img_Content")->isVisible(), c.content);
        for (int slot = 1; slot <= 6; ++slot) {
            EXPECT_EQ(support::findByName(format("Img_Nav%d", slot))->isVisible(), slot <= c.thumbs) << slot;
        }
        // Slot 5 lies past the last page in both cases, and the direct call passes a null sender.
        // After three Next clicks and a frame, the page ends at 3 for three pages and stays at 1
        // for none.
        viewer->onThumbnailClicked(nullptr, 5);
        support::click("Btn_Next");
        support::click("Btn_Next");
        support::click("Btn_Next");
        support::stepFrames(1);
        EXPECT_EQ(viewer->page, std::max(c.pages, 1));
    }
}

TEST_F(PageViewer, ToolsFoldThePanelAndTheNextSetClickUnfoldsIt) {
    // Every sound is stopped and the background music started afresh, so music is known to be
    // playing when the scene opens.
    engine::AudioEngine::stopAll();
    AudioManager::getInstance()->playBackgroundMusic();
    TouTopicScene* viewer = open(2);
    ASSERT_NE(viewer, nullptr);
    // The invalid id shows the scene stopped that music on opening.
    EXPECT_EQ(AudioManager::getInstance()->backgroundMusicId, engine::AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FALSE(support::findByName("Btn_Game")->isVisible());
    engine::Node* panel = support::findByName("Img_SetBg");
    auto openPanel = [&] {
        support::click("Btn_Set");
        // Thirty frames lets the panel's unfold finish, and a scale of 1 on x means fully open.
        support::stepFrames(30);
        EXPECT_TRUE(viewer->settingsOpen);
        EXPECT_FLOAT_EQ(panel->getScaleX(), 1.f);
    };
    const struct {
        const char* tool;
        std::function<engine::Node*()> opened; // the layer the tool adds, if any
    } tools[] = {{"Btn_Draw", [] { return findLayer<DrawBoardLayer>(); }},
                 {"Btn_Music", [] { return findLayer<MusicLayer>(); }},
                 {"Btn_Nav", [] { return nullptr; }},
                 {"Btn_Teaching", [] { return findLayer<TeachLayer>(); }}};
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        openPanel();
        // Every tool, whether or not it opens a layer, must fold the panel to scale 0 on x and
        // clear settingsOpen.
        support::click(t.tool);
        support::stepFrames(30);
        EXPECT_FALSE(viewer->settingsOpen);
        EXPECT_FLOAT_EQ(panel->getScaleX(), 0.f);
        if (engine::Node* layer = t.opened()) {
            if (std::string(t.tool) == "Btn_Draw") {
                support::saveScreenshot("TouTopicScene_drawboard");
            }
            // The layer is removed before the next round so it cannot cover the settings button or
            // be found by the next tool's lookup.
            UITools::removeSelf(layer);
        } else {
            // Only the navigation and teaching buttons may add no layer.
            EXPECT_TRUE(std::string(t.tool) == "Btn_Nav" || std::string(t.tool) == "Btn_Teaching");
        }
    }
    // Without teaching pictures the guide button only tells so.
    EXPECT_EQ(findLayer<TeachLayer>(), nullptr);
    EXPECT_EQ(tipText(), PlistManager::getInstance()->getText("TeachStr1"));
    EXPECT_FALSE(support::findByName("Img_NavBg")->isVisible());
    support::saveScreenshot("TouTopicScene_tools");
}

TEST_F(PageViewer, TallWindowKeepsTheStripAtTheBottomAndTheButtonsAtTheTop) {
    // A 1280 by 960 frame over the 1280 by 720 design size leaves 240 extra rows, and the test
    // sets screenOffsetY to half of them.
    support::startHeadless(engine::Size(1280, 960));
    GDataManager::getInstance()->screenOffsetY = 120.f;
    ASSERT_NE(open(7), nullptr);
    const auto world = [](const char* name) { return support::worldCenter(support::findByName(name)); };
    // The tab panel keeps its origin on the bottom edge, the content is centred at 960 / 2 = 480,
    // and the return button stays within the top 80 rows.
    EXPECT_FLOAT_EQ(support::findByName("Panel_Tab")->convertToWorldSpace(engine::Vec2::ZERO).y, 0.f);
    EXPECT_FLOAT_EQ(world("Img_Content").y, 480.f);
    EXPECT_GT(world("Btn_Return").y, 880.f);
    support::saveScreenshot("TouTopicScene_tall");
}

} // namespace

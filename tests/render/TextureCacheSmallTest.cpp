// Pictures for small uses in the texture cache: kept at the size they are drawn, and the small cap kept with them;
// and the byte budget all cached pictures live under.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "base/Director.h"
#include "base/InputLimits.h"
#include "platform/FileUtils.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "support/Headless.h"

namespace {

class TextureCacheSmall : public support::HeadlessTest {
protected:
    // A picture of that size, its left half black and its right half white.
    std::string picture(int width, int height) {
        const std::string path = dir.file(std::to_string(width) + "x" + std::to_string(height) + ".png");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, 0xFF000000);
        SDL_Rect right{width / 2, 0, width - width / 2, height};
        SDL_FillRect(surface, &right, 0xFFFFFFFF);
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        return path;
    }
    engine::TextureCache* cache() { return engine::Director::getInstance()->getTextureCache(); }
    support::ScratchDir dir;
};

TEST_F(TextureCacheSmall, AnIconIsScaledOnTheWorkerToTheSideItIsDrawnAndComesBackSmallAfterItIsDropped) {
    const struct {
        int width, height, keptWidth, keptHeight;
    } rows[] = {{1024, 512, 256, 128}, {220, 180, 220, 180}, {100, 1000, 25, 256}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        const std::string path = picture(row.width, row.height);
        engine::Texture2D* kept = nullptr;
        bool answered = false;
        cache()->addImageAsync(
            path, [&](engine::Texture2D* texture) { kept = texture, answered = true; },
            engine::limits::kSmallPictureSide, engine::limits::kSmallPictureKeptSide);
        ASSERT_TRUE(support::waitFor([&] { return answered; }));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->getPixelsWide(), row.keptWidth);
        EXPECT_EQ(kept->getPixelsHigh(), row.keptHeight);
        // Dropped and asked for again as any picture (a button's texture), it is decoded as small as before.
        cache()->removeTextureForKey(path);
        engine::Texture2D* again = cache()->addImage(path);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getPixelsWide(), row.keptWidth);
        cache()->removeTextureForKey(path);
    }
}

// What no screen shows is given back for a new picture, the longest unasked first; when what is shown leaves no
// room, the new picture is refused.
TEST_F(TextureCacheSmall, ANewPictureGivesBackWhatNoScreenShowsAndIsRefusedWhenShownOnesFillTheBudget) {
    const std::string a = picture(32, 32), b = picture(32, 31), c = picture(32, 30);
    cache()->setBudgetBytes(4 * 32 * (32 + 31 + 30));
    engine::Texture2D* shown = cache()->addImage(a);
    shown->retain();
    ASSERT_NE(cache()->addImage(b), nullptr);
    ASSERT_NE(cache()->addImage(c), nullptr);
    ASSERT_NE(cache()->addImage(b), nullptr); // asked again: c is now the longest unasked
    engine::Texture2D* d = cache()->addImage(picture(32, 29));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(cache()->getTextureForKey(c), nullptr);
    EXPECT_NE(cache()->getTextureForKey(b), nullptr);
    EXPECT_NE(cache()->getTextureForKey(a), nullptr);
    // Everything shown: no room is made.
    engine::Texture2D* alsoShown = cache()->getTextureForKey(b);
    alsoShown->retain();
    d->retain();
    EXPECT_EQ(cache()->addImage(picture(32, 28)), nullptr);
    EXPECT_EQ(cache()->getTextureBytes(), size_t{4 * 32 * (32 + 31 + 29)});
    for (engine::Texture2D* texture : {shown, alsoShown, d}) {
        texture->release();
    }
    cache()->setBudgetBytes(engine::limits::kPictureMemoryBytes);
}

// A downloaded file that does not decode is removed on the worker, before its answer reaches the main loop; a
// file asked for by a name through the search paths (the program's own) never is.
TEST_F(TextureCacheSmall, AnUnusableFileAskedByItsPathIsRemovedOnTheWorker) {
    const std::string bad = dir.file("bad.png");
    engine::FileUtils::getInstance()->writeStringToFile("no picture", bad);
    const std::vector<std::string> searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(dir.path());
    for (const std::string& asked : {std::string("bad.png"), bad}) {
        bool answered = false, existed = true;
        cache()->addImageAsync(
            asked, [&](engine::Texture2D*) { answered = true, existed = std::filesystem::exists(bad); },
            engine::limits::kPictureSide, 0, true);
        ASSERT_TRUE(support::waitFor([&] { return answered; }));
        EXPECT_EQ(existed, asked != bad) << asked;
    }
    engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
}

} // namespace

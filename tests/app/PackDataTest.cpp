// The pack's property lists, pictures and sounds as the program reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "door/SoundDoor.h"
#include "base/Value.h"
#include "common/PlistManager.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "support/Headless.h"
#include "support/PackResources.h"

using namespace engine;

namespace {

// The conversion letters of a printf format in order ("%%" is no conversion).
std::string conversions(const std::string& format) {
    // Each '%' starts a conversion: the flag, width, precision and length characters after it are
    // skipped and the next character is recorded. For example, "%-5.2f of %ld%%" gives "fd":
    // "-5.2" and "l" are skipped, and the second '%' of "%%" records nothing.
    std::string letters;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        ++i;
        while (i < format.size() && std::strchr("-+ #0123456789.hlLqjzt", format[i])) {
            ++i;
        }
        // A '%' at the very end of the format, or the second '%' of "%%", adds no letter.
        if (i < format.size() && format[i] != '%') {
            letters += format[i];
        }
    }
    return letters;
}

// Each test builds its own pack member, so the resources it sets up last for that test.
class PackData : public support::HeadlessTest {
protected:
    // Looks up one named entry of Animations.plist through the shared PlistManager.
    static ValueMap animation(const std::string& name) {
        return PlistManager::getInstance()->getValueMap("Animations.plist", name);
    }

    support::PackResources pack;
};

} // namespace

TEST_F(PackData, ConfigsHoldEveryKeyTheProgramReads) {
    PlistManager* plist = PlistManager::getInstance();
    EXPECT_EQ(plist->getString("Configs.plist", "WindowType"), "FrameWindow");
    EXPECT_FALSE(plist->getValueVector("Configs.plist", "SearchPaths").empty());
    EXPECT_EQ(plist->getString("Configs.plist", "ClientVersion"), "1.0.0");
    EXPECT_FALSE(plist->getString("Configs.plist", "ClientBuild").empty());
    EXPECT_EQ(plist->getString("Configs.plist", "ClientId"), "9");
    EXPECT_FALSE(plist->getString("Configs.plist", "UpdaterVersion").empty());

    // DomainType holds the name of another key, and that key holds the base address. For example,
    // if DomainType is "X", the address is read from "X" and must end in '/' so paths can be
    // appended.
    const std::string domainKey = plist->getString("Configs.plist", "DomainType");
    const std::string base = plist->getString("Configs.plist", domainKey);
    ASSERT_FALSE(base.empty()) << "no base address under " << domainKey;
    EXPECT_EQ(base.back(), '/');

    const ValueMap unused = plist->getValueMap("Configs.plist", "UnusedFile");
    EXPECT_EQ(valueOrNull(unused, "UnusedFiles").getType(), Value::Type::VECTOR);
    EXPECT_EQ(valueOrNull(unused, "UnusedFolders").getType(), Value::Type::VECTOR);

    // Each of the kinds 1 to 3 needs a title with exactly one integer conversion, such as "Topic
    // %d".
    const ValueMap titles = plist->getValueMap("Configs.plist", "TopicDefaultTitle");
    for (const char* kind : {"1", "2", "3"}) {
        EXPECT_EQ(conversions(valueOrNull(titles, kind).asString()), "d") << "title of kind " << kind;
    }
}

TEST_F(PackData, StringsFormatsTakeExactlyTheirCallersArguments) {
    // Each key is paired with the conversion letters its caller passes, in order. "sfd" means a
    // string, a floating value, then an integer, and "" means a format with no conversions.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"HttpStr1", ""},     {"HttpStr2", "s"},    {"Str_SysUpdate", ""}, {"ClassStr1", ""},   {"LectureStr3", ""},
        {"LectureStr5", ""},  {"LectureStr6", ""},  {"GroupStr1", ""},     {"Str_Finish", ""},  {"Str_Downloading", ""},
        {"ResourceStr1", ""}, {"ResourceStr2", ""}, {"TeachStr1", ""},     {"NoFileExist", ""}, {"SubjectStr1", ""},
        {"GameStr1", "sfd"},  {"GameStr2", ""},     {"GameStr3", "sf"},    {"GameStr4", ""},
    };
    for (const auto& [key, expected] : texts) {
        const std::string text = PlistManager::getInstance()->getText(key);
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(conversions(text), expected) << key << ": " << text;
    }
    // Shown as "%s:%s" with a file name, so it must hold no "%" at all.
    EXPECT_EQ(PlistManager::getInstance()->getText("NoFileExist").find('%'), std::string::npos);
}

// Perload.plist maps each kind to a list of animation names.
TEST_F(PackData, EveryPreloadedAnimationHasItsFramesWithoutGaps) {
    const ValueMap kinds = FileUtils::getInstance()->getValueMapFromFile("Perload.plist");
    ASSERT_FALSE(kinds.empty());
    for (const char* kind : {"Login", "Grade", "Lecture", "Sign", "TopicCommon"}) {
        EXPECT_FALSE(valueOrNull(kinds, kind).asValueVector().empty()) << kind;
    }
    for (const auto& [kind, names] : kinds) {
        for (const Value& name : names.asValueVector()) {
            const std::string base = name.asString();
            SCOPED_TRACE(kind + ": " + base);
            const ValueMap info = animation(base);
            // An ASSERT here ends the whole test at the first name without an entry, so later
            // kinds go unchecked.
            ASSERT_FALSE(info.empty());
            const Value& frames = valueOrNull(info, "Frames");
            ASSERT_EQ(frames.getType(), Value::Type::INTEGER);
            // Frame n of animation B is expected at B/Bn.png. For example, with Frames 3, B/B1.png
            // to B/B3.png must exist.
            for (int n = 1; n <= frames.asInt(); ++n) {
                EXPECT_TRUE(FileUtils::getInstance()->isFileExist(base + "/" + base + std::to_string(n) + ".png"))
                    << "frame " << n;
            }
            // A missing B/B4.png for Frames 3 shows that Frames counts every frame file, not just
            // some of them.
            EXPECT_FALSE(
                FileUtils::getInstance()->isFileExist(base + "/" + base + std::to_string(frames.asInt() + 1) + ".png"));
        }
    }
}

TEST_F(PackData, AnimationEntriesAreWellFormed) {
    const ValueMap all = FileUtils::getInstance()->getValueMapFromFile("Animations.plist");
    ASSERT_FALSE(all.empty());
    for (const auto& [name, value] : all) {
        SCOPED_TRACE(name);
        const ValueMap& info = value.asValueMap();
        // Each entry needs a positive integer Frames, a Begin of 1, a positive Delay and a Loop of
        // at least 1.
        EXPECT_EQ(valueOrNull(info, "Frames").getType(), Value::Type::INTEGER);
        EXPECT_GT(valueOrNull(info, "Frames").asInt(), 0);
        EXPECT_EQ(valueOrNull(info, "Begin").asInt(), 1);
        EXPECT_GT(valueOrNull(info, "Delay").asFloat(), 0.f);
        EXPECT_GE(valueOrNull(info, "Loop").asInt(), 1);
    }
    // Loading overlays run until removed; the feedback and result animations must end.
    for (const char* endless : {"NetLoading", "Downloading", "BreakRest", "Balloon"}) {
        // A Loop of 9999 is the value these overlays are expected to carry.
        EXPECT_EQ(valueOrNull(animation(endless), "Loop").asInt(), 9999) << endless;
    }
    for (const char* ending :
         {"RightCommon", "WrongCommon", "WrongCommon2", "TopicRight", "TopicWrong", "BreakStart", "GameCelebrate"}) {
        EXPECT_EQ(valueOrNull(animation(ending), "Loop").asInt(), 1) << ending;
    }
    // The kept last frame of a chess move must land after the move.
    auto duration = [](const ValueMap& info) {
        // Running time is Frames times Delay in seconds. For example, 10 frames at 0.05 s give 0.5
        // s, which just meets the ChessAction1 bound.
        return valueOrNull(info, "Frames").asInt() * valueOrNull(info, "Delay").asFloat();
    };
    EXPECT_GE(duration(animation("ChessAction1")), 0.5f);
    EXPECT_GE(duration(animation("ChessAction2")), 0.8f);
    EXPECT_GE(duration(animation("ChessAction3")), 0.5f);
}

TEST_F(PackData, FallbackPupilsHaveNamesSexesAndHeads) {
    const ValueVector pupils = PlistManager::getInstance()->getValueVector("Student.plist", "Students");
    // The fallback list must hold exactly six pupils.
    ASSERT_EQ(pupils.size(), 6u);
    for (const Value& pupil : pupils) {
        const ValueMap& record = pupil.asValueMap();
        const std::string name = valueOrNull(record, "Name").asString();
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(valueOrNull(record, "Sex").getType(), Value::Type::INTEGER);
        const int sex = valueOrNull(record, "Sex").asInt();
        // Sex must be an integer of 1 or 2, and any other value fails.
        EXPECT_TRUE(sex == 1 || sex == 2);
        // A non-null sprite from the head image's name is taken as proof that the picture loads.
        EXPECT_NE(Sprite::create(valueOrNull(record, "HeadImage").asString()), nullptr);
    }
}

TEST_F(PackData, FixedPicturesLoad) {
    std::vector<std::string> pictures = {"HeadImg0.png", "HeadImg1.png", "HeadImg2.png", "Common/TipBg.png"};
    // Groups 0 to 4 add HeadFrame10.png to HeadFrame14.png and HeadFrame20.png to HeadFrame24.png,
    // ten frames in all.
    for (int group = 0; group <= 4; ++group) {
        pictures.push_back("HeadImage/HeadFrame1" + std::to_string(group) + ".png");
        pictures.push_back("HeadImage/HeadFrame2" + std::to_string(group) + ".png");
    }
    for (const std::string& picture : pictures) {
        EXPECT_NE(Sprite::create(picture), nullptr) << picture;
    }
    Sprite* cursor = Sprite::create("Common/Image_Cursor.png");
    ASSERT_NE(cursor, nullptr);
    // The cursor picture must be at least 2 wide and 32 high.
    EXPECT_GE(cursor->getContentSize().width, 2.f);
    EXPECT_GE(cursor->getContentSize().height, 32.f);
}

TEST_F(PackData, SoundsAreShortAndOneLastsAboutTwoSeconds) {
    for (const char* sound : {"BtnClick.mp3", "RightCommon.mp3", "WrongCommon.mp3", "BGM_Login.mp3"}) {
        // An empty full path means the file was not found, and the ASSERT then stops the test
        // before checkSound is called.
        const std::string path = FileUtils::getInstance()->fullPathForFilename(sound);
        ASSERT_FALSE(path.empty()) << sound;
        // checkSound, as an effect, gives the duration in seconds, which must lie between 0 and 6
        // for each of the four sounds.
        const double seconds = engine::door::checkSound(path, engine::door::SoundUse::EFFECT).seconds;
        EXPECT_GT(seconds, 0.) << sound;
        EXPECT_LT(seconds, 6.) << sound;
    }
    // RightCommon is checked again on its own so that its length can be held within 0.15 s of 2 s,
    // for example 1.85 to 2.15.
    const double chime = engine::door::checkSound(FileUtils::getInstance()->fullPathForFilename("RightCommon.mp3"),
                                                engine::door::SoundUse::EFFECT)
                             .seconds;
    EXPECT_NEAR(chime, 2.0, 0.15);
}

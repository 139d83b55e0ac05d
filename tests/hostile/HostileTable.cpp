// Each limit has a row at its cap that must pass and one just past it that must not; each sample passes every other
// limit and exceeds only its own, so any one limit undone, moved by one or multiplied fails its row. The makers and
// runners of each door are in samples/.
#include "hostile/HostileTable.h"

#include "hostile/samples/ArchiveSamples.h"
#include "hostile/samples/DownloadSamples.h"
#include "hostile/samples/LayoutSamples.h"
#include "hostile/samples/MovieSamples.h"
#include "hostile/samples/PictureSamples.h"
#include "hostile/samples/ReplySamples.h"
#include "hostile/samples/SoundSamples.h"
#include "hostile/samples/TextSamples.h"
#include "net/NetLimits.h"

namespace hostile {

// Builds the rows once and hands back the same vector on every call. A row's index therefore stays
// the same between the suite's instantiation over table().size() and each case that reads
// table()[GetParam()]. A row that leaves out its Budget gets 250 ms on the calling thread, 150 MiB
// of growth, 150 MiB written and no hold on other threads. A partial budget such as {250, 8} sets
// growth to 8 MiB and keeps the rest at their defaults, and {1000, 150} only raises the calling
// thread's time.
const std::vector<Row>& table() {
    using enum Outcome;
    using enum ReplyDoor::Kind;
    // Spelled out apart from the using-enum names so every reply row names the same kind. The rows
    // on the general caps (nesting, bytes, items) parse with it directly. Each list's past row
    // instead goes through parseReplyTo with the request name that picks that list's cap, while
    // its at row uses the matching kind, such as CLASS, COURSES or LECTURES.
    constexpr ReplyDoor::Kind OTHER_REPLY = ReplyDoor::Kind::OTHER;
    // These are worked out as int shifts and then widened to uint64_t: 16 << 20 is 16777216 and
    // 256 << 20 is 268435456, both within int. From here on, sums and products such as kMiB16 + 1
    // or 4 * kMiB256 (1073741824) are done in 64 bits. Each download at row serves exactly its cap
    // through servedBody, and each past row serves one byte more.
    constexpr uint64_t kMiB16 = 16 << 20;
    // The passing download rows allow writtenMiB just above the size served: 256 MiB for ui.zip
    // against 257, 4 * 256 = 1024 MiB for lesson.mp4 against 1025, and 2 * 256 = 512 MiB for
    // Update.zip against 513. Their past rows keep the default 150 because a REFUSED row must
    // leave 0 bytes. The written count is taken after make, so the sample's own bytes never count.
    // The written budget is not stretched in sanitizer builds, while the time budget is, so 8000
    // ms becomes 48000 ms there, and the wall limit grows ten times that.
    constexpr uint64_t kMiB256 = 256 << 20;
    using enum engine::door::PictureUse;
    // The order of rows only fixes their indices, so inserting a row renumbers every later case.
    // Each test name comes from the row's name with every non-alphanumeric character turned into
    // '_' (picture.side.at becomes picture_side_at), so names must stay unique after that swap
    // too. For a pair to prove its limit, the past sample must cross only that cap. sound.rate.at
    // is 480000 frames at 48000 Hz, 10 s, and sound.rate.past is 480010 frames at 48001 Hz, still
    // just under 10 s, so only the rate crosses. Likewise (4ll << 30) + 1 is formed as long long,
    // because 4 << 30 does not fit an int.
    static const std::vector<Row> rows = {
        // Pictures.
        {"picture.side.at", "engine::ImageDecoder::load", pngOfSide(4096, 1), decodePicture(), PASSES},
        {"picture.side.past", "engine::ImageDecoder::load", pngOfSide(4097, 1), decodePicture(), REFUSED},
        {"picture.page.side.at", "engine::door::decodePicture", pngOfSide(1, 4096), decodeFor(PAGE), PASSES},
        {"picture.page.side.past", "engine::door::decodePicture", pngOfSide(1, 4097), decodeFor(PAGE), REFUSED},
        {"picture.small.side.at", "engine::door::decodePicture", pngOfSide(1024, 1), decodeFor(SMALL), PASSES},
        {"picture.small.side.past", "engine::door::decodePicture", pngOfSide(1025, 1), decodeFor(SMALL), REFUSED},
        {"picture.logo.side.at", "PictureFile::keepIfSmallPictureAsync", pngOfSide(1024, 1), checkSmallPicture(),
         PASSES},
        {"picture.logo.side.past", "PictureFile::keepIfSmallPictureAsync", pngOfSide(2048, 1), checkSmallPicture(),
         REFUSED},
        {"picture.zTXt.count.at", "engine::door::decodePicture", pngWithChunks("zTXt", 64, 8192), decodePicture(),
         PASSES},
        {"picture.zTXt.count.past", "engine::door::decodePicture", pngWithChunks("zTXt", 65, 8192), decodePicture(),
         REFUSED},
        {"picture.iTXt.count.at", "engine::door::decodePicture", pngWithChunks("iTXt", 64, 8192), decodePicture(),
         PASSES},
        {"picture.iTXt.count.past", "engine::door::decodePicture", pngWithChunks("iTXt", 65, 8192), decodePicture(),
         REFUSED},
        {"picture.tEXt.bytes.at", "engine::door::decodePicture", pngWithChunks("tEXt", 16, 65536), decodePicture(),
         PASSES},
        {"picture.tEXt.bytes.past", "engine::door::decodePicture", pngWithChunks("tEXt", 17, 61681), decodePicture(),
         REFUSED},
        {"picture.zTXt.bytes.past", "engine::door::decodePicture", pngWithChunks("zTXt", 1, 1048577), decodePicture(),
         REFUSED},
        {"picture.head.privateChunk.past", "engine::door::decodePicture", pngWithChunks("prVt", 1, 16u << 20),
         decodeFor(SMALL), REFUSED},
        {"picture.pngData.at", "engine::door::decodePicture", pngWithDataOver(0), decodePicture(), PASSES},
        {"picture.pngData.past", "engine::door::decodePicture", pngWithDataOver(1), decodePicture(), REFUSED},
        {"picture.small.fileBytes.at", "engine::door::decodePicture", smallPngOver(0), decodeFor(SMALL), PASSES},
        {"picture.small.fileBytes.past", "engine::door::decodePicture", smallPngOver(1), decodeFor(SMALL), REFUSED},
        {"picture.jpegScans.at", "engine::door::decodePicture", jpegOfScans(64), decodePicture(), PASSES},
        {"picture.jpegScans.past", "engine::door::decodePicture", jpegOfScans(65), decodePicture(), REFUSED},
        {"picture.jpegMarkers.at", "engine::door::decodePicture", jpegWithSegments(1023), decodePicture(), PASSES},
        {"picture.jpegMarkers.past", "engine::door::decodePicture", jpegWithSegments(1024), decodePicture(),
         REFUSED},
        {"picture.cachedThenSmall.at", "engine::TextureCache::addImage", pngOfSide(1024, 1), cachedThenSmall(),
         PASSES},
        {"picture.cachedThenSmall.past", "engine::TextureCache::addImage", pngOfSide(1025, 1), cachedThenSmall(),
         REFUSED},
        // Decoded on the texture cache's worker: its CPU is held too, for the questions' four pictures of 4096 and
        // for 500 heads at 10 ms each. A picture of 64 scans at 4096 takes the worker 120 to 215 ms alone, and past
        // 250 with the suite running beside it: 400.
        {"picture.question.jpegScans.at", "PictureFile::keepIfPictureAsync", jpegOfSideAndScans(4096, 64),
         checkQuestionPicture(520), PASSES, {250, 150, 150, 400}},
        {"picture.question.jpegScans.past", "PictureFile::keepIfPictureAsync", jpegOfSideAndScans(4096, 65),
         checkQuestionPicture(520), REFUSED, {250, 150, 150, 400}},
        {"picture.questions.20", "SimpleGame::buildQuestion", questionsOfPictures(20, 4096), openQuestions(), PASSES,
         {250, 150, 150, 1000}},
        {"picture.questions.200", "SimpleGame::buildQuestion", questionsOfPictures(200, 4096), openQuestions(), PASSES,
         {250, 150, 150, 1000}},
        // A package page's ten pictures, each about 50 ms of the worker at the side it is drawn.
        {"picture.page.pictures.10", "CSLoader::createNode", pageOfPictures(10, 4096), openPage(), PASSES,
         {250, 150, 150, 1500}},
        {"picture.page.widgetPictures.10", "CSLoader::createNode", pageOfWidgetPictures(10, 4096), openPage(),
         PASSES, {250, 150, 150, 1500}},
        {"picture.heads.500", "PupilChain::start", classOfHeads(500, 1024), readClass(), PASSES, {250, 150, 150, 5000}},

        // Sounds, played as the screens play them: checked and decoded on the audio's worker. The runner holds the
        // worker to 250 ms of CPU and the calling thread (the main loop) to 25 ms; a file refused by its claim is
        // never read whole (40 MiB). 180 s at 8000 Hz; 70 frames of 576 samples at 8 kHz decode to under 5 s, 71 over; 16 MiB.
        {"sound.voiceSeconds.at", "engine::AudioEngine::play2d", wavOfFrames(1440000, 8000), playSound(), PASSES},
        {"sound.voiceSeconds.past", "engine::AudioEngine::play2d", wavOfFrames(1440001, 8000), playSound(), REFUSED},
        {"sound.voiceSeconds.wav8.at", "engine::AudioEngine::play2d", wavOfFrames(1440000, 8000, 8), playSound(), PASSES},
        {"sound.voiceSeconds.wav8.past", "engine::AudioEngine::play2d", wavOfFrames(1440001, 8000, 8), playSound(), REFUSED},
        {"sound.voiceSeconds.longMp3", "engine::AudioEngine::play2d", mp3OfFrames(231250), playSound(), REFUSED},
        {"sound.musicStreamed.longMp3", "engine::AudioEngine::play2d", mp3OfFrames(231250), playSound(true), BOUNDED},
        // 179 s: 32 MB once decoded whole at the mixer's rate, a second of it when read as it plays.
        {"sound.voiceHeld.longMp3", "engine::AudioEngine::play2d", mp3OfFrames(2486), playSound(), PASSES, {250, 8}},
        {"sound.decodedSamples.at", "engine::AudioEngine::play2d", mp3OfFrames(70, 28), playSound(), PASSES},
        {"sound.decodedSamples.past", "engine::AudioEngine::play2d", mp3OfFrames(71, 28), playSound(), REFUSED},
        {"sound.fileBytes.at", "engine::AudioEngine::play2d", wavOfBytes(16777216), playSound(), PASSES},
        {"sound.fileBytes.past", "engine::AudioEngine::play2d", wavOfBytes(16777217), playSound(), REFUSED},
        {"sound.fileBytes.imaAdpcm", "engine::AudioEngine::play2d", adpcmWavOfBytes(0x11, 8000, 16777216), playSound(), REFUSED, {250, 40}},
        {"sound.rate.at", "engine::AudioEngine::play2d", wavOfFrames(480000, 48000), playSound(), PASSES},
        {"sound.rate.past", "engine::AudioEngine::play2d", wavOfFrames(480010, 48001), playSound(), REFUSED},
        {"sound.rate.384kHz", "engine::AudioEngine::play2d", wavOfFrames(3840000, 384000), playSound(), REFUSED},
        {"sound.rate.msAdpcm384kHz", "engine::AudioEngine::play2d", adpcmWavOfBytes(2, 384000, 16320000), playSound(), REFUSED, {250, 40}},
        {"sound.wavChunks.at", "engine::AudioEngine::play2d", wavOfChunks(63), playSound(), PASSES},
        {"sound.wavChunks.past", "engine::AudioEngine::play2d", wavOfChunks(64), playSound(), REFUSED},
        {"sound.tags.at", "engine::AudioEngine::play2d", mp3BehindTags(4, 100), playSound(), PASSES},
        {"sound.tags.past", "engine::AudioEngine::play2d", mp3BehindTags(5, 100), playSound(), REFUSED},
        {"sound.tags.chain", "engine::AudioEngine::play2d", mp3BehindTags(1600000, 56), playSound(), REFUSED},
        {"sound.content.mp3", "engine::AudioEngine::play2d", mp3OfFrames(100), playSound(), PASSES},
        {"sound.content.flacNamedMp3", "engine::AudioEngine::play2d", flacWithMp3Padding(100), playSound(), REFUSED},
        {"sound.packClick.at", "engine::AudioEngine::play2d", packClick(1440000), playPackClick(), PASSES},
        {"sound.packClick.past", "engine::AudioEngine::play2d", packClick(1440001), playPackClick(), GIVEN_WAY},
        {"sound.question.tags.chain", "SoundFile::keepIfSound", mp3BehindTags(1600000, 56), keepQuestionSound(), REFUSED},
        {"sound.question.longMp3", "SoundFile::keepIfSound", mp3OfFrames(231250), keepQuestionSound(), REFUSED},
        {"sound.question.fileBytes.at", "SoundFile::keepIfSound", wavOfBytes(16777216), keepQuestionSound(), PASSES},

        // Text.
        {"text.characters.at", "engine::Label", wordsOf(8192, 80), labelIn(13, 0, 0), PASSES},
        {"text.characters.past", "engine::Label", wordsOf(8193, 80), labelIn(13, 0, 0), BOUNDED},
        {"text.box.at", "engine::Label", wordsOf(60, 0), labelIn(28, 480, 140), PASSES},
        {"text.box.past", "engine::Label", wordsOf(2000, 0), labelIn(28, 480, 140), BOUNDED},
        {"text.line.past", "engine::Label", wordsOf(40000, 0), labelIn(24, 0, 0), BOUNDED},
        {"text.wrapped.past", "engine::Label", wordsOf(1000000, 0), labelIn(28, 480, 140), BOUNDED},
        {"text.box.widerThanASurface", "engine::Label", wordsOf(60, 0), labelIn(28, 1e30f, 1e30f), PASSES},
        {"text.fontSize.drawnAtCap", "engine::Label", wordsOf(4, 0), labelIn(16000, 0, 0), PASSES},
        {"text.fontSize.at", "engine::CSLoader::createNode", packLogin("", 96), loadLogin(), PASSES},
        {"text.fontSize.past", "engine::CSLoader::createNode", packLogin("", 97), loadLogin(), GIVEN_WAY},

        // Fonts and text: layouts of the pack drawn once, each Text in full.
        {"font.outside.one", "engine::CSLoader::createNode", textsNaming(kPackFont, 1, 1), drawLayout("Texts.csb"),
         GIVEN_WAY},
        {"font.outside.sizesAndSpellings", "engine::CSLoader::createNode", textsNaming(kPackFont, 960, 10),
         drawLayout("Texts.csb"), GIVEN_WAY},
        {"font.own.texts1020", "engine::CSLoader::createNode", textsNaming(kOwnFont, 1020, 10), drawLayout("Texts.csb"),
         PASSES},
        {"font.packLogin.over1024", "engine::CSLoader::createNode", packLoginInItsFont(1100),
         drawLayout("LoginScene.csb"), GIVEN_WAY},
        {"text.wideBox.shortLines", "engine::CSLoader::createNode", textsOf(20, 1200, 3, 4096, 4096),
         drawLayout("Texts.csb"), BOUNDED},
        {"text.characters.30Texts", "engine::CSLoader::createNode", textsOf(30, 8192, 0, 240, 1400),
         drawLayout("Texts.csb"), BOUNDED},

        // Layouts and property lists.
        {"layout.bytes.at", "engine::CSLoader::createNode", layoutOfBytes(256 * 1024), readLayout(), PASSES},
        {"layout.bytes.past", "engine::CSLoader::createNode", layoutOfBytes(256 * 1024 + 1), readLayout(), REFUSED},
        {"layout.nodes.at", "engine::CSLoader::createNode", layoutOfNodes(1024), readLayout(), PASSES},
        {"layout.nodes.past", "engine::CSLoader::createNode", layoutOfNodes(1025), readLayout(), REFUSED},
        {"layout.nodeDepth.at", "engine::CSLoader::createNode", layoutOfNodeDepth(64), readLayout(), PASSES},
        {"layout.nodeDepth.past", "engine::CSLoader::createNode", layoutOfNodeDepth(65), readLayout(), REFUSED},
        {"layout.jsonDepth.at", "engine::CSLoader::createNode", layoutOfJsonDepth(256), readLayout(), PASSES},
        {"layout.jsonDepth.past", "engine::CSLoader::createNode", layoutOfJsonDepth(257), readLayout(), REFUSED},
        {"layout.number.at", "engine::CSLoader::createNode", layoutOfNumber(100000), readLayout(), PASSES},
        {"layout.number.past", "engine::CSLoader::createNode", layoutOfNumber(100000.0001), readLayout(), REFUSED},
        {"layout.login.whole", "engine::CSLoader::createNode", packLogin(""), loadLogin(), PASSES},
        {"layout.login.noUserName", "engine::CSLoader::createNode", packLogin("UserName"), loadLogin(), GIVEN_WAY},
        {"layout.login.noPassWord", "engine::CSLoader::createNode", packLogin("PassWord"), loadLogin(), GIVEN_WAY},
        {"layout.login.noBtnLogin", "engine::CSLoader::createNode", packLogin("Btn_Login"), loadLogin(), GIVEN_WAY},
        {"plist.bytes.at", "engine::FileUtils::getValueMapFromFile", plistOfBytes(2 << 20), readPlist(), PASSES},
        {"plist.bytes.past", "engine::FileUtils::getValueMapFromFile", plistOfBytes((2 << 20) + 1), readPlist(),
         REFUSED},
        {"plist.values.at", "engine::FileUtils::getValueMapFromFile", plistOfValues(65536), readPlist(), PASSES},
        {"plist.values.past", "engine::FileUtils::getValueMapFromFile", plistOfValues(65537), readPlist(), REFUSED},
        {"plist.depth.at", "engine::FileUtils::getValueMapFromFile", plistOfDepth(256), readPlist(), PASSES},
        {"plist.depth.past", "engine::FileUtils::getValueMapFromFile", plistOfDepth(257), readPlist(), REFUSED},

        // Kept files.

        // Replies; the past rows through the request names that choose their caps.
        {"reply.nesting.at", "ReplyDoor::read", replyNested(netlimits::kReplyDepth), parseReply(OTHER_REPLY), PASSES},
        {"reply.nesting.past", "ReplyDoor::read", replyNested(netlimits::kReplyDepth + 1), parseReply(OTHER_REPLY),
         REFUSED},
        {"reply.bytes.at", "ReplyDoor::read", replyOfBytes(netlimits::kReplyBytes), parseReply(OTHER_REPLY), PASSES},
        {"reply.bytes.past", "ReplyDoor::read", replyOfBytes(netlimits::kReplyBytes + 1), parseReply(OTHER_REPLY),
         REFUSED},
        {"reply.items.at", "ReplyDoor::read", replyListOf(netlimits::kReplyItems), parseReply(OTHER_REPLY), PASSES},
        {"reply.items.past", "ReplyDoor::read", replyListOf(netlimits::kReplyItems + 1), parseReply(OTHER_REPLY),
         REFUSED},
        {"class.pupils.at", "ReplyDoor::read", classOfPupils(netlimits::kClassPupils), parseReply(CLASS), PASSES},
        {"class.pupils.past", "ReplyDoor::read", classOfPupils(netlimits::kClassPupils + 1),
         parseReplyTo("getStudentList"), REFUSED},
        {"class.pupils.12000", "ReplyDoor::read", classOfPupils(12000), parseReply(CLASS), REFUSED},
        {"courses.items.at", "ReplyDoor::read", replyListOf(netlimits::kCourseItems), parseReply(COURSES), PASSES},
        {"courses.items.past", "ReplyDoor::read", replyListOf(netlimits::kCourseItems + 1),
         parseReplyTo("getCoursePermission"), BOUNDED},
        {"lectures.items.at", "ReplyDoor::read", replyListOf(netlimits::kLectureItems), parseReply(LECTURES), PASSES},
        {"lectures.items.past", "ReplyDoor::read", replyListOf(netlimits::kLectureItems + 1),
         parseReplyTo("getCourseList"), BOUNDED},
        {"lectures.cutItemDepth.past", "ReplyDoor::read", replyListNestedPast(netlimits::kLectureItems, 1000000),
         parseReplyTo("getCourseList"), REFUSED},
        {"questions.items.at", "ReplyDoor::read", replyListOf(netlimits::kQuestionItems), parseReply(QUESTIONS),
         PASSES},
        {"questions.items.past", "ReplyDoor::read", replyListOf(netlimits::kQuestionItems + 1),
         parseReplyTo("getCourseQuestionList"), BOUNDED},
        {"icons.items.at", "ReplyDoor::read", replyListOf(netlimits::kIconItems), parseReply(ICONS), PASSES},
        {"icons.items.past", "ReplyDoor::read", replyListOf(netlimits::kIconItems + 1), parseReplyTo("getCourseIcon"),
         BOUNDED},

        // Archives.
        {"archive.entries.at", "ZipUnpacker::extract", zipOfEntries(65535), extractArchive(), PASSES},
        {"archive.entries.past", "ZipUnpacker::extract", zipOfEntries(65536), extractArchive(), REFUSED},
        {"archive.content.floor.at", "ZipUnpacker::extract", zipOfZeros(64 << 20), extractArchive(), PASSES, {1000, 150}},
        {"archive.content.floor.past", "ZipUnpacker::extract", zipOfZeros((64 << 20) + 1), extractArchive(), REFUSED},
        {"archive.content.ratio.at", "ZipUnpacker::extract", zipAtRatio(0), extractArchive(), PASSES, {1000, 150}},
        {"archive.content.ratio.past", "ZipUnpacker::extract", zipAtRatio(1), extractArchive(), REFUSED},
        {"archive.content.ceiling.past", "ZipUnpacker::extract", sparseZipDeclaring((4ll << 30) + 1), extractArchive(), REFUSED},
        {"archive.entry.streamed.at", "ZipUnpacker::extract", zipDeclaringMore(0), extractStreamed(), PASSES},
        {"archive.entry.streamed.past", "ZipUnpacker::extract", zipDeclaringMore(1), extractStreamed(), REFUSED},
        {"archive.entry.inMemory.past", "ZipUnpacker::extract", zipOfLargeEntry(kMiB256), extractArchive(), PASSES, {2000, 150, 300}},

        // Downloads.
        {"download.picture.bytes.at", "DownManager::downloadFile", servedBody(kMiB16, false, "logo.png"), downloadFile(), PASSES},
        {"download.picture.bytes.past", "DownManager::downloadFile", servedBody(kMiB16 + 1, false, "logo.png"), downloadFile(), REFUSED},
        {"download.jpeg.bytes.past", "DownManager::downloadFile", servedBody(kMiB16 + 1, false, "icon.jpeg"), downloadFile(), REFUSED},
        {"download.wav.bytes.past", "DownManager::downloadFile", servedBody(kMiB16 + 1, false, "voice.wav"), downloadFile(), REFUSED},
        {"download.ogg.bytes.past", "DownManager::downloadFile", servedBody(kMiB16 + 1, false, "music.ogg"), downloadFile(), REFUSED},
        {"download.pack.bytes.at", "DownManager::downloadFile", servedBody(kMiB256, true, "ui.zip"), downloadFile(), PASSES, {2000, 150, 257}},
        {"download.pack.bytes.past", "DownManager::downloadFile", servedBody(kMiB256 + 1, true, "ui.zip"), downloadFile(), REFUSED},
        {"download.movie.bytes.at", "DownManager::downloadFile", servedBody(4 * kMiB256, true, "lesson.mp4"), downloadFile(), PASSES, {8000, 150, 1025}},
        {"download.movie.bytes.past", "DownManager::downloadFile", servedBody(4 * kMiB256 + 1, true, "lesson.mp4"), downloadFile(), REFUSED},
        {"download.updater.bytes.at", "DownManager::downloadUpdater", servedBody(2 * kMiB256, true, "Update.zip"), downloadUpdater(), PASSES, {4000, 150, 513}},
        {"download.updater.bytes.past", "DownManager::downloadUpdater", servedBody(2 * kMiB256 + 1, true, "Update.zip"), downloadUpdater(), REFUSED},

        // Movies. libvlc's parse runs on the check's own thread: the calling thread only waits for it.
        {"movie.side.at", "MovieCheck", movieOfSize(1920, 1080), checkMovie(), PASSES, {5000, 150}},
        {"movie.width.past", "MovieCheck", movieOfSize(1921, 1080), checkMovie(), REFUSED, {5000, 150}},
        {"movie.height.past", "MovieCheck", movieOfSize(1920, 1081), checkMovie(), REFUSED, {5000, 150}},
        {"movie.width.pastTwice", "MovieCheck", movieOfSize(1921, 1080), checkMovieTwice(), REFUSED, {5000, 150}},
        {"movie.changed.at", "MovieCheck", movieChangedTo(1920, 1080), checkMovieThenChange(), PASSES, {5000, 150}},
        {"movie.changed.past", "MovieCheck", movieChangedTo(1921, 1080), checkMovieThenChange(), REFUSED, {5000, 150}},
    };
    // Returns a reference to the function's static, which lives until the program ends, so callers
    // may keep the Row references they take. Each row's make and run are called once per case,
    // with the ScratchDir made for that case. A row with an other-thread budget also raises its
    // wall limit, because the test takes the larger of the two budgets. For picture.questions.200,
    // with 250 and 1000 ms, that gives 10 * 1000 = 10000 ms outside the sanitizer builds.
    return rows;
}

} // namespace hostile

/*
 * Builds hostile pictures, both PNG and JPEG written byte by byte or through SDL_image, along with
 * layouts and server replies that name them. It runs them through the program's picture paths: the
 * decode door, PictureFile's checks, the texture cache, a layout page, the question game and the
 * class's heads. Make lambdas write files into a scratch folder. Runners that load program layouts
 * hold a ProgramFolder for their run and wait with pacedWaitFor, then empty the texture cache so
 * that rows don't share textures.
 */
#include "hostile/samples/PictureSamples.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FaultPictures.h"
#include "base/Director.h"
#include "base/InputLimits.h"
#include "base/Scheduler.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "games/SimpleGame.h"
#include "games/SimpleGameManager.h"
#include "layout/CSLoader.h"
#include "net/PictureFile.h"
#include "net/ReplyDoor.h"
#include "platform/FileUtils.h"
#include "platform/FramePacer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "scenes/PupilChain.h"
#include "support/Headless.h"
#include "ui/ImageView.h"

namespace hostile {

namespace {

// Four bytes, most significant first, as PNG lengths and CRCs want.
std::string bigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A PNG chunk: data length, then type and data, then the CRC-32 of type and data.
std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(static_cast<uint32_t>(crc));
}

// A zlib stream (header and Adler-32 included) at level 9, shrunk to the size compress2 reports.
std::string compressed(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    out.resize(size);
    return out;
}

// A grey 8-bit PNG: its header, the chunks given, one data chunk of that zlib stream, the end.
std::string png(uint32_t width, uint32_t height, const std::string& chunks, const std::string& data) {
    // IHDR data: width, height, bit depth 8, colour type 0 (grey), then default compression and
    // filter and no interlace.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string{8, 0, 0, 0, 0};
    return "\x89PNG\r\n\x1A\n" + chunk("IHDR", header) + chunks + chunk("IDAT", data) + chunk("IEND", "");
}

// Rows of no filter and mid grey.
std::string greyRows(uint32_t width, uint32_t height) {
    std::string rows;
    for (uint32_t y = 0; y < height; ++y) {
        // Each row is led by a filter byte of 0, so a 64 x 64 picture takes 64 * 65 = 4160 bytes.
        rows += '\0' + std::string(width, '\x40');
    }
    return rows;
}

std::string write(const std::string& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Deflate blocks written bit by bit, least significant first.
class Bits {
public:
    // Bits go in least significant first; a byte is pushed each time used reaches a byte boundary,
    // so out holds ceil(used / 8) bytes.
    void put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++used) {
            if (used % 8 == 0) {
                out.push_back('\0');
            }
            out.back() = static_cast<char>(out.back() | ((value >> i) & 1) << (used % 8));
        }
    }
    // A stored block of those bytes, byte-aligned as its format wants.
    void stored(const std::string& bytes, bool last) {
        put(last ? 1 : 0, 3);
        // After alignment used equals 8 * out.size(), which the length fields and bytes appended
        // below keep true; the 16-bit length caps a block at 65535 bytes.
        used = (used + 7) / 8 * 8;
        const uint16_t length = static_cast<uint16_t>(bytes.size());
        out += std::string{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(~length),
                           static_cast<char>(~length >> 8)};
        out += bytes;
        used += 8 * (4 + bytes.size());
    }
    // An empty block of fixed codes: its type and the end-of-block code, ten bits.
    void emptyFixed() {
        // 0b010 read least significant first is BFINAL 0 and type 01 (fixed codes); end of block,
        // code 256, is seven zero bits.
        put(0b010, 3);
        put(0, 7);
    }
    std::string out;

private:
    size_t used = 0;
};

// A JPEG marker segment, whose big-endian length counts its own two bytes but not the marker.
std::string segment(int marker, const std::string& body) {
    const size_t length = body.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length)} +
           body;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A grey picture of side x side as libpng writes it.
std::string pngBytesOfSide(const std::string& dir, int side) {
    // pngOfSide always writes side.png, which is removed once its bytes are read.
    const std::string path = pngOfSide(side, side)(dir);
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

// The program folder in the scratch folder, with the program's own layouts and pictures behind it, while it lives.
class ProgramFolder {
public:
    // The scratch folder is searched first, then the program folder, with its resource subfolders
    // added; root and search paths come back on destruction.
    explicit ProgramFolder(const std::string& dir) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        root = files->getDefaultResourceRootPath();
        searchPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(dir + "/");
        files->setSearchPaths({dir + "/", TEST_PROGRAM_DIR "/"});
        for (const char* folder : {"Plist/", "Layouts/", "Images/", "Animations/", "Sounds/"}) {
            files->addSearchPath(std::string(TEST_PROGRAM_DIR "/") + folder);
        }
    }
    ~ProgramFolder() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(root);
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
    }

private:
    std::string root;
    std::vector<std::string> searchPaths;
};

// Frames stepped at the client's pace (its own FramePacer) till the condition holds: while a worker decodes, the
// calling thread spends what the client's frames spend, not frames spun as fast as they go.
bool pacedWaitFor(const std::function<bool()>& condition) {
    engine::FramePacer pacer;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Each frame the scheduler runs waits at a 1/60 s pace, as the client's frames do.
    scheduler->schedule([&pacer](float) { pacer.waitForNextFrame(1 / 60.0); }, &pacer, 0.f, false, "hostile.pace");
    // Far past any row's wall budget: a mend undone fails in seconds, not at the suite's guard.
    const bool held = support::waitFor(condition, 30.0);
    // Unscheduled before pacer leaves scope, since the callback holds it by reference and is keyed
    // to it.
    scheduler->unschedule("hostile.pace", &pacer);
    return held;
}

} // namespace

Make pngOfSide(int width, int height) {
    return [width, height](const std::string& dir) {
        const std::string path = dir + "/side.png";
        // An 8-bit indexed surface, saved by SDL_image as a PNG of that size.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        return path;
    };
}

Make pngWithChunks(const char* type, int count, uint32_t bytes) {
    return [type = std::string(type), count, bytes](const std::string& dir) {
        std::string data;
        if (type == "zTXt") {
            // zTXt data: keyword, separator, compression method 0, then 8 MiB of zeros compressed.
            // iTXt adds a compression flag of 1, method 0, and an empty language tag and
            // translated keyword, making 12 bytes before its stream.
            data = std::string("Comment\0\0", 9) + compressed(std::string(8u << 20, '\0'));
        } else if (type == "iTXt") {
            data = std::string("Comment\0\1\0\0\0", 12) + compressed(std::string(8u << 20, '\0'));
        } else {
            data = std::string("Comment\0", 8);
        }
        // Each chunk's data is padded with spaces or cut to exactly bytes, and a cut can end the
        // compressed text part way.
        data.resize(bytes, ' ');
        std::string chunks;
        for (int i = 0; i < count; ++i) {
            chunks += chunk(type, data);
        }
        // The count identical chunks sit between IHDR and the data chunk of a 16 x 16 grey
        // picture.
        return write(dir, "chunks.png", png(16, 16, chunks, compressed(greyRows(16, 16))));
    };
}

Make pngWithDataOver(int over) {
    return [over](const std::string& dir) {
        const std::string rows = greyRows(64, 64);
        // The zlib stream is built to be exactly allowed bytes long; for 64 x 64, rows is 4160
        // bytes and rows / 8 is 520.
        const size_t allowed = rows.size() + rows.size() / 8 + engine::limits::kPngDataMargin + over;
        Bits bits;
        // Written low byte first, this gives 0x78 then 0x01.
        bits.put(0x0178, 16); // zlib header: deflate, no dictionary
        bits.stored(rows, false);
        // Empty blocks to the length: a stored one is 5 bytes, with one or two empty fixed blocks before it 6 or 7.
        size_t pad = allowed - 2 - (5 + rows.size()) - 5 - 4;
        // pad is what remains after the 2-byte header, the data block's 5 + rows bytes, the last
        // empty block's 5 and the 4-byte Adler-32. pad % 5 picks the groups: for pad 13, 13 % 5 =
        // 3 picks {1, 2}, a 6-byte and a 7-byte group, leaving 0. Whatever is left after the
        // groups is a multiple of 5, filled by 5-byte blocks.
        const std::vector<std::vector<int>> fixedFor = {{}, {1}, {2}, {1, 2}, {2, 2}};
        for (int fixed : fixedFor[pad % 5]) {
            for (int i = 0; i < fixed; ++i) {
                bits.emptyFixed();
            }
            bits.stored("", false);
            pad -= 5 + fixed;
        }
        for (; pad > 0; pad -= 5) {
            bits.stored("", false);
        }
        bits.stored("", true);
        // The Adler-32 of the uncompressed rows, appended big-endian as a zlib stream ends.
        const uLong adler = adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
        return write(dir, "data.png", png(64, 64, "", bits.out + bigEndian(static_cast<uint32_t>(adler))));
    };
}

Make smallPngOver(int over) {
    return [over](const std::string& dir) {
        const std::string data = compressed(greyRows(96, 96));
        // need counts four bytes a pixel plus a filter byte a row: 96 * 385 = 36960, with need / 8
        // = 4620.
        const uint64_t need = 96 * (1 + 4 * 96);
        const size_t target = need + need / 8 + engine::limits::kSmallPictureFileMargin + over;
        // base is the file without the private chunk, plus that chunk's 12 bytes of length, type
        // and CRC, so the zeros bring the file to exactly target bytes.
        const size_t base = png(96, 96, "", data).size() + 12;
        return write(dir, "small.png", png(96, 96, chunk("prVt", std::string(target - base, '\0')), data));
    };
}

Make jpegOfScans(int scans) {
    return [scans](const std::string& dir) {
        return write(dir, "scans.jpg", courseware::FaultPictures::manyScansJpeg(scans));
    };
}

Make jpegWithSegments(int segments) {
    return [segments](const std::string& dir) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, 0xFF336699);
        const std::string saved = dir + "/base.jpg";
        IMG_SaveJPG(surface, saved.c_str(), 90);
        SDL_FreeSurface(surface);
        std::ifstream in(saved, std::ios::binary);
        const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The encoder's own segments before its frame header count among them.
        int own = 0;
        size_t at = 2;
        // Walks the encoder's segments from just after SOI, stepping by 2 plus each big-endian
        // length, until a baseline or progressive frame header.
        while (at + 4 < jpeg.size() && static_cast<unsigned char>(jpeg[at + 1]) != 0xC0 &&
               static_cast<unsigned char>(jpeg[at + 1]) != 0xC2) {
            ++own;
            at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
        }
        std::string comments;
        for (int i = own; i < segments; ++i) {
            // Comment segments of one byte each (length 3), inserted right after SOI; none are
            // added when the encoder's own already reach segments.
            comments += std::string("\xFF\xFE\0\x03x", 5);
        }
        return write(dir, "segments.jpg", jpeg.substr(0, 2) + comments + jpeg.substr(2));
    };
}

Make jpegOfSideAndScans(int side, int scans) {
    return [side, scans](const std::string& dir) {
        // DQT: 8-bit table 0 of 64 ones.
        std::string jpeg = "\xFF\xD8" + segment(0xDB, '\0' + std::string(64, '\x01'));
        const char high = static_cast<char>(side >> 8), low = static_cast<char>(side);
        // SOF2, a progressive frame: 8-bit precision, height and width both side, one component
        // with id 1, sampling 1x1, quantisation table 0.
        jpeg += segment(0xC2, std::string{'\x08', high, low, high, low, '\x01', '\x01', '\x11', '\0'});
        // One code each, one bit long: DC difference 0, and a run of 2^14 ends of band (14 more bits).
        jpeg += segment(0xC4, '\0' + std::string{'\x01'} + std::string(15, '\0') + '\0');
        jpeg += segment(0xC4, '\x10' + std::string{'\x01'} + std::string(15, '\0') + '\xE0');
        const size_t blocks = size_t(side / 8) * size_t(side / 8);
        // The first scan is the DC of component 1 at one zero bit a block, so blocks / 8 zero
        // bytes; side 1024 gives 128 * 128 = 16384 blocks and 2048 bytes.
        jpeg += segment(0xDA, std::string{'\x01', '\x01', '\0', '\0', '\0', '\0'}) + std::string(blocks / 8, '\0');
        for (int scan = 1; scan < scans; ++scan) {
            // 15 bits a run of 2^14 blocks, filled with ones to the byte.
            const size_t bits = (blocks >> 14) * 15;
            std::string runs((bits + 7) / 8, '\0');
            // For side 1024 one run of 15 bits takes 2 bytes, the last being 0xFF >> 7 = 0x01.
            // 0xFF >> (bits % 8) never reaches 0xFF, so no byte needs stuffing.
            if (bits % 8 != 0) {
                runs.back() = static_cast<char>(0xFF >> (bits % 8));
            }
            // Each later scan is the AC band 1 to 1 of component 1 with table 0.
            jpeg += segment(0xDA, std::string{'\x01', '\x01', '\0', '\x01', '\x01', '\0'}) + runs;
        }
        return write(dir, "scans.jpg", jpeg + "\xFF\xD9");
    };
}

Make questionsOfPictures(int count, int side) {
    return [count, side](const std::string& dir) {
        // The same PNG bytes serve every picture the reply names.
        const std::string picture = pngBytesOfSide(dir, side);
        // Held while the local paths are worked out and written, and restored when this lambda
        // returns.
        ProgramFolder folder(dir);
        std::string reply = "[";
        for (int i = 0; i < count; ++i) {
            const std::string content = "http://server/q/c" + std::to_string(i) + ".png";
            const std::string option = "http://server/q/o" + std::to_string(i) + ".png";
            for (const std::string& url : {content, option}) {
                // Each picture goes to the local path SimpleGameManager maps that URL to.
                std::ofstream(SimpleGameManager::localPathOf(url, ".png"), std::ios::binary) << picture;
            }
            reply += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"title":"Q","contImgs":[")" +
                     content + R"("],"operImgs":[")" + option + R"("],"answers":["1"]})";
        }
        return write(dir, "reply.json", reply + "]");
    };
}

namespace {
// A page node showing a picture: its kind, the key of its picture and its other keys.
struct PageKind {
    const char* kind;
    const char* key;
    const char* rest;
};

Make pageOf(int count, int side, std::vector<PageKind> kinds) {
    return [count, side, kinds](const std::string& dir) {
        const std::string picture = pngBytesOfSide(dir, side);
        std::filesystem::create_directories(dir + "/res/NetRes/page");
        std::string views;
        for (int i = 0; i < count; ++i) {
            const std::string name = "res/NetRes/page/p" + std::to_string(i) + ".png";
            write(dir, name, picture);
            // Views cycle through kinds by index, so kinds must not be empty; pageOfPictures with
            // count 3 gives ImageView, Sprite, ImageView.
            const PageKind& kind = kinds[i % kinds.size()];
            views += std::string(i ? ", " : "") + R"({"kind": ")" + kind.kind + R"(", ")" + kind.key + R"(": ")" +
                     name + R"(", "size": [200, 150])" + kind.rest + "}";
        }
        // A layout whose root node holds one child per picture, each sized 200 x 150.
        return write(dir, "page.csb",
                     R"({"format": "classroom-layout", "version": 1, "root": {"kind": "Node", "children": [)" + views +
                         "]}}");
    };
}

} // namespace

Make pageOfPictures(int count, int side) {
    return pageOf(count, side, {{"ImageView", "image", ""}, {"Sprite", "image", ""}});
}

Make pageOfWidgetPictures(int count, int side) {
    return pageOf(count, side,
                  {{"Panel", "image", R"(, "scale9": true, "capInsets": [8, 8, 8, 8])"},
                   {"ImageView", "image", R"(, "scale9": true)"},
                   {"Button", "normal", R"(, "scale9": true)"},
                   {"LoadingBar", "image", ""},
                   {"Slider", "bar", ""},
                   {"CheckBox", "box", ""}});
}

Make classOfHeads(int count, int side) {
    return [count, side](const std::string& dir) {
        const std::string picture = pngBytesOfSide(dir, side);
        ProgramFolder folder(dir);
        std::string reply = "[";
        for (int i = 0; i < count; ++i) {
            const std::string name = "h" + std::to_string(i);
            // Heads go into FileManager's head folder as h<i>.png; each pupil's pic ends in that
            // same h<i>, with picSuffix .png.
            write(FileManager::getInstance()->getHeadImgsPath(), name + ".png", picture);
            reply += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"name":"P","sex":"1","pic":)" +
                     R"("/files/heads/)" + name + R"(","picSuffix":".png"})";
        }
        return write(dir, "pupils.json", reply + "]");
    };
}

Run decodeFor(engine::door::PictureUse use) {
    return [use](const std::string& sample) {
        SDL_Surface* surface = engine::door::decodePicture(sample, use);
        const bool decoded = surface != nullptr;
        // SDL_FreeSurface ignores a null surface, so a refusal needs no branch.
        SDL_FreeSurface(surface);
        return decoded ? Outcome::PASSES : Outcome::REFUSED;
    };
}

Run decodePicture() {
    return decodeFor(engine::door::PictureUse::PAGE);
}

Run checkQuestionPicture(int keptSide) {
    return [keptSide](const std::string& sample) {
        // Stays -1 until the callback reports, then holds 1 when the file is kept and 0 when it is
        // not.
        int kept = -1;
        PictureFile::keepIfPictureAsync(
            sample, engine::limits::kPictureBytes, "question picture", false, engine::limits::kPictureSide,
            [&kept](bool usable) { kept = usable; }, keptSide);
        pacedWaitFor([&kept] { return kept >= 0; });
        return kept == 1 ? Outcome::PASSES : Outcome::REFUSED;
    };
}

Run openQuestions() {
    return [](const std::string& sample) {
        ProgramFolder folder(std::filesystem::path(sample).parent_path().string());
        engine::Director* director = engine::Director::getInstance();
        support::runScene(engine::Scene::create());
        const rapidjson::Document reply = ReplyDoor::parse(readFile(sample), ReplyDoor::Kind::QUESTIONS);
        SimpleGameManager* games = SimpleGameManager::getInstance();
        games->buildLists(reply);
        auto* game = SimpleGame::create();
        director->getRunningScene()->addChild(game, 105);
        const std::vector<SimpleGameItem>& items = games->getItems();
        // The first question's picture shows; the second's is decoded before its page.
        auto* content = dynamic_cast<engine::ui::ImageView*>(support::findByName("Img_Content"));
        engine::TextureCache* cache = director->getTextureCache();
        // The size check comes first, so items[0] and items[1] exist before the wait reads them.
        const bool shown = items.size() > 2 && content && pacedWaitFor([&] {
                               return content->getTextureFile() == items[0].contImgs[0] &&
                                      cache->getTextureForKey(items[1].operImgs[0]) != nullptr;
                           });
        // Two questions' pictures, not the list's.
        const bool ahead = cache->getTextureForKey(items[2].contImgs[0]) != nullptr;
        game->removeFromParent();
        SimpleGameManager::destroyInstance();
        cache->removeAllTextures();
        return shown && !ahead ? Outcome::PASSES : Outcome::REFUSED;
    };
}

Run openPage() {
    return [](const std::string& sample) {
        ProgramFolder folder(std::filesystem::path(sample).parent_path().string());
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        support::runScene(engine::Scene::create());
        engine::Node* page = engine::CSLoader::createNode(sample);
        if (!page) {
            return Outcome::REFUSED;
        }
        engine::Director::getInstance()->getRunningScene()->addChild(page);
        const auto& views = page->getChildren();
        // One file a picture.
        const bool shown = pacedWaitFor([&views, cache] { return cache->getTextureCount() == views.size(); });
        // bytes is read before the page and its textures go; ten views allow 10 * 200 * 200 * 4 =
        // 1,600,000 bytes.
        const size_t bytes = cache->getTextureBytes();
        const size_t count = views.size();
        page->removeFromParent();
        cache->removeAllTextures();
        // Each at the side it is drawn (200 points, content scale 1).
        return shown && bytes <= count * 200 * 200 * 4 ? Outcome::PASSES : Outcome::REFUSED;
    };
}

Run readClass() {
    return [](const std::string& sample) {
        ProgramFolder folder(std::filesystem::path(sample).parent_path().string());
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        std::vector<StudentRecord>& pupils = GDataManager::getInstance()->students;
        // The shared students list is cleared before and after, since the chain fills it.
        pupils.clear();
        const rapidjson::Document reply = ReplyDoor::parse(readFile(sample), ReplyDoor::Kind::CLASS);
        bool done = false;
        {
            // The chain lives in its own scope, so it is destroyed before its results are checked.
            PupilChain chain;
            chain.start(reply, [&done] { done = true; });
            pacedWaitFor([&done] { return done; });
        }
        // A reply that isn't an array expects no pupils.
        const size_t count = reply.IsArray() ? reply.Size() : 0;
        // Each kept head must name a .png file and must not start with HeadImg.
        const bool kept = done && pupils.size() == count && std::all_of(pupils.begin(), pupils.end(), [](auto& p) {
                              return p.headImage.ends_with(".png") && p.headImage.rfind("HeadImg", 0) != 0;
                          });
        const size_t bytes = cache->getTextureBytes();
        cache->removeAllTextures();
        pupils.clear();
        // Every head at the side heads are drawn.
        const size_t headBytes = size_t{engine::limits::kHeadKeptSide} * engine::limits::kHeadKeptSide * 4;
        return kept && bytes <= count * headBytes ? Outcome::PASSES : Outcome::REFUSED;
    };
}

Run checkSmallPicture() {
    return [](const std::string& sample) {
        int answer = -1;
        PictureFile::keepIfSmallPictureAsync(sample, engine::limits::kPictureBytes, "hostile picture", true,
                                             [&answer](bool kept) { answer = kept; });
        support::waitFor([&answer] { return answer >= 0; });
        // The sample's texture is dropped so the next row doesn't find it cached.
        engine::Director::getInstance()->getTextureCache()->removeTextureForKey(sample);
        return answer == 1 ? Outcome::PASSES : Outcome::REFUSED;
    };
}

Run cachedThenSmall() {
    return [](const std::string& sample) {
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        // Loads the full picture first, then asks the cache for it again at the small side; both
        // calls must give a texture.
        const bool cached = cache->addImage(sample) != nullptr;
        const bool small = cache->addImage(sample, engine::limits::kSmallPictureSide) != nullptr;
        cache->removeTextureForKey(sample);
        return cached && small ? Outcome::PASSES : Outcome::REFUSED;
    };
}

} // namespace hostile

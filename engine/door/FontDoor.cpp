#include "door/FontDoor.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "base/InputLimits.h"
#include "base/Log.h"

namespace engine::door {

namespace {

const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Names already logged as not the program's: each is logged once, and a layout of many names logs this many.
constexpr size_t kLoggedNames = 64;

// Kept for the whole run (never destroyed, so they stay reachable at exit).
std::string& chosenDefault() {
    static auto& path = *new std::string();
    return path;
}
FontFaces& mainFaces() {
    static auto& faces = *new FontFaces();
    return faces;
}
// Held while a face opens or closes (they share the library's state) and over the fonts that did not open.
std::mutex& libraryMutex() {
    static auto& mutex = *new std::mutex();
    return mutex;
}
std::set<std::string>& unopenable() {
    static auto& paths = *new std::set<std::string>();
    return paths;
}

std::string normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

bool isFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

void setDefaultFont(const std::string& fullPath) {
    chosenDefault() = fullPath.empty() ? "" : normal(fullPath);
}

const std::string& defaultFont() {
    std::string& path = chosenDefault();
    if (path.empty()) {
        const auto found = std::find_if(std::begin(kSystemFonts), std::end(kSystemFonts), isFile);
        path = found == std::end(kSystemFonts) ? "" : *found;
    }
    return path;
}

std::string programFont(const std::string& name) {
    if (name.empty() || name.front() != '/') {
        return {};
    }
    const std::string path = normal(name);
    if (path == defaultFont() ||
        std::find(std::begin(kSystemFonts), std::end(kSystemFonts), path) != std::end(kSystemFonts)) {
        return path;
    }
    return {};
}

std::string fontFor(const std::string& name) {
    if (name.empty()) {
        return defaultFont();
    }
    std::string path = programFont(name);
    if (path.empty()) {
        static auto& logged = *new std::set<std::string>();
        if (logged.size() < kLoggedNames && logged.insert(name).second) {
            log("font %s is not one of the program's: the default font is used", name.c_str());
        }
        return defaultFont();
    }
    return path;
}

FontFaces::~FontFaces() {
    std::lock_guard<std::mutex> lock(libraryMutex());
    for (const Face& face : _open) {
        TTF_CloseFont(face.font);
    }
}

TTF_Font* FontFaces::face(const std::string& fontPath, int pixelSize) {
    const auto same = [&](const Face& face) { return face.path == fontPath && face.size == pixelSize; };
    if (auto it = std::find_if(_open.begin(), _open.end(), same); it != _open.end()) {
        _open.splice(_open.begin(), _open, it);
        return _open.front().font;
    }
    std::lock_guard<std::mutex> lock(libraryMutex());
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("fonts: %s", TTF_GetError());
        return nullptr;
    }
    if (unopenable().count(fontPath)) {
        return nullptr;
    }
    if (_open.size() >= static_cast<size_t>(limits::kFontFaces)) {
        // A face of the same font takes the new size: no file is opened again.
        const auto ofFont = [&](const Face& face) { return face.path == fontPath; };
        const auto reused = std::find_if(_open.rbegin(), _open.rend(), ofFont);
        if (reused != _open.rend() && TTF_SetFontSize(reused->font, pixelSize) == 0) {
            reused->size = pixelSize;
            _open.splice(_open.begin(), _open, std::next(reused).base());
            return _open.front().font;
        }
        TTF_CloseFont(_open.back().font);
        _open.pop_back();
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pixelSize);
    if (!font) {
        log("cannot open font %s: %s", fontPath.c_str(), TTF_GetError());
        unopenable().insert(fontPath); // only the program's fonts come here: the set stays small
        return nullptr;
    }
    _open.push_front({fontPath, pixelSize, font});
    return font;
}

TTF_Font* fontFace(const std::string& fontPath, int pixelSize) {
    return mainFaces().face(fontPath, pixelSize);
}

int openFontFaces() {
    return mainFaces().count();
}

} // namespace engine::door

/*
 * Builds long-text samples and classroom-layout files in a pack folder, then draws them through
 * Label, CSLoader and ui::Text to judge each text. Long texts are laid out by a text worker, so
 * every check first calls waitForTexts, which steps frames until no label is pending. hold keeps
 * created nodes retained across those frames. drawLayout restores the search paths and compares
 * open descriptors before it judges the texts. It judges them in order: refused, given way to the
 * default font, cut, or shown whole.
 */
#include "hostile/samples/TextSamples.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/Director.h"
#include "base/InputLimits.h"
#include "hostile/PacedWait.h"
#include "layout/CSLoader.h"
#include "platform/FileUtils.h"
#include "scene/Label.h"
#include "ui/Text.h"

namespace hostile {

namespace fs = std::filesystem;

namespace {

// The text without its spaces and line breaks: a break the box made is not text left out.
std::string inked(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == ' '; });
    return text;
}

bool showsWhole(engine::Label* label, const std::string& text) {
    // Only the inked characters are compared, so a wrapped line still matches, while a label that
    // dropped characters does not.
    return inked(label->getShownString()) == inked(text);
}

// Only newlines are escaped; the texts written here hold letters, spaces and newlines.
std::string jsonText(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

// An empty font leaves out the "font" key, and a width of 0 leaves out "area".
std::string textNode(const std::string& font, float size, const std::string& text, float width, float height) {
    std::string node = R"({"kind": "Text", "text": ")" + jsonText(text) + R"(", "fontSize": )" + std::to_string(size);
    if (!font.empty()) {
        node += R"(, "font": ")" + font + "\"";
    }
    if (width > 0) {
        node += R"(, "area": [)" + std::to_string(width) + ", " + std::to_string(height) + "]";
    }
    return node + "}";
}

// A layout of the nodes, written into the pack folder.
std::string writePackLayout(const std::string& dir, const std::string& file, const std::string& nodes) {
    fs::create_directories(dir + "/pack/Fonts");
    // The copy overwrites an existing file, so the same folder can be written again.
    fs::copy_file(kOwnFont, dir + "/pack/Fonts/PackFont.ttf", fs::copy_options::overwrite_existing);
    std::ofstream(dir + "/pack/" + file, std::ios::binary)
        << R"({"format": "classroom-layout", "version": 1, "root": {"kind": "Node", "children": [)" << nodes << "]}}";
    return dir;
}

// The k-th spelling of a font's name: the slash before its file name written k + 1 times.
std::string spelling(const std::string& font, int k) {
    const std::string path = font == kPackFont ? "Fonts/PackFont.ttf" : font;
    const size_t slash = path.rfind('/');
    // For example, k 2 gives "Fonts///PackFont.ttf": three slashes before the file name, so
    // different strings name one file.
    return path.substr(0, slash) + std::string(k, '/') + path.substr(slash);
}

// Long texts come from the text worker, in frames that release what only the pool holds.
void waitForTexts() {
    pacedWaitFor([] { return engine::Label::getPendingCount() == 0; });
}
using Held = std::unique_ptr<engine::Ref, void (*)(engine::Ref*)>;
// The reference is retained so a node outlives the pool across waited frames; the deleter releases
// it, and null is allowed on both sides.
Held hold(engine::Ref* ref) {
    if (ref) {
        ref->retain();
    }
    return Held(ref, [](engine::Ref* held) {
        if (held) {
            held->release();
        }
    });
}

size_t openDescriptors() {
    // Counts the entries of /proc/self/fd. The iterator's own descriptor is among them in every
    // count, so the differences are unaffected.
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Depth first, each node before its children.
void collectTexts(engine::Node* node, std::vector<engine::ui::Text*>& texts) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) {
        texts.push_back(text);
    }
    for (engine::Node* child : node->getChildren()) {
        collectTexts(child, texts);
    }
}

// The text drawn as the default font draws it.
bool inDefaultFont(engine::ui::Text* text) {
    engine::Label* label = text->getVirtualRenderer();
    // A label in the default font with the same string, size and dimensions; equal text sizes mean
    // the named font drew like the default.
    engine::Label* reference = engine::Label::create(text->getString(), "", text->getFontSize());
    const Held held = hold(reference);
    reference->setDimensions(label->getDimensions());
    waitForTexts();
    return reference->getTextSize() == label->getTextSize();
}

} // namespace

Make wordsOf(size_t count, size_t perLine) {
    return [count, perLine](const std::string&) {
        std::string text;
        text.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // Every perLine-th character is a newline and every fifth is otherwise a space;
            // perLine 0 gives no newlines. For example, count 12 and perLine 6 give "aaaa \naaa
            // a\n".
            text += perLine && i % perLine == perLine - 1 ? '\n' : (i % 5 == 4 ? ' ' : 'a');
        }
        return text;
    };
}

Run labelIn(float fontSize, float width, float height) {
    return [=](const std::string& text) {
        engine::Label* label = engine::Label::create(text, "", fontSize);
        const Held held = hold(label);
        label->setDimensions(engine::Size(width, height));
        waitForTexts();
        return showsWhole(label, text) ? Outcome::PASSES : Outcome::BOUNDED;
    };
}

Make textsNaming(const std::string& font, int texts, int spellings) {
    return [=](const std::string& dir) {
        std::string nodes;
        for (int i = 0; i < texts; ++i) {
            // The size steps down by one every spellings texts from 96. With 4 spellings, texts 0
            // to 3 are 96 and texts 4 to 7 are 95, so each pair of spelling and size differs up to
            // 384 texts.
            const float size = static_cast<float>(96 - i / spellings % 96);
            nodes += (i ? ", " : "") + textNode(spelling(font, i % spellings), size, "Hi", 0, 0);
        }
        return writePackLayout(dir, "Texts.csb", nodes);
    };
}

Make packLoginInItsFont(size_t characters) {
    return [=](const std::string& dir) {
        std::string nodes;
        for (const char* name : {"UserName", "PassWord", "Btn_Login"}) {
            nodes += std::string(R"({"kind": "Node", "name": ")") + name + R"("}, )";
        }
        // After three empty nodes named as the login looks them up, one long text in the pack's
        // font fills a 1200 x 700 area.
        nodes += textNode(spelling(kPackFont, 0), 24, wordsOf(characters, 0)(""), 1200, 700);
        return writePackLayout(dir, "LoginScene.csb", nodes);
    };
}

Make textsOf(int texts, size_t characters, size_t perLine, float width, float height) {
    return [=](const std::string& dir) {
        const std::string text = wordsOf(characters, perLine)("");
        std::string nodes;
        for (int i = 0; i < texts; ++i) {
            nodes += (i ? ", " : "") + textNode("", 24, text, width, height);
        }
        return writePackLayout(dir, "Texts.csb", nodes);
    };
}

Run drawLayout(const std::string& file) {
    return [file](const std::string& dir) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::vector<std::string> before = files->getSearchPaths();
        files->setSearchPaths({dir + "/pack/"});
        // The descriptor count is taken before building, so the fonts the layout opens can be held
        // to kFontFaces.
        const size_t descriptors = openDescriptors();
        engine::Node* root = engine::CSLoader::createNode(file);
        const Held held = hold(root);
        std::vector<engine::ui::Text*> texts;
        if (root) {
            collectTexts(root, texts);
        }
        for (engine::ui::Text* text : texts) {
            // Each text is drawn once so its label is laid out, which hands long texts to the
            // worker.
            text->draw(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY, 0);
        }
        waitForTexts();
        const bool descriptorsFlat = openDescriptors() <= descriptors + engine::limits::kFontFaces;
        // The search paths are restored before any return.
        files->setSearchPaths(before);
        if (!root || !descriptorsFlat) {
            return Outcome::REFUSED;
        }
        engine::ui::Text* named = nullptr;
        for (engine::ui::Text* text : texts) {
            // Takes the named-font text of the largest size; on equal sizes the first one stays.
            if (!text->getFontName().empty() && (!named || text->getFontSize() > named->getFontSize())) {
                named = text;
            }
        }
        if (named && inDefaultFont(named)) {
            return Outcome::GIVEN_WAY;
        }
        for (engine::ui::Text* text : texts) {
            if (!showsWhole(text->getVirtualRenderer(), text->getString())) {
                return Outcome::BOUNDED;
            }
        }
        return Outcome::PASSES;
    };
}

} // namespace hostile

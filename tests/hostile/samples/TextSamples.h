// Hostile text and fonts and their runners: the sample is the text itself, or a folder standing for the interface
// pack with a layout and a font of its own in it.
#pragma once

#include "hostile/HostileRow.h"

namespace hostile {

// count characters of short words, a line break every perLine characters (0: none).
Make wordsOf(size_t count, size_t perLine);
// A label of the sample at fontSize points in a box of width x height (0 x 0: following the text): PASSES when it
// shows the whole text, BOUNDED when it shows a cut one.
Run labelIn(float fontSize, float width, float height);

// A font of the program's own that is not its default font.
inline constexpr const char* kOwnFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A font the pack brings: its own copy of kOwnFont.
inline constexpr const char* kPackFont = "pack";
// "Texts.csb" of texts Texts of "Hi" naming font (kPackFont, or the path of a font the program has), each name in
// one of spellings spellings (slashes doubled), their sizes running from 96 points down to 1.
Make textsNaming(const std::string& font, int texts, int spellings);
// The pack's "LoginScene.csb" with the login's nodes and a Text of characters characters in the pack's font.
Make packLoginInItsFont(size_t characters);
// "Texts.csb" of texts Texts of characters characters (short words, a line break every perLine; 0: none) in a
// box of width x height points at 24 points.
Make textsOf(int texts, size_t characters, size_t perLine, float width, float height);
// Loads the layout file from the sample's pack folder and draws each Text once: REFUSED with no tree or when the
// open file descriptors grew past the font faces the program keeps (no file would open after a real screen's
// many), GIVEN_WAY when its texts naming a font are drawn in the default font, BOUNDED when a text is cut,
// PASSES otherwise.
Run drawLayout(const std::string& file);

} // namespace hostile

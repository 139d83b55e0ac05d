// Hostile pictures and their runners.
#pragma once

#include <cstdint>

#include "door/PictureDoor.h"
#include "hostile/HostileRow.h"

namespace hostile {

// A PNG of width x height grey pixels, written whole with libpng's own writer.
Make pngOfSide(int width, int height);
// A 16 x 16 PNG with count chunks of that type before its data, each of bytes bytes. A zTXt or iTXt holds a
// deflate stream of 8 MB of zeros (libpng would inflate each), the rest of the chunk filler.
Make pngWithChunks(const char* type, int count, uint32_t bytes);
// A 64 x 64 grey PNG whose data, stored blocks padded with empty ones, is its rows' bytes, an eighth and the
// margin, plus over.
Make pngWithDataOver(int over);
// A 96 x 96 PNG whose file is what a small picture of that size may be, plus over (a private chunk fills it).
Make smallPngOver(int over);
// A progressive 1024 x 1024 JPEG of that many scans.
Make jpegOfScans(int scans);
// A 16 x 16 JPEG with that many segments before its frame header.
Make jpegWithSegments(int segments);

// A progressive grey side x side JPEG of that many scans: one DC scan, then AC scans each a run of ends of band
// over every block, so that each scan walks the whole picture.
Make jpegOfSideAndScans(int side, int scans);
// A reply of count questions, each with a content and an option picture (side x side grey PNGs, on disk in the
// program's folder of question files).
Make questionsOfPictures(int count, int side);
// A class reply of count pupils whose heads (side x side grey PNGs) lie in the program's folder of heads.
Make classOfHeads(int count, int side);

// A package page (a layout beside the program folder's "res/") of count image views and sprites of 200 x 150
// points, each showing its own side x side grey PNG of the package.
Make pageOfPictures(int count, int side);
// The same with nine-slice panels, image views and buttons, loading bars, sliders and check boxes.
Make pageOfWidgetPictures(int count, int side);

// Decodes the sample for that use and says whether it decoded.
Run decodeFor(engine::door::PictureUse use);
// Decodes the sample for a page (the side cap of any picture).
Run decodePicture();
// Checks the sample as the login checks an icon or the logo, on the decoding thread, stepping frames till the answer.
Run checkSmallPicture();
// Checks and decodes the sample as a question picture for a box of keptSide pixels.
Run checkQuestionPicture(int keptSide);
// Reads the reply as the game's data and opens the game: its first page's picture shows and the next page's are
// decoded, and no more than those (the program folder is the sample's folder).
Run openQuestions();
// Reads the class as the lecture scene does (the pupil chain): every head kept, at the side heads are drawn.
Run readClass();
// Builds the page as the screens do (CSLoader::createNode) and steps frames till its pictures show: each kept at
// the side it is drawn.
Run openPage();
// Caches the sample for a page, then asks the texture cache for it with the small cap.
Run cachedThenSmall();

} // namespace hostile

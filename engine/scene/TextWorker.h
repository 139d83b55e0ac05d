// Long texts laid out and rendered off the main loop: one thread, with font faces of its own (a face serves one
// thread), takes jobs in order; each result comes back to the main loop through the scheduler.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Geometry.h"
#include "door/TextDoor.h"

struct SDL_Surface;

namespace engine {

struct TextJob {
    std::string text;         // what is shown, already cut to the text limits
    std::string fontPath;     // a program font
    std::string fallbackFont; // drawn in when fontPath cannot be opened
    int pixelSize = 1;
    int wrapWidth = 0; // as door::layOutText takes them
    int boxHeight = 0;
    Color4B color;
    int align = 0; // a TTF_WRAPPED_ALIGN_* value
};

struct TextResult {
    door::TextBlock block;
    SDL_Surface* surface = nullptr; // null when there is nothing to show; freed once done has run
    float fontHeight = 0;           // pixels of a line of the face, for a text with nothing shown
};

// Queues the job; done runs on the main loop with its result while owner lives (else the result is freed there). A
// job whose owner has gone before the worker reaches it is skipped.
void layOutAside(TextJob job, std::weak_ptr<void> owner, std::function<void(TextResult&)> done);

} // namespace engine

/*
 * Decodes a JPEG from an SDL stream through libjpeg into an RGBA32 surface, optionally fitted into
 * a square. libjpeg reads through a Source that refills from the stream, and reports faults
 * through onError, which logs and longjmps back to decodeJpeg's setjmp; that branch frees whatever
 * has been made so far. The error manager and the setjmp must be in place before any libjpeg call
 * that can fail. onProgress stops decodes with too many scans. Shrinking is shared: libjpeg
 * decodes at 1/2, 1/4 or 1/8 where that still covers the kept size, and a BoxScaler takes each row
 * the rest of the way.
 */
#include "render/JpegDecode.h"

#include <SDL.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

#include "base/InputLimits.h"
#include "base/Log.h"
#include "render/BoxScaler.h"

namespace engine {

namespace {

constexpr size_t kBufferBytes = 64 * 1024;
// Working room beside the coefficients: libjpeg's tables, row buffers and the Huffman state.
constexpr long kWorkingBytes = 16 * 1024 * 1024;

// The manager must stay the first member, since fillInput and skipInput cast info->src back to
// Source*.
struct Source {
    jpeg_source_mgr manager;
    SDL_RWops* stream;
    JOCTET buffer[kBufferBytes];
};

// The manager stays first so onError can cast info->err back to Failure* and reach the jump buffer
// and the path.
struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    const char* path;
};

struct Progress {
    jpeg_progress_mgr manager;
    bool tooManyScans = false;
};

void initSource(j_decompress_ptr) {}

// Always returns TRUE, so libjpeg never suspends. At the end of the stream it is fed an end marker
// and finishes with what it has.
boolean fillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<Source*>(info->src);
    const size_t size = SDL_RWread(source->stream, source->buffer, 1, kBufferBytes);
    if (size == 0) {
        // libjpeg's own answer to a cut file: an end marker, and it shows what it has.
        static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
        source->manager.next_input_byte = kEnd;
        source->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size;
    return TRUE;
}

// Whole buffers are used up and refilled. Past the end, each refill gives the two-byte end marker,
// so a long skip still ends.
void skipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<Source*>(info->src);
    while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        fillInput(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void termSource(j_decompress_ptr) {}

// libjpeg needs error_exit never to return; the longjmp lands in decodeJpeg's cleanup branch.
[[noreturn]] void onError(j_common_ptr info) {
    auto* failure = reinterpret_cast<Failure*>(info->err);
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    log("JPEG %s: %s", message, failure->path);
    std::longjmp(failure->jump, 1);
}

// Warnings are dropped, so a damaged but decodable picture still comes out.
void onMessage(j_common_ptr, int) {}

// The scans are counted as libjpeg reads them; past the limit the decode stops.
void onProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    // Scan numbers start at 1, so with a limit of 10 the eleventh scan stops the decode. The flag
    // lets the cleanup log the real cause, since onError logs only libjpeg's not-implemented
    // message.
    if (info->input_scan_number > limits::kJpegScans) {
        reinterpret_cast<Progress*>(common->progress)->tooManyScans = true;
        ERREXIT(common, JERR_NOTIMPL);
    }
}

} // namespace

SDL_Surface* decodeJpeg(SDL_RWops* stream, const char* path, int maxSide, int keptSide) {
    jpeg_decompress_struct info{};
    Failure failure{};
    failure.path = path;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = onError;
    failure.manager.emit_message = onMessage;
    auto* source = static_cast<Source*>(std::malloc(sizeof(Source)));
    Progress progress{};
    progress.manager.progress_monitor = onProgress;
    // These are set after setjmp and read after a longjmp, so they must be volatile to keep their
    // values.
    SDL_Surface* volatile surface = nullptr;
    JSAMPLE* volatile row = nullptr;
    BoxScaler* volatile scaler = nullptr;
    if (!source || setjmp(failure.jump)) {
        if (progress.tooManyScans) {
            log("picture of more than %d scans: %s", limits::kJpegScans, path);
        }
        jpeg_destroy_decompress(&info);
        std::free(source);
        std::free(row);
        delete scaler;
        SDL_FreeSurface(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    source->stream = stream;
    // No bytes are buffered at first, so libjpeg's first read calls fillInput.
    source->manager = {nullptr, 0, initSource, fillInput, skipInput, jpeg_resync_to_restart, termSource};
    info.src = &source->manager;
    info.progress = &progress.manager;
    jpeg_read_header(&info, TRUE);
    if (static_cast<int>(info.image_width) > maxSide || static_cast<int>(info.image_height) > maxSide) {
        log("picture of %ux%u is larger than %dx%d: %s", info.image_width, info.image_height, maxSide, maxSide, path);
        // Jumps straight to cleanup; the size has already been logged here.
        std::longjmp(failure.jump, 1);
    }
    const int width = static_cast<int>(info.image_width);
    const int height = static_cast<int>(info.image_height);
    int keptWidth = width, keptHeight = height;
    BoxScaler::fittedSize(width, height, keptSide, keptWidth, keptHeight);
    // libjpeg's own scaling, a fraction of the work: the largest whose picture still covers the kept one.
    for (const unsigned denominator : {8u, 4u, 2u}) {
        // With a 4000-pixel side and keptSide 400, 4000 >= 3200 picks 1/8, giving 500, which the
        // BoxScaler takes to 400. With 1000, only 1/2 fits (1000 >= 800), giving 500.
        if (keptSide > 0 && std::max(width, height) >= keptSide * static_cast<int>(denominator)) {
            info.scale_num = 1;
            info.scale_denom = denominator;
            break;
        }
    }
    // A progressive picture keeps every coefficient: two bytes a sample of three full components.
    info.mem->max_memory_to_use = kWorkingBytes + 6L * info.image_width * info.image_height;
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    surface = SDL_CreateRGBSurfaceWithFormat(0, keptWidth, keptHeight, 32, SDL_PIXELFORMAT_RGBA32);
    const bool scaled =
        static_cast<int>(info.output_width) != keptWidth || static_cast<int>(info.output_height) != keptHeight;
    if (scaled) {
        // One decoded row at four bytes a pixel, handed to the scaler after each read.
        row = static_cast<JSAMPLE*>(std::malloc(size_t{info.output_width} * 4));
        scaler = surface
                     ? new BoxScaler(static_cast<int>(info.output_width), static_cast<int>(info.output_height), surface)
                     : nullptr;
    }
    // ERREXIT goes through onError, so the failure is logged and the cleanup frees the surface,
    // row and scaler.
    if (!surface || (scaled && (!row || !scaler))) {
        ERREXIT(&info, JERR_OUT_OF_MEMORY);
    }
    while (info.output_scanline < info.output_height) {
        // Unscaled rows are written straight into the surface at their pitch offset.
        JSAMPROW out = scaled ? row : static_cast<JSAMPROW>(surface->pixels) + info.output_scanline * surface->pitch;
        jpeg_read_scanlines(&info, &out, 1);
        if (scaled) {
            scaler->addRow(row);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(source);
    std::free(row);
    delete scaler;
    return surface;
}

} // namespace engine

/*
 * Writes JSON reply samples to disk and parses them back the way the program reads server replies.
 * Each Make lambda takes a folder, writes one file there and returns its path. Every value is
 * wrapped in the same reply object opened by kHead. parseReply reads that path whole, hands the
 * text to ReplyDoor::read and maps its verdict to an Outcome.
 */
#include "hostile/samples/ReplySamples.h"

#include <fstream>
#include <iterator>
#include <string>

#include "door/FileDoor.h"

namespace hostile {

namespace {

// The reply object's opening, 28 characters; every maker appends the data value and then the
// closing "}".
const char* const kHead = R"({"code":0,"status":0,"data":)";

// Truncates any earlier file at path and returns path, so a maker's lambda can return the call
// directly as its sample.
std::string written(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Joins items copies of item with commas inside brackets; zero items give "[]".
std::string list(size_t items, const std::string& item) {
    std::string text = "[";
    for (size_t i = 0; i < items; ++i) {
        text += (i ? "," : "") + item;
    }
    return text + "]";
}

} // namespace

Make replyNested(size_t depth) {
    return [depth](const std::string& dir) {
        // The reply object is the first level.
        const size_t inner = depth - 1;
        // Example: depth 3 gives inner 2 and the file {"code":0,"status":0,"data":[[1]]}, which is
        // the object plus two arrays; depth must be at least 1.
        return written(dir + "/nested.json", kHead + std::string(inner, '[') + "1" + std::string(inner, ']') + "}");
    };
}

Make replyOfBytes(size_t bytes) {
    return [bytes](const std::string& dir) {
        const std::string head = std::string(kHead) + "\"";
        const std::string tail = "\"}";
        // The head is kHead plus a quote (29 bytes) and the tail is 2, so the filler is bytes - 31
        // and the file is exactly bytes long. For example, 100 bytes give 69 x's; bytes must be at
        // least 31.
        return written(dir + "/long.json", head + std::string(bytes - head.size() - tail.size(), 'x') + tail);
    };
}

Make replyListOf(size_t items) {
    return [items](const std::string& dir) {
        return written(dir + "/list.json", kHead + list(items, R"({"id":1,"name":"n"})") + "}");
    };
}

Make replyListNestedPast(size_t items, size_t depth) {
    return [items, depth](const std::string& dir) {
        const std::string small = list(items, R"({"id":1})");
        const std::string nested = std::string(depth, '[') + std::string(depth, ']');
        // Drops the list's closing bracket and appends the nested arrays as one more item. For
        // example, items 2 and depth 2 give [{"id":1},{"id":1},[[]]].
        return written(dir + "/deep.json", kHead + small.substr(0, small.size() - 1) + "," + nested + "]}");
    };
}

Make classOfPupils(size_t pupils) {
    return [pupils](const std::string& dir) {
        return written(dir + "/class.json", kHead + list(pupils, R"({"id":7,"name":"Pupil","sex":1,"pic":""})") + "}");
    };
}

Run parseReply(ReplyDoor::Kind kind) {
    return [kind](const std::string& sample) {
        // Read in one piece: a character-by-character read of 16 MiB would spend the row's budget itself.
        const std::string text = engine::door::readFile(sample, UINT64_MAX).bytes;
        const ReplyDoor::Reply reply = ReplyDoor::read(text, kind);
        // CUT is tested first, so a cut reply is BOUNDED whatever its document holds.
        if (reply.verdict == ReplyDoor::Verdict::CUT) {
            return Outcome::BOUNDED;
        }
        // A READ whose root is not an object is REFUSED, as is any verdict other than READ or CUT.
        return reply.verdict == ReplyDoor::Verdict::READ && reply.document.IsObject() ? Outcome::PASSES
                                                                                      : Outcome::REFUSED;
    };
}

Run parseReplyTo(const std::string& requestName) {
    return parseReply(ReplyDoor::kindOf(requestName));
}

} // namespace hostile

/*
 * Reads and writes the kept-results file and its ".sent" record as a JSON array of objects with
 * "teacher" and "fields". Reading takes one entry at a time, so a bad entry or a cut loses only
 * itself and what follows; it marks the result damaged and counts unread lessons. A missing file
 * reads as empty, and an unreadable or too long one as failed. Writing builds the whole array,
 * refuses one past kMaxFileBytes and replaces the file whole. save moves a damaged file aside
 * first and puts it back when the write fails.
 */
#include "lesson/UnsentResultsFile.h"

#include <cstdio>
#include <cstring>

#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/Log.h"
#include "common/FileManager.h"
#include "net/DamagedFile.h"
#include "net/ReplyDoor.h"
#include "platform/FileUtils.h"
#include "platform/WholeFile.h"

namespace UnsentResults {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Uses the stored length, so embedded NUL characters survive.
std::string text(const rapidjson::Value& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

// False unless the item is an object with a string "teacher" and an object "fields"; a non-string
// field is kept as its type and compact JSON text in others.
bool readUpload(const rapidjson::Value& item, Upload& upload) {
    if (!item.IsObject()) {
        return false;
    }
    auto teacher = item.FindMember("teacher");
    auto fields = item.FindMember("fields");
    if (teacher == item.MemberEnd() || !teacher->value.IsString() || fields == item.MemberEnd() ||
        !fields->value.IsObject()) {
        return false;
    }
    upload.teacher = text(teacher->value);
    for (const auto& field : fields->value.GetObject()) {
        if (field.value.IsString()) {
            upload.fields[text(field.name)] = text(field.value);
            continue;
        }
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        field.value.Accept(writer);
        upload.others[text(field.name)] = {field.value.GetType(), std::string(buffer.GetString(), buffer.GetSize())};
    }
    return true;
}

// Text fields are written first, in the map's key order, then the raw ones exactly as read.
void writeUpload(Writer& writer, const Upload& upload) {
    auto key = [&writer](const std::string& name) {
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    };
    writer.StartObject();
    key("teacher");
    writer.String(upload.teacher.c_str(), static_cast<rapidjson::SizeType>(upload.teacher.size()));
    key("fields");
    writer.StartObject();
    for (const auto& [name, value] : upload.fields) {
        key(name);
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    for (const auto& [name, raw] : upload.others) {
        key(name);
        writer.RawValue(raw.json.c_str(), raw.json.size(), raw.type);
    }
    writer.EndObject();
    writer.EndObject();
}

// Skips only the four JSON whitespace characters.
size_t skipBlank(const std::string& text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    return at;
}

// Entries begun from a place that does not read: the one there, if any, and every later one the program wrote (each
// starts so). Nothing after the last entry's end is a lesson.
int lessonsIn(const std::string& text, size_t from) {
    // Counts the entry at from when it opens with '{', plus each later "{\"teacher\":", the form
    // writeUpload starts every entry with. The search begins at from+1 so the one at from is not
    // counted twice: a broken entry there with two written after it gives 3.
    int count = from < text.size() && text[from] == '{' ? 1 : 0;
    for (size_t at = text.find("{\"teacher\":", from + 1); at != std::string::npos;
         at = text.find("{\"teacher\":", at + 1)) {
        ++count;
    }
    return count;
}

// The array's entries one at a time, so those before a cut still read.
Stored readEntries(const std::string& text) {
    Stored stored;
    // Skips a UTF-8 byte-order mark.
    const size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t at = skipBlank(text, start);
    if (at < text.size() && text[at] == '[') {
        at = skipBlank(text, at + 1);
        // "[]" reads as no uploads and not damaged.
        bool more = at < text.size() && text[at] != ']';
        while (more) {
            // Measured without building it, then read with the depth limit of every parse.
            rapidjson::StringStream stream(text.c_str() + at);
            rapidjson::BaseReaderHandler<> nothing;
            rapidjson::Reader reader;
            // Stops after one value and builds nothing, so only its length (stream.Tell) is
            // learned; a syntax error ends the loop and goes to the damaged path.
            if (reader.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(stream, nothing)
                    .IsError()) {
                break;
            }
            const rapidjson::Document item = ReplyDoor::parse(text.substr(at, stream.Tell()));
            Upload upload;
            if (readUpload(item, upload)) {
                stored.uploads.push_back(std::move(upload));
            } else {
                engine::log("error unsent results: entry skipped");
                // An entry that parses but is not an upload counts as one unread lesson, and
                // reading goes on after it.
                stored.damaged = true;
                ++stored.unread;
            }
            at = skipBlank(text, at + stream.Tell());
            // A comma means another entry follows; anything else ends the loop.
            more = at < text.size() && text[at] == ',';
            at = more ? skipBlank(text, at + 1) : at;
        }
        // Clean only when a ']' follows and nothing but whitespace comes after it; otherwise the
        // uploads read so far are kept.
        if (at < text.size() && text[at] == ']' && skipBlank(text, at + 1) == text.size()) {
            return stored;
        }
    }
    // at is where reading stopped: a file cut inside its third entry keeps two uploads and gives
    // unread 1.
    engine::log("error unsent results: unreadable from byte %zu", at);
    stored.damaged = true;
    stored.unread += lessonsIn(text, at);
    if (stored.unread == 0 && stored.uploads.empty()) {
        // The program never writes a file without an upload.
        stored.unread = 1;
    }
    return stored;
}

KeptFileRead& readCall() {
    static KeptFileRead instance;
    return instance;
}

Stored read(const std::string& path) {
    // An empty std::function means no test replacement is set, so the real read is used.
    const engine::door::FileRead got =
        readCall() ? readCall()(path, kMaxFileBytes) : engine::door::readFile(path, kMaxFileBytes);
    // A missing file is neither damaged nor failed: no uploads.
    if (got.status == engine::door::FileRead::Status::MISSING) {
        return Stored();
    }
    if (!got.ok()) {
        // A failure with no error number is reported as the length limit.
        engine::log("unsent results: %s not read now (%s), read again at the next keep or login", path.c_str(),
                    got.error ? std::strerror(got.error) : "too long");
        Stored stored;
        stored.failed = true;
        return stored;
    }
    return readEntries(got.bytes);
}

// Written whole and readable by its owner only: the class's names and results are in it. None, no file.
bool write(const std::string& path, const std::vector<Upload>& uploads) {
    if (uploads.empty()) {
        return engine::removeFileWhole(path);
    }
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartArray();
    for (const Upload& upload : uploads) {
        writeUpload(writer, upload);
    }
    writer.EndArray();
    // Checked against the read limit, so anything written can be read back.
    if (buffer.GetSize() > kMaxFileBytes) {
        engine::log("error unsent results: %s would be longer than it may be read", path.c_str());
        return false;
    }
    if (!engine::writeFileWhole(path, std::string(buffer.GetString(), buffer.GetSize()), 0600)) {
        engine::log("error unsent results: %s not written", path.c_str());
        return false;
    }
    return true;
}

std::string acceptedPath() {
    return filePath() + ".sent";
}

} // namespace

std::string filePath() {
    return FileManager::getInstance()->getResRoot() + "UnsentResults.json";
}

Stored load() {
    return read(filePath());
}

// A failed read is never written over. A damaged file is moved aside only when it exists; an empty
// name from the move means it failed, and nothing is written.
bool save(const Stored& stored, std::string* aside) {
    if (stored.failed) {
        return false;
    }
    const std::string path = filePath();
    std::string movedTo;
    if (stored.damaged && engine::FileUtils::getInstance()->isFileExist(path)) {
        movedTo = DamagedFile::moveAside(path);
        if (movedTo.empty()) {
            return false;
        }
    }
    if (!write(path, stored.uploads)) {
        // Back in place, so the entries that read are not lost with the new file.
        if (!movedTo.empty() && std::rename(movedTo.c_str(), path.c_str()) != 0) {
            engine::log("error unsent results: %s not put back", movedTo.c_str());
        }
        return false;
    }
    if (aside) {
        *aside = movedTo;
    }
    return true;
}

Stored loadAccepted() {
    return read(acceptedPath());
}

bool saveAccepted(const std::vector<Upload>& uploads) {
    return write(acceptedPath(), uploads);
}

// An empty function puts back engine::door::readFile.
void setKeptFileRead(KeptFileRead newRead) {
    readCall() = std::move(newRead);
}

} // namespace UnsentResults

#include "lesson/UnsentResults.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "common/BaseScene.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/PlistManager.h"
#include "common/TipsManager.h"
#include "lesson/UnsentResultsFile.h"
#include "net/HttpManager.h"
#include "platform/FileUtils.h"

namespace UnsentResults {

namespace {

const char* const kSaveScore = "saveScore";

// What is told to one teacher at the end of their round: their own lessons only.
struct Tally {
    // Accepted since last told, in any round (a reply may come after another teacher's login).
    int sent = 0;
    // Their lessons in the file that a damaged record of accepted ones may have named.
    int twice = 0;
    // What a damaged file lost and where it went, told to the teacher whose login or keep found it.
    std::string setAside;
};

struct Memory {
    // Kept while the file could not be written; gone when the program ends.
    std::vector<Upload> inMemory;
    // Accepted and not yet out of the file nor in the record beside it.
    std::vector<Upload> acceptedInMemory;
    std::map<std::string, Tally> tallies;
    // The teacher of the last login; their round is under way while round is true.
    std::string teacher;
    bool round = false;
    // Sent in this round (accepted or not): each is tried once per login.
    std::vector<Upload> tried;
    // The teacher's lessons in the file at its last read that worked, less those accepted since.
    std::vector<Upload> lastRead;
    // The one upload whose reply is awaited, whoever's round sent it.
    std::optional<Upload> awaited;
    // Texts per teacher, told once the login scene is left while that teacher is logged in.
    std::map<std::string, std::vector<std::string>> tips;
    // Replies of a forgotten round find nothing.
    int generation = 0;
};

Memory& memory() {
    static Memory state;
    return state;
}

std::string text(const char* key, int count) {
    return engine::StringUtils::format(PlistManager::getInstance()->getText(key).c_str(), count);
}

// Removes the first upload that is this one.
bool eraseOne(std::vector<Upload>& uploads, const Upload& upload) {
    auto it = std::find(uploads.begin(), uploads.end(), upload);
    if (it == uploads.end()) {
        return false;
    }
    uploads.erase(it);
    return true;
}

struct Waiting {
    Stored stored;
    // The record beside the file holds something, read or not: it goes when the file is rewritten.
    bool record = false;
};

// Each lesson a damaged record lost was one of the file's; which ones is not known, so each teacher is told of their
// own lessons still in the file, never more than the record lost when its text says how many.
void countTwice(const Stored& record, const std::vector<Upload>& file) {
    if (record.unread == 0) {
        return;
    }
    std::map<std::string, int> lessons;
    for (const Upload& upload : file) {
        ++lessons[upload.teacher];
    }
    for (const auto& [teacher, count] : lessons) {
        const int twice = record.cut ? count : std::min(count, record.unread);
        int& told = memory().tallies[teacher].twice;
        told = std::max(told, twice);
    }
}

// The file's uploads less those the server has accepted: never sent again, never counted as waiting. Either file
// that could not be read now makes the whole failed: nothing of it is sent or written.
Waiting waitingInFile() {
    Waiting waiting{load(), false};
    Stored& stored = waiting.stored;
    if (stored.failed) {
        return waiting;
    }
    const Stored record = loadAccepted();
    if (record.failed) {
        engine::log("unsent results: nothing is sent from the file while its record does not read");
        waiting.stored = Stored();
        waiting.stored.failed = true;
        return waiting;
    }
    waiting.record = record.damaged || !record.uploads.empty();
    std::vector<Upload> accepted = record.uploads;
    accepted.insert(accepted.end(), memory().acceptedInMemory.begin(), memory().acceptedInMemory.end());
    for (const Upload& upload : accepted) {
        eraseOne(stored.uploads, upload);
    }
    countTwice(record, stored.uploads);
    if (record.unread > 0) {
        // The lessons the record lost beyond those still in the file are among those the file lost, which the
        // server then already has: not told as unread.
        const int twice = std::min<int>(record.unread, static_cast<int>(stored.uploads.size()));
        stored.unread = std::max(0, stored.unread - (record.unread - twice));
    }
    return waiting;
}

// Writes what waitingInFile gave (and changes): the accepted ones leave the file with it, and a damaged file
// moved aside is noted for the teacher whose login or keep found it.
bool rewrite(const Stored& stored, const std::string& teacher) {
    std::string aside;
    if (!save(stored, &aside)) {
        return false;
    }
    memory().acceptedInMemory.clear();
    if (!saveAccepted({})) {
        // Its entries name lessons no longer in the file; the next login or keep removes it.
        engine::log("error unsent results: the record of accepted uploads stays until the next login");
    }
    if (!aside.empty() && stored.unread > 0) {
        memory().tallies[teacher].setAside =
            engine::StringUtils::format(PlistManager::getInstance()->getText("ScoreStr4").c_str(), stored.unread,
                                        ("res/" + aside.substr(aside.rfind('/') + 1)).c_str());
    }
    return true;
}

std::vector<Upload> ofTeacher(std::vector<Upload> uploads, const std::string& teacher) {
    uploads.erase(std::remove_if(uploads.begin(), uploads.end(),
                                 [&teacher](const Upload& upload) { return upload.teacher != teacher; }),
                  uploads.end());
    return uploads;
}

// The teacher's waiting lessons; a file that does not read now counts as at its last read in this round.
std::vector<Upload> waitingFor(const std::string& teacher, bool* fileRead = nullptr) {
    const Stored stored = waitingInFile().stored;
    Memory& state = memory();
    if (!stored.failed) {
        state.lastRead = ofTeacher(stored.uploads, teacher);
    }
    if (fileRead) {
        *fileRead = !stored.failed;
    }
    std::vector<Upload> uploads = state.lastRead;
    uploads.insert(uploads.end(), state.inMemory.begin(), state.inMemory.end());
    return ofTeacher(std::move(uploads), teacher);
}

// Told on the first scene that is not the login's: at once when one runs, else once the scene changes to one.
void tellWhenLoginLeft() {
    engine::Director* director = engine::Director::getInstance();
    if (BaseScene::loginShows() || !director->getRunningScene()) {
        director->whenSceneChanges(&memory(), tellWhenLoginLeft);
        return;
    }
    // One dialog, its texts a line each: a tip over a tip would hide the first. Another teacher's wait for them.
    auto own = memory().tips.find(memory().teacher);
    if (own == memory().tips.end()) {
        return;
    }
    std::string told;
    for (const std::string& tip : own->second) {
        told += (told.empty() ? "" : "\n") + tip;
    }
    memory().tips.erase(own);
    TipsManager::getInstance()->showTips(told, nullptr, nullptr);
}

void endRound(size_t waiting) {
    Memory& state = memory();
    engine::log("unsent results: %zu of %s still waiting", waiting, state.teacher.c_str());
    state.round = false;
    state.tried.clear();
    state.lastRead.clear();
    Tally tally = std::move(state.tallies[state.teacher]);
    state.tallies.erase(state.teacher);
    std::vector<std::string> tips;
    if (tally.sent > 0) {
        tips.push_back(text("ScoreStr5", tally.sent));
    }
    if (waiting > 0) {
        tips.push_back(text("ScoreStr3", static_cast<int>(waiting)));
    }
    if (!tally.setAside.empty()) {
        tips.push_back(std::move(tally.setAside));
    }
    if (tally.twice > 0) {
        tips.push_back(text("ScoreStr6", tally.twice));
    }
    if (!tips.empty()) {
        std::vector<std::string>& told = state.tips[state.teacher];
        told.insert(told.end(), tips.begin(), tips.end());
    }
    if (state.tips.count(state.teacher)) {
        tellWhenLoginLeft();
    }
}

void sendNext();

// In the record beside the file, for this run and the next start; in memory while that cannot be written.
void recordAccepted(const Upload& sent) {
    Stored record = loadAccepted();
    if (record.failed) {
        return;
    }
    record.uploads.push_back(sent);
    if (saveAccepted(record.uploads)) {
        eraseOne(memory().acceptedInMemory, sent);
    } else {
        engine::log("unsent results: an accepted upload is left out until the program ends");
    }
}

void onAccepted(const Upload& sent) {
    Memory& state = memory();
    ++state.tallies[sent.teacher].sent;
    eraseOne(state.lastRead, sent);
    if (sent.inMemory) {
        eraseOne(state.inMemory, sent);
        return;
    }
    // Accepted before anything can fail: no read or write after this sends it again.
    state.acceptedInMemory.push_back(sent);
    if (!rewrite(waitingInFile().stored, sent.teacher)) {
        recordAccepted(sent);
    }
}

void send(const Upload& upload) {
    Memory& state = memory();
    state.awaited = upload;
    state.tried.push_back(upload);
    const int generation = state.generation;
    auto current = [generation] { return memory().generation == generation; };
    // Still kept: a stale login ends the round of the login it answers, and only that one, without a second copy.
    HttpManager* http = HttpManager::getInstance();
    const auto onUnauthorized = [current, token = http->token] {
        if (current()) {
            memory().awaited.reset();
            if (memory().round && token == HttpManager::getInstance()->token) {
                endRound(waitingFor(memory().teacher).size());
            } else {
                sendNext();
            }
        }
        return std::string();
    };
    // In the background: the loading panel is for what the teacher asked for.
    http->sendInBackground(
        kSaveScore,
        [current, upload](const std::string&, rapidjson::Value&) {
            if (current()) {
                memory().awaited.reset();
                onAccepted(upload);
                sendNext();
            }
        },
        "union",
        [current](int code, const std::string& message) {
            engine::log("unsent results kept: %d %s", code, message.c_str());
            if (current()) {
                memory().awaited.reset();
                sendNext();
            }
        },
        upload.fields, onUnauthorized);
}

void sendNext() {
    Memory& state = memory();
    if (!state.round || state.awaited) {
        return;
    }
    std::vector<Upload> skipped = state.tried;
    bool fileRead = true;
    const std::vector<Upload> waiting = waitingFor(state.teacher, &fileRead);
    for (const Upload& upload : waiting) {
        if (eraseOne(skipped, upload)) {
            continue;
        }
        // Nothing goes from a file that does not read now; what it held at its last read is told as waiting.
        if (fileRead || upload.inMemory) {
            send(upload);
            return;
        }
    }
    endRound(waiting.size());
}

} // namespace

bool keep(const std::string& teacher, const Fields& fields) {
    engine::FileUtils::getInstance()->createDirectory(FileManager::getInstance()->getResRoot());
    // A file that does not read now is never written over: this one stays in memory.
    Stored stored = waitingInFile().stored;
    const std::string id = newId();
    stored.uploads.push_back({teacher, fields, {}, false, id});
    if (rewrite(stored, teacher)) {
        return true;
    }
    engine::log("unsent results: kept in memory until the program ends");
    memory().inMemory.push_back({teacher, fields, {}, true, id});
    return false;
}

void keepClass(const Fields& fields) {
    if (GDataManager::getInstance()->students.empty()) {
        return;
    }
    if (!keep(HttpManager::getInstance()->account, fields)) {
        engine::log("error unsent results: the class's results go with the program");
    }
}

void sendFor(const std::string& teacher) {
    Memory& state = memory();
    // A new login ends the earlier round: what it sent stays its teacher's, told at their next login.
    state.teacher = teacher;
    state.round = true;
    state.tried.clear();
    state.lastRead.clear();
    // Accepted ones left in the file go now that it may be written; a damaged file is moved aside once.
    const Waiting waiting = waitingInFile();
    if (waiting.stored.failed) {
        engine::log("unsent results: nothing sent from the file this time");
    } else if (waiting.stored.damaged || waiting.record || !state.acceptedInMemory.empty()) {
        rewrite(waiting.stored, teacher);
    }
    // One kept upload is out at a time: the one out goes on, then this round. When it is this teacher's, it is this
    // login's try of it.
    if (state.awaited) {
        if (state.awaited->teacher == teacher) {
            state.tried.push_back(*state.awaited);
        }
        return;
    }
    sendNext();
}

void forget() {
    Memory& state = memory();
    engine::Director::getInstance()->cancelSceneChangeWatch(&state);
    const int generation = state.generation + 1;
    state = Memory();
    state.generation = generation;
}

} // namespace UnsentResults

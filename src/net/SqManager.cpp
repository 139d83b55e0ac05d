// Index of this file:
// [SECTION] Statements, table names and small readers
// [SECTION] The instance
// [SECTION] Opening, checking and closing the database
// [SECTION] Running statements
// [SECTION] Base data
// [SECTION] The courseware table
// [SECTION] The extraction queue

#include "net/SqManager.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <new>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/StringUtils.h"
#include "common/FileManager.h"
#include "common/GDataManager.h"
#include "common/PlatformFunc.h"
#include "common/TipsManager.h"
#include "net/DamagedFile.h"
#include "net/UnzipJob.h"
#include "net/ZipUnpacker.h"
#include "platform/FileUtils.h"

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Statements, table names and small readers
//----------------------------------------------------------------------------------------------------------------------

namespace {

// Set by getInstance and cleared by destroyInstance; null before first use and after shutdown.
SqManager* s_instance = nullptr;

// Seconds between runs of updateUnzip, which polls the running extraction and starts the next
// queued one.
constexpr float kUnzipInterval = 0.1f;
constexpr int kBusyTimeoutMs = 5000;

// Made only by setBaseData, when missing; getBaseData reads a missing table as an empty value.
// onSelect reads BaseValue as column 2, so the column order matters.
constexpr const char* kCreateBaseData = "create table BaseData (id integer primary key autoincrement, BaseKey text, "
                                        "BaseValue text, CreateTime text, IsAnsyc int);";
// readRecord depends on this column order: id is column 0 and Identify is column 12. A new column
// must keep the positions readRecord reads, or readRecord must change with it.
constexpr const char* kCreateCourseware =
    "create table CoursewareData (id integer primary key autoincrement, CoursewareId int, CourseCode int, "
    "SubjectCode int, GradeCode int, StageCode int, LectureCode int, Hash text, LectureName text, Url text, "
    "ResSize int, Version text, Identify text)";
// Rows are found by Identify; the index keeps that quick as the table grows.
constexpr const char* kCreateIdentifyIndex =
    "create index if not exists CoursewareDataIdentify on CoursewareData (Identify)";
// The table name is bound to the slot; isTableExist reads count(type) as text.
constexpr const char* kTableExists = "select count(type) from sqlite_master where type='table' and name = ?";
// LIKE runs over the stored CREATE statement, so the word matches anywhere in that SQL text, not
// only as a column name; initCoursewareTable uses it to spot the old layout with GradeId.
constexpr const char* kColumnInTable = "select * from sqlite_master where name='CoursewareData' and sql like ?";
constexpr const char* kSelectBaseData = "select * from BaseData where BaseKey = ?";
constexpr const char* kUpdateBaseData = "update BaseData set BaseValue = ? where BaseKey = ?";
constexpr const char* kInsertBaseData =
    "insert into BaseData (BaseKey, BaseValue, CreateTime, IsAnsyc) values (?, ?, ?, ?)";
constexpr const char* kRenameOld = "ALTER TABLE CoursewareData RENAME TO CoursewareDataOld";
// Copies the old layout column by column, and the old GradeId lands in GradeCode; the thirteen
// columns must follow the order of kCreateCourseware.
constexpr const char* kCopyOld =
    "insert into CoursewareData select id,CoursewareId,CourseCode,SubjectCode,GradeId,StageCode,LectureCode,Hash,"
    "LectureName,Url,ResSize,Version,Identify from CoursewareDataOld";
constexpr const char* kDropOld = "drop table CoursewareDataOld";
constexpr const char* kInsertCourseware =
    "insert into CoursewareData (CoursewareId, CourseCode, SubjectCode, GradeCode, StageCode, LectureCode, Hash, "
    "LectureName, Url, ResSize, Version, Identify) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Every field but Identify is overwritten. upsertCourseware binds the same twelve values, in this
// order, to both this statement and the insert, which is why Identify comes last in both.
constexpr const char* kUpdateCourseware =
    "update CoursewareData set CoursewareId=?, CourseCode=?, SubjectCode=?, GradeCode=?, StageCode=?, "
    "LectureCode=?, Hash=?, LectureName=?, Url=?, ResSize=?, Version=? where Identify=?";
constexpr const char* kSelectCourseware = "select * from CoursewareData where Identify = ?";
constexpr const char* kSelectCoursewareList =
    "select * from CoursewareData where CourseCode=? and SubjectCode=? and GradeCode=?";
constexpr const char* kDeleteCourseware = "delete from CoursewareData where Identify = ?";
// The write lock is taken at the begin, so a conflicting writer is met (and waited for through the
// busy timeout) before any row changes, rather than partway through.
constexpr const char* kBegin = "begin immediate";
constexpr const char* kCommit = "commit";
constexpr const char* kRollback = "rollback";

// A column past the row's end and a NULL both read as an empty string. The byte count from
// sqlite3_column_bytes keeps text with embedded zero bytes whole.
std::string columnText(sqlite3_stmt* row, int column) {
    if (column >= sqlite3_column_count(row)) {
        return "";
    }
    const unsigned char* text = sqlite3_column_text(row, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(row, column)) : "";
}

// Same rule as columnText: a column past the row's end reads as 0, so readRecord also copes with a
// table that has fewer columns.
int columnInt(sqlite3_stmt* row, int column) {
    return column < sqlite3_column_count(row) ? sqlite3_column_int(row, column) : 0;
}

// Columns 1 to 12 in field order; column 0 (id) is not read. NULL reads as 0 or "".
void readRecord(sqlite3_stmt* row, CoursewareData& record) {
    record.CoursewareId = columnInt(row, 1);
    record.CourseCode = columnInt(row, 2);
    record.SubjectCode = columnInt(row, 3);
    record.GradeCode = columnInt(row, 4);
    record.StageCode = columnInt(row, 5);
    record.LectureCode = columnInt(row, 6);
    record.Hash = columnText(row, 7);
    record.LectureName = columnText(row, 8);
    record.Url = columnText(row, 9);
    record.ResSize = columnInt(row, 10);
    record.Version = columnText(row, 11);
    record.Identify = columnText(row, 12);
}

// Year with four digits, then month, day, hour, minute and second, each zero-padded to two.
// tm_year counts from 1900 and tm_mon from 0, hence the additions.
std::string localTimeText() {
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    return engine::StringUtils::format("%d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// Trailing slashes are trimmed first (a lone '/' is kept). weakly_canonical then resolves the part
// of the path that exists and keeps the rest as written; on an error the trimmed text is returned
// as is. Example: 'a/b//' becomes 'a/b' before it is resolved.
std::string canonicalFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::weakly_canonical(folder, ec);
    return ec ? folder : path.string();
}

} // namespace

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The instance
//----------------------------------------------------------------------------------------------------------------------

SqManager* SqManager::getInstance() {
    // Made on first use with nothrow new, so a failed allocation gives null rather than an
    // exception; callers must check the result.
    if (!s_instance) {
        s_instance = new (std::nothrow) SqManager();
        if (s_instance && !s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
        if (s_instance) {
            // Registered only once an instance exists, so the director's shutdown deletes it and
            // stops its tick.
            engine::Director::getInstance()->addShutdownHook(&SqManager::destroyInstance);
        }
    }
    return s_instance;
}

void SqManager::destroyInstance() {
    if (s_instance) {
        // The tick is stopped before the delete, so the scheduler never calls updateUnzip on a
        // freed object.
        engine::Director::getInstance()->getScheduler()->unschedule(schedule_selector(SqManager::updateUnzip),
                                                                    s_instance);
        delete s_instance;
        s_instance = nullptr;
    }
}

SqManager::~SqManager() {
    // Reset first: UnzipJob's destructor joins its thread, so the extraction has ended before the
    // database is closed.
    _unzipJob.reset();
    closeDatabase();
}

// Always returns true. When a job already exists, result waits for it before the queue is cleared.
bool SqManager::init() {
    if (_unzipJob) {
        _unzipJob->result();
        _unzipJob.reset();
    }
    _unzipQueue.clear();
    // State 1 is idle and 2 means a job is running, as updateUnzip and isUnzipping read them.
    // _recoveryDue lets initCoursewareTable recover leftover packages once.
    _unzipState = 1;
    _unwritableReported = false;
    _recoveryDue = true;
    ensureUnzipTick();
    return true;
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Opening, checking and closing the database
//----------------------------------------------------------------------------------------------------------------------

bool SqManager::openDatabase() {
    // Cleared on every open, so a later statement run without a row handler does not feed
    // onSelect; getters set the kind after this returns.
    _queryKind = 0;
    const std::string root = engine::FileUtils::getInstance()->getDefaultResourceRootPath();
    // The connection is reused while the resource root is unchanged and no statement has marked
    // the file as moved or damaged; otherwise it is closed and opened again.
    if (_db && root == _dbRoot && !_damagedSeen) {
        return true;
    }
    _damagedSeen = false;
    closeDatabase();
    const std::string path = FileManager::getInstance()->getNetResPath() + "LocalData.db";
    if (!connect(path)) {
        return false;
    }
    // A damaged file is moved aside and a fresh one is created at the same path. If that second
    // open fails, the call returns false and leaves no database open.
    if (isDamaged()) {
        closeDatabase();
        moveAside(path);
        if (!connect(path)) {
            return false;
        }
    }
    // The file opened read-write but was granted read-only: the user is told once, and the
    // connection is kept for reads.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        reportUnwritable(path.c_str());
    }
    _dbRoot = root;
    return true;
}

bool SqManager::connect(const std::string& path) {
    // A failed sqlite3_open_v2 can still hand back a handle, which must be closed; a null handle
    // means SQLite had no memory, hence the log text.
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        engine::log("sqlite: cannot open %s: %s", path.c_str(), _db ? sqlite3_errmsg(_db) : "out of memory");
        sqlite3_close(_db);
        _db = nullptr;
        reportUnwritable(path.c_str());
        return false;
    }
    // Another program holding the file is waited for, a few seconds at most.
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    return true;
}

bool SqManager::isDamaged() {
    sqlite3_stmt* check = nullptr;
    // quick_check gives a single row 'ok' for a sound file; otherwise the first row names a
    // problem, and preparing or stepping may fail with a code of its own.
    int result = sqlite3_prepare_v2(_db, "pragma quick_check", -1, &check, nullptr);
    std::string verdict;
    if (result == SQLITE_OK) {
        result = sqlite3_step(check);
        if (result == SQLITE_ROW) {
            verdict = columnText(check, 0);
            result = SQLITE_OK;
        }
    }
    sqlite3_finalize(check);
    // The low byte is the primary result code, so the comparisons also hold for extended codes.
    const int primary = result & 0xFF;
    // A step that ended with SQLITE_DONE, and errors such as BUSY, are not counted as damage; only
    // NOTADB, CORRUPT or a verdict other than 'ok' are.
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || (result == SQLITE_OK && verdict != "ok")) {
        engine::log("sqlite: damaged database: %s", verdict.empty() ? sqlite3_errstr(result) : verdict.c_str());
        return true;
    }
    return false;
}

void SqManager::moveAside(const std::string& path) {
    // On an empty result the journal is left in place and nothing more is logged.
    const std::string aside = DamagedFile::moveAside(path);
    if (aside.empty()) {
        return;
    }
    // A journal belongs to the damaged file and would be played into the new one.
    std::rename((path + "-journal").c_str(), (aside + "-journal").c_str());
    engine::log("sqlite: a new database is made");
}

void SqManager::reportUnwritable(const char* path) {
    // Reported once per instance (init clears the flag), so repeated failing writes show a single
    // tip.
    if (_unwritableReported) {
        return;
    }
    _unwritableReported = true;
    engine::log("sqlite: %s cannot be written", path);
    TipsManager::getInstance()->showTipsByKey("DbStr1", nullptr, nullptr);
}

void SqManager::closeDatabase() {
    // Each cached statement is finalized before sqlite3_close, which otherwise returns busy and
    // leaves the connection open.
    for (auto& entry : _statements) {
        sqlite3_finalize(entry.second);
    }
    _statements.clear();
    if (_db) {
        sqlite3_close(_db);
        _db = nullptr;
    }
    // Clearing the root makes the next openDatabase reconnect even when the root has not changed.
    _dbRoot.clear();
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Running statements
//----------------------------------------------------------------------------------------------------------------------

bool SqManager::execute(const char* sql, const std::vector<SqlValue>& values,
                        const std::function<void(sqlite3_stmt*)>& onRow) {
    if (!_db) {
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    // Prepared statements are cached per SQL and reused until closeDatabase finalizes them.
    auto cached = _statements.find(sql);
    if (cached != _statements.end()) {
        statement = cached->second;
    } else {
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            engine::log("sqlite: %s", sqlite3_errmsg(_db));
            // Finalize also accepts the null statement a failed prepare can leave.
            sqlite3_finalize(statement);
            return false;
        }
        _statements[sql] = statement;
    }
    // Values bind to slots 1, 2, and so on, in vector order. SQLITE_TRANSIENT makes SQLite copy
    // the text, so the strings need not outlive the binding.
    for (size_t i = 0; i < values.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        if (const int* number = std::get_if<int>(&values[i])) {
            sqlite3_bind_int(statement, slot, *number);
        } else {
            const std::string& text = std::get<std::string>(values[i]);
            sqlite3_bind_text(statement, slot, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
    int step = SQLITE_ROW;
    // Each row goes to onRow when one is given, otherwise to onSelect when a query kind is set;
    // with neither, rows are stepped through and dropped.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        if (onRow) {
            onRow(statement);
        } else if (_queryKind != 0) {
            onSelect(statement);
        }
    }
    // Only SQLITE_DONE counts as success. An error after some rows still returns false, even
    // though those rows were already handled.
    const bool ok = step == SQLITE_DONE;
    if (!ok) {
        engine::log("sqlite: %s", sqlite3_errmsg(_db));
    }
    // Reset and clearing the bindings leave the cached statement ready for its next use.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const int primary = step & 0xFF;
    // READONLY_DBMOVED is an extended code whose primary code is READONLY, so it is tested before
    // the primary-code branch, which would otherwise take it.
    if (step == SQLITE_READONLY_DBMOVED) {
        // The file was deleted or replaced under the connection: open it again.
        _damagedSeen = true;
    } else if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
               primary == SQLITE_FULL) {
        // reportUnwritable shows the file name SQLite holds, at most once.
        reportUnwritable(sqlite3_db_filename(_db, "main"));
    } else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        // Checked and moved aside at the next open.
        _damagedSeen = true;
    }
    return ok;
}

bool SqManager::isTableExist(const std::string& name) {
    bool exists = false;
    // The count arrives as text; any value that does not start with '0' means at least one table
    // has that name.
    execute(kTableExists, {name}, [&](sqlite3_stmt* row) {
        const std::string count = columnText(row, 0);
        exists = !count.empty() && count[0] != '0';
    });
    return exists;
}

bool SqManager::isColumnInTable(const std::string& word) {
    bool found = false;
    // The '%' on both sides matches the word anywhere in the stored CREATE text; any returned row
    // counts as found.
    execute(kColumnInTable, {"%" + word + "%"}, [&](sqlite3_stmt*) { found = true; });
    return found;
}

// Fills the result field of the running getter. Kind 1 takes BaseValue (column 2). Kind 2
// overwrites the single record, so the last matching row wins. Kind 3 appends every row.
void SqManager::onSelect(sqlite3_stmt* row) {
    switch (_queryKind) {
    case 1:
        _baseValue = columnText(row, 2);
        break;
    case 2:
        readRecord(row, _courseware);
        // downloaded and state 1 mark a found record; getCoursewareByIdentify leaves state 0 when
        // no row matches.
        _courseware.downloaded = true;
        _courseware.state = 1;
        break;
    case 3: {
        CoursewareData record;
        readRecord(row, record);
        record.downloaded = true;
        _coursewareList.push_back(std::move(record));
        break;
    }
    default:
        break;
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Base data
//----------------------------------------------------------------------------------------------------------------------

std::string SqManager::getBaseData(const std::string& key) {
    // Cleared first, so a missing database, table or key all give an empty string; with duplicate
    // rows the last one read wins.
    _baseValue.clear();
    if (openDatabase()) {
        if (isTableExist("BaseData")) {
            _queryKind = 1;
            execute(kSelectBaseData, {key});
        }
    }
    return _baseValue;
}

void SqManager::setBaseData(const std::string& key, const std::string& value) {
    if (!openDatabase()) {
        return;
    }
    if (!isTableExist("BaseData")) {
        execute(kCreateBaseData);
    }
    // Update the key's row; insert only when there is none, so a key never gets a second row.
    if (execute(kUpdateBaseData, {value, key}) && sqlite3_changes(_db) == 0) {
        // CreateTime is stamped only on the first insert and later updates keep it; IsAnsyc starts
        // at 0.
        execute(kInsertBaseData, {key, value, localTimeText(), 0});
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The courseware table
//----------------------------------------------------------------------------------------------------------------------

void SqManager::initCoursewareTable() {
    if (!openDatabase()) {
        return;
    }
    // A missing table is created in the current layout. An existing one whose CREATE text mentions
    // GradeId is rebuilt in one transaction: rename, create, copy, drop.
    if (!isTableExist("CoursewareData")) {
        execute(kCreateCourseware);
    } else if (isColumnInTable("GradeId")) {
        bool ok = execute(kBegin);
        // The && chain stops at the first failure, so no later step runs on a half-done migration,
        // and the rollback restores the old table.
        ok = ok && execute(kRenameOld) && execute(kCreateCourseware) && execute(kCopyOld) && execute(kDropOld);
        if (ok && execute(kCommit)) {
            engine::log("sqlite: courseware table migrated");
        } else {
            execute(kRollback);
            engine::log("sqlite: courseware table migration failed, rolled back");
        }
    }
    // Run on every call. After a migration the old index went with the dropped table and is made
    // again here.
    execute(kCreateIdentifyIndex);
    // Once a run: later logins find nothing a killed run left.
    if (_recoveryDue && _unzipState == 1) {
        _recoveryDue = false;
        ZipUnpacker::recoverPackages(FileManager::getInstance()->getNetResPath());
    }
}

bool SqManager::upsertCourseware(const CoursewareData& data) {
    const std::vector<SqlValue> values = {data.CoursewareId, data.CourseCode,  data.SubjectCode, data.GradeCode,
                                          data.StageCode,    data.LectureCode, data.Hash,        data.LectureName,
                                          data.Url,          data.ResSize,     data.Version,     data.Identify};
    // Update first, and insert only when no row had this Identify; sqlite3_changes counts the
    // update just run. Example: with an Identify already present, changes is 1 and no insert
    // follows.
    if (!execute(kUpdateCourseware, values)) {
        return false;
    }
    return sqlite3_changes(_db) > 0 || execute(kInsertCourseware, values);
}

bool SqManager::writeCoursewareRows(const CoursewareList& list) {
    if (!openDatabase()) {
        return false;
    }
    // All rows share one transaction: a failure on any row rolls back the whole list, so the table
    // never holds only part of it.
    bool ok = execute(kBegin);
    for (size_t i = 0; ok && i < list.size(); ++i) {
        ok = upsertCourseware(list[i]);
    }
    if (ok) {
        ok = execute(kCommit);
    }
    if (!ok) {
        execute(kRollback);
    }
    return ok;
}

// Insert and update both go through the upsert, so either one works whether or not the row exists.
void SqManager::insertCourseware(const CoursewareData& data) {
    writeCoursewareRows({data});
}

void SqManager::updateCourseware(const CoursewareData& data) {
    writeCoursewareRows({data});
}

void SqManager::insertCoursewareList(const CoursewareList& list) {
    writeCoursewareRows(list);
}

void SqManager::deleteCourseware(const std::string& identify) {
    if (openDatabase()) {
        execute(kDeleteCourseware, {identify});
    }
}

CoursewareData SqManager::getCoursewareByIdentify(const std::string& identify) {
    // Reset on each call: with no match the record stays default with state 0, which tells it
    // apart from a found one (state 1).
    _courseware = CoursewareData();
    _courseware.SubjectCode = 0;
    _courseware.state = 0;
    if (openDatabase()) {
        _queryKind = 2;
        execute(kSelectCourseware, {identify});
    }
    return _courseware;
}

CoursewareList SqManager::getCoursewareList(int gradeCode) {
    _coursewareList.clear();
    if (openDatabase()) {
        const GDataManager* data = GDataManager::getInstance();
        _queryKind = 3;
        // Course type and subject come from the shared GDataManager and the grade from the caller;
        // the bind order follows the SQL's CourseCode, SubjectCode, GradeCode.
        execute(kSelectCoursewareList, {data->courseTypeCode, data->subjectCode, gradeCode});
    }
    return _coursewareList;
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] The extraction queue
//----------------------------------------------------------------------------------------------------------------------

void SqManager::ensureUnzipTick() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Scheduling only when not already scheduled keeps init and every addUnzipTask from stacking
    // ticks.
    if (!scheduler->isScheduled(schedule_selector(SqManager::updateUnzip), this)) {
        scheduler->schedule(schedule_selector(SqManager::updateUnzip), this, kUnzipInterval, false);
    }
}

void SqManager::addUnzipTask(const std::string& zipPath, UnzipFinishCallback onFinished) {
    ensureUnzipTick();
    // Tasks wait in arrival order; each tick takes at most one from the front.
    _unzipQueue.push_back({zipPath, std::move(onFinished)});
}

void SqManager::updateUnzip(float) {
    // Finishing first frees the state, so the next queued task can start in this same tick.
    if (_unzipState == 2 && _unzipJob && _unzipJob->isDone()) {
        finishUnzip();
    }
    if (!_unzipQueue.empty() && _unzipState == 1) {
        _unzipState = 2;
        unzipFront();
    }
}

// folder is the zip's own folder with its trailing slash, or empty for a bare name.
// packageIdentify decides whether UnzipJob extracts a courseware package or a plain archive.
void SqManager::unzipFront() {
    if (_unzipQueue.empty()) {
        _unzipState = 1;
        return;
    }
    // The front task stays in the queue while its job runs; finishUnzip removes it.
    const std::string& path = _unzipQueue.front().zipPath;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    engine::log("start uncompressing");
    _unzipJob = std::make_unique<UnzipJob>(path, folder, packageIdentify(path));
}

void SqManager::finishUnzip() {
    const bool ok = _unzipJob->result();
    const bool outOfMemory = _unzipJob->ranOutOfMemory();
    _unzipJob.reset();
    // What the extraction logged comes before its end.
    engine::flushWorkerLogLines();
    engine::log("end uncompressing");
    // Copied, not referenced: the entry is erased before the callback runs.
    const UnzipTask task = _unzipQueue.front();
    // The archive is deleted whether or not the extraction succeeded.
    engine::FileUtils::getInstance()->removeFile(task.zipPath);
    _unzipQueue.erase(_unzipQueue.begin());
    // Back to idle before the callback, so a task the callback adds can start on the next tick.
    _unzipState = 1;
    if (outOfMemory) {
        TipsManager::getInstance()->showTipsByKey("UnzipStr1", nullptr, nullptr);
    }
    if (task.onFinished) {
        task.onFinished(task.zipPath, ok);
    }
}

bool SqManager::isUnzipping() const {
    return _unzipState == 2;
}

// Non-empty only for a zip directly in the net resource folder whose name before '.zip' is all
// digits. Example: '1234.zip' there gives '1234'; 'abc.zip', a bare '.zip', or a zip in a
// subfolder gives ''.
std::string SqManager::packageIdentify(const std::string& zipPath) {
    const size_t slash = zipPath.find_last_of('/');
    if (slash == std::string::npos) {
        return "";
    }
    const std::string netRes = FileManager::getInstance()->getNetResPath();
    // Both sides are canonicalized, so a trailing slash, a '..' or a link in either path does not
    // make the same folder compare as different.
    if (canonicalFolder(zipPath.substr(0, slash + 1)) != canonicalFolder(netRes)) {
        return "";
    }
    const std::string name = zipPath.substr(slash + 1);
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".zip") != 0) {
        return "";
    }
    const std::string identify = name.substr(0, name.size() - 4);
    const bool digits =
        std::all_of(identify.begin(), identify.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    return digits ? identify : "";
}

// Index of this file:
// [SECTION] Zip fields and small helpers
// [SECTION] Opening an archive
// [SECTION] Entry names
// [SECTION] Entries and their records
// [SECTION] Folders
// [SECTION] Extracting an entry

#include "net/ZipExtractor.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Log.h"
#include "net/ZipMapping.h"

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Zip fields and small helpers
//----------------------------------------------------------------------------------------------------------------------

namespace {

// Hosts whose external attributes carry MS-DOS flags in the low byte.
bool isDosHost(unsigned host) {
    // The host comes from the high byte of the version-made-by field. For these values the low
    // attribute byte is read as flags; for any other host, openEntry reads the upper 16 bits as a
    // Unix mode.
    return host == 0 || host == 7 || host == 11 || host == 14;
}

// A DOS stamp holds the date in its high 16 bits and the time in its low 16. The year counts from
// 1980 in seven bits, the month runs from 1 and the seconds are halved. Example: time 0x6B2F gives
// hour 13, minute 25 and second 15*2 = 30.
int64_t dosTimeToUnix(unsigned long dosDate) {
    const unsigned date = static_cast<unsigned>(dosDate >> 16) & 0xFFFF;
    const unsigned time = static_cast<unsigned>(dosDate) & 0xFFFF;
    struct tm local = {};
    local.tm_year = 80 + static_cast<int>(date >> 9);
    local.tm_mon = static_cast<int>((date >> 5) & 0xF) - 1;
    local.tm_mday = static_cast<int>(date & 0x1F);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_min = static_cast<int>((time >> 5) & 0x3F);
    local.tm_sec = static_cast<int>(time & 0x1F) * 2;
    // tm_isdst -1 lets mktime decide daylight saving from the zone, since the stamp is local time
    // without that flag.
    local.tm_isdst = -1;
    // mktime reads the time zone through state that checkers cannot see guarded; extractors run in parallel.
    static std::mutex zoneMutex;
    std::lock_guard<std::mutex> lock(zoneMutex);
    const time_t seconds = mktime(&local);
    // A time mktime cannot represent becomes 0, not -1.
    return seconds == static_cast<time_t>(-1) ? 0 : static_cast<int64_t>(seconds);
}

// The "UT" block of the local extra field: flag bits 0, 1, 2 give write, access and creation times in this order.
void readExtendedTimes(const std::vector<unsigned char>& extra, ZipEntry& entry) {
    size_t pos = 0;
    // Each block is a 2-byte id, a 2-byte little-endian length and that many data bytes. A length
    // that runs past the buffer ends the scan and leaves the DOS times in place.
    while (extra.size() - pos > 4) {
        const unsigned char* block = extra.data() + pos;
        const size_t dataSize = engine::readLe16(block + 2);
        if (dataSize > extra.size() - pos - 4) {
            return;
        }
        if (block[0] == 'U' && block[1] == 'T') {
            if (dataSize < 1) {
                return;
            }
            // The flag byte comes first, so the times start at offset 1. Example: flags 0x05 with
            // 9 data bytes set mtime from bytes 1 to 4 and ctime from bytes 5 to 8, and skip
            // atime. A set flag whose four bytes are missing ends the read and keeps the times
            // already set.
            const unsigned char flags = block[4];
            size_t offset = 1;
            int64_t* targets[3] = {&entry.mtime, &entry.atime, &entry.ctime};
            for (int bit = 0; bit < 3; ++bit) {
                if (!(flags & (1 << bit))) {
                    continue;
                }
                if (offset + 4 > dataSize) {
                    return;
                }
                *targets[bit] = static_cast<int32_t>(engine::readLe32(block + 4 + offset)); // signed seconds
                offset += 4;
            }
            // Only the first UT block is read.
            return;
        }
        pos += dataSize + 4;
    }
}

} // namespace

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Opening an archive
//----------------------------------------------------------------------------------------------------------------------

std::unique_ptr<ZipExtractor> ZipExtractor::openZip(const std::string& path, unsigned* result) {
    // The mapping may be null; open then lets minizip read the file by its path.
    std::shared_ptr<const ZipMapping> mapping = ZipMapping::map(path);
    std::unique_ptr<ZipExtractor> extractor = open(path, std::move(mapping));
    if (result) {
        *result = extractor ? kOk : kCannotOpen;
    }
    return extractor;
}

std::unique_ptr<ZipExtractor> ZipExtractor::openAgain() const {
    // Shares the same mapping and copies the base folder and the known folders, so a second reader
    // can extract alongside without checking those folders again.
    std::unique_ptr<ZipExtractor> again = open(_path, _mapping);
    if (again) {
        again->_base = _base;
        again->_folders = _folders;
    }
    return again;
}

std::unique_ptr<ZipExtractor> ZipExtractor::open(const std::string& path, std::shared_ptr<const ZipMapping> mapping) {
    unzFile zip = nullptr;
    if (mapping) {
        // The extractor keeps the mapping as long as the reader.
        zlib_filefunc64_def functions = mapping->fileFunctions();
        zip = unzOpen2_64(path.c_str(), &functions);
    } else if (!path.empty()) {
        zip = unzOpen64(path.c_str());
    }
    unz_global_info64 info = {};
    // An archive whose global info cannot be read is closed and refused here, so every extractor
    // holds a zip that reported its entry count.
    if (zip && unzGetGlobalInfo64(zip, &info) != UNZ_OK) {
        unzClose(zip);
        zip = nullptr;
    }
    if (!zip) {
        return nullptr;
    }
    std::unique_ptr<ZipExtractor> extractor(new (std::nothrow) ZipExtractor(zip, std::move(mapping)));
    if (!extractor) {
        unzClose(zip);
        return nullptr;
    }
    extractor->_path = path;
    // The entry count is capped at the largest int, because indexes are int.
    extractor->_count = info.number_entry > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(info.number_entry);
    return extractor;
}

ZipExtractor::ZipExtractor(void* zip, std::shared_ptr<const ZipMapping> mapping)
    : _mapping(std::move(mapping)), _zip(zip) {}

ZipExtractor::~ZipExtractor() {
    // Any open entry is closed before the archive itself.
    closeEntry();
    unzClose(_zip);
}

void ZipExtractor::setBaseFolder(const std::string& folder) {
    std::string base = folder;
    // A trailing slash is added so that _base + target forms a path. A new base drops the
    // remembered folders, which belonged to the old one.
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    if (base != _base) {
        _base = std::move(base);
        _folders.clear();
    }
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Entry names
//----------------------------------------------------------------------------------------------------------------------

std::string ZipExtractor::cleanEntryName(std::string name) {
    // Repeatedly strips a drive prefix, leading slashes, and everything up to a '/../'. Example:
    // 'C:/a/../b' becomes '/a/../b', then 'a/../b', then 'b'. A leading '../' is not removed here;
    // isSafeEntryName refuses it.
    for (;;) {
        if (name.size() >= 2 && name[1] == ':') {
            name.erase(0, 2);
        } else if (!name.empty() && name[0] == '/') {
            name.erase(0, 1);
        } else if (const size_t up = name.find("/../"); up != std::string::npos) {
            name.erase(0, up + 4);
        } else {
            return name;
        }
    }
}

// Refuses empty names, NUL bytes, backslashes, absolute paths and drive prefixes, then any segment
// that is empty, '.' or '..'; one trailing slash is allowed for folders. Example: 'a/b/' passes,
// while 'a//b' and 'a/./b' fail.
bool ZipExtractor::isSafeEntryName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) {
        return false;
    }
    if (name[0] == '/' || (name.size() >= 2 && name[1] == ':')) {
        return false;
    }
    std::string_view rest(name);
    if (rest.back() == '/') {
        rest.remove_suffix(1);
    }
    size_t start = 0;
    // start can equal rest.size() after a trailing '/', so an empty last segment is also caught:
    // 'a//' is refused.
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) {
            end = rest.size();
        }
        const std::string_view part = rest.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Entries and their records
//----------------------------------------------------------------------------------------------------------------------

void ZipExtractor::closeEntry() {
    if (_currentEntry >= 0) {
        unzCloseCurrentFile(_zip);
        _currentEntry = -1;
    }
}

// minizip only walks forward, so moving back restarts from the first entry, and a failed move
// forgets the position so the next call restarts too. Example: at 5, moving to 3 goes to 0 and
// then steps three times.
unsigned ZipExtractor::moveTo(int index) {
    if (_position < 0 || _position > index) {
        if (unzGoToFirstFile(_zip) != UNZ_OK) {
            _position = -1;
            return kCorrupt;
        }
        _position = 0;
    }
    while (_position < index) {
        if (unzGoToNextFile(_zip) != UNZ_OK) {
            _position = -1;
            return kCorrupt;
        }
        ++_position;
    }
    return kOk;
}

// Converted times are cached per raw DOS value, so entries sharing a stamp take the mutex in
// dosTimeToUnix only once.
int64_t ZipExtractor::unixTime(unsigned long dosDate) {
    auto found = _dosTimes.find(dosDate);
    if (found == _dosTimes.end()) {
        found = _dosTimes.emplace(dosDate, dosTimeToUnix(dosDate)).first;
    }
    return found->second;
}

unsigned ZipExtractor::openEntry(int index, ZipEntry& entry, bool forWriting) {
    closeEntry();
    const unsigned moved = moveTo(index);
    if (moved != kOk) {
        return moved;
    }
    // One read of the header for the usual name; a longer one takes a second.
    unz_file_info64 info = {};
    // Names up to 256 bytes arrive with the first read; info.size_filename then shows whether a
    // second read into a buffer of full size is needed.
    char shortName[256];
    if (unzGetCurrentFileInfo64(_zip, &info, shortName, sizeof shortName, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return kCorrupt;
    }
    std::string name(info.size_filename, '\0');
    if (name.size() <= sizeof shortName) {
        name.assign(shortName, name.size());
    } else if (unzGetCurrentFileInfo64(_zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
        return kCorrupt;
    }
    const int method = static_cast<int>(info.compression_method);
    // Raw, still-compressed reading is used for a listing, and for writing when the inflater says
    // the entry fits in memory; otherwise minizip inflates while streaming.
    const bool raw = !forWriting || ZipInflater::fitsInMemory(method, static_cast<int64_t>(info.compressed_size),
                                                              static_cast<int64_t>(info.uncompressed_size));
    if (unzOpenCurrentFile2(_zip, nullptr, nullptr, raw ? 1 : 0) != UNZ_OK) {
        return kCorrupt;
    }
    // Recorded right after the open, so closeEntry closes the entry on every later return,
    // including the read errors below.
    _currentEntry = index;
    _currentRaw = raw;

    std::vector<unsigned char> extra;
    const int extraSize = unzGetLocalExtrafield(_zip, nullptr, 0);
    if (extraSize < 0) {
        return kReadError;
    }
    if (extraSize > 0) {
        extra.resize(static_cast<size_t>(extraSize));
        if (unzGetLocalExtrafield(_zip, extra.data(), static_cast<unsigned>(extra.size())) != extraSize) {
            return kReadError;
        }
    }

    ZipEntry filled;
    filled.index = index;
    // Backslashes become slashes before cleaning, so such names are cleaned like slashed ones.
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    filled.name = cleanEntryName(std::move(name));

    // The host decides how the external attributes are read.
    const unsigned host = static_cast<unsigned>(info.version >> 8) & 0xFF;
    const auto external = static_cast<uint32_t>(info.external_fa);
    if (isDosHost(host)) {
        filled.attr = external & (ZipEntry::kReadOnly | ZipEntry::kHidden | ZipEntry::kSystem | ZipEntry::kDirectory |
                                  ZipEntry::kArchive);
    } else {
        // Other hosts keep a Unix mode in the upper 16 bits. Folders are marked. Other non-regular
        // types are flagged special, and unzipItem refuses them. A missing owner-write bit makes
        // the entry read-only, and owner-execute on a regular file makes it executable.
        const uint32_t mode = external >> 16;
        const uint32_t type = mode & S_IFMT;
        filled.attr = ZipEntry::kArchive;
        if (type == S_IFDIR) {
            filled.attr |= ZipEntry::kDirectory;
        } else if (type != 0 && type != S_IFREG) {
            filled.special = true;
        }
        if (!(mode & S_IWUSR)) {
            filled.attr |= ZipEntry::kReadOnly;
        }
        filled.executable = type == S_IFREG && (mode & S_IXUSR) != 0;
    }
    // A trailing slash marks a folder whatever the attributes say.
    if (!filled.name.empty() && filled.name.back() == '/') {
        filled.attr |= ZipEntry::kDirectory;
    }
    // Bit 0 of the general-purpose flags marks encryption.
    filled.encrypted = (info.flag & 1) != 0;
    filled.compSize = static_cast<int64_t>(info.compressed_size);
    filled.uncSize = static_cast<int64_t>(info.uncompressed_size);
    filled.method = static_cast<int>(info.compression_method);
    filled.crc = static_cast<uint32_t>(info.crc);
    const int64_t dosTime = unixTime(info.dosDate);
    // All three times start from the DOS stamp; a UT block, when present, overrides the ones it
    // carries.
    filled.atime = filled.ctime = filled.mtime = dosTime;
    readExtendedTimes(extra, filled);

    // The last entry read is remembered, so getZipItem can answer for it again without moving.
    entry = filled;
    _cached = std::move(filled);
    _cachedIndex = index;
    return kOk;
}

unsigned ZipExtractor::getZipItem(int index, ZipEntry& entry) {
    // -1 asks for a summary entry whose index is the entry count; any other value must be a valid
    // entry index.
    if (index < -1 || index >= _count) {
        return kBadArguments;
    }
    closeEntry();
    if (index == -1) {
        entry = ZipEntry();
        entry.index = _count;
        return kOk;
    }
    if (index == _cachedIndex) {
        entry = _cached;
        return kOk;
    }
    const unsigned result = openEntry(index, entry);
    // getZipItem leaves no entry open, whatever openEntry returned.
    closeEntry();
    return result;
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Folders
//----------------------------------------------------------------------------------------------------------------------

bool ZipExtractor::ensureFolder(const std::string& path) {
    // Folders made or checked earlier are taken as existing without a system call.
    if (_folders.count(path)) {
        return true;
    }
    if (mkdir(path.c_str(), 0777) == 0) {
        _folders.insert(path);
        return true;
    }
    // Already there, or made by another extractor meanwhile: look without following links.
    struct stat st;
    // errno is read from mkdir before lstat can change it; anything but EEXIST fails.
    if (errno != EEXIST || lstat(path.c_str(), &st) != 0) {
        engine::log("unzip: cannot create folder %s", path.c_str());
        return false;
    }
    // lstat does not follow links, so a link in the folder's place is refused, even one that
    // points to a folder.
    if (!S_ISDIR(st.st_mode)) {
        engine::log("unzip: %s is not a folder", path.c_str());
        return false;
    }
    _folders.insert(path);
    return true;
}

bool ZipExtractor::createDirectories(const std::string& base, const std::string& folder) {
    if (base.empty()) {
        engine::log("unzip: no base folder");
        return false;
    }
    std::string root = base;
    if (root.back() != '/') {
        root += '/';
    }
    if (!_folders.count(root)) {
        struct stat st;
        // The base is checked with stat, which follows links, and is made with a single mkdir if
        // missing.
        if (stat(root.c_str(), &st) != 0 && mkdir(root.c_str(), 0777) != 0) {
            engine::log("unzip: cannot create folder %s", root.c_str());
            return false;
        }
        _folders.insert(root);
    }
    size_t start = 0;
    // Each prefix of folder that ends at a '/' is ensured in order, so parents exist before
    // children; empty segments are skipped. Example: 'a/b/' ensures root+'a' and then root+'a/b'.
    while (start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) {
            end = folder.size();
        }
        if (end > start && !ensureFolder(root + folder.substr(0, end))) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

//----------------------------------------------------------------------------------------------------------------------
// [SECTION] Extracting an entry
//----------------------------------------------------------------------------------------------------------------------

unsigned ZipExtractor::unzipItem(int index, const std::string& target) {
    closeEntry();
    if (index < 0 || index >= _count) {
        return kBadArguments;
    }
    if (_base.empty()) {
        engine::log("unzip: no base folder for entry %d", index);
        return kBadArguments;
    }
    // The caller's target, not the entry's stored name, decides where the file goes, so the target
    // is what gets checked.
    if (!isSafeEntryName(target)) {
        engine::log("unzip: refused target %s", target.c_str());
        return kBadArguments;
    }
    ZipEntry entry;
    unsigned result = openEntry(index, entry, true);
    if (result != kOk) {
        return result;
    }
    // Links and device entries are never created.
    if (entry.special) {
        engine::log("unzip: refused special entry %s", entry.name.c_str());
        closeEntry();
        return kBadArguments;
    }
    // A folder entry, or a target ending in '/', only makes folders; no data is read.
    if (entry.isDirectory() || target.back() == '/') {
        closeEntry();
        return createDirectories(_base, target) ? kOk : kCannotOpen;
    }

    // Encrypted entries are refused before any file or folder is created.
    if (entry.encrypted) {
        closeEntry();
        return kPassword;
    }

    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    if (!createDirectories(_base, folder)) {
        closeEntry();
        return kCannotOpen;
    }
    const std::string path = _base + target;
    // O_EXCL with O_NOFOLLOW never opens an existing file and never follows a link at the last
    // path part; an existing one is handled just below.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Something is in the way: a file or link is replaced, a folder is not.
        struct stat st;
        // Replaced only once: if the second open also fails, the entry fails.
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(path.c_str()) == 0) {
            fd = ::open(path.c_str(), flags, 0666);
        }
    }
    if (fd < 0) {
        engine::log("unzip: cannot create %s", path.c_str());
        closeEntry();
        return kCannotOpen;
    }
    // The raw choice made in openEntry picks the writer: the whole entry inflated from the
    // mapping, or data streamed through minizip.
    try {
        result = _currentRaw ? _inflater.writeInMemory(_zip, _mapping.get(), fd, entry)
                             : _inflater.writeStreamed(_zip, fd, entry);
    } catch (const std::bad_alloc&) {
        // On running out of memory, the partial file is removed and the entry closed before the
        // exception is rethrown.
        close(fd);
        closeEntry();
        unlink(path.c_str());
        throw;
    }
    if (result == kOk) {
        // Access and modification times come from the entry; the nanoseconds are 0, since zip
        // times hold whole seconds.
        const struct timespec times[2] = {{static_cast<time_t>(entry.atime), 0}, {static_cast<time_t>(entry.mtime), 0}};
        futimens(fd, times);
        struct stat st;
        if ((entry.isReadOnly() || entry.executable) && fstat(fd, &st) == 0) {
            mode_t mode = st.st_mode & 07777;
            if (entry.executable) {
                // Example: 0644 becomes 0755, because each read bit shifted two places is the
                // execute bit of the same class.
                mode |= (mode & 0444) >> 2; // execute wherever read is allowed
            }
            if (entry.isReadOnly()) {
                // Clears every write bit and keeps the special, read and execute bits: 0755
                // becomes 0555.
                mode &= 07555;
            }
            fchmod(fd, mode);
        }
    }
    // A failing close can still mean lost data, so it turns a success into a write error.
    if (close(fd) != 0 && result == kOk) {
        result = kWriteError;
    }
    closeEntry();
    if (result != kOk) {
        // A failed entry leaves no partial file behind.
        unlink(path.c_str());
    }
    return result;
}

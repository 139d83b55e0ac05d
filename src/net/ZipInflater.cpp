/*
 * Writes the data of one open zip entry to a file descriptor by one of two paths chosen with
 * fitsInMemory. writeInMemory takes the packed bytes in place from the mapping, or reads them into
 * a kept buffer, inflates them whole with libdeflate and checks the CRC before writing.
 * writeStreamed reads chunks through minizip's zlib path and leaves the CRC check to
 * unzCloseCurrentFile. The in-memory limit is one process-wide atomic shared by every inflater,
 * while the buffers and the decompressor belong to one inflater, are made on first use and are
 * kept for later entries.
 */
#include "net/ZipInflater.h"

#include <libdeflate.h>
#include <minizip/unzip.h>

#include <atomic>
#include <cerrno>
#include <unistd.h>

#include "base/Log.h"
#include "net/NetLimits.h"
#include "net/ZipExtractor.h"
#include "net/ZipMapping.h"

namespace {

// Read once per fitsInMemory call; atomic so setInMemoryLimit may run while other threads extract.
std::atomic<int64_t> g_inMemoryLimit{netlimits::kZipInMemoryBytes};

// Loops because write may take fewer bytes than asked; EINTR retries, any other error gives false,
// and a zero size writes nothing and succeeds.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

ZipInflater::~ZipInflater() {
    if (_inflater) {
        libdeflate_free_decompressor(_inflater);
    }
}

void ZipInflater::setInMemoryLimit(int64_t limit) {
    g_inMemoryLimit = limit < 0 ? netlimits::kZipInMemoryBytes : limit;
}

// Method 0 is stored. Both sizes are bounded because the packed and the unpacked bytes each may
// fill a buffer: with a 1 MiB limit, an entry of 300 KiB packed and 2 MiB unpacked gives false and
// is streamed.
bool ZipInflater::fitsInMemory(int method, int64_t packed, int64_t unpacked) {
    const int64_t limit = g_inMemoryLimit;
    return (method == Z_DEFLATED || method == 0) && unpacked <= limit && packed <= limit;
}

unsigned ZipInflater::writeStreamed(void* zip, int fd, const ZipEntry& entry) {
    // Allocated on the first streamed entry and kept afterwards.
    if (_buffer.empty()) {
        _buffer.resize(kBufferSize);
    }
    int64_t total = 0;
    for (;;) {
        const int read = unzReadCurrentFile(zip, _buffer.data(), static_cast<unsigned>(_buffer.size()));
        if (read < 0) {
            return ZipExtractor::kInflateError;
        }
        if (read == 0) {
            break;
        }
        if (!writeAll(fd, _buffer.data(), static_cast<size_t>(read))) {
            return ZipExtractor::kWriteError;
        }
        total += read;
    }
    // A stream shorter than the declared size is refused here, before the close gets to check the
    // CRC.
    if (total != entry.uncSize) {
        return ZipExtractor::kInflateError;
    }
    // minizip checks the CRC on closing an entry read to its end, reporting a mismatch as
    // UNZ_CRCERROR.
    const int closed = unzCloseCurrentFile(zip);
    if (closed == UNZ_CRCERROR) {
        return ZipExtractor::kCorrupt;
    }
    return closed == UNZ_OK ? ZipExtractor::kOk : ZipExtractor::kInflateError;
}

unsigned ZipInflater::writeInMemory(void* zip, const ZipMapping* mapping, int fd, const ZipEntry& entry) {
    const auto packedSize = static_cast<size_t>(entry.compSize);
    const auto size = static_cast<size_t>(entry.uncSize);
    const char* packed = nullptr;
    // The offset of the entry's packed data within the archive file, so that with a mapping the
    // bytes are used in place, without a copy.
    const uint64_t start = mapping ? unzGetCurrentFileZStreamPos64(zip) : 0;
    // Compared by subtraction so that start + packedSize cannot overflow; packed bytes running
    // past the end of the mapping give kReadError.
    if (mapping && start <= mapping->size && packedSize <= mapping->size - start) {
        packed = reinterpret_cast<const char*>(mapping->data + start);
    } else if (mapping) {
        return ZipExtractor::kReadError;
    } else {
        // Grows only; it may still be larger from an earlier entry.
        if (_packed.size() < packedSize) {
            _packed.resize(packedSize);
        }
        size_t got = 0;
        // Raw reads may return fewer bytes than asked, so this loops until all packedSize bytes
        // are in; zero or negative before that is kReadError.
        while (got < packedSize) {
            const int read = unzReadCurrentFile(zip, _packed.data() + got, static_cast<unsigned>(packedSize - got));
            if (read <= 0) {
                return ZipExtractor::kReadError;
            }
            got += static_cast<size_t>(read);
        }
        packed = _packed.data();
    }
    const char* data = packed;
    if (entry.method == Z_DEFLATED) {
        if (!_inflater) {
            _inflater = libdeflate_alloc_decompressor();
            if (!_inflater) {
                return ZipExtractor::kInflateError;
            }
        }
        if (_unpacked.size() < size) {
            _unpacked.resize(size);
        }
        size_t produced = 0;
        // The output room is exactly the declared size, so data inflating to more yields
        // LIBDEFLATE_INSUFFICIENT_SPACE instead of growing the buffer.
        const libdeflate_result result =
            libdeflate_deflate_decompress(_inflater, packed, packedSize, _unpacked.data(), size, &produced);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
            engine::log("unzip: %s inflates beyond its declared size", entry.name.c_str());
            return ZipExtractor::kInflateError;
        }
        // produced != size catches data that inflates to less than declared.
        if (result != LIBDEFLATE_SUCCESS || produced != size) {
            return ZipExtractor::kInflateError;
        }
        data = _unpacked.data();
    } else if (packedSize != size) {
        return ZipExtractor::kInflateError;
    }
    // No byte reaches the file before the CRC matches.
    if (libdeflate_crc32(0, data, size) != entry.crc) {
        return ZipExtractor::kCorrupt;
    }
    if (!writeAll(fd, data, size)) {
        return ZipExtractor::kWriteError;
    }
    unzCloseCurrentFile(zip);
    return ZipExtractor::kOk;
}

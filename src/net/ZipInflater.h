// Writes the data of one open zip entry into a file: whole in memory by libdeflate when it fits, else through zlib
// in chunks of kBufferSize, so that an entry of any size costs the same memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/ZipEntry.h"

struct libdeflate_decompressor;
struct ZipMapping;

// One per extractor, used by one thread at a time; its buffers are kept for the next entry.
class ZipInflater {
public:
    static constexpr size_t kBufferSize = 16384;

    ZipInflater() = default;
    ~ZipInflater();
    ZipInflater(const ZipInflater&) = delete;
    ZipInflater& operator=(const ZipInflater&) = delete;

    // Stored or deflated, packed and unpacked both within netlimits::kZipInMemoryBytes (or the test limit).
    static bool fitsInMemory(int method, int64_t packed, int64_t unpacked);
    // Test hook: another limit for the entries inflated in memory (netlimits::kZipInMemoryBytes when negative).
    static void setInMemoryLimit(int64_t limit);

    // The entry stands open raw on zip (a minizip reader); its packed bytes are read from mapping when given.
    // Checked against the entry's CRC before a byte is written.
    unsigned writeInMemory(void* zip, const ZipMapping* mapping, int fd, const ZipEntry& entry);
    // The entry stands open through zlib; the reader stops at the declared size, and an entry with more data then
    // fails its checksum.
    unsigned writeStreamed(void* zip, int fd, const ZipEntry& entry);

private:
    std::vector<char> _buffer;
    std::vector<char> _packed;
    std::vector<char> _unpacked;
    libdeflate_decompressor* _inflater = nullptr;
};

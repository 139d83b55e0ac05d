#include "net/UnzipJob.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>
#include <system_error>

#include "base/Log.h"
#include "net/ZipUnpacker.h"

namespace {

constexpr int kNice = 10;

} // namespace

UnzipJob::UnzipJob(std::string zipPath, std::string folder, std::string identify)
    : _zipPath(std::move(zipPath)), _folder(std::move(folder)), _identify(std::move(identify)) {
    try {
        _thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No memory for the thread's stack.
        engine::log("unzip: no thread for %s, refused", _zipPath.c_str());
        _outOfMemory = true;
        _done.store(true, std::memory_order_release);
    }
}

UnzipJob::~UnzipJob() {
    if (_thread.joinable()) {
        _thread.join();
    }
}

void UnzipJob::run() {
    // Below the frame loop: the frames keep their CPU while a package is extracted. The extraction's own worker
    // threads inherit this.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kNice);
    try {
        _ok = _identify.empty() ? ZipUnpacker::unpack(_zipPath, _folder, &_outOfMemory)
                                : ZipUnpacker::unpackPackage(_zipPath, _folder, _identify, &_outOfMemory);
    } catch (const std::bad_alloc&) {
        // Before the unpack had its staging folder: nothing to remove.
        _ok = false;
        _outOfMemory = true;
    }
    _done.store(true, std::memory_order_release);
}

bool UnzipJob::result() {
    if (_thread.joinable()) {
        _thread.join();
    }
    return _ok;
}

/*
 * Writes go to a hidden temporary file beside the destination, which a rename then puts in place.
 * The constructor creates the file and notes its path in a fixed table; the writer either leaves
 * the descriptor here or takes it with releaseDescriptor(), and commit() comes last. Without a
 * commit the destructor unlinks the file, and removeUncommittedOutputs() does the same for the
 * paths in the table.
 */
#include "AtomicOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "RenderError.h"

namespace render {

namespace {

// Temporary paths a signal handler may have to remove; fixed storage, so the
// handler reads only plain memory.
constexpr int kMaxPending = 8;
constexpr std::size_t kMaxPathLength = 4096;
std::array<std::array<char, kMaxPathLength>, kMaxPending> pendingPaths{};
volatile sig_atomic_t pendingUsed[kMaxPending] = {};

// Returns the slot, or -1 when the path with its terminator does not fit or all slots are taken.
// Such a file is still removed by the destructor, but not by removeUncommittedOutputs().
int registerPending(const std::string& path) {
    if (path.size() >= kMaxPathLength) return -1;
    for (int i = 0; i < kMaxPending; ++i) {
        if (pendingUsed[i] == 0) {
            std::memcpy(pendingPaths[static_cast<std::size_t>(i)].data(), path.c_str(), path.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);  // the path is complete before it counts
            pendingUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

void unregisterPending(const std::string& path) {
    for (int i = 0; i < kMaxPending; ++i) {
        if (pendingUsed[i] != 0 && path == pendingPaths[static_cast<std::size_t>(i)].data()) pendingUsed[i] = 0;
    }
}

// Reads errno, so it belongs right after the call that failed.
std::string reason() { return std::strerror(errno); }

}  // namespace

// Runs inside a signal handler: it only reads the table and calls unlink, which POSIX allows
// there.
void removeUncommittedOutputs() {
    for (int i = 0; i < kMaxPending; ++i) {
        if (pendingUsed[i] != 0) unlink(pendingPaths[static_cast<std::size_t>(i)].data());
    }
}

AtomicOutputFile::AtomicOutputFile(const std::string& path) : destination(path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    if (target.filename().empty()) throw failure("cannot write " + path + ": not a file name");
    std::error_code error;
    if (fs::is_directory(target, error)) throw failure("cannot write " + path + ": it is a folder");
    fs::path folder = target.parent_path();
    // Hidden, and with the destination's extension, so tools that look at
    // the name treat it as the same kind of file.
    std::string extension = target.extension().string();
    // "out/song.wav" gives "out/.song.partial-XXXXXX.wav". Staying in the same folder keeps the
    // rename within one file system, where it replaces the destination in one step.
    std::string pattern = ((folder.empty() ? fs::path(".") : folder) /
                           ("." + target.stem().string() + ".partial-XXXXXX" + extension))
                              .string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps overwrites the six X's in the buffer, and needs the suffix length to find them.
    descriptor = mkstemps(name.data(), static_cast<int>(extension.size()));
    if (descriptor < 0) throw failure("cannot write " + path + ": " + reason());
    temporary = name.data();
    registerPending(temporary);
    // mkstemps makes a private file; give it the permissions a new file gets.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

AtomicOutputFile::~AtomicOutputFile() {
    if (descriptor >= 0) close(descriptor);
    if (!committed) {
        unlink(temporary.c_str());
        unregisterPending(temporary);
    }
}

// Leaves -1 behind, so neither commit() nor the destructor touches a descriptor the caller now
// owns; syncing and closing it before commit() is then the caller's job.
int AtomicOutputFile::releaseDescriptor() {
    int fd = descriptor;
    descriptor = -1;
    return fd;
}

void AtomicOutputFile::commit() {
    if (descriptor >= 0) {
        // The data must reach the disk before the rename, or a crash could leave the new name on
        // an incomplete file.
        if (fsync(descriptor) != 0 || close(descriptor) != 0) {
            descriptor = -1;
            throw failure("cannot write " + destination + ": " + reason());
        }
        descriptor = -1;
    }
    if (rename(temporary.c_str(), destination.c_str()) != 0) {
        throw failure("cannot write " + destination + ": " + reason());
    }
    committed = true;
    // Unregistered only after the rename; a signal in between merely tries to unlink a name that
    // is gone.
    unregisterPending(temporary);
}

}  // namespace render

#include "programs/AtomicFileWriter.h"

#include <atomic>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "programs/Utf8Path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace Graumholt {
namespace {

constexpr int kTemporaryNameAttempts = 64;

std::atomic<FileReplaceStep> injectedFailure{FileReplaceStep::kNone};
std::atomic<unsigned> temporaryCounter{0};

bool failsAt(FileReplaceStep step) { return injectedFailure.load(std::memory_order_relaxed) == step; }

#ifdef _WIN32

bool writeAll(HANDLE file, const char* bytes, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

bool writeContents(HANDLE file, const char* bytes, std::size_t size) {
    if (failsAt(FileReplaceStep::kWrite)) {
        writeAll(file, bytes, size / 2);
        return false;
    }
    return writeAll(file, bytes, size);
}

#else

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeContents(int fd, const char* bytes, std::size_t size) {
    if (failsAt(FileReplaceStep::kWrite)) {
        writeAll(fd, bytes, size / 2);
        return false;
    }
    return writeAll(fd, bytes, size);
}

// A link is followed to the file it names, so that saving keeps the link.
std::string resolveLink(const char* path) {
    struct stat link {};
    if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = realpath(path, nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return path;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Devices and pipes cannot be replaced, only written.
bool writeInPlace(const std::string& target, const char* bytes, std::size_t size) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = writeContents(fd, bytes, size);
    return ::close(fd) == 0 && written;
}

// The rename itself reaches the disk only with its folder.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

}  // namespace

void injectFileReplaceFailure(FileReplaceStep step) { injectedFailure.store(step, std::memory_order_relaxed); }

#ifdef _WIN32

bool replaceFileAtomically(const char* utf8Path, const void* data, std::size_t size) {
    std::wstring target;
    if (utf8Path == nullptr || utf8Path[0] == 0 || !widenUtf8Path(utf8Path, target)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        if (failsAt(FileReplaceStep::kCreateTemporary)) {
            return false;
        }
        temporary = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(temporaryCounter.fetch_add(1, std::memory_order_relaxed));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool saved = writeContents(file, static_cast<const char*>(data), size) && !failsAt(FileReplaceStep::kFlush) &&
                 FlushFileBuffers(file) != 0;
    saved = CloseHandle(file) != 0 && saved;
    saved = saved && !failsAt(FileReplaceStep::kReplace) &&
            MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!saved) {
        DeleteFileW(temporary.c_str());
    }
    return saved;
}

#else

bool replaceFileAtomically(const char* utf8Path, const void* data, std::size_t size) {
    if (utf8Path == nullptr || utf8Path[0] == 0) {
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    const std::string target = resolveLink(utf8Path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        return writeInPlace(target, bytes, size);
    }
    // A file the user may not write stays as it is, as it would if it were
    // opened for writing; replacing it needs only the folder's permission.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        return false;
    }

    const std::string folder = folderOf(target);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
        if (failsAt(FileReplaceStep::kCreateTemporary)) {
            return false;
        }
        temporary = folder + "/.skarnel-" + std::to_string(::getpid()) + "-" +
                    std::to_string(temporaryCounter.fetch_add(1, std::memory_order_relaxed)) + ".tmp";
        // 0666 lets the umask decide, as creating the file directly would.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    if (exists) {
        // Best effort: the replacement keeps the owner and permissions.
        [[maybe_unused]] const int ownerKept = ::fchown(fd, existing.st_uid, existing.st_gid);
        ::fchmod(fd, existing.st_mode & 07777);
    }
    bool saved = writeContents(fd, bytes, size) && !failsAt(FileReplaceStep::kFlush) && ::fsync(fd) == 0;
    saved = ::close(fd) == 0 && saved;
    saved = saved && !failsAt(FileReplaceStep::kReplace) && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!saved) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

#endif

}  // namespace Graumholt

#include "programs/AtomicFileWriter.h"

#include <atomic>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "programs/Utf8Path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace Graumholt {
namespace {

constexpr int kTemporaryNameAttempts = 64;

std::atomic<unsigned> injectedFailures{0};
std::atomic<unsigned> temporaryCounter{0};

unsigned bitOf(FileReplaceStep step) {
    return step == FileReplaceStep::kNone ? 0u : 1u << static_cast<unsigned>(step);
}

bool failsAt(FileReplaceStep step) { return (injectedFailures.load(std::memory_order_relaxed) & bitOf(step)) != 0; }

// Writes all bytes through the platform file, or (when a test asks) half of
// them before failing, as a disk that fills up would.
template <class File>
bool writeContents(File& file, const char* bytes, std::size_t size) {
    if (failsAt(FileReplaceStep::kWrite)) {
        file.write(bytes, size / 2);
        return false;
    }
    return file.write(bytes, size);
}

// The last resort when no temporary file can be made: the target itself is
// overwritten. Before anything changes, its old bytes are read into memory
// and the disk space the new ones need beyond them is reserved. If the new
// bytes cannot all be written and flushed, the old ones are written back
// into the blocks they had (which needs no new space) and flushed.
template <class File>
bool overwriteKeepingOldBytes(File& file, const char* bytes, std::size_t size) {
    std::string old;
    if (!file.readAll(old) || !file.reserve(size, old.size())) {
        return false;  // nothing has changed yet
    }
    const bool saved = file.seekToStart() && writeContents(file, bytes, size) && file.truncate(size) &&
                       !failsAt(FileReplaceStep::kFlush) && file.flush();
    if (!saved) {
        [[maybe_unused]] const bool restored =
            file.seekToStart() && file.write(old.data(), old.size()) && file.truncate(old.size()) && file.flush();
    }
    return saved;
}

#ifdef _WIN32

class WindowsFile {
public:
    explicit WindowsFile(HANDLE h) : handle(h) {}
    ~WindowsFile() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    WindowsFile(const WindowsFile&) = delete;
    WindowsFile& operator=(const WindowsFile&) = delete;

    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }
    bool write(const char* bytes, std::size_t size) {
        while (size > 0) {
            const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
            DWORD written = 0;
            if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) {
                return false;
            }
            bytes += written;
            size -= written;
        }
        return true;
    }
    bool readAll(std::string& contents) {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0 ||
            static_cast<unsigned long long>(size.QuadPart) > contents.max_size()) {
            return false;
        }
        contents.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t done = 0;
        while (done < contents.size()) {
            const std::size_t left = contents.size() - done;
            const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
            DWORD read = 0;
            if (!ReadFile(handle, contents.data() + done, chunk, &read, nullptr) || read == 0) {
                return false;
            }
            done += read;
        }
        return true;
    }
    bool reserve(std::size_t size, std::size_t oldSize) {
        if (size <= oldSize) return true;
        FILE_ALLOCATION_INFO allocation{};
        allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
        return SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof(allocation)) != 0;
    }
    bool seekToStart() { return seekTo(0); }
    bool truncate(std::size_t size) { return seekTo(size) && SetEndOfFile(handle) != 0; }
    bool flush() { return FlushFileBuffers(handle) != 0; }
    bool close() {
        const bool closed = CloseHandle(handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    bool seekTo(std::size_t position) {
        LARGE_INTEGER offset{};
        offset.QuadPart = static_cast<LONGLONG>(position);
        return SetFilePointerEx(handle, offset, nullptr, FILE_BEGIN) != 0;
    }

    HANDLE handle;
};

bool overwriteInPlace(const std::wstring& target, const char* bytes, std::size_t size) {
    WindowsFile file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.isOpen() && overwriteKeepingOldBytes(file, bytes, size);
}

#else

class PosixFile {
public:
    explicit PosixFile(int descriptor) : fd(descriptor) {}
    ~PosixFile() {
        if (fd >= 0) ::close(fd);
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    bool isOpen() const { return fd >= 0; }
    bool write(const char* bytes, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd, bytes, size);
            if (written < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }
    bool readAll(std::string& contents) {
        contents.clear();
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof(chunk));
            if (got < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (got == 0) return true;
            contents.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // Space for the bytes beyond the old size, taken before the file changes.
    bool reserve(std::size_t size, std::size_t oldSize) {
        if (size <= oldSize) return true;
#ifdef __linux__
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
        if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
#endif
        struct statvfs disk {};
        if (::fstatvfs(fd, &disk) != 0) return false;
        // One block of margin for the file system's own bookkeeping.
        const unsigned long long available = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
        return size - oldSize + disk.f_frsize <= available;
    }
    bool seekToStart() { return ::lseek(fd, 0, SEEK_SET) == 0; }
    bool truncate(std::size_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }
    bool flush() { return ::fsync(fd) == 0; }
    bool close() {
        const bool closed = ::close(fd) == 0;
        fd = -1;
        return closed;
    }

private:
    int fd;
};

// A link is followed, link by link, to the path it finally names (which need
// not exist yet), so that saving replaces that file and keeps the link.
std::string resolveLink(const char* path) {
    std::string resolved = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link {};
        if (::lstat(resolved.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            break;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(resolved.c_str(), target, sizeof(target) - 1);
        if (length <= 0) {
            break;
        }
        target[length] = 0;
        const std::size_t slash = resolved.rfind('/');
        if (target[0] == '/' || slash == std::string::npos) {
            resolved = target;
        } else {
            resolved = resolved.substr(0, slash + 1) + target;
        }
    }
    return resolved;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Devices and pipes cannot be replaced, only written.
bool writeDevice(const std::string& target, const char* bytes, std::size_t size) {
    PosixFile file(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!file.isOpen()) {
        return false;
    }
    const bool written = writeContents(file, bytes, size);
    return file.close() && written;
}

bool overwriteInPlace(const std::string& target, const char* bytes, std::size_t size) {
    PosixFile file(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    return file.isOpen() && overwriteKeepingOldBytes(file, bytes, size) && file.close();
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

void injectFileReplaceFailure(FileReplaceStep step) { injectFileReplaceFailures({step}); }

void injectFileReplaceFailures(std::initializer_list<FileReplaceStep> steps) {
    unsigned bits = 0;
    for (FileReplaceStep step : steps) bits |= bitOf(step);
    injectedFailures.store(bits, std::memory_order_relaxed);
}

#ifdef _WIN32

bool replaceFileAtomically(const char* utf8Path, const void* data, std::size_t size) {
    std::wstring target;
    if (utf8Path == nullptr || utf8Path[0] == 0 || !widenUtf8Path(utf8Path, target)) {
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
        if (failsAt(FileReplaceStep::kCreateTemporary)) {
            return false;
        }
        temporary = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(temporaryCounter.fetch_add(1, std::memory_order_relaxed));
        const bool refused = failsAt(FileReplaceStep::kFolderRefusesNewFiles);
        handle = refused ? INVALID_HANDLE_VALUE
                         : CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && (refused || GetLastError() == ERROR_ACCESS_DENIED)) {
            return exists && overwriteInPlace(target, bytes, size);
        }
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    WindowsFile file(handle);
    bool saved = writeContents(file, bytes, size) && !failsAt(FileReplaceStep::kFlush) && file.flush();
    saved = file.close() && saved;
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
        return writeDevice(target, bytes, size);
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
        fd = failsAt(FileReplaceStep::kFolderRefusesNewFiles)
                 ? (errno = EACCES, -1)
                 : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            // The folder takes no new file; the file itself may still be written.
            return exists && overwriteInPlace(target, bytes, size);
        }
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    PosixFile file(fd);
    if (exists) {
        // Best effort: the replacement keeps the owner and permissions.
        [[maybe_unused]] const int ownerKept = ::fchown(fd, existing.st_uid, existing.st_gid);
        ::fchmod(fd, existing.st_mode & 07777);
    }
    bool saved = writeContents(file, bytes, size) && !failsAt(FileReplaceStep::kFlush) && file.flush();
    saved = file.close() && saved;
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

#include "platform/gui/DesktopFileChooser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace DesktopFileChooser {

namespace {

// More than any path a dialog returns; a longer answer is not a path.
constexpr std::size_t kMaxAnswer = 64 * 1024;

bool isExecutableFile(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string onSearchPath(const char* name) {
    const char* searchPath = std::getenv("PATH");
    if (searchPath == nullptr) {
        return std::string();
    }
    const std::string all = searchPath;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string folder = end > start ? all.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

std::string patternOf(const FileChooserRequest::Filter& filter) {
    return filter.extension.empty() ? std::string("*") : "*." + filter.extension;
}

// One dialog process. Its answer arrives on a non-blocking pipe that each
// poll drains; the process is reaped once the pipe has closed.
class DialogProcess : public FileChooserSession {
public:
    DialogProcess(pid_t child, int answerPipe) : child(child), pipeEnd(answerPipe) {}
    ~DialogProcess() override {
        if (pipeEnd >= 0) {
            close(pipeEnd);
        }
        if (child > 0) {
            end();
        }
    }
    DialogProcess(const DialogProcess&) = delete;
    DialogProcess& operator=(const DialogProcess&) = delete;

    FileChooserState poll(std::string& path) override {
        if (pipeEnd >= 0 && !drain()) {
            return FileChooserState::open;  // the user is still choosing
        }
        int status = 0;
        pid_t waited = 0;
        do {
            waited = waitpid(child, &status, WNOHANG);
        } while (waited < 0 && errno == EINTR);
        if (waited == 0) {
            return FileChooserState::open;  // answered, not yet gone
        }
        // A host that ignores SIGCHLD leaves no status to read; the answer decides then.
        const bool succeeded = waited < 0 ? errno == ECHILD : WIFEXITED(status) && WEXITSTATUS(status) == 0;
        child = 0;
        if (!output.empty() && output.back() == '\n') {
            output.pop_back();
        }
        if (!succeeded || tooLong || output.empty()) {
            return FileChooserState::cancelled;
        }
        path = output;
        return FileChooserState::chosen;
    }

private:
    // Reads what the dialog printed so far; true once the pipe has closed.
    bool drain() {
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(pipeEnd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return errno != EAGAIN && errno != EWOULDBLOCK && finishReading();
            }
            if (n == 0) {
                return finishReading();
            }
            if (output.size() + static_cast<std::size_t>(n) > kMaxAnswer) {
                tooLong = true;  // keep reading so the child is not blocked
            } else {
                output.append(chunk, static_cast<std::size_t>(n));
            }
        }
    }
    bool finishReading() {
        close(pipeEnd);
        pipeEnd = -1;
        return true;
    }
    // Ends a dialog still open: asks its process group to terminate, then
    // makes sure, and reaps the process.
    void end() {
        kill(-child, SIGTERM);
        for (int i = 0; i < kTerminateWaitSteps; ++i) {
            const pid_t waited = waitpid(child, nullptr, WNOHANG);
            if (waited != 0 && !(waited < 0 && errno == EINTR)) {
                return;  // reaped, or reaped by the host (SIGCHLD ignored)
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(-child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    static constexpr int kTerminateWaitSteps = 100;  // a second at most
    pid_t child;
    int pipeEnd;
    std::string output;
    bool tooLong = false;
};

// Starts the program with its output on a non-blocking pipe, in a process
// group of its own (so ending it ends whatever it started); null when it
// cannot run.
std::unique_ptr<FileChooserSession> spawnDialog(const std::string& executable,
                                                const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return nullptr;
    }
    std::vector<std::string> argv0(1, executable);
    argv0.insert(argv0.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argv0) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0 || fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK) != 0) {
        close(pipeEnds[0]);
        if (spawned == 0) {
            kill(-child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        return nullptr;
    }
    return std::make_unique<DialogProcess>(child, pipeEnds[0]);
}

}  // namespace

Program findProgram(std::string& executable) {
    executable = onSearchPath("zenity");
    if (!executable.empty()) {
        return Program::zenity;
    }
    executable = onSearchPath("kdialog");
    return executable.empty() ? Program::none : Program::kdialog;
}

std::vector<std::string> argumentsFor(Program program, const FileChooserRequest& request) {
    std::vector<std::string> args;
    if (program == Program::zenity) {
        args.push_back("--file-selection");
        if (request.save) {
            args.push_back("--save");
            args.push_back("--confirm-overwrite");  // replacing a file is the user's decision
        }
        args.push_back("--title=" + request.title);
        if (!request.initialPath.empty()) {
            args.push_back("--filename=" + request.initialPath);
        }
        for (const auto& filter : request.filters) {
            args.push_back("--file-filter=" + filter.name + " | " + patternOf(filter));
        }
        args.push_back("--file-filter=All files | *");
    } else if (program == Program::kdialog) {
        args.push_back("--title");
        args.push_back(request.title);
        args.push_back(request.save ? "--getsavefilename" : "--getopenfilename");
        args.push_back(request.initialPath.empty() ? std::string(".") : request.initialPath);
        std::string filters;
        for (const auto& filter : request.filters) {
            filters += patternOf(filter) + "|" + filter.name + "\n";
        }
        filters += "*|All files";
        args.push_back(filters);
    }
    return args;
}

std::unique_ptr<FileChooserSession> open(const FileChooserRequest& request) {
    std::string executable;
    const Program program = findProgram(executable);
    if (program == Program::none) {
        return nullptr;
    }
    return spawnDialog(executable, argumentsFor(program, request));
}

bool choose(const FileChooserRequest& request, std::string& path) {
    const std::unique_ptr<FileChooserSession> session = open(request);
    return session != nullptr && waitForAnswer(*session, path) == FileChooserState::chosen;
}

}  // namespace DesktopFileChooser

#include "platform/gui/DesktopFileChooser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// Runs the program, collecting what it prints; false when it could not run,
// failed or was cancelled.
bool runAndRead(const std::string& executable, const std::vector<std::string>& arguments, std::string& output) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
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
    pid_t child = 0;
    const int spawned = posix_spawn(&child, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }

    bool tooLong = false;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (output.size() + static_cast<std::size_t>(n) > kMaxAnswer) {
            tooLong = true;  // keep reading so the child is not blocked
        } else {
            output.append(chunk, static_cast<std::size_t>(n));
        }
    }
    close(pipeEnds[0]);

    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A host that ignores SIGCHLD leaves no status to read; the answer decides then.
    const bool succeeded = waited < 0 ? errno == ECHILD : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return succeeded && !tooLong;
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

bool choose(const FileChooserRequest& request, std::string& path) {
    std::string executable;
    const Program program = findProgram(executable);
    if (program == Program::none) {
        return false;  // no dialog to show: as if cancelled
    }
    std::string output;
    if (!runAndRead(executable, argumentsFor(program, request), output)) {
        return false;
    }
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    if (output.empty()) {
        return false;
    }
    path = output;
    return true;
}

}  // namespace DesktopFileChooser

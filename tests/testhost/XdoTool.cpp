#include "testhost/XdoTool.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <utility>

namespace testhost {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string runXdotool(std::vector<std::string> args, const std::function<void()>& idle) {
    using Clock = std::chrono::steady_clock;
    args.insert(args.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
        return "xdotool cannot be started";
    }
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return "xdotool hangs";
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "xdotool failed";
    }
    return {};
}

void idleFor(std::chrono::milliseconds duration, const std::function<void()>& idle) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool idleUntil(const std::function<bool()>& done, const std::function<void()>& idle,
               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::vector<std::string>> cutoffKnobDragRight(unsigned long window, int pageX, int pageY) {
    const std::string target = std::to_string(window);
    const int x = 97 + pageX;
    const int y = 69 + pageY;
    std::vector<std::vector<std::string>> calls;
    calls.push_back({"mousemove", "--window", target, std::to_string(x), std::to_string(y - 12), "mousedown", "1"});
    for (const auto& [dx, dy] : {std::pair{6, -10}, std::pair{12, -4}, std::pair{14, 4}, std::pair{12, 10}}) {
        calls.push_back({"mousemove", "--window", target, std::to_string(x + dx), std::to_string(y + dy)});
    }
    calls.push_back({"mouseup", "1"});
    return calls;
}

}  // namespace testhost

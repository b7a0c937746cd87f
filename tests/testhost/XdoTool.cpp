#include "testhost/XdoTool.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace testhost {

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

}  // namespace testhost

#pragma once
// What the stand-in dialog programs of the tests leave behind: their
// arguments (separated by the byte 036) and their process id.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace controlstest {

// The shell line a stand-in puts first to record its arguments in `file`.
inline std::string recordArgumentsLine(const std::filesystem::path& file) {
    return "for a in \"$@\"; do printf '%s\\036' \"$a\"; done > '" + file.string() + "'\n";
}

inline std::vector<std::string> readArguments(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\036')) {
        args.push_back(arg);
    }
    return args;
}

// The process id a stand-in wrote to `file` with "echo $$", waiting up to
// five seconds for it to start; 0 when it never did.
inline pid_t waitForPid(const std::filesystem::path& file) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0) {
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace controlstest

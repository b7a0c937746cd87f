#include "render/RenderRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace rendertest {

namespace fs = std::filesystem;

namespace {

int startChild(const std::vector<std::string>& args, const fs::path& workDir, const fs::path& outPath,
               const fs::path& errPath, RunLimits limits) {
    std::vector<std::string> argv{SKARNEL_RENDER_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || chdir(workDir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (limits.maxFileBytes != RLIM_INFINITY) {
            rlimit limit{limits.maxFileBytes, limits.maxFileBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    if (pid < 0) throw std::runtime_error("fork failed");
    return pid;
}

RunResult collect(int pid, const fs::path& outPath, const fs::path& errPath) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    RunResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = readText(outPath);
    result.err = readText(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
}

// Captured output lives beside, not inside, the folder a test inspects.
fs::path capturePath(const fs::path& workDir, const char* stream) {
    return workDir.parent_path() / (workDir.filename().string() + "." + stream + ".txt");
}

}  // namespace

RunResult runRender(const std::vector<std::string>& args, const fs::path& workDir, RunLimits limits) {
    auto outPath = capturePath(workDir, "out");
    auto errPath = capturePath(workDir, "err");
    return collect(startChild(args, workDir, outPath, errPath, limits), outPath, errPath);
}

RunResult runRenderWhile(const std::vector<std::string>& args, const fs::path& workDir,
                         const std::function<void(int)>& whileRunning) {
    auto outPath = capturePath(workDir, "out");
    auto errPath = capturePath(workDir, "err");
    int pid = startChild(args, workDir, outPath, errPath, {});
    whileRunning(pid);
    return collect(pid, outPath, errPath);
}

RunResult runRenderOnTerminal(const std::vector<std::string>& args, const fs::path& workDir) {
    std::vector<std::string> argv{SKARNEL_RENDER_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    int master = -1, terminal = -1;
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    auto outPath = capturePath(workDir, "out");
    pid_t pid = fork();
    if (pid == 0) {
        close(master);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0 || chdir(workDir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(terminal, 2);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    close(terminal);
    // Read while it runs, so a full terminal buffer never blocks the tool.
    RunResult result;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) {
            ssize_t n = read(master, buffer, sizeof(buffer));
            if (n <= 0) break;  // the tool closed the terminal: it has ended
            result.err.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(master);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = readText(outPath);
    fs::remove(outPath);
    return result;
}

Audio sineAudio(int channels, int sampleRate, double seconds, double hz, double amplitude,
                const std::vector<int>& active) {
    Audio audio;
    audio.channels = channels;
    audio.sampleRate = sampleRate;
    auto frames = static_cast<std::size_t>(seconds * sampleRate);
    audio.samples.assign(frames * static_cast<std::size_t>(channels), 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        auto value = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) /
                                                             sampleRate));
        for (int channel : active) audio.samples[i * static_cast<std::size_t>(channels) +
                                                 static_cast<std::size_t>(channel)] = value;
    }
    return audio;
}

void writeAudio(const fs::path& path, const Audio& audio, int format) {
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot write test audio " + path.string());
    sf_writef_float(file, audio.samples.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(file);
}

Audio readAudio(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw std::runtime_error("cannot read " + path.string());
    Audio audio;
    audio.channels = info.channels;
    audio.sampleRate = info.samplerate;
    audio.format = info.format;
    audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

double toneAmplitude(const Audio& audio, int channel, double hz, std::size_t first, std::size_t end) {
    double re = 0.0, im = 0.0;
    for (std::size_t i = first; i < end; ++i) {
        double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / audio.sampleRate;
        re += audio.at(i, channel) * std::cos(phase);
        im += audio.at(i, channel) * std::sin(phase);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(end - first);
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

fs::path freshDir(const std::string& name) {
    fs::path dir = fs::path(SKARNEL_TEST_OUTPUT_DIR) / "render" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace rendertest

#pragma once
// Runs skarnel-render as a subprocess and keeps what it printed, and makes
// and reads the audio files the tests feed it.
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rendertest {

struct RunResult {
    int exitCode = -1;     // -1 when ended by a signal
    int signal = 0;        // the ending signal, 0 if it exited
    std::string out;
    std::string err;
};

struct RunLimits {
    rlim_t maxFileBytes = RLIM_INFINITY;  // as a full disk would stop the writes
};

// Runs the tool with these arguments in `workDir`.
RunResult runRender(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                    RunLimits limits = {});

// Starts the tool and calls `whileRunning(pid)` before waiting for it.
RunResult runRenderWhile(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                         const std::function<void(int pid)>& whileRunning);

// Runs the tool with a terminal as its standard error; `err` is what the
// terminal showed.
RunResult runRenderOnTerminal(const std::vector<std::string>& args, const std::filesystem::path& workDir);

struct Audio {
    int channels = 0;
    int sampleRate = 0;
    int format = 0;
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return channels == 0 ? 0 : samples.size() / static_cast<std::size_t>(channels); }
    float at(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

// A sine of `hz` at `amplitude` in every channel listed in `active` (others silent).
Audio sineAudio(int channels, int sampleRate, double seconds, double hz, double amplitude,
                const std::vector<int>& active);
void writeAudio(const std::filesystem::path& path, const Audio& audio, int format);
Audio readAudio(const std::filesystem::path& path);

// Amplitude of the `hz` component of one channel over frames [first, end).
double toneAmplitude(const Audio& audio, int channel, double hz, std::size_t first, std::size_t end);

std::string readText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);

// A fresh, empty folder for one test.
std::filesystem::path freshDir(const std::string& name);
// Names of the files in a folder, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& dir);

}  // namespace rendertest

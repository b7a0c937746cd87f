// skarnel-render: hears the plug-in without a DAW. Loads the plug-in file as
// a host does, applies a program and settings, and renders audio files
// offline; also lists, loads and saves programs and draws editor pictures.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "AtomicOutputFile.h"
#include "AudioFiles.h"
#include "Options.h"
#include "PluginHost.h"
#include "ProgramText.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include "settings/UserSettings.h"

namespace render {
namespace {

namespace fs = std::filesystem;

// Where the plug-in is when --plugin does not say: the build this tool came
// from, else beside the tool, else the user's installed copy.
std::string defaultPluginPath() {
    std::vector<fs::path> candidates{SKARNEL_DEFAULT_PLUGIN_PATH};
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        candidates.push_back(self.parent_path() / "Skarnel.so");
        candidates.push_back(self.parent_path().parent_path().parent_path() / "Skarnel.so");
    }
    if (const char* home = std::getenv("HOME")) candidates.push_back(fs::path(home) / ".vst" / "Skarnel.so");
    for (const auto& candidate : candidates) {
        if (fs::exists(candidate, error)) return candidate.string();
    }
    return SKARNEL_DEFAULT_PLUGIN_PATH;
}

void onTerminatingSignal(int signal) {
    removeUncommittedOutputs();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installSignalHandlers() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onTerminatingSignal);
    // A full disk or a file-size limit must fail the write, not kill the
    // tool before it can clean up.
    std::signal(SIGXFSZ, SIG_IGN);
}

int resolveProgram(PluginHost& host, const std::string& text) {
    int number = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size()) {
        if (number < 0 || number >= host.programCount()) {
            throw usageError("unknown program " + text + " (programs are numbered 0 to " +
                             std::to_string(host.programCount() - 1) + ")");
        }
        return number;
    }
    for (int i = 0; i < host.programCount(); ++i) {
        if (host.programNameAt(i) == text) return i;
    }
    throw usageError("unknown program '" + text + "' (see --list-programs for the names)");
}

ProgramRecord currentRecord(PluginHost& host) {
    ProgramRecord record;
    record.name = host.programName();
    for (int i = 0; i < kParameterCount; ++i) record.values[static_cast<std::size_t>(i)] = host.parameter(i);
    return record;
}

void loadProgramFile(PluginHost& host, const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) throw failure("program file not found: " + path);
    if (fs::is_directory(path, error)) throw failure("cannot read program file " + path + ": it is a folder");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
    if (!file) throw failure("cannot read program file " + path + ": " + std::strerror(errno));
    ProgramRecord record = currentRecord(host);
    if (readProgramText(file.get(), record) == 0) {
        throw failure(path + " is not a program file (no line holds its expected key)");
    }
    host.setProgramName(record.name);
    for (int i = 0; i < kParameterCount; ++i) {
        host.setParameter(i, static_cast<float>(record.values[static_cast<std::size_t>(i)]));
    }
}

void saveProgramFile(PluginHost& host, const std::string& path) {
    std::string text = programText(currentRecord(host));
    AtomicOutputFile output(path);
    int fd = output.releaseDescriptor();
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string reason = std::strerror(errno);
            ::close(fd);
            throw failure("cannot write " + path + ": " + reason);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) throw failure("cannot write " + path + ": " + std::strerror(errno));
    output.commit();
}

void listPrograms(PluginHost& host) {
    int current = host.currentProgram();
    for (int i = 0; i < host.programCount(); ++i) {
        std::printf("%c%2d  %s\n", i == current ? '*' : ' ', i, host.programNameAt(i).c_str());
    }
}

void listParameters(PluginHost& host) {
    std::printf("Program %d: %s\n", host.currentProgram(), host.programName().c_str());
    std::printf("%-3s %-24s %-9s %-9s %s\n", "#", "key", "name", "value", "display");
    ProgramRecord record = currentRecord(host);
    for (int i = 0; i < kParameterCount; ++i) {
        double v = record.values[static_cast<std::size_t>(i)];
        std::string display = host.parameterDisplay(i);
        std::string label = host.parameterLabel(i);
        if (!label.empty()) display += " " + label;
        // The selector parameters also show the full name a --set would take.
        std::string full;
        if (parameterRow(i).fileForm == Graumholt::FileForm::Choice) full = Graumholt::choiceName(i, v);
        if (!full.empty() && full != display) display += "  (" + full + ")";
        std::printf("%-3d %-24s %-9s %-9s %s\n", i, std::string(kFileKeys[static_cast<std::size_t>(i)]).c_str(),
                    host.parameterName(i).c_str(), formatProgramNumber(v).c_str(), display.c_str());
    }
}

void writeScreenshot(PluginHost& host, const std::string& path, int tab, int percent) {
    AtomicOutputFile output(path);
    ::close(output.releaseDescriptor());
    if (!host.writeEditorScreenshot(tab, output.temporaryPath(), percent)) {
        throw RenderError(kExitNoScreenshots, "editor screenshots are not available in this build");
    }
    std::error_code error;
    if (fs::file_size(output.temporaryPath(), error) == 0 || error) {
        throw failure("cannot write " + path + ": the plug-in wrote no picture");
    }
    output.commit();
}

double render(PluginHost& host, InputAudio& input, const std::string& outputPath, int format, int blockSize,
              bool quiet) {
    // The effect's delay is taken off the front and made up with silence at
    // the end: the output lines up with the input, frame for frame.
    const auto delay = static_cast<std::size_t>(std::max(0, host.initialDelay()));
    std::size_t toDrop = delay;
    std::size_t toFlush = delay;
    // The host announced rate and block size before choosing the program.
    OutputAudio output(outputPath, format, input.sampleRate());
    const auto frames = static_cast<std::size_t>(blockSize);
    const auto inputChannels = static_cast<std::size_t>(input.channels());
    std::vector<float> interleavedIn(frames * inputChannels);
    std::vector<float> interleavedOut(frames * 2);
    std::vector<float> left(frames), right(frames), outLeft(frames), outRight(frames);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    float peak = 0.0f;

    ProgressBar progress(input.frames(), input.sampleRate(), quiet);
    host.start();
    for (;;) {
        auto got = static_cast<std::size_t>(input.read(interleavedIn.data(), blockSize));
        const bool flushing = got == 0;
        if (flushing) {
            if (toFlush == 0) break;
            got = std::min(toFlush, frames);
            toFlush -= got;
        }
        for (std::size_t i = 0; i < got; ++i) {
            left[i] = flushing ? 0.0f : interleavedIn[i * inputChannels];
            right[i] = flushing ? 0.0f : interleavedIn[i * inputChannels + inputChannels - 1];  // mono feeds both
        }
        host.process(inputs, outputs, static_cast<int>(got));
        const std::size_t dropped = std::min(toDrop, got);
        toDrop -= dropped;
        std::size_t kept = 0;
        for (std::size_t i = dropped; i < got; ++i, ++kept) {
            interleavedOut[2 * kept] = outLeft[i];
            interleavedOut[2 * kept + 1] = outRight[i];
            peak = std::fmax(peak, std::fmax(std::fabs(outLeft[i]), std::fabs(outRight[i])));
        }
        if (kept > 0) output.write(interleavedOut.data(), static_cast<sf_count_t>(kept));
        if (!flushing) progress.advance(static_cast<std::int64_t>(got));
    }
    host.stop();
    progress.finish();
    output.finish();
    return peak;
}

std::string decibels(double peak) {
    if (!(peak > 0.0)) return "-inf dBFS";
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f dBFS", 20.0 * std::log10(peak));
    return text;
}

int run(int argc, char** argv) {
    Options options = parseOptions(argc, argv, defaultPluginPath());
    if (options.help) {
        std::fputs(usageText(), stdout);
        return kExitOk;
    }
    // Everything that can be checked without the plug-in fails first.
    std::unique_ptr<InputAudio> input;
    int outputFormat = 0;
    if (options.input) {
        input = std::make_unique<InputAudio>(*options.input);
        outputFormat = outputFormatFor(*options.output, input->format(), options.floatSamples, input->sampleRate());
    }

    // The plug-in reads the factor when it is made; a command line never
    // takes the per-user setting.
    ::setenv(Graumholt::UserSettings::kOversamplingVariable, std::to_string(options.oversampling).c_str(), 1);
    PluginHost host(options.pluginPath);
    if (input) host.configure(input->sampleRate(), options.blockSize);
    // Selecting a program, even the current one, makes every unit setting at
    // the announced rate.
    host.selectProgram(options.program ? resolveProgram(host, *options.program) : host.currentProgram());
    if (options.loadPath) loadProgramFile(host, *options.loadPath);
    for (const auto& setting : options.settings) host.setParameter(setting.index, setting.value);

    if (options.listPrograms) listPrograms(host);
    if (options.listParameters) listParameters(host);
    if (options.savePath) {
        saveProgramFile(host, *options.savePath);
        if (!options.quiet) std::printf("saved program \"%s\" to %s\n", host.programName().c_str(),
                                        options.savePath->c_str());
    }
    if (options.screenshotPath) {
        writeScreenshot(host, *options.screenshotPath, options.screenshotTab, options.screenshotPercent);
        if (!options.quiet) std::printf("wrote editor picture %s\n", options.screenshotPath->c_str());
    }
    if (input) {
        double peak = render(host, *input, *options.output, outputFormat, options.blockSize, options.quiet);
        if (!options.quiet) {
            std::printf("%s: %.2f s at %d Hz through program %d \"%s\", peak %s\n", options.output->c_str(),
                        input->frames() > 0 ? static_cast<double>(input->frames()) / input->sampleRate() : 0.0,
                        input->sampleRate(), host.currentProgram(), host.programName().c_str(),
                        decibels(peak).c_str());
        }
    }
    return kExitOk;
}

}  // namespace
}  // namespace render

int main(int argc, char** argv) {
    render::installSignalHandlers();
    try {
        return render::run(argc, argv);
    } catch (const render::RenderError& error) {
        std::fprintf(stderr, "skarnel-render: %s\n", error.what());
        return error.exitCode;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skarnel-render: %s\n", error.what());
        return render::kExitFailure;
    }
}

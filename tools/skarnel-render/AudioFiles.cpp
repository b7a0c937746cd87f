/*
 * Wraps libsndfile for reading mono or stereo input and writing stereo output, and turns its
 * failures into exceptions that name the path. outputFormatFor() chooses the format word from the
 * output's extension and the input's encoding, and OutputAudio takes that word. OutputAudio writes
 * through an AtomicOutputFile, so the destination changes only when finish() has closed the file
 * without an error and committed it.
 */
#include "AudioFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "RenderError.h"

namespace render {

namespace {

struct Container {
    const char* extension;
    int major;
    int defaultSubtype;  // when the input's encoding does not fit
};

// Several extensions may share one container. The major value is combined with a sample encoding
// to make libsndfile's format word.
constexpr std::array<Container, 13> kContainers = {{
    {"wav", SF_FORMAT_WAV, SF_FORMAT_PCM_24},
    {"wave", SF_FORMAT_WAV, SF_FORMAT_PCM_24},
    {"flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_24},
    {"aif", SF_FORMAT_AIFF, SF_FORMAT_PCM_24},
    {"aiff", SF_FORMAT_AIFF, SF_FORMAT_PCM_24},
    {"aifc", SF_FORMAT_AIFF, SF_FORMAT_PCM_24},
    {"ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS},
    {"oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS},
    {"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS},
    {"caf", SF_FORMAT_CAF, SF_FORMAT_PCM_24},
    {"w64", SF_FORMAT_W64, SF_FORMAT_PCM_24},
    {"rf64", SF_FORMAT_RF64, SF_FORMAT_PCM_24},
    {"au", SF_FORMAT_AU, SF_FORMAT_PCM_24},
}};

// "Take.FLAC" gives "flac"; "take" and "take." both give an empty string. The lambda takes
// unsigned char because tolower is undefined for negative values.
std::string lowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// libsndfile's message, without the "Error : " some of them start with.
std::string reason(SNDFILE* file) {
    std::string text = sf_strerror(file);
    const std::string prefix = "Error : ";
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

// Asks libsndfile whether it can write this container and encoding in stereo, without opening a
// file.
bool writable(int format, int sampleRate) {
    SF_INFO probe{};
    probe.format = format;
    probe.channels = 2;
    probe.samplerate = sampleRate;
    return sf_format_check(&probe) != 0;
}

}  // namespace

// The checks before sf_open give plainer messages than the library would. A constructor that
// throws gets no destructor call, so each refusal after the open closes the file itself.
InputAudio::InputAudio(const std::string& inputPath) : path(inputPath) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) throw failure("input file not found: " + path);
    if (std::filesystem::is_directory(path, error)) throw failure("cannot read " + path + ": it is a folder");
    if (!std::ifstream(path).good()) throw failure("cannot read " + path + ": permission denied");
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw failure("cannot read " + path + ": " + reason(nullptr));
    if (info.channels < 1 || info.channels > 2) {
        int count = info.channels;
        sf_close(file);
        file = nullptr;
        throw failure(path + " has " + std::to_string(count) +
                      " channels; only mono and stereo files can be rendered");
    }
    if (info.samplerate <= 0) {
        sf_close(file);
        file = nullptr;
        throw failure("cannot read " + path + ": no sample rate");
    }
}

InputAudio::~InputAudio() {
    if (file != nullptr) sf_close(file);
}

sf_count_t InputAudio::frames() const {
    // A count of 0 is reported as unknown too, so a caller must rely on read() to find the end.
    return info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : -1;
}

sf_count_t InputAudio::read(float* interleaved, sf_count_t count) {
    sf_count_t got = sf_readf_float(file, interleaved, count);
    // A short count means either the end of the file or a failure; only the library's error state
    // tells them apart.
    if (got < count && sf_error(file) != SF_ERR_NO_ERROR) {
        throw failure("cannot read " + path + ": " + reason(file));
    }
    return got;
}

int outputFormatFor(const std::string& path, int inputFormat, bool floatSamples, int sampleRate) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw failure("cannot write " + path + ": it is a folder");
    std::string extension = lowerExtension(path);
    if (extension.empty()) {
        throw usageError("cannot write " + path + ": no extension to choose the format by (use .wav, .flac, .aiff, "
                         ".ogg, .opus, .caf, .w64, .rf64 or .au)");
    }
    auto container = std::find_if(kContainers.begin(), kContainers.end(),
                                  [&](const Container& c) { return extension == c.extension; });
    if (container == kContainers.end()) {
        throw usageError("cannot write " + path + ": unsupported output format '." + extension +
                         "' (use .wav, .flac, .aiff, .ogg, .opus, .caf, .w64, .rf64 or .au)");
    }
    if (floatSamples) {
        int format = container->major | SF_FORMAT_FLOAT;
        if (!writable(format, sampleRate)) {
            throw usageError("cannot write " + path + ": --float needs a format that stores floating point "
                             "(.wav, .aiff, .caf, .w64, .rf64 or .au)");
        }
        return format;
    }
    // Only the sample encoding is taken over from the input; its container and byte-order bits are
    // masked off. A 16-bit WAV sent to .aiff stays 16-bit, while a float WAV sent to .flac is
    // refused here and falls back to 24-bit.
    int kept = container->major | (inputFormat & SF_FORMAT_SUBMASK);
    if (writable(kept, sampleRate)) return kept;
    int fallback = container->major | container->defaultSubtype;
    if (!writable(fallback, sampleRate)) {
        throw usageError("cannot write " + path + ": the format '." + extension + "' cannot store " +
                         std::to_string(sampleRate) + " Hz stereo");
    }
    return fallback;
}

// The member output has already created the temporary file when the body runs, so a throw below
// still removes it.
OutputAudio::OutputAudio(const std::string& outputPath, int format, int sampleRate)
    : path(outputPath), output(outputPath) {
    SF_INFO info{};
    info.format = format;
    info.channels = 2;
    info.samplerate = sampleRate;
    // SF_TRUE hands the descriptor on to libsndfile, which closes it in sf_close; nothing here may
    // close it again.
    file = sf_open_fd(output.releaseDescriptor(), SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr) throw failure("cannot write " + path + ": " + reason(nullptr));
    // The effect limits its output, but the equalizer and volume come after
    // the limit: clip rather than wrap when converting to integers.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

// Reached with an open file only when finish() did not get as far as closing it. The file is
// closed first, then the member output is destroyed and removes the temporary file.
OutputAudio::~OutputAudio() {
    if (file != nullptr) sf_close(file);
}

void OutputAudio::write(const float* interleaved, sf_count_t frames) {
    if (sf_writef_float(file, interleaved, frames) != frames) {
        throw failure("cannot write " + path + ": " + reason(file));
    }
}

// The order is fixed: sync, read the error while the handle still exists, close, and only then
// commit. The sync has to happen here because AtomicOutputFile gave its descriptor away and can no
// longer do it.
void OutputAudio::finish() {
    sf_write_sync(file);
    int error = sf_error(file);
    std::string message = error != SF_ERR_NO_ERROR ? reason(file) : "";
    int closed = sf_close(file);
    // Cleared before any throw, so the destructor does not close the handle twice.
    file = nullptr;
    if (error != SF_ERR_NO_ERROR || closed != 0) {
        // An error seen before the close has its own message; otherwise the text comes from the
        // code sf_close returned.
        throw failure("cannot write " + path + ": " + (message.empty() ? sf_error_number(closed) : message));
    }
    output.commit();
}

}  // namespace render

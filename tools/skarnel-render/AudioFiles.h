#pragma once
// Reading and writing audio files with libsndfile: any format it reads comes
// in; the output format follows the output file's extension.
#include <sndfile.h>

#include <memory>
#include <string>

#include "AtomicOutputFile.h"

namespace render {

class InputAudio {
public:
    // Opens a mono or stereo file; throws RenderError otherwise.
    explicit InputAudio(const std::string& path);
    ~InputAudio();
    InputAudio(const InputAudio&) = delete;
    InputAudio& operator=(const InputAudio&) = delete;

    int channels() const { return info.channels; }
    int sampleRate() const { return info.samplerate; }
    int format() const { return info.format; }
    // Frame count, or -1 when the file does not tell it.
    sf_count_t frames() const;
    // Reads up to `frames` interleaved frames; 0 at the end. Throws on a read error.
    sf_count_t read(float* interleaved, sf_count_t frames);

private:
    std::string path;
    SF_INFO info{};
    SNDFILE* file = nullptr;
};

// The libsndfile format word for an output path, from its extension: the
// input's sample encoding is kept where the container stores it, 32-bit float
// when asked for. Throws RenderError for an extension or combination that
// cannot be written.
int outputFormatFor(const std::string& path, int inputFormat, bool floatSamples, int sampleRate);

class OutputAudio {
public:
    // Writes stereo frames to a temporary file beside `path`.
    OutputAudio(const std::string& path, int format, int sampleRate);
    ~OutputAudio();
    OutputAudio(const OutputAudio&) = delete;
    OutputAudio& operator=(const OutputAudio&) = delete;

    void write(const float* interleaved, sf_count_t frames);
    // Completes the file and moves it into place.
    void finish();

private:
    std::string path;
    AtomicOutputFile output;
    SNDFILE* file = nullptr;
};

}  // namespace render

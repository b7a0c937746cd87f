// skarnel-demo-signal: writes the demo signal (drums, bass and chords made by
// this program, no samples), or with --high a high whistled line, as a
// stereo 44.1 kHz 24-bit WAV or FLAC file.
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoSong.h"

namespace {

constexpr int kSampleRate = 44100;

// Picks the 24-bit format by the text after the last dot, or 0 when it is not accepted. Only
// all-lower or all-upper case matches, so "a.Wav" gives 0.
int formatFor(const std::string& path) {
    auto dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (extension == "wav" || extension == "WAV") return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    if (extension == "flac" || extension == "FLAC") return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool high = argc == 3 && std::string(argv[1]) == "--high";
    // With no arguments the first test already decides, so argv[1] is not read. Help asked for as
    // the single argument exits with 0, a wrong count with 2.
    if ((argc != 2 && !high) || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fprintf(stderr, "Usage: skarnel-demo-signal [--high] OUT.wav|OUT.flac\n");
        return argc == 2 ? 0 : 2;
    }
    std::string path = argv[argc - 1];
    SF_INFO info{};
    info.format = formatFor(path);
    info.channels = 2;
    info.samplerate = kSampleRate;
    // Checked before the synthesis, so a bad name costs no work and creates no file.
    if (info.format == 0) {
        std::fprintf(stderr, "skarnel-demo-signal: %s: the output must be a .wav or .flac file\n", path.c_str());
        return 2;
    }
    demo::StereoBuffer song = high ? demo::highLine(kSampleRate) : demo::demoSong(kSampleRate);
    std::vector<float> interleaved(song.frames() * 2);
    for (std::size_t i = 0; i < song.frames(); ++i) {
        // libsndfile takes frames as left, right, left, right: frame 3 lands at 6 and 7.
        interleaved[2 * i] = static_cast<float>(song.left[i]);
        interleaved[2 * i + 1] = static_cast<float>(song.right[i]);
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "skarnel-demo-signal: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return 1;
    }
    auto frames = static_cast<sf_count_t>(song.frames());
    bool complete = sf_writef_float(file, interleaved.data(), frames) == frames;
    // sf_close stands first so that it runs after a short write too, and the file is closed before
    // it is removed. The output is written in place, so a failure must delete the partial file.
    if (sf_close(file) != 0 || !complete) {
        std::remove(path.c_str());
        std::fprintf(stderr, "skarnel-demo-signal: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s: %.1f s of %s, %d Hz stereo\n", path.c_str(), static_cast<double>(song.frames()) / kSampleRate,
                high ? "a high whistled line" : "drums, bass and chords", kSampleRate);
    return 0;
}

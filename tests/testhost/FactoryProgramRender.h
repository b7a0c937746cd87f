#pragma once
// A fixed performance through every factory program, as a host plays it:
// one continuous stereo stream in blocks of varying length, the program
// changed mid-stream, parameters automated between blocks, and a sample-rate
// and block-size change halfway. Rendering it before and after a change of
// the code and comparing the outputs shows whether the sound changed.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testhost {

class Plugin;

// Interleaved left/right samples of the whole performance.
using StereoStream = std::vector<float>;

struct RenderSegment {
    int program;
    std::size_t firstFrame;
    std::size_t frames;
};

// The segments of the performance, one per factory program, in order.
std::vector<RenderSegment> factoryProgramSegments();
// Plays the performance through a freshly loaded plug-in.
StereoStream renderFactoryPrograms(Plugin& plugin);

// A second performance, the dearest we know: every stage on, and in every
// block the filter cut-off, resonance and Dump/Expand move (so their filters
// never stop gliding) together with drive, ring and phaser settings and the
// equalizer; the curve and the filter modes change between segments.
std::vector<RenderSegment> automatedWorstCaseSegments();
StereoStream renderAutomatedWorstCase(Plugin& plugin);

// How far a rendering may lie from its reference: bit identity, or an RMS
// difference at most `maxRmsDifferenceDb` below the reference's RMS level
// (per program segment).
struct Tolerance {
    bool bitIdentical = true;
    double maxRmsDifferenceDb = 0.0;
    static Tolerance exact() { return {}; }
    static Tolerance rmsBelowReference(double db) { return {false, db}; }
};

// The first segment that differs beyond the tolerance, described in words;
// nothing when the rendering matches.
std::optional<std::string> compareWithReference(const StereoStream& reference, const StereoStream& rendered,
                                                Tolerance tolerance,
                                                const std::vector<RenderSegment>& segments = factoryProgramSegments());

// The largest per-segment RMS difference in dB relative to that segment's
// reference RMS; minus infinity when the rendering is bit identical.
double worstRmsDifferenceDb(const StereoStream& reference, const StereoStream& rendered,
                            const std::vector<RenderSegment>& segments);

// The reference file: little-endian float32 samples, zlib-compressed.
bool writeReferenceFile(const std::string& path, const StereoStream& stream);
std::optional<StereoStream> readReferenceFile(const std::string& path);

}  // namespace testhost

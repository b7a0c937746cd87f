#include "testhost/FactoryProgramRender.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "parameters/ParameterTable.h"
#include "testhost/TestHost.h"

namespace testhost {

namespace {

using namespace Graumholt;

constexpr int kPrograms = kNumPrograms;
constexpr int kParameters = kNumParameters;
constexpr std::size_t kSegmentFrames = 3000;
constexpr int kSecondHalf = kPrograms / 2;  // programs from here on run at the second rate
constexpr float kFirstRate = 44100.0f;
constexpr float kSecondRate = 48000.0f;
constexpr int kFirstBlockSize = 1024;
constexpr int kSecondBlockSize = 2048;
// Block lengths cycle through these (each at most the announced block size).
constexpr int kBlockLengths[] = {256, 64, 1000, 512, 17, 1024, 199, 1, 333};

// A small deterministic generator, so input and automation never depend on
// the standard library's engines.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state(seed) {}
    // Uniform in [0, 1).
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    }

private:
    std::uint32_t state;
};

// The input: two detuned tones, noise and a slow swell that reaches past
// full scale, different on each channel.
StereoStream makeInput(std::size_t frames) {
    StereoStream input(2 * frames);
    Lcg noise(0x5eed1234u);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        const double swell = 0.2 + 1.1 * (0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * 0.37 * t));
        const double left = 0.6 * std::sin(2.0 * 3.141592653589793 * 110.0 * t) +
                            0.3 * std::sin(2.0 * 3.141592653589793 * 1733.0 * t) + 0.1 * (noise.next() - 0.5);
        const double right = 0.5 * std::sin(2.0 * 3.141592653589793 * 146.8 * t + 0.3) +
                             0.3 * std::sin(2.0 * 3.141592653589793 * 2999.0 * t) + 0.1 * (noise.next() - 0.5);
        input[2 * i] = static_cast<float>(swell * left);
        input[2 * i + 1] = static_cast<float>(swell * right);
    }
    return input;
}

// Between blocks of a program's segment: a rising drive, one cut-off move, a
// Dump/Expand move (starting a filter glide) and one parameter chosen by the
// generator set to a value chosen by it.
void automate(Plugin& plugin, int program, int block, Lcg& choices) {
    if (block >= 3) {
        const float drive = plugin.getParameter(kDistortion);
        plugin.setParameter(kDistortion, std::min(1.0f, drive + 0.02f));
    }
    if (block == 2) {
        plugin.setParameter(kFilterCutoff, static_cast<float>(0.3 + 0.4 * choices.next()));
    }
    if (block == 4) {
        constexpr float kDumpExpandMoves[] = {0.2f, 0.5f, 0.8f, 0.45f};
        plugin.setParameter(kDumpExpand, kDumpExpandMoves[program % 4]);
    }
    if (block == 5) {
        const int index = static_cast<int>(choices.next() * kParameters);
        if (index != kBypassFX) {
            plugin.setParameter(index, static_cast<float>(choices.next()));
        }
    }
}

}  // namespace

std::vector<RenderSegment> factoryProgramSegments() {
    std::vector<RenderSegment> segments;
    for (int program = 0; program < kPrograms; ++program) {
        segments.push_back({program, static_cast<std::size_t>(program) * kSegmentFrames, kSegmentFrames});
    }
    return segments;
}

namespace {

// Plays `segments` of the input in blocks of the cycling lengths, calling
// `beforeSegment` at each segment's start and `beforeBlock` before each block.
template <typename SegmentStart, typename BlockStart>
StereoStream play(Plugin& plugin, const std::vector<RenderSegment>& segments, SegmentStart beforeSegment,
                  BlockStart beforeBlock) {
    const std::size_t totalFrames = segments.back().firstFrame + segments.back().frames;
    const StereoStream input = makeInput(totalFrames);
    StereoStream output(input.size());
    std::vector<float> channels[4];
    for (auto& channel : channels) channel.resize(static_cast<std::size_t>(kSecondBlockSize));
    int lengthCycle = 0;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const RenderSegment& segment = segments[s];
        beforeSegment(s, segment);
        std::size_t done = 0;
        for (int block = 0; done < segment.frames; ++block) {
            beforeBlock(segment, block);
            const std::size_t length = std::min<std::size_t>(
                segment.frames - done, static_cast<std::size_t>(kBlockLengths[lengthCycle++ % std::size(kBlockLengths)]));
            const std::size_t first = segment.firstFrame + done;
            for (std::size_t i = 0; i < length; ++i) {
                channels[0][i] = input[2 * (first + i)];
                channels[1][i] = input[2 * (first + i) + 1];
            }
            float* inputs[2] = {channels[0].data(), channels[1].data()};
            float* outputs[2] = {channels[2].data(), channels[3].data()};
            plugin.process(inputs, outputs, static_cast<int>(length));
            for (std::size_t i = 0; i < length; ++i) {
                output[2 * (first + i)] = channels[2][i];
                output[2 * (first + i) + 1] = channels[3][i];
            }
            done += length;
        }
    }
    return output;
}

constexpr int kWorstCaseProgram = 48;  // the dearest factory program
constexpr int kWorstCaseSegments = 8;
constexpr std::size_t kWorstCaseSegmentFrames = 6000;

// Every stage on: input and output saturation, ring modulator, filter unit
// (both paths mixed), phaser with feedback, distortion with quantisation,
// sample-rate reduction, gate and loudness, Dump/Expand and all three bands.
void switchEveryStageOn(Plugin& plugin) {
    const std::pair<int, float> settings[] = {
        {kInputVolume, 0.8f},        {kInputSaturation, 0.5f},       {kQuantization, 0.6f},   {kSampleRate, 0.7f},
        {kGate, 0.1f},               {kDistortion, 0.8f},            {kDistortionLoudness, 1.0f},
        {kDistortionOnOff, 1.0f},    {kFilterType, 0.5f},            {kFilterOnOff, 1.0f},
        {kRingModulationAmount, 0.5f}, {kRingModulationFrequency, 0.3f}, {kPhaserDepth, 0.8f},
        {kPhaserFeedback, 0.7f},     {kPhaserRate, 0.6f},            {kModulationOnOff, 1.0f}, {kBassAmount, 0.5f},
        {kMidAmount, 0.3f},          {kHighAmount, 0.7f},            {kDumpExpand, 0.25f},    {kBypassFX, 0.0f},
        {kSaturation, 0.5f},         {kVolume, 0.7f}};
    for (auto [index, value] : settings) plugin.setParameter(index, value);
}

// 0 -> 1 -> 0 over `period` blocks.
float triangle(int block, int period) {
    const float phase = static_cast<float>(block % period) / (0.5f * static_cast<float>(period));
    return phase <= 1.0f ? phase : 2.0f - phase;
}

}  // namespace

StereoStream renderFactoryPrograms(Plugin& plugin) {
    plugin.start(kFirstRate, kFirstBlockSize);
    Lcg choices(0xa11ce5u);
    return play(
        plugin, factoryProgramSegments(),
        [&](std::size_t, const RenderSegment& segment) {
            if (segment.program == kSecondHalf) {
                plugin.start(kSecondRate, kSecondBlockSize);
            }
            plugin.dispatch(vst::effSetProgram, 0, segment.program);
        },
        [&](const RenderSegment& segment, int block) { automate(plugin, segment.program, block, choices); });
}

std::vector<RenderSegment> automatedWorstCaseSegments() {
    std::vector<RenderSegment> segments;
    for (int s = 0; s < kWorstCaseSegments; ++s) {
        segments.push_back({kWorstCaseProgram, static_cast<std::size_t>(s) * kWorstCaseSegmentFrames,
                            kWorstCaseSegmentFrames});
    }
    return segments;
}

StereoStream renderAutomatedWorstCase(Plugin& plugin) {
    plugin.start(kFirstRate, kFirstBlockSize);
    plugin.dispatch(vst::effSetProgram, 0, kWorstCaseProgram);
    switchEveryStageOn(plugin);
    return play(
        plugin, automatedWorstCaseSegments(),
        [&](std::size_t s, const RenderSegment&) {
            if (s == kWorstCaseSegments / 2) {
                plugin.start(kSecondRate, kSecondBlockSize);
            }
            // A different curve, interpolation and pair of filter modes per segment.
            plugin.setParameter(kDistortionType, static_cast<float>(s * 5 % kNumCurves) / (kNumCurves - 1));
            plugin.setParameter(kDistortionInterpMode, static_cast<float>(s % kNumInterpolationModes) / (kNumInterpolationModes - 1));
            plugin.setParameter(kFilterMode1, static_cast<float>(s % kNumFilterModes) / (kNumFilterModes - 1));
            plugin.setParameter(kFilterMode2, static_cast<float>((s + 1) % kNumFilterModes) / (kNumFilterModes - 1));
        },
        [&](const RenderSegment&, int block) {
            plugin.setParameter(kFilterCutoff, triangle(block, 16));
            plugin.setParameter(kFilterResonance, triangle(block + 3, 10));
            // Jumping between the low- and the high-pass every block.
            plugin.setParameter(kDumpExpand, block % 2 ? 0.3f * triangle(block, 8) : 0.5f + 0.5f * triangle(block, 6));
            plugin.setParameter(kDistortion, 0.5f + 0.5f * triangle(block, 12));
            plugin.setParameter(kRingModulationFrequency, triangle(block, 20));
            plugin.setParameter(kPhaserDepth, triangle(block + 5, 14));
            plugin.setParameter(kPhaserRate, 0.2f + 0.6f * triangle(block, 18));
            plugin.setParameter(kBassAmount, triangle(block, 9));
            plugin.setParameter(kHighAmount, triangle(block + 2, 11));
        });
}

namespace {
struct SegmentDifference {
    double referencePower = 0.0;
    double differencePower = 0.0;
    std::size_t firstDifference = 0;
    bool differs = false;
    // Difference relative to the reference, in dB (NaN-safe for silence).
    double ratioDb() const { return 10.0 * std::log10(differencePower / std::max(referencePower, 1e-300)); }
};

SegmentDifference measureSegment(const StereoStream& reference, const StereoStream& rendered,
                                 const RenderSegment& segment) {
    SegmentDifference d;
    for (std::size_t s = 2 * segment.firstFrame; s < 2 * (segment.firstFrame + segment.frames); ++s) {
        const float a = reference[s];
        const float b = rendered[s];
        if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b) && !d.differs) {
            d.differs = true;
            d.firstDifference = s;
        }
        d.referencePower += static_cast<double>(a) * a;
        d.differencePower += (static_cast<double>(a) - b) * (static_cast<double>(a) - b);
    }
    return d;
}
}  // namespace

std::optional<std::string> compareWithReference(const StereoStream& reference, const StereoStream& rendered,
                                                Tolerance tolerance, const std::vector<RenderSegment>& segments) {
    if (reference.size() != rendered.size()) {
        return "the rendering has " + std::to_string(rendered.size()) + " samples, the reference " +
               std::to_string(reference.size());
    }
    for (std::size_t index = 0; index < segments.size(); ++index) {
        const RenderSegment& segment = segments[index];
        const SegmentDifference d = measureSegment(reference, rendered, segment);
        if (!d.differs) {
            continue;
        }
        const double ratioDb = d.ratioDb();
        const bool fails = tolerance.bitIdentical || std::isnan(ratioDb) || ratioDb > tolerance.maxRmsDifferenceDb;
        if (fails) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "program %d (segment %zu) differs first at frame %zu (%s): %.9g instead of %.9g; RMS difference %.1f dB "
                          "relative to the reference",
                          segment.program, index, d.firstDifference / 2, d.firstDifference % 2 == 0 ? "left" : "right",
                          static_cast<double>(rendered[d.firstDifference]),
                          static_cast<double>(reference[d.firstDifference]), ratioDb);
            return std::string(text);
        }
    }
    return std::nullopt;
}

double worstRmsDifferenceDb(const StereoStream& reference, const StereoStream& rendered,
                            const std::vector<RenderSegment>& segments) {
    double worst = -std::numeric_limits<double>::infinity();
    if (reference.size() != rendered.size()) return std::numeric_limits<double>::infinity();
    for (const RenderSegment& segment : segments) {
        const SegmentDifference d = measureSegment(reference, rendered, segment);
        if (d.differs) worst = std::max(worst, std::isnan(d.ratioDb()) ? std::numeric_limits<double>::infinity() : d.ratioDb());
    }
    return worst;
}

bool writeReferenceFile(const std::string& path, const StereoStream& stream) {
    static_assert(std::endian::native == std::endian::little, "the reference file is little-endian");
    const uLong rawSize = static_cast<uLong>(stream.size() * sizeof(float));
    std::vector<Bytef> packed(compressBound(rawSize) + 8);
    uLongf packedSize = static_cast<uLongf>(packed.size() - 8);
    if (compress2(packed.data() + 8, &packedSize, reinterpret_cast<const Bytef*>(stream.data()), rawSize, 9) != Z_OK) {
        return false;
    }
    // Header: the sample count, so the reader knows how much to unpack.
    const std::uint64_t samples = stream.size();
    std::memcpy(packed.data(), &samples, 8);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packedSize + 8));
    return static_cast<bool>(file);
}

std::optional<StereoStream> readReferenceFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<Bytef> packed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (packed.size() < 8) {
        return std::nullopt;
    }
    std::uint64_t samples = 0;
    std::memcpy(&samples, packed.data(), 8);
    if (samples > (std::uint64_t{1} << 28)) {
        return std::nullopt;
    }
    StereoStream stream(static_cast<std::size_t>(samples));
    uLongf rawSize = static_cast<uLongf>(samples * sizeof(float));
    if (uncompress(reinterpret_cast<Bytef*>(stream.data()), &rawSize, packed.data() + 8,
                   static_cast<uLong>(packed.size() - 8)) != Z_OK ||
        rawSize != samples * sizeof(float)) {
        return std::nullopt;
    }
    return stream;
}

}  // namespace testhost

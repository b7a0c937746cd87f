// The VST3 build sounds exactly like the VST 2.4 build: the same program and
// input give the same bits, and a change queued at an offset inside a block
// lands at that sample (the VST 2.4 build, cut into pieces at the same
// samples with the change made between them, is the reference).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "parameters/ParameterTable.h"
#include "testhost/TestHost.h"
#include "vst3/Vst3Host.h"

namespace {

using vst3host::Stereo;

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr Steinberg::Vst::ParamID kProgramChange = 1000;
constexpr Steinberg::Vst::ParamID kHostBypass = 1001;

// The VST 2.4 build over the same input, in pieces ending at `cuts` (block
// ends included), with `between(frame)` called before each piece.
template <typename Between>
Stereo renderVst2(testhost::Plugin& plugin, const Stereo& input, const std::vector<std::size_t>& cuts,
                  Between between) {
    Stereo output(input.frames());
    std::size_t first = 0;
    for (std::size_t end : cuts) {
        between(first);
        float* in[2] = {const_cast<float*>(input.left.data() + first), const_cast<float*>(input.right.data() + first)};
        float* out[2] = {output.left.data() + first, output.right.data() + first};
        plugin.process(in, out, static_cast<int>(end - first));
        first = end;
    }
    return output;
}

std::vector<std::size_t> blockEnds(std::size_t frames, int block) {
    std::vector<std::size_t> ends;
    for (std::size_t end = static_cast<std::size_t>(block); end < frames; end += static_cast<std::size_t>(block)) {
        ends.push_back(end);
    }
    ends.push_back(frames);
    return ends;
}

bool sameBits(const Stereo& a, const Stereo& b) {
    return std::equal(a.left.begin(), a.left.end(), b.left.begin(),
                      [](float x, float y) { return std::memcmp(&x, &y, sizeof(float)) == 0; }) &&
           std::equal(a.right.begin(), a.right.end(), b.right.begin(),
                      [](float x, float y) { return std::memcmp(&x, &y, sizeof(float)) == 0; });
}

TEST(Vst3Render, FactoryProgramsBitIdenticalToTheVst2Build) {
    const Stereo input = vst3host::testSignal(static_cast<std::size_t>(kRate * 0.75), kRate);
    for (int program : {0, 6, 13, 21, 30, 41, 54, 55}) {
        testhost::Plugin vst2;
        ASSERT_TRUE(vst2.ok()) << vst2.error();
        vst2.start(static_cast<float>(kRate), kBlock);
        vst2.dispatch(vst::effSetProgram, 0, program);
        const Stereo expected = renderVst2(vst2, input, blockEnds(input.frames(), kBlock), [](std::size_t) {});

        vst3host::Instance vst3;
        ASSERT_TRUE(vst3.ok());
        ASSERT_TRUE(vst3.start(kRate, kBlock));
        vst3host::ParameterChangeList select;
        select.add(kProgramChange, 0, program / 55.0);
        const Stereo rendered = vst3.render(input, kBlock, &select);
        EXPECT_TRUE(sameBits(rendered, expected)) << "program " << program;
    }
}

TEST(Vst3Render, ChangesAtOffsetsLandAtThoseSamples) {
    const Stereo input = vst3host::testSignal(4 * kBlock, kRate);
    struct Change {
        int index;
        std::size_t frame;
        float value;
    };
    // Inside the first and third blocks; several at one offset; one at 0.
    const std::vector<Change> changes = {{Graumholt::kVolume, 0, 0.5f},
                                         {Graumholt::kVolume, 100, 0.25f},
                                         {Graumholt::kDistortion, 100, 0.75f},
                                         {Graumholt::kFilterCutoff, 301, 0.625f},
                                         {Graumholt::kDistortionType, 1100, 0.5f},
                                         {Graumholt::kVolume, 1500, 1.0f}};

    testhost::Plugin vst2;
    ASSERT_TRUE(vst2.ok()) << vst2.error();
    vst2.start(static_cast<float>(kRate), kBlock);
    vst2.dispatch(vst::effSetProgram, 0, 12);
    std::vector<std::size_t> cuts = {100, 301, 512, 1024, 1100, 1500, 1536, 2048};
    const Stereo expected = renderVst2(vst2, input, cuts, [&](std::size_t frame) {
        for (const Change& c : changes) {
            if (c.frame == frame) vst2.setParameter(c.index, c.value);
        }
    });

    vst3host::Instance vst3;
    ASSERT_TRUE(vst3.ok());
    ASSERT_TRUE(vst3.start(kRate, kBlock));
    Stereo rendered(input.frames());
    for (std::size_t first = 0; first < input.frames(); first += kBlock) {
        vst3host::ParameterChangeList list;
        if (first == 0) list.add(kProgramChange, 0, 12 / 55.0);
        for (const Change& c : changes) {
            if (c.frame >= first && c.frame < first + kBlock) {
                list.add(static_cast<Steinberg::Vst::ParamID>(c.index), static_cast<int>(c.frame - first), c.value);
            }
        }
        vst3.process(input, rendered, first, kBlock, &list);
    }
    EXPECT_TRUE(sameBits(rendered, expected));
}

// A call of zero frames only hands the changes over; the next block starts with them.
TEST(Vst3Render, ZeroFrameCallFlushesParameters) {
    const Stereo input = vst3host::testSignal(kBlock, kRate);
    testhost::Plugin vst2;
    ASSERT_TRUE(vst2.ok()) << vst2.error();
    vst2.start(static_cast<float>(kRate), kBlock);
    vst2.setParameter(Graumholt::kDistortion, 0.75f);
    vst2.setParameter(Graumholt::kDistortionType, 0.25f);
    const Stereo expected = renderVst2(vst2, input, {input.frames()}, [](std::size_t) {});

    vst3host::Instance vst3;
    ASSERT_TRUE(vst3.ok());
    ASSERT_TRUE(vst3.start(kRate, kBlock));
    vst3host::ParameterChangeList flush;
    flush.add(Graumholt::kDistortion, 0, 0.75);
    flush.add(Graumholt::kDistortionType, 0, 0.25);
    Stereo rendered(input.frames());
    EXPECT_EQ(vst3.process(input, rendered, 0, 0, &flush), Steinberg::kResultOk);
    vst3.process(input, rendered, 0, kBlock);
    EXPECT_TRUE(sameBits(rendered, expected));
}

TEST(Vst3Render, DoublePrecisionMatchesSinglePrecision) {
    const Stereo input = vst3host::testSignal(3 * kBlock, kRate);
    vst3host::Instance single;
    ASSERT_TRUE(single.start(kRate, kBlock));
    vst3host::ParameterChangeList select;
    select.add(kProgramChange, 0, 30 / 55.0);
    const Stereo expected = single.render(input, kBlock, &select);

    vst3host::Instance twice;
    ASSERT_TRUE(twice.start(kRate, kBlock, Steinberg::Vst::kSample64));
    ASSERT_EQ(twice.setProcessorState(*single.processorState()), Steinberg::kResultOk);
    for (std::size_t first = 0; first < input.frames(); first += kBlock) {
        std::vector<double> left(input.left.begin() + static_cast<long>(first),
                                 input.left.begin() + static_cast<long>(first + kBlock));
        std::vector<double> right(input.right.begin() + static_cast<long>(first),
                                  input.right.begin() + static_cast<long>(first + kBlock));
        std::vector<double> outLeft(kBlock), outRight(kBlock);
        ASSERT_EQ(twice.process64(left, right, outLeft, outRight), Steinberg::kResultOk);
        for (int i = 0; i < kBlock; ++i) {
            ASSERT_EQ(static_cast<float>(outLeft[static_cast<std::size_t>(i)]), expected.left[first + static_cast<std::size_t>(i)]);
            ASSERT_EQ(static_cast<float>(outRight[static_cast<std::size_t>(i)]), expected.right[first + static_cast<std::size_t>(i)]);
        }
    }
}

// The host bypass fades to the dry input without a step and then passes it
// exactly; the effect's own "BypassFX" is a different switch.
TEST(Vst3Render, HostBypassFadesToTheExactInputWithoutAClick) {
    const std::size_t frames = 8 * kBlock;
    Stereo input(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        input.left[i] = input.right[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * static_cast<double>(i) / kRate));
    }
    vst3host::Instance vst3;
    ASSERT_TRUE(vst3.start(kRate, kBlock));
    Stereo output(frames);
    for (std::size_t first = 0; first < frames; first += kBlock) {
        vst3host::ParameterChangeList list;
        if (first == 2 * kBlock) list.add(kHostBypass, 200, 1.0);
        vst3.process(input, output, first, kBlock, &list);
    }
    const double inputStep = 0.5 * 2.0 * M_PI * 220.0 / kRate;
    double largestStep = 0.0;
    for (std::size_t i = kBlock; i < frames; ++i) {
        largestStep = std::max(largestStep, std::fabs(static_cast<double>(output.left[i]) - output.left[i - 1]));
    }
    EXPECT_LT(largestStep, inputStep * 1.05 + 1e-3);
    // The wet and dry signals differ here, so a switch without a fade would step.
    EXPECT_GT(std::fabs(output.left[2 * kBlock + 150] - input.left[2 * kBlock + 150]), 1e-3);
    for (std::size_t i = 4 * kBlock; i < frames; ++i) {
        ASSERT_EQ(output.left[i], input.left[i]) << i;
        ASSERT_EQ(output.right[i], input.right[i]) << i;
    }
}

TEST(Vst3Render, SilenceFlagsTellSilentOutputChannels) {
    vst3host::Instance vst3;
    ASSERT_TRUE(vst3.start(kRate, kBlock));
    const Stereo silence(kBlock);
    Stereo output(kBlock);
    for (int block = 0; block < 4; ++block) vst3.process(silence, output, 0, kBlock);
    const bool leftSilent = std::all_of(output.left.begin(), output.left.end(), [](float x) { return x == 0.0f; });
    const bool rightSilent = std::all_of(output.right.begin(), output.right.end(), [](float x) { return x == 0.0f; });
    EXPECT_EQ(vst3.lastOutputSilenceFlags(), (leftSilent ? 1u : 0u) | (rightSilent ? 2u : 0u));
    const Stereo signal = vst3host::testSignal(kBlock, kRate);
    vst3.process(signal, output, 0, kBlock);
    EXPECT_EQ(vst3.lastOutputSilenceFlags(), 0u);
}

}  // namespace

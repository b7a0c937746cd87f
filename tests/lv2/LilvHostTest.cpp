// The built DSP binary in a small host on lilv, the library LV2 hosts load
// plug-ins with: instantiation with the host's options, every factory
// preset applied as a host applies it, no allocation in run, the peak
// ports, and the same output as the VST 2.4 build for the same program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "filters/StereoNoise.h"
#include "lv2/Lv2TestInstance.h"
#include "testhost/AllocationCounter.h"
#include "testhost/TestHost.h"

namespace {

using lv2test::Instance;
using lv2test::World;

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr int kBlocks = 24;  // long enough for every filter transition to settle and run on

// A fixed stereo input: noise under a slow swell, loud enough to drive every curve.
std::array<std::vector<float>, 2> testSignal(int frames) {
    const filtertest::Stereo noise = filtertest::noise(frames, 1717);
    std::array<std::vector<float>, 2> signal;
    for (int c = 0; c < 2; ++c) {
        const auto& source = c == 0 ? noise.left : noise.right;
        signal[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            const double swell = 0.2 + 0.8 * std::sin(3.14159 * i / frames);
            signal[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                static_cast<float>(source[static_cast<std::size_t>(i)] * swell);
        }
    }
    return signal;
}

using Output = std::array<std::vector<float>, 2>;

Output runLv2(World& world, const lv2test::Preset* preset, const std::array<std::vector<float>, 2>& input) {
    Instance lv2(world, kRate, kBlock);
    EXPECT_TRUE(lv2.ok());
    if (preset != nullptr) {
        lv2.apply(*preset, world);
    }
    lv2.activate();
    Output output;
    for (int b = 0; b < kBlocks; ++b) {
        lv2.feed(input, static_cast<std::size_t>(b * kBlock), kBlock);
        lv2.run(kBlock);
        for (int c = 0; c < 2; ++c) {
            output[static_cast<std::size_t>(c)].insert(output[static_cast<std::size_t>(c)].end(), lv2.out[static_cast<std::size_t>(c)].begin(),
                                                       lv2.out[static_cast<std::size_t>(c)].end());
        }
    }
    return output;
}

Output runVst(int program, const std::array<std::vector<float>, 2>& input) {
    testhost::Plugin vst;
    EXPECT_TRUE(vst.ok()) << vst.error();
    vst.start(static_cast<float>(kRate), kBlock);
    if (program >= 0) {
        vst.dispatch(vst::effSetProgram, 0, program);
    }
    Output output;
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (int b = 0; b < kBlocks; ++b) {
        std::copy_n(input[0].begin() + b * kBlock, kBlock, inL.begin());
        std::copy_n(input[1].begin() + b * kBlock, kBlock, inR.begin());
        vst.process(in, out, kBlock);
        output[0].insert(output[0].end(), outL.begin(), outL.end());
        output[1].insert(output[1].end(), outR.begin(), outR.end());
    }
    vst.close();
    return output;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(LilvHost, FindsThePluginAndItsFiftySixPresets) {
    World world;
    ASSERT_NE(world.plugin(), nullptr) << "the bundle does not describe the plug-in";
    EXPECT_EQ(world.presets().size(), 56u);
}

TEST(LilvHost, EveryFactoryPresetSoundsExactlyLikeTheSameVstProgram) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    const auto presets = world.presets();
    ASSERT_EQ(presets.size(), 56u);
    const auto input = testSignal(kBlock * kBlocks);
    for (int program = 0; program < 56; ++program) {
        const Output lv2 = runLv2(world, &presets[static_cast<std::size_t>(program)], input);
        const Output vst = runVst(program, input);
        EXPECT_TRUE(sameBits(lv2[0], vst[0]) && sameBits(lv2[1], vst[1]))
            << "preset " << program << " \"" << presets[static_cast<std::size_t>(program)].label << "\"";
    }
}

TEST(LilvHost, RunAllocatesNothingWhilePresetsAndControlsChange) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    const auto presets = world.presets();
    ASSERT_EQ(presets.size(), 56u);
    Instance lv2(world, kRate, kBlock);
    ASSERT_TRUE(lv2.ok());
    lv2.activate();
    lv2.feed(testSignal(kBlock), 0, kBlock);
    for (std::size_t p = 0; p < presets.size(); ++p) {
        lv2.apply(presets[p], world);
        testhost::armAllocationCounter();
        lv2.run(kBlock);
        lv2.controls[11] = 0.3f + 0.01f * static_cast<float>(p % 7);  // automation of "Cutoff" between runs
        lv2.run(kBlock / 2);
        lv2.run(kBlock);
        EXPECT_EQ(testhost::disarmAllocationCounter(), 0) << "preset " << p;
        for (const auto& channel : lv2.out) {
            EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float x) { return std::isfinite(x); }))
                << "preset " << p;
        }
    }
}

TEST(LilvHost, BlocksLongerThanTheAnnouncedLengthStillRun) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    Instance lv2(world, kRate, 4 * kBlock);
    ASSERT_TRUE(lv2.ok());
    lv2.activate();
    lv2.feed(testSignal(4 * kBlock), 0, 4 * kBlock);
    testhost::armAllocationCounter();
    lv2.run(4 * kBlock);
    EXPECT_EQ(testhost::disarmAllocationCounter(), 0);
}

TEST(LilvHost, PeakPortsCarryEachRunsOutputPeaks) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    Instance lv2(world, kRate, kBlock);
    ASSERT_TRUE(lv2.ok());
    lv2.activate();
    const auto loud = testSignal(kBlock);
    for (const float gain : {1.0f, 0.25f, 0.0f, 0.5f}) {
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < kBlock; ++i) {
                lv2.in[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    gain * loud[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] * (c == 0 ? 1.0f : 0.5f);
            }
        }
        lv2.run(kBlock);
        for (int c = 0; c < 2; ++c) {
            float peak = 0.0f;
            for (const float x : lv2.out[static_cast<std::size_t>(c)]) {
                peak = std::max(peak, std::fabs(x));
            }
            EXPECT_EQ(lv2.peaks[static_cast<std::size_t>(c)], peak) << "gain " << gain << " channel " << c;
        }
    }
}

TEST(LilvHost, HandEditedControlsSoundLikeTheSameVstAutomation) {
    // Values that are no factory program reach the engine as the host's floats,
    // as a VST host's set-parameter calls do. Every port gets a value of its
    // own that the sound depends on, so a port wired to another parameter
    // sounds different (the switches are on, "BypassFX" off).
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    const auto input = testSignal(kBlock * kBlocks);
    const std::vector<std::pair<int, float>> edits = {
        {0, 0.83f},  {1, 0.21f},          {2, 0.93f},  {3, 0.88f},  {4, 0.04f},  {5, 0.6f},   {6, 14.0f / 34.0f},
        {7, 0.7f},   {8, 0.5f},           {9, 0.97f},  {10, 0.9f},  {11, 0.37f}, {12, 0.45f}, {13, 1.0f / 3.0f},
        {14, 2.0f / 3.0f}, {15, 0.91f},   {16, 0.3f},  {17, 0.12f}, {18, 0.55f}, {19, 0.35f}, {20, 0.62f},
        {21, 0.86f}, {22, 0.27f},         {23, 0.66f}, {24, 0.18f}, {25, 0.41f}, {26, 0.0f},  {27, 0.31f},
        {28, 0.72f}};
    ASSERT_EQ(edits.size(), static_cast<std::size_t>(lv2test::kControls));
    Instance lv2(world, kRate, kBlock);
    ASSERT_TRUE(lv2.ok());
    for (const auto& [index, value] : edits) {
        lv2.controls[static_cast<std::size_t>(index)] = value;
    }
    lv2.activate();
    testhost::Plugin vst;
    ASSERT_TRUE(vst.ok()) << vst.error();
    vst.start(static_cast<float>(kRate), kBlock);
    for (const auto& [index, value] : edits) {
        vst.setParameter(index, value);
    }
    std::vector<float> outL(kBlock), outR(kBlock);
    for (int b = 0; b < kBlocks; ++b) {
        std::vector<float> inL(input[0].begin() + b * kBlock, input[0].begin() + (b + 1) * kBlock);
        std::vector<float> inR(input[1].begin() + b * kBlock, input[1].begin() + (b + 1) * kBlock);
        lv2.feed(input, static_cast<std::size_t>(b * kBlock), kBlock);
        lv2.run(kBlock);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        vst.process(in, out, kBlock);
        ASSERT_TRUE(sameBits(lv2.out[0], outL) && sameBits(lv2.out[1], outR)) << "block " << b;
    }
    vst.close();
}

}  // namespace

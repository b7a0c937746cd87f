// The output stage in one or two passes against its three stages run one
// after another on a twin pair of units: the same samples bit for bit,
// steady and through glides of the Dump/Expand filter and of the equalizer,
// for every set of running bands and blocks of any length.
#include "filters/OutputStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/filters/StereoNoise.h"

namespace Graumholt {
namespace {

using filtertest::Stereo;

constexpr int kCapacity = 512;

struct OutputUnits {
    DumpExpandStage dumpExpand;
    Equalizer equalizer;

    OutputUnits(double knob, const double (&gains)[3]) {
        dumpExpand.prepare(44100.0, kCapacity);
        equalizer.prepare(44100.0, kCapacity);
        dumpExpand.setDumpExpand(knob);
        for (int b = 0; b < 3; ++b) equalizer.setGain(b, gains[b]);
        dumpExpand.jumpToTarget();
        equalizer.jumpToTargets();
    }
};

// The stages as defined, one whole pass each; the limit written out here.
void separatePasses(OutputUnits& units, Stereo& block) {
    const int n = static_cast<int>(block.left.size());
    units.dumpExpand.process(block.left.data(), block.right.data(), n);
    for (std::vector<double>* channel : {&block.left, &block.right}) {
        for (double& s : *channel) s = s < -1.0 ? -1.0 : (s > 1.0 ? 1.0 : s);
    }
    units.equalizer.process(block.left.data(), block.right.data(), n);
}

// Noise loud enough that the limit acts on part of it.
Stereo loudNoise(int n, unsigned seed) {
    Stereo s = filtertest::noise(n, seed);
    for (std::vector<double>* channel : {&s.left, &s.right}) {
        for (double& v : *channel) v *= 2.5;
    }
    return s;
}

TEST(OutputStage, OnePassEqualsTheSeparateStages) {
    // Low-pass, both ends of the high-pass, the default 10 Hz high-pass.
    const double knobs[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const double gainSets[][3] = {{0.0, 0.0, 0.0}, {0.6, 0.0, 0.0}, {0.0, 0.7, 0.0}, {0.0, 0.0, 0.9},
                                  {0.6, 0.7, 0.0}, {0.6, 0.0, 0.9}, {0.0, 0.7, 0.9}, {0.6, 0.7, 0.9}};
    for (double knob : knobs) {
        for (const auto& gains : gainSets) {
            OutputUnits onePass(knob, gains);
            OutputUnits separate(knob, gains);
            const std::string where = "knob " + std::to_string(knob) + " gains " + std::to_string(gains[0]) + " " +
                                      std::to_string(gains[1]) + " " + std::to_string(gains[2]);
            const int lengths[] = {kCapacity, 77, 1, kCapacity, kCapacity, 300, kCapacity, kCapacity};
            for (unsigned block = 0; block < std::size(lengths); ++block) {
                if (block == 2) {  // the filter glides to a new cut-off (and across the middle)
                    onePass.dumpExpand.setDumpExpand(1.0 - knob * 0.9);
                    separate.dumpExpand.setDumpExpand(1.0 - knob * 0.9);
                }
                if (block == 5) {  // the bands glide to a new rate
                    onePass.equalizer.setSampleRate(48000.0);
                    separate.equalizer.setSampleRate(48000.0);
                }
                Stereo expected = loudNoise(lengths[block], block);
                Stereo actual = expected;
                separatePasses(separate, expected);
                processOutputStage(onePass.dumpExpand, onePass.equalizer, actual.left.data(), actual.right.data(),
                                   lengths[block]);
                ASSERT_EQ(actual, expected) << where << " block " << block;
            }
        }
    }
}

TEST(OutputStage, OnePassOnlyWhenNothingGlides) {
    const double gains[3] = {0.5, 0.5, 0.5};
    OutputUnits units(0.5, gains);
    Stereo block = loudNoise(64, 1);
    EXPECT_TRUE(processSteadyOutputStage(units.dumpExpand, units.equalizer, block.left.data(), block.right.data(), 64));

    // Declining leaves the block and every memory as they were.
    const Stereo untouched = block;
    units.dumpExpand.setDumpExpand(0.7);
    EXPECT_FALSE(processSteadyOutputStage(units.dumpExpand, units.equalizer, block.left.data(), block.right.data(), 64));
    EXPECT_EQ(block, untouched);
    units.dumpExpand.jumpToTarget();
    units.equalizer.setSampleRate(48000.0);
    EXPECT_FALSE(processSteadyOutputStage(units.dumpExpand, units.equalizer, block.left.data(), block.right.data(), 64));
    EXPECT_EQ(block, untouched);
    units.equalizer.jumpToTargets();
    Stereo tooLong = loudNoise(kCapacity + 1, 2);
    EXPECT_FALSE(processSteadyOutputStage(units.dumpExpand, units.equalizer, tooLong.left.data(),
                                          tooLong.right.data(), kCapacity + 1))
        << "a block longer than the capacity";
    EXPECT_TRUE(processSteadyOutputStage(units.dumpExpand, units.equalizer, block.left.data(), block.right.data(), 64));
}

TEST(OutputStage, TwoPassesOnlyWhileTheBandsAreSteady) {
    const double gains[3] = {0.5, 0.5, 0.5};
    OutputUnits units(0.5, gains);
    Stereo block = loudNoise(64, 3);
    units.dumpExpand.setDumpExpand(0.2);  // the filter glides, the bands stay
    EXPECT_TRUE(
        processGlidingOutputStage(units.dumpExpand, units.equalizer, block.left.data(), block.right.data(), 64));

    // Declining runs nothing: the block stays as it was.
    const Stereo untouched = block;
    units.equalizer.setSampleRate(48000.0);
    EXPECT_FALSE(
        processGlidingOutputStage(units.dumpExpand, units.equalizer, block.left.data(), block.right.data(), 64))
        << "a band glides";
    EXPECT_EQ(block, untouched);
    units.equalizer.jumpToTargets();
    Stereo tooLong = loudNoise(kCapacity + 1, 4);
    const Stereo tooLongUntouched = tooLong;
    EXPECT_FALSE(processGlidingOutputStage(units.dumpExpand, units.equalizer, tooLong.left.data(),
                                           tooLong.right.data(), kCapacity + 1))
        << "a block longer than the capacity";
    EXPECT_EQ(tooLong, tooLongUntouched);

    const double noBands[3] = {0.0, 0.0, 0.0};
    OutputUnits silent(0.5, noBands);
    silent.dumpExpand.setDumpExpand(0.2);
    EXPECT_FALSE(
        processGlidingOutputStage(silent.dumpExpand, silent.equalizer, block.left.data(), block.right.data(), 64))
        << "no band runs";
    EXPECT_EQ(block, untouched);
}

}  // namespace
}  // namespace Graumholt

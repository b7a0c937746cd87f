// The processing chain: gains, saturation, bypass, slicing, peaks.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/RozEDavez.h"
#include "tests/shell/EffectFixture.h"

using namespace Graumholt;
using shelltest::Block;
using shelltest::makeEffect;

namespace {

// Sets parameters and lets the audio thread take them, as the next block would.
void set(RozEDavez& effect, std::initializer_list<std::pair<int, float>> values) {
    for (auto [index, value] : values) effect.setParameter(index, value);
    effect.applyPendingSettings();
}

TEST(Chain, SaturationStages) {
    struct Case {
        int stage;  // kInputSaturation or kSaturation
        float amount;
        float input;
        double expected;
    };
    const Case cases[] = {
        {kInputSaturation, 0.5f, 0.01f, 0.167399}, {kInputSaturation, 0.5f, 0.1f, 1.0},
        {kInputSaturation, 0.01f, 0.5f, 0.590334}, {kInputSaturation, 0.01f, 1.0f, 1.0},
        {kSaturation, 0.5f, -0.01f, -0.167399},   {kSaturation, 0.01f, 0.5f, 0.590334},
        {kSaturation, 0.01f, 1e30f, 1.0},         {kSaturation, 0.01f, -1e30f, -1.0},
    };
    for (const Case& c : cases) {
        auto effect = makeEffect();
        // Bypassed: only gains and saturation act on the block.
        set(*effect, {{kBypassFX, 1.0f}, {kVolume, 1.0f}, {kInputVolume, 1.0f}, {c.stage, c.amount}});
        Block block(16);
        block.fill(c.input);
        block.process(*effect);
        EXPECT_NEAR(block.left[5], c.expected, 1e-6) << c.amount << " " << c.input;
        EXPECT_NEAR(block.right[15], c.expected, 1e-6);
    }
}

// A non-finite input sample is read as silence where the block enters the
// chain, so no filter, phaser or feedback memory can keep it. Two effects
// play every factory program in turn, one given NaN and infinities, the
// other zeros at the same places: every output must be finite and the two
// runs bit-equal, also in the blocks after the bad samples. The blocks have
// an odd length, so the frame left over after the pairs is poisoned too.
TEST(Chain, NonFiniteInputSamplesReadAsZeroInEveryProgram) {
    struct BadSample {
        bool left;
        int frame;
        float value;
    };
    constexpr int kFrames = 511;
    const BadSample bad[] = {{true, 37, NAN},       {false, 200, INFINITY}, {true, 401, -INFINITY},
                             {false, 401, NAN},     {true, kFrames - 1, NAN}, {false, kFrames - 1, -INFINITY}};
    auto poisoned = makeEffect();
    auto clean = makeEffect();
    Block block(kFrames), reference(kFrames);
    for (int program = 0; program < kNumPrograms; ++program) {
        poisoned->setProgram(program);
        clean->setProgram(program);
        for (int b = 0; b < 3; ++b) {
            block.sine(300.0, 44100.0, 0.25, (program * 3L + b) * kFrames);
            reference = block;
            if (b == 0) {
                for (const BadSample& sample : bad) {
                    (sample.left ? block.left : block.right)[sample.frame] = sample.value;
                    (sample.left ? reference.left : reference.right)[sample.frame] = 0.0f;
                }
            }
            block.process(*poisoned);
            reference.process(*clean);
            for (int i = 0; i < kFrames; ++i) {
                ASSERT_TRUE(std::isfinite(block.left[i]) && std::isfinite(block.right[i]))
                    << "program " << program << " block " << b << " frame " << i;
            }
            ASSERT_EQ(block.left, reference.left) << "program " << program << " block " << b;
            ASSERT_EQ(block.right, reference.right) << "program " << program << " block " << b;
        }
    }
}

TEST(Chain, BypassIsIdentityAtUnitGains) {
    auto effect = makeEffect();
    set(*effect, {{kBypassFX, 1.0f}, {kVolume, 1.0f}, {kDistortion, 1.0f}, {kRingModulationAmount, 1.0f}});
    Block block(1000);
    block.sine(440.0, 44100.0, 0.9);
    const auto original = block.left;
    block.process(*effect);
    EXPECT_EQ(block.left, original);
}

TEST(Chain, VolumeZeroIsSilentAndKeepsThePeaksDown) {
    auto effect = makeEffect();
    set(*effect, {{kVolume, 0.0f}});
    Block block(256);
    block.sine(100.0, 44100.0, 1.0);
    block.process(*effect);
    EXPECT_EQ(block.peak(), 0.0);
    EXPECT_EQ(effect->peakLeftValue(), 0.0f);
}

TEST(Chain, OutputStageLimitsToUnity) {
    auto effect = makeEffect();
    set(*effect, {{kVolume, 1.0f}, {kInputVolume, 1.0f}});
    Block block(512);
    block.sine(50.0, 44100.0, 4.0);
    block.process(*effect);
    EXPECT_LE(block.peak(), 1.0);
}

TEST(Chain, LongBlocksRunInSlicesThroughTheWholeChain) {
    // The same signal as one 1000-frame block (capacity 128) and as 125-frame
    // blocks must come out identical: slicing is invisible.
    auto sliced = makeEffect();
    auto reference = makeEffect();
    for (auto* effect : {sliced.get(), reference.get()}) {
        set(*effect, {{kDistortion, 0.5f}, {kDistortionType, 0.3f}, {kRingModulationAmount, 0.5f},
                      {kPhaserDepth, 0.5f}, {kBassAmount, 0.5f}, {kFilterCutoff, 0.6f}});
    }
    Block whole(1000);
    whole.sine(220.0, 44100.0, 0.7);
    Block parts = whole;
    whole.process(*sliced);
    for (int offset = 0; offset < 1000; offset += 125) {
        float* channels[2] = {parts.left.data() + offset, parts.right.data() + offset};
        reference->processReplacing(channels, channels, 125);
    }
    EXPECT_EQ(whole.left, parts.left);
    EXPECT_EQ(whole.right, parts.right);
}

TEST(Chain, PeaksHoldUntilAResetAfterTheNextReport) {
    auto effect = makeEffect();
    set(*effect, {{kVolume, 1.0f}, {kBypassFX, 1.0f}});
    Block block(64);
    block.fill(0.0);
    block.process(*effect);  // the start-up program selection resets the meter after this report
    struct Step {
        float level;
        bool resetBefore;
        float peakAfter;
    };
    for (Step step : {Step{0.5f, false, 0.5f}, Step{0.25f, false, 0.5f}, Step{0.25f, true, 0.0f},
                      Step{0.25f, false, 0.25f}}) {
        if (step.resetBefore) effect->requestMeterReset();
        block.fill(step.level);
        block.process(*effect);
        EXPECT_EQ(effect->peakLeftValue(), step.peakAfter);
        EXPECT_EQ(effect->peakRightValue(), step.peakAfter);
    }
    effect->setProgram(3);  // selecting a program resets too
    block.fill(0.1);
    block.process(*effect);
    EXPECT_EQ(effect->peakLeftValue(), 0.0f);
}

TEST(Chain, DumpExpandOnAToneOfOneKilohertz) {
    struct Case {
        float dumpExpand;
        double minPeak;
        double maxPeak;
    };
    for (Case c : {Case{0.0f, 0.0, 0.05}, Case{0.5f, 0.45, 0.55}, Case{1.0f, 0.0, 0.05}}) {
        auto effect = makeEffect();
        set(*effect, {{kVolume, 1.0f}, {kDumpExpand, c.dumpExpand}, {kFilterOnOff, 0.0f}});
        Block block(512);
        // Let the start-up glide finish on silence and clear what it left in
        // the filter, so the tone meets the settled design.
        for (int b = 0; b < 4; ++b) {
            block.fill(0.0);
            block.process(*effect);
        }
        effect->resume();
        double peak = 0.0;
        for (int b = 0; b < 20; ++b) {
            block.sine(1000.0, 44100.0, 0.5, b * 512L);
            block.process(*effect);
            if (b >= 10) peak = std::max(peak, block.peak());
        }
        EXPECT_GE(peak, c.minPeak) << c.dumpExpand;
        EXPECT_LE(peak, c.maxPeak) << c.dumpExpand;
    }
}

TEST(Chain, ResumeClearsFiltersButNotTheModulation) {
    // Two effects with the filters and the ring modulator on play the same
    // number of frames: one a loud tone, then resume; its twin silence, which
    // leaves its filters empty, and no resume. Resume empties the filters and
    // keeps the carrier running, so from then on both channels of the two are
    // the same. With the phaser on too, whose all-pass memory resume keeps,
    // the two meet once a second of silence has let that memory die away:
    // then only a phaser sweep started afresh would part them.
    struct Case {
        float phaserDepth;
        int silenceAfterResume;
        float tolerance;
    };
    for (const Case c : {Case{0.0f, 0, 0.0f}, Case{0.8f, 44100, 1e-5f}}) {
        SCOPED_TRACE(c.phaserDepth);
        auto resumed = makeEffect();
        auto twin = makeEffect();
        for (auto* effect : {resumed.get(), twin.get()}) {
            set(*effect, {{kVolume, 1.0f}, {kDumpExpand, 0.3f}, {kBassAmount, 0.7f}, {kFilterCutoff, 0.4f},
                          {kRingModulationAmount, 0.6f}, {kRingModulationFrequency, 0.013f},
                          {kPhaserDepth, c.phaserDepth}, {kPhaserFeedback, 0.5f}, {kPhaserRate, 0.3f}});
        }
        Block played(512), silent(512);
        for (int b = 0; b < 8; ++b) {
            played.sine(300.0, 44100.0, 0.8, b * 512L);
            played.process(*resumed);
            silent.fill(0.0);
            silent.process(*twin);
        }
        resumed->resume();
        if (c.silenceAfterResume > 0) {
            Block gap(c.silenceAfterResume), twinGap(c.silenceAfterResume);
            gap.process(*resumed);
            twinGap.process(*twin);
        }
        Block a(2048), b(2048);
        a.sine(700.0, 44100.0, 0.5);
        a.right = std::vector<float>(a.left.rbegin(), a.left.rend());  // the channels differ
        b = a;
        a.process(*resumed);
        b.process(*twin);
        EXPECT_GT(a.peak(), 0.01);
        for (std::size_t i = 0; i < a.left.size(); ++i) {
            ASSERT_NEAR(a.left[i], b.left[i], c.tolerance) << "frame " << i;
            ASSERT_NEAR(a.right[i], b.right[i], c.tolerance) << "frame " << i;
        }
    }
}

}  // namespace

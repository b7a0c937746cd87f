#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "filters/RingModulator.h"
#include "dsp/FastMath.h"

using Graumholt::RingModulator;

namespace Graumholt {
// Puts the carrier where a case needs it, at any rate, independent of the frequency setting (which must not be 0).
struct RingModulatorTestAccess {
    static void placeCarrier(RingModulator& unit, double sampleRate, double increment, double phase) {
        unit.sampleRate_ = sampleRate;
        unit.phaseIncrement_ = increment;
        unit.phase_ = phase;
        unit.restartGroup();
    }
};
}  // namespace Graumholt
using Graumholt::RingModulatorTestAccess;

namespace {

std::vector<double> ones(int n) { return std::vector<double>(static_cast<std::size_t>(n), 1.0); }

// Runs the unit on a constant block of ones and returns the left output.
std::vector<double> modulateOnes(RingModulator& unit, int n) {
    auto left = ones(n);
    auto right = ones(n);
    unit.process(left.data(), right.data(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(left[i], right[i]) << "both channels share the carrier, at " << i;
    return left;
}

}  // namespace

TEST(RingModulator, CarrierIncrementFollowsFrequencyAndSampleRate) {
    struct Case {
        double frequency;
        double sampleRate;
        double increment;
    };
    const Case cases[] = {
        {0.1, 44100.0, 0.02849517},                              // 200 Hz
        {0.5, 48000.0, 2.0 * std::numbers::pi * 1000.0 / 48000.0},  // 1 kHz
        {1.0, 44100.0, 2.0 * std::numbers::pi * 2000.0 / 44100.0},
    };
    for (const Case& c : cases) {
        RingModulator byFrequency;
        byFrequency.setSampleRate(c.sampleRate);
        byFrequency.setFrequency(c.frequency);
        RingModulator byRate;
        byRate.setFrequency(c.frequency);
        byRate.setSampleRate(c.sampleRate);
        EXPECT_NEAR(byFrequency.phaseIncrement(), c.increment, 1e-8) << c.frequency << " @ " << c.sampleRate;
        EXPECT_DOUBLE_EQ(byRate.phaseIncrement(), byFrequency.phaseIncrement());
    }
}

TEST(RingModulator, MixesDryAndModulatedSignal) {
    // Whole blocks, and blocks of odd lengths that leave single frames over
    // (the block code mixes frames in pairs).
    const std::vector<int> splits[] = {{200}, {1, 7, 64, 65, 63}};
    for (double amount : {1.0, 0.5, 0.3}) {
        for (const std::vector<int>& blocks : splits) {
            RingModulator unit;
            unit.setFrequency(0.1);
            unit.setAmount(amount);
            std::vector<double> out;
            for (int length : blocks) {
                const auto part = modulateOnes(unit, length);
                out.insert(out.end(), part.begin(), part.end());
            }
            EXPECT_EQ(out[0], 1.0 - amount) << "the first carrier value is sin(0)";
            for (std::size_t i = 1; i < out.size(); ++i) {
                EXPECT_NEAR(out[i], (1.0 - amount) + amount * std::sin(static_cast<double>(i) * unit.phaseIncrement()),
                            1e-12)
                    << "amount " << amount << ", frame " << i << ", " << blocks.size() << " blocks";
            }
        }
    }
}

TEST(RingModulator, CarrierResumesAcrossSilentAndBypassedBlocks) {
    RingModulator reference;
    reference.setFrequency(0.37);
    reference.setAmount(0.8);
    const auto expected = modulateOnes(reference, 300);

    RingModulator unit;
    unit.setFrequency(0.37);
    unit.setAmount(0.8);
    auto first = modulateOnes(unit, 100);

    // Blocks the unit leaves alone must not move the carrier.
    unit.setBypassed(true);
    const auto bypassed = modulateOnes(unit, 50);
    unit.setBypassed(false);
    unit.setAmount(0.0);
    const auto silent = modulateOnes(unit, 50);
    unit.setAmount(0.8);
    for (double v : bypassed) EXPECT_EQ(v, 1.0);
    for (double v : silent) EXPECT_EQ(v, 1.0);

    const auto rest = modulateOnes(unit, 200);
    first.insert(first.end(), rest.begin(), rest.end());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_DOUBLE_EQ(first[i], expected[i]) << i;
}

// Groups of frames whose carrier comes from one phase are counted from the
// carrier's start, so any cut of the same frames into blocks gives the same
// bits, from the start and minutes in.
TEST(RingModulator, BlockCutsGiveTheSameBits) {
    const std::vector<int> splits[] = {{1, 63, 64, 65, 3807}, {127, 2, 3871}, {3, 5, 7, 11, 13, 3961}};
    for (double startPhase : {0.0, 1e6 + 0.3}) {
        RingModulator whole;
        whole.setFrequency(0.37);
        whole.setAmount(0.8);
        RingModulatorTestAccess::placeCarrier(whole, 44100.0, whole.phaseIncrement(), startPhase);
        const auto expected = modulateOnes(whole, 4000);
        for (const std::vector<int>& blocks : splits) {
            RingModulator unit;
            unit.setFrequency(0.37);
            unit.setAmount(0.8);
            RingModulatorTestAccess::placeCarrier(unit, 44100.0, unit.phaseIncrement(), startPhase);
            std::vector<double> out;
            for (int length : blocks) {
                const auto part = modulateOnes(unit, length);
                out.insert(out.end(), part.begin(), part.end());
            }
            ASSERT_EQ(out, expected) << "start " << startPhase << ", first block " << blocks[0];
            EXPECT_EQ(unit.phase(), whole.phase());
        }
    }
}

// A new frequency or rate between blocks takes effect at the next frame,
// in the middle of a group of frames too.
TEST(RingModulator, NewIncrementTakesEffectAtTheNextFrame) {
    struct Case {
        const char* change;
        void (*apply)(RingModulator&);
    };
    const Case cases[] = {
        {"frequency", [](RingModulator& unit) { unit.setFrequency(0.9); }},
        {"rate", [](RingModulator& unit) { unit.setSampleRate(96000.0); }},
        {"host rate", [](RingModulator& unit) { unit.setSampleRateFromHost(22050.0); }},
    };
    for (const Case& c : cases) {
        RingModulator unit;
        unit.setFrequency(0.37);
        unit.setAmount(1.0);
        RingModulatorTestAccess::placeCarrier(unit, 44100.0, unit.phaseIncrement(), 1e6 + 0.3);
        double p = unit.phase();
        const double before = unit.phaseIncrement();
        // Past the first group (run phase by phase), into the middle of one
        // by angle addition.
        for (int i = 0; i < 200; ++i) p += before;
        modulateOnes(unit, 200);
        c.apply(unit);
        const auto out = modulateOnes(unit, 100);
        for (std::size_t i = 0; i < out.size(); ++i, p += unit.phaseIncrement()) {
            ASSERT_NEAR(out[i], std::sin(p), 1e-15) << c.change << ", frame " << i;
        }
    }
}

// An increment exactly halfway between two steps of the phase's binade,
// from a phase with its last bit set: the first sum rounds up to even, the
// next ones down, so the phases are not evenly spaced. Placed there a
// second time, the carrier has seen that first step before.
TEST(RingModulator, HalfwayIncrementFromAnOddPhaseStepsAsTheSumsRound) {
    const double start = 1048576.5 + 0x1p-32;
    const double increment = 0.25 + 0x1p-33;
    RingModulator unit;
    unit.setAmount(1.0);
    RingModulatorTestAccess::placeCarrier(unit, 44100.0, increment, start);
    modulateOnes(unit, 64);
    RingModulatorTestAccess::placeCarrier(unit, 44100.0, increment, start);
    const auto out = modulateOnes(unit, 64);
    double p = start;
    for (std::size_t i = 0; i < out.size(); ++i, p += increment) {
        ASSERT_NEAR(out[i], std::sin(p), 1e-15) << "frame " << i;
    }
    EXPECT_EQ(unit.phase(), p);
}

TEST(RingModulator, ZeroFrequencyPassesThroughWithoutAdvancing) {
    RingModulator unit;
    unit.setAmount(1.0);
    unit.setFrequency(0.0);
    Graumholt::RingModulatorTestAccess::placeCarrier(unit, 44100.0, unit.phaseIncrement(), 0.25);
    for (double v : modulateOnes(unit, 16)) EXPECT_EQ(v, 1.0);
    EXPECT_EQ(unit.phase(), 0.25);
}

// The phase restarts only when a step lands within 1/sampleRate past a whole
// multiple of sampleRate radians. A tiny rate makes that easy to reach.
TEST(RingModulator, PhaseRestartsJustPastMultiplesOfTheSampleRate) {
    struct Case {
        double increment;
        std::vector<double> phases;  // carrier phase of each sample
    };
    const Case cases[] = {
        {2.5, {0.0, 2.5, 5.0, 7.5, 0.0, 2.5}},          // lands exactly on 10
        {3.35, {0.0, 3.35, 6.7, 0.0, 3.35}},            // lands at 10.05, inside the window
        {3.4, {0.0, 3.4, 6.8, 10.2, 13.6, 17.0, 20.4}},  // 10.2 and 20.4 fall outside it
    };
    for (const Case& c : cases) {
        RingModulator unit;
        RingModulatorTestAccess::placeCarrier(unit, 10.0, c.increment, 0.0);
        unit.setAmount(1.0);
        const auto out = modulateOnes(unit, static_cast<int>(c.phases.size()));
        for (std::size_t i = 0; i < c.phases.size(); ++i) {
            EXPECT_NEAR(out[i], std::sin(c.phases[i]), 1e-9) << "increment " << c.increment << ", sample " << i;
        }
    }
}

TEST(RingModulator, IgnoresSampleRatesThatAreNotPositive) {
    RingModulator unit;
    unit.setFrequency(0.1);
    const double increment = unit.phaseIncrement();
    unit.setSampleRate(0.0);
    unit.setSampleRate(-48000.0);
    EXPECT_EQ(unit.sampleRate(), 44100.0);
    EXPECT_EQ(unit.phaseIncrement(), increment);
}

// The restart test is skipped where it cannot pass, and within a group of
// frames the carrier comes by angle addition from the group's first phase;
// the carrier must still be the sine of the phase a test on every step
// gives, over many multiples of the rate, to within the rounding of that
// addition.
TEST(RingModulator, CarrierMatchesAStepByStepRestartTest) {
    struct Case {
        double sampleRate;
        double increment;
        double startPhase;
    };
    const Case cases[] = {
        {10.0, 2.5, 0.0},      {10.0, 3.35, 0.0},       {7.0, 0.7, 0.0},    {7.0, 0.35, 2.85},
        {3.0, 1.0 / 3.0, 0.0}, {44100.0, 0.285, 44000.0}, {10.0, 1e-3, 0.0}, {10.0, 0.01, 9.999},
        // Minutes into carriers at 44.1 and 48 kHz.
        {44100.0, 0.285, 1e6}, {48000.0, 0.2617993877991494, 3e7},
        // An increment below half a step of the phase's binade (the phase stands still).
        {44100.0, 1e-11, 1e6},
        // Across a power of two hours in, where the spacing of the phases doubles.
        {44100.0, 0.285, 0x1p28 - 100.0},
        // Hours into a 2 kHz carrier: across the end of the wide-range sine's own reduction.
        {44100.0, 0.285, 4e8 - 2000.0},
    };
    const int n = 20000;
    for (const Case& c : cases) {
        RingModulator unit;
        RingModulatorTestAccess::placeCarrier(unit, c.sampleRate, c.increment, c.startPhase);
        unit.setAmount(1.0);
        std::vector<double> out;
        for (int block : {1, 7, 500, n - 508}) {
            const auto part = modulateOnes(unit, block);
            out.insert(out.end(), part.begin(), part.end());
        }
        double p = c.startPhase;
        int restarts = 0;
        for (int i = 0; i < n; ++i) {
            // The sine is measured against the standard library in
            // FastMathTest. A phase one step or one restart off moves the
            // carrier by far more than this bound: the rounding of the angle
            // addition from sines and cosines within 2.3e-16 each.
            ASSERT_NEAR(out[static_cast<std::size_t>(i)], Dsp::FastMath::sinWideRange(p), 1.2e-15)
                << "rate " << c.sampleRate << ", start " << c.startPhase << ", step " << i;
            p += c.increment;
            if (std::fmod(p, c.sampleRate) < 1.0 / c.sampleRate) {
                p = 0.0;
                ++restarts;
            }
        }
        EXPECT_EQ(unit.phase(), p);
        if (c.sampleRate < 100.0) {
            EXPECT_GT(restarts, 0) << "rate " << c.sampleRate << ", step " << c.increment;
        }
    }
}

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "filters/Phaser.h"

using Graumholt::Phaser;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A deterministic test signal with an impulse at the start.
std::vector<double> testSignal(int n, double scale) {
    std::vector<double> signal(static_cast<std::size_t>(n));
    unsigned state = 12345;
    for (auto& v : signal) {
        state = state * 1103515245u + 12345u;
        v = scale * (static_cast<double>(state >> 8 & 0xFFFF) / 32768.0 - 1.0);
    }
    signal[0] = 1.0;
    return signal;
}

}  // namespace

TEST(Phaser, FeedbackIsScaledBelowOne) {
    Phaser phaser;
    phaser.setFeedback(1.0);
    EXPECT_EQ(phaser.feedback, 0.999);
    phaser.setFeedback(0.5);
    EXPECT_DOUBLE_EQ(phaser.feedback, 0.4995);
}

TEST(Phaser, LfoIncrementChangesOnlyWhenTheRateIsSet) {
    Phaser phaser;
    const double initial = phaser.lfoIncrement;
    phaser.setRate(0.5);
    EXPECT_DOUBLE_EQ(phaser.lfoIncrement, kTwoPi * 2.0 / 44100.0);
    EXPECT_DOUBLE_EQ(phaser.lfoIncrement, initial);

    // A new sample rate leaves the LFO running at its old increment...
    phaser.setSampleRate(48000.0);
    EXPECT_EQ(phaser.lfoIncrement, initial);
    // ...until the rate is set again.
    phaser.setRate(1.0);
    EXPECT_DOUBLE_EQ(phaser.lfoIncrement, kTwoPi * 4.0 / 48000.0);

    phaser.setSampleRate(0.0);
    phaser.setRate(1.0);
    EXPECT_DOUBLE_EQ(phaser.lfoIncrement, kTwoPi * 4.0 / 48000.0) << "a rate of 0 Hz is ignored";
}

TEST(Phaser, SkippedBlocksLeaveSignalAndStateUntouched) {
    struct Case {
        bool bypassed;
        double depth;
    };
    for (const Case c : {Case{true, 1.0}, Case{false, 0.0}}) {
        Phaser phaser;
        auto warmLeft = testSignal(100, 0.5);
        auto warmRight = testSignal(100, 0.3);
        phaser.process(warmLeft.data(), warmRight.data(), 100);
        const Phaser before = phaser;

        phaser.bypassed = c.bypassed;
        phaser.depth = c.depth;
        auto left = testSignal(64, 0.5);
        auto right = testSignal(64, 0.3);
        phaser.process(left.data(), right.data(), 64);

        EXPECT_EQ(left, testSignal(64, 0.5));
        EXPECT_EQ(right, testSignal(64, 0.3));
        EXPECT_EQ(phaser.lfoPhase, before.lfoPhase);
        EXPECT_EQ(phaser.lastLeft, before.lastLeft);
        EXPECT_EQ(phaser.lastRight, before.lastRight);
        for (int s = 0; s < Phaser::kStages; ++s) {
            EXPECT_EQ(phaser.leftStages[s].state, before.leftStages[s].state);
            EXPECT_EQ(phaser.rightStages[s].state, before.rightStages[s].state);
        }
    }
}

// Without feedback and with the LFO held at phase 0, each channel is the dry
// signal plus six identical first-order all-passes
// H(z) = (−a + z⁻¹) / (1 − a·z⁻¹) with d in the middle of the sweep.
TEST(Phaser, StillLfoWithoutFeedbackAddsSixAllPasses) {
    Phaser phaser;
    phaser.feedback = 0.0;
    phaser.lfoIncrement = 0.0;
    phaser.depth = 0.6;
    const double d = (phaser.sweepMin + phaser.sweepMax) / 2.0;
    const double a = (1.0 - d) / (1.0 + d);

    const int n = 400;
    const auto inLeft = testSignal(n, 0.7);
    const auto inRight = testSignal(n, -0.2);
    auto left = inLeft;
    auto right = inRight;
    phaser.process(left.data(), right.data(), n);

    for (const auto& [in, out] : {std::pair{&inLeft, &left}, std::pair{&inRight, &right}}) {
        std::array<double, 6> previousIn{}, previousOut{};
        for (int i = 0; i < n; ++i) {
            double u = (*in)[static_cast<std::size_t>(i)];
            for (int s = 0; s < 6; ++s) {
                const double y = -a * u + previousIn[s] + a * previousOut[s];
                previousIn[s] = u;
                previousOut[s] = y;
                u = y;
            }
            ASSERT_NEAR((*out)[static_cast<std::size_t>(i)], (*in)[static_cast<std::size_t>(i)] + 0.6 * u, 1e-12)
                << "sample " << i;
        }
    }
    EXPECT_EQ(phaser.leftStages[5].coefficient, a);
    EXPECT_EQ(phaser.rightStages[0].coefficient, a);
}

TEST(Phaser, FullFeedbackAndFastestRateStayBoundedWithPhaseInRange) {
    Phaser phaser;
    phaser.setFeedback(1.0);
    phaser.setRate(1.0);
    const int n = 200000;
    auto left = testSignal(n, 1.0);
    auto right = testSignal(n, -1.0);
    for (int start = 0; start < n; start += 1000) {
        phaser.process(left.data() + start, right.data() + start, 1000);
        ASSERT_GE(phaser.lfoPhase, 0.0);
        ASSERT_LT(phaser.lfoPhase, kTwoPi);
    }
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(std::isfinite(left[i]) && std::fabs(left[i]) < 1e4) << i;
        ASSERT_TRUE(std::isfinite(right[i]) && std::fabs(right[i]) < 1e4) << i;
    }
}

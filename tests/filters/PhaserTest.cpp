#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "filters/Phaser.h"

using Graumholt::Phaser;

namespace Graumholt {
// Starts the LFO where a reference run starts it.
struct PhaserTestAccess {
    static void startLfoAt(Phaser& phaser, double phase) {
        phaser.lfoPhase_ = phase;
        phaser.startLfoGroupInFull();  // the next frame starts its group at that phase
    }
};
}  // namespace Graumholt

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

// The LFO, the feedback memories and every stage hold the same bits.
void expectSameState(const Phaser& got, const Phaser& expected) {
    EXPECT_EQ(got.lfoPhase(), expected.lfoPhase());
    EXPECT_EQ(got.lastLeft(), expected.lastLeft());
    EXPECT_EQ(got.lastRight(), expected.lastRight());
    for (int s = 0; s < Phaser::kStages; ++s) {
        EXPECT_EQ(got.leftStage(s).state, expected.leftStage(s).state) << "stage " << s;
        EXPECT_EQ(got.rightStage(s).state, expected.rightStage(s).state) << "stage " << s;
        EXPECT_EQ(got.leftStage(s).coefficient, expected.leftStage(s).coefficient) << "stage " << s;
        EXPECT_EQ(got.rightStage(s).coefficient, expected.rightStage(s).coefficient) << "stage " << s;
    }
}

// Two phasers set up alike take the same signal, one in blocks of the given
// lengths and one frame by frame; a block must give exactly the samples and
// state the frames give. Returns the left channel the blocks gave.
template <typename Configure>
std::vector<double> expectBlocksMatchFrames(Configure configure, std::initializer_list<int> blocks,
                                            const char* what = "") {
    Phaser byBlock, byFrame;
    configure(byBlock);
    configure(byFrame);
    int n = 0;
    for (int length : blocks) n += length;
    auto left = testSignal(n, 0.8);
    auto right = testSignal(n, -0.6);
    auto frameLeft = left, frameRight = right;
    int start = 0;
    for (int length : blocks) {
        byBlock.process(left.data() + start, right.data() + start, length);
        start += length;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        const Phaser::Frame out = byFrame.processFrame(frameLeft[i], frameRight[i]);
        frameLeft[i] = out.left;
        frameRight[i] = out.right;
    }
    EXPECT_EQ(left, frameLeft) << what;
    EXPECT_EQ(right, frameRight) << what;
    expectSameState(byBlock, byFrame);
    return left;
}

}  // namespace

TEST(Phaser, FeedbackIsScaledBelowOne) {
    Phaser phaser;
    phaser.setFeedback(1.0);
    EXPECT_EQ(phaser.feedback(), 0.999);
    phaser.setFeedback(0.5);
    EXPECT_DOUBLE_EQ(phaser.feedback(), 0.4995);
}

TEST(Phaser, LfoIncrementChangesOnlyWhenTheRateIsSet) {
    Phaser phaser;
    const double initial = phaser.lfoIncrement();
    phaser.setRate(0.5);
    EXPECT_DOUBLE_EQ(phaser.lfoIncrement(), kTwoPi * 2.0 / 44100.0);
    EXPECT_DOUBLE_EQ(phaser.lfoIncrement(), initial);

    // A new sample rate leaves the LFO running at its old increment...
    phaser.setSampleRate(48000.0);
    EXPECT_EQ(phaser.lfoIncrement(), initial);
    // ...until the rate is set again.
    phaser.setRate(1.0);
    EXPECT_DOUBLE_EQ(phaser.lfoIncrement(), kTwoPi * 4.0 / 48000.0);

    phaser.setSampleRate(0.0);
    phaser.setRate(1.0);
    EXPECT_DOUBLE_EQ(phaser.lfoIncrement(), kTwoPi * 4.0 / 48000.0) << "a rate of 0 Hz is ignored";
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

        phaser.setBypassed(c.bypassed);
        phaser.setDepth(c.depth);
        auto left = testSignal(64, 0.5);
        auto right = testSignal(64, 0.3);
        phaser.process(left.data(), right.data(), 64);

        EXPECT_EQ(left, testSignal(64, 0.5));
        EXPECT_EQ(right, testSignal(64, 0.3));
        expectSameState(phaser, before);
    }
}

// Without feedback and with the LFO held at phase 0, each channel is the dry
// signal plus six identical first-order all-passes
// H(z) = (−a + z⁻¹) / (1 − a·z⁻¹) with d in the middle of the sweep.
TEST(Phaser, StillLfoWithoutFeedbackAddsSixAllPasses) {
    Phaser phaser;
    phaser.setFeedback(0.0);
    phaser.setRate(0.0);
    phaser.setDepth(0.6);
    const double d = (phaser.sweepMin() + phaser.sweepMax()) / 2.0;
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
    EXPECT_EQ(phaser.leftStage(5).coefficient, a);
    EXPECT_EQ(phaser.rightStage(0).coefficient, a);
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
        ASSERT_GE(phaser.lfoPhase(), 0.0);
        ASSERT_LT(phaser.lfoPhase(), kTwoPi);
    }
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(std::isfinite(left[i]) && std::fabs(left[i]) < 1e4) << i;
        ASSERT_TRUE(std::isfinite(right[i]) && std::fabs(right[i]) < 1e4) << i;
    }
}

// Feedback and a sweeping LFO (wrapping past 2 pi early on) against an
// independent rendering of the per-frame algorithm for 400 frames: see
// make_phaser_reference.py, which printed the checkpoints below.
TEST(Phaser, FeedbackWithAMovingSweepMatchesTheReference) {
    struct Checkpoint {
        int frame;
        double left;
        double right;
    };
    const Checkpoint reference[] = {
        {0, 0, 1.3760748683201027},
        {25, -0.54710105410249699, -0.24597290420640586},
        {50, 0.17045789019879692, -0.31471644678952287},
        {75, 0.89694097158573771, -0.232737478060735},
        {100, 0.18791928889124435, 0.26778051917343754},
        {125, -0.94939083404592095, 0.67674198730542945},
        {150, -0.95863011866816139, 0.63440219086895422},
        {175, -0.14777536745192216, -0.53920245536806566},
        {200, 0.063030295210475942, -0.21397187209689764},
        {225, -0.33891875853165732, 0.18945381466140004},
        {250, -0.27106808985095371, 0.086980971574437446},
        {275, 0.44557877440611066, 0.45847913932225259},
        {300, 0.69317769903258908, 0.38140668222525309},
        {325, -0.51027204832511297, -0.62701470079579369},
        {350, -0.75927156722606726, -0.38809932374847711},
        {375, 1.2804365528626431, 0.018736013732440548},
        {399, -0.72548408362369243, -0.24291926090753191},
    };
    // Frame by frame, and in blocks of lengths that split the block code's
    // internal chunks unevenly.
    const std::vector<int> waysToRun[] = {{}, {1, 63, 65, 271}};
    for (const std::vector<int>& blocks : waysToRun) {
        Phaser phaser;
        phaser.setSampleRate(2000.0);
        phaser.setRate(0.75);
        phaser.setFeedback(0.8);
        phaser.setDepth(0.6);
        Graumholt::PhaserTestAccess::startLfoAt(phaser, 6.0);
        std::vector<double> left(400), right(400);
        for (int n = 0; n < 400; ++n) {
            left[static_cast<std::size_t>(n)] = 0.5 * std::sin(0.19 * n);
            right[static_cast<std::size_t>(n)] = n == 0 ? 1.0 : ((n * 37) % 101) / 101.0 - 0.5;
        }
        if (blocks.empty()) {
            for (std::size_t n = 0; n < left.size(); ++n) {
                const Phaser::Frame out = phaser.processFrame(left[n], right[n]);
                left[n] = out.left;
                right[n] = out.right;
            }
        } else {
            int start = 0;
            for (int length : blocks) {
                phaser.process(left.data() + start, right.data() + start, length);
                start += length;
            }
        }
        for (const Checkpoint& c : reference) {
            const auto frame = static_cast<std::size_t>(c.frame);
            EXPECT_NEAR(left[frame], c.left, 1e-9) << "frame " << c.frame << ", blocks " << blocks.size();
            EXPECT_NEAR(right[frame], c.right, 1e-9) << "frame " << c.frame << ", blocks " << blocks.size();
        }
    }
}

// A block gives exactly the samples and state that the same frames one by
// one give: the block code computes coefficients ahead and runs both channels
// in one vector, and must round every value as the frame code does.
TEST(Phaser, BlocksAndSingleFramesAgreeBitForBit) {
    auto configure = [](Phaser& phaser) {
        phaser.setDepth(0.7);
        phaser.setFeedback(0.95);
        phaser.setRate(1.0);
        Graumholt::PhaserTestAccess::startLfoAt(phaser, kTwoPi - 0.01);  // wraps in the first block
    };
    expectBlocksMatchFrames(configure, {0, 3, 64, 127, 1, 500, 305});
}

// After reset the phaser answers a block exactly as a fresh one with the same
// settings does: no stage, feedback memory or LFO position survives.
TEST(Phaser, ResetForgetsEverythingButTheSettings) {
    auto configure = [](Phaser& phaser) {
        phaser.setDepth(0.8);
        phaser.setFeedback(0.9);
        phaser.setRate(0.7);
    };
    Phaser used;
    configure(used);
    std::vector<double> left = testSignal(700, 0.9);
    std::vector<double> right = testSignal(700, -0.7);
    used.process(left.data(), right.data(), 700);
    used.reset();

    Phaser fresh;
    configure(fresh);
    std::vector<double> usedLeft = testSignal(256, 0.5), usedRight = testSignal(256, 0.25);
    std::vector<double> freshLeft = usedLeft, freshRight = usedRight;
    used.process(usedLeft.data(), usedRight.data(), 256);
    fresh.process(freshLeft.data(), freshRight.data(), 256);
    EXPECT_EQ(usedLeft, freshLeft);
    EXPECT_EQ(usedRight, freshRight);
}

// Over a long run with a moving sweep the phaser stays within rounding of
// the textbook serial chain y = s − a·u, s' = a·y + u computed in long double
// (its coefficients from std::sin, not from the phaser's own sine), even where
// feedback near one makes the loop ring for a long time. Guards any
// rearrangement of the arithmetic made for speed.
TEST(Phaser, StaysWithinRoundingOfTheSerialChainInLongDouble) {
    struct Case {
        double feedback;
        double bound;  // largest allowed |difference| of an output sample; measured
                       // 4.8e-15, 1.2e-14 and 1.9e-11 for these feedbacks
    };
    for (const Case c : {Case{0.25, 1e-13}, Case{0.7, 1e-13}, Case{1.0, 1e-10}}) {
        Phaser phaser;
        phaser.setRate(1.0);
        phaser.setFeedback(c.feedback);
        phaser.setDepth(0.8);
        const int n = 200000;
        auto left = testSignal(n, 0.9);
        const auto input = left;
        auto right = testSignal(n, -0.4);
        for (int start = 0; start < n; start += 512) {
            phaser.process(left.data() + start, right.data() + start, std::min(512, n - start));
        }

        std::array<long double, 6> state{};
        long double last = 0.0L;
        double phase = 0.0;
        const double increment = 1.0 / 44100.0 * kTwoPi * 4.0;
        const long double feedback = static_cast<long double>(c.feedback) * 0.999L;
        double worst = 0.0;
        for (int i = 0; i < n; ++i) {
            const long double sine = std::sin(static_cast<long double>(phase));
            const long double d = 880.0L / 44100.0L + (3200.0L - 880.0L) / 44100.0L * (sine + 1.0L) / 2.0L;
            const long double a = (1.0L - d) / (1.0L + d);
            phase += increment;
            if (phase >= kTwoPi) {
                phase -= kTwoPi;
            }
            const long double in = input[static_cast<std::size_t>(i)];
            long double u = in + feedback * last;
            for (long double& s : state) {
                const long double y = s - a * u;
                s = a * y + u;
                u = y;
            }
            last = u;
            const long double expected = in + 0.8L * last;
            worst = std::max(worst, static_cast<double>(std::fabs(expected - left[static_cast<std::size_t>(i)])));
        }
        EXPECT_LT(worst, c.bound) << "feedback " << c.feedback;
    }
}

// An LFO outside [0, 2π) (a phase set from outside, or a step longer than a
// turn at an absurd sample rate) walks past the range where the sine needs no
// hand-over to the standard library; blocks must still give exactly the
// frame code's samples, which keeps the full-range sine.
TEST(Phaser, BlocksFollowTheFrameCodeWhenTheLfoLeavesItsTurn) {
    struct Case {
        const char* what;
        double sampleRate;
        double startPhase;
    };
    for (const Case c : {Case{"phase beyond a turn", 44100.0, 99990.0}, Case{"step beyond a turn", 2.0, 99000.0}}) {
        auto configure = [&](Phaser& phaser) {
            phaser.setSampleRate(c.sampleRate);
            phaser.setRate(1.0);
            phaser.setFeedback(0.9);
            phaser.setDepth(0.7);
            Graumholt::PhaserTestAccess::startLfoAt(phaser, c.startPhase);
        };
        const std::vector<double> left = expectBlocksMatchFrames(configure, {100, 100, 100, 100, 100, 100}, c.what);
        for (double v : left) {
            ASSERT_TRUE(std::isfinite(v)) << c.what;
        }
    }
}

// The all-pass coefficient follows the sine of the LFO phase, within
// rounding, while the rate changes between blocks of odd lengths (so part-way
// through the LFO's internal groups of frames) and the phase wraps past 2π;
// blocks and single frames take turns. The phase is stepped here as the
// reference stepped it, and the coefficient worked out from the standard
// library's sine.
TEST(Phaser, TheSweepFollowsTheSineOfItsPhaseAcrossRateChanges) {
    struct Step {
        int frames;
        double rate;
        bool asOneBlock;  // else frame by frame
    };
    const Step steps[] = {{5, 1.0, true},   {7, 0.3, false}, {1, 0.3, true},    {20, 0.9, true},   {3, 0.05, false},
                          {33, 1.0, true},  {9, 0.61, true}, {16, 0.61, false}, {2, 0.0, true},    {40, 0.8, false}};
    constexpr double kSampleRate = 2000.0;  // large steps: a stale increment or anchor shows at once
    Phaser phaser;
    phaser.setSampleRate(kSampleRate);
    phaser.setFeedback(0.5);
    double phase = kTwoPi - 0.3;
    Graumholt::PhaserTestAccess::startLfoAt(phaser, phase);
    double worst = 0.0;
    for (int round = 0; round < 20; ++round) {
        for (const Step& step : steps) {
            phaser.setRate(step.rate);
            const double increment = step.rate / kSampleRate * kTwoPi * 4.0;
            std::vector<double> left = testSignal(step.frames, 0.3), right = testSignal(step.frames, -0.2);
            double lastPhase = phase;
            for (int i = 0; i < step.frames; ++i) {
                lastPhase = phase;
                phase += increment;
                if (phase >= kTwoPi) {
                    phase -= kTwoPi;
                }
            }
            auto check = [&](double startPhase) {
                const double d =
                    phaser.sweepMin() + (phaser.sweepMax() - phaser.sweepMin()) * (std::sin(startPhase) + 1.0) * 0.5;
                worst = std::max(worst, std::fabs(phaser.leftStage(0).coefficient - (1.0 - d) / (1.0 + d)));
            };
            if (step.asOneBlock) {
                phaser.process(left.data(), right.data(), step.frames);
                check(lastPhase);
            } else {
                for (int i = 0; i < step.frames; ++i) {
                    const double startPhase = phaser.lfoPhase();
                    phaser.processFrame(left[static_cast<std::size_t>(i)], right[static_cast<std::size_t>(i)]);
                    check(startPhase);
                }
            }
            ASSERT_EQ(phaser.lfoPhase(), phase) << "round " << round;
        }
    }
    // Measured 8.9e-16; a sine from the wrong phase or increment is off by
    // 1e-5 or more.
    EXPECT_LT(worst, 2e-15);
}

// Over a long run at one rate the LFO turns its anchors from group to group
// and takes one in full only now and then; the coefficient must still follow
// the sine of the stepped phase within rounding, at every block end, for
// rates from the slowest to the fastest. A turn by the wrong angle, or a
// turned anchor drifting from the phase, is off by far more.
TEST(Phaser, TheSweepStaysOnTheSineOfItsPhaseOverLongRuns) {
    struct Case {
        double sampleRate;
        double rate;
    };
    for (const Case c : {Case{44100.0, 0.01}, Case{44100.0, 1.0}, Case{8000.0, 1.0}, Case{2000.0, 0.7}}) {
        Phaser phaser;
        phaser.setSampleRate(c.sampleRate);
        phaser.setRate(c.rate);
        phaser.setFeedback(0.6);
        const double increment = c.rate / c.sampleRate * kTwoPi * 4.0;
        double phase = 0.0;
        double worst = 0.0;
        const int blocks[] = {1, 37, 512, 15, 16, 17, 300, 2, 64, 129};
        for (int round = 0; round < 40; ++round) {
            for (int frames : blocks) {
                std::vector<double> left = testSignal(frames, 0.3), right = testSignal(frames, -0.2);
                double lastPhase = phase;
                for (int i = 0; i < frames; ++i) {
                    lastPhase = phase;
                    phase += increment;
                    if (phase >= kTwoPi) {
                        phase -= kTwoPi;
                    }
                }
                phaser.process(left.data(), right.data(), frames);
                const double d =
                    phaser.sweepMin() + (phaser.sweepMax() - phaser.sweepMin()) * (std::sin(lastPhase) + 1.0) * 0.5;
                worst = std::max(worst, std::fabs(phaser.leftStage(0).coefficient - (1.0 - d) / (1.0 + d)));
            }
        }
        ASSERT_EQ(phaser.lfoPhase(), phase) << "rate " << c.rate << " at " << c.sampleRate << " Hz";
        // As the test across rate changes: rounding stays well below this,
        // a sine a few increments off is 1e-6 or more away.
        EXPECT_LT(worst, 2e-15) << "rate " << c.rate << " at " << c.sampleRate << " Hz";
    }
}

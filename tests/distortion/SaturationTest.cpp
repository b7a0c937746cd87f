// The saturation stage against its defining formula, y = atan(s) / atan(1) *
// k * 10.777 limited to [-1, 1], evaluated here with the standard library.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "distortion/Saturation.h"

namespace Graumholt {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Drives the chain hands over (2.44 times a parameter): below the minimum
// drive 1/10.777, around it, the factory programs' 0.25 and 0.5, full, and
// far beyond anything a host sends.
const double kDrives[] = {1e-9, 0.0244, 0.09279020135473695, 0.1, 0.61, 1.22, 2.44, 1e6};

// The standard-library form, as the stage is defined.
double reference(double s, double drive) {
    const double k = drive < 1.0 / 10.777 ? 1.0 / 10.777 : drive;
    const double y = std::atan(s) * (k * 10.777 / std::atan(1.0));
    return y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y);
}

std::int64_t ulpsBetween(double a, double b) {
    const auto ordered = [](double v) {
        const auto bits = std::bit_cast<std::int64_t>(v);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Inputs densest where the result leaves +-1: around the threshold, a
// thousand neighbouring doubles on each side, then a sweep over +-3.
std::vector<double> inputsAround(double threshold) {
    std::vector<double> inputs;
    double up = threshold, down = threshold;
    for (int k = 0; k < 1000; ++k) {
        inputs.push_back(up);
        inputs.push_back(down);
        up = std::nextafter(up, kInf);
        down = std::nextafter(down, 0.0);
    }
    for (double s = -3.0; s <= 3.0; s += 0.000731) inputs.push_back(s);
    const std::size_t count = inputs.size();
    for (std::size_t i = 0; i < count; ++i) inputs.push_back(-inputs[i]);
    return inputs;
}

TEST(Saturation, FullScaleExactlyWhereTheStandardFormReachesIt) {
    for (double drive : kDrives) {
        const Saturation stage(drive);
        const double threshold = stage.fullScaleFrom();
        ASSERT_TRUE(std::isfinite(threshold)) << drive;
        // The threshold is the first magnitude the standard form takes to 1.
        EXPECT_EQ(reference(threshold, drive), 1.0) << drive;
        EXPECT_LT(reference(std::nextafter(threshold, 0.0), drive), 1.0) << drive;

        std::vector<double> left = inputsAround(threshold);
        std::vector<double> right(left.rbegin(), left.rend());  // the lanes see different inputs
        const std::vector<double> inLeft = left, inRight = right;
        stage.process(left.data(), right.data(), static_cast<int>(left.size()));
        std::int64_t worst = 0;
        for (std::size_t i = 0; i < left.size(); ++i) {
            for (auto [in, out] : {std::pair{inLeft[i], left[i]}, std::pair{inRight[i], right[i]}}) {
                const double expected = reference(in, drive);
                // Full scale appears exactly where the standard form has it.
                ASSERT_EQ(std::fabs(out) == 1.0, std::fabs(expected) == 1.0) << drive << " at " << in;
                ASSERT_EQ(std::signbit(out), std::signbit(expected)) << drive << " at " << in;
                worst = std::max(worst, ulpsBetween(out, expected));
            }
        }
        EXPECT_LE(worst, 3) << drive;
    }
}

// The threshold searched afresh here: from tan(1 / gain) in long double, the
// neighbouring doubles walked until the standard form just reaches 1.
double referenceThreshold(double drive) {
    double s = static_cast<double>(std::tan(1.0L / (static_cast<long double>(drive < 1.0 / 10.777 ? 1.0 / 10.777 : drive) *
                                                    10.777L / std::atan(1.0L))));
    while (reference(s, drive) >= 1.0) s = std::nextafter(s, 0.0);
    while (reference(s, drive) < 1.0) s = std::nextafter(s, kInf);
    return s;
}

// Just below its threshold the fast arctangent times the gain may round up
// to 1 for some drives; no such input may leave as +-1. A dense sweep of
// drives meets those inputs, which a few chosen drives do not.
TEST(Saturation, NoFullScaleJustBelowTheThresholdOfAnyDrive) {
    constexpr int kDriveCount = 20000;
    constexpr int kBelow = 64;
    int fullScaleBelow = 0;
    std::vector<double> left(kBelow), right(kBelow);
    for (int d = 0; d < kDriveCount; ++d) {
        // Geometric from the weakest gain to the strongest drive a host sends.
        const double drive = 0.09 * std::pow(2.44 / 0.09, d / (kDriveCount - 1.0));
        const Saturation stage(drive);
        const double threshold = referenceThreshold(drive);
        ASSERT_EQ(stage.fullScaleFrom(), threshold) << drive;
        double s = threshold;
        for (int k = 0; k < kBelow; ++k) {
            s = std::nextafter(s, 0.0);
            left[static_cast<std::size_t>(k)] = s;
            right[static_cast<std::size_t>(k)] = -s;
        }
        stage.process(left.data(), right.data(), kBelow);
        for (int k = 0; k < kBelow; ++k) {
            const auto i = static_cast<std::size_t>(k);
            fullScaleBelow += (std::fabs(left[i]) >= 1.0) + (std::fabs(right[i]) >= 1.0);
        }
        double atThreshold = threshold, negative = -threshold;
        stage.process(&atThreshold, &negative, 1);
        ASSERT_EQ(atThreshold, 1.0) << drive;
        ASSERT_EQ(negative, -1.0) << drive;
    }
    EXPECT_EQ(fullScaleBelow, 0);
}

TEST(Saturation, SpecialValues) {
    struct Case {
        double input;
        double expected;
    };
    // At a drive of 1.22 (gain 16.74), and at the weakest gain 4/pi.
    const Case strong[] = {{0.01, 0.167399}, {0.1, 1.0}, {-0.1, -1.0}, {kInf, 1.0}, {-kInf, -1.0}, {1e300, 1.0}};
    const Case weak[] = {{0.5, 0.590334}, {1.0, 1.0}, {-0.5, -0.590334}, {2.0, 1.0}};
    for (auto [drive, cases] : {std::pair{1.22, std::vector<Case>(std::begin(strong), std::end(strong))},
                                std::pair{0.0244, std::vector<Case>(std::begin(weak), std::end(weak))}}) {
        for (const Case& c : cases) {
            double left = c.input, right = -c.input;
            Saturation(drive).process(&left, &right, 1);
            EXPECT_NEAR(left, c.expected, 1e-6) << drive << " " << c.input;
            EXPECT_NEAR(right, -c.expected, 1e-6) << drive << " " << c.input;
        }
    }
    double left = kNaN, right = -0.0;
    Saturation(1.22).process(&left, &right, 1);
    EXPECT_TRUE(std::isnan(left));
    EXPECT_EQ(right, 0.0);
    EXPECT_TRUE(std::signbit(right));
}

// A stage kept across blocks follows each new drive: its full-scale
// threshold and gain are the ones of that drive, also when the drive returns
// to an earlier value.
TEST(Saturation, KeptStageFollowsEveryDriveChange) {
    Saturation stage(1.0);
    for (double drive : {1.22, 0.0244, 1.22, 1.22, 2.44, 1e-9, 0.61}) {
        stage.setDrive(drive);
        const double threshold = stage.fullScaleFrom();
        EXPECT_EQ(reference(threshold, drive), 1.0) << drive;
        EXPECT_LT(reference(std::nextafter(threshold, 0.0), drive), 1.0) << drive;
        double left = 0.01, right = -0.01;
        stage.process(&left, &right, 1);
        EXPECT_LE(ulpsBetween(left, reference(0.01, drive)), 3) << drive;
        EXPECT_LE(ulpsBetween(right, reference(-0.01, drive)), 3) << drive;
    }
}

// The antiderivative form at every drive against the stage's mean written
// out in long double with the standard library's atan and log1p (the stage
// computes it with its own fast kernels), on both channels at once with
// different signals: a sine through and past full scale on the left, on the
// right a slow ramp (differences of 1e-6), then inputs closer than the
// midpoint rule's 2^-30, then a stretch held at full scale. A difference d
// between inputs lets a rounding of the integral grow by 1/d: the bound follows it.
TEST(SaturationAntiderivative, BothChannelsGiveTheMeanOfTheStageAtEveryDrive) {
    constexpr int kFrames = 3000;
    for (double drive : kDrives) {
        Saturation stage(drive);
        if (!(stage.fullScaleFrom() < kInf)) continue;  // the plain form runs: tested above
        const long double gain = stage.gain(), threshold = stage.fullScaleFrom();
        const auto belowFullScale = [](long double a) { return a * std::atan(a) - 0.5L * std::log1p(a * a); };
        const auto integral = [&](long double s) {
            const long double a = std::fabs(s);
            return a < threshold ? gain * belowFullScale(a) : gain * belowFullScale(threshold) + (a - threshold);
        };
        const auto plain = [&](long double s) {
            return std::fabs(s) >= threshold ? (s > 0 ? 1.0L : -1.0L) : std::atan(s) * gain;
        };
        std::vector<double> channels[2];
        for (int i = 0; i < kFrames; ++i) {
            channels[0].push_back(1.5 * threshold * std::sin(i * 0.01 + 0.3));
            const double right = i < 1000 ? -0.5 * threshold + 1e-6 * i
                                 : i < 2000 ? 0.2 * threshold + 0x1p-34 * (i % 7)
                                            : 2.0 * threshold + 0.01 * (i % 5);
            channels[1].push_back(right);
        }
        const std::vector<double> inputs[2] = {channels[0], channels[1]};
        stage.processAntiderivative(channels[0].data(), channels[1].data(), kFrames);
        for (int c = 0; c < 2; ++c) {
            long double s0 = 0.0L;
            for (int i = 0; i < kFrames; ++i) {
                const long double s1 = inputs[c][i], difference = s1 - s0;
                const bool close = std::fabs(difference) <= 0x1p-30L;
                const long double expected = close ? plain((s0 + s1) / 2) : (integral(s1) - integral(s0)) / difference;
                const double bound = close ? 1e-12 : 1e-15 / static_cast<double>(std::fabs(difference));
                ASSERT_NEAR(channels[c][i], static_cast<double>(expected), bound)
                    << "drive " << drive << " channel " << c << " frame " << i;
                if (std::fabs(s0) >= threshold && std::fabs(s1) >= threshold && s0 * s1 > 0) {
                    ASSERT_EQ(channels[c][i], s1 > 0 ? 1.0 : -1.0) << "drive " << drive << " frame " << i;
                }
                s0 = s1;
            }
        }
    }
}

TEST(Saturation, HardLimitKeepsTheUnitRangeAndPassesNaN) {
    std::vector<double> left = {-3.0, -1.0, -0.5, -0.0, 0.25, 1.0, 1.0000001, kInf, kNaN};
    std::vector<double> right = {kNaN, 7.0, 0.999, -kInf, -1.5, 0.0, -0.25, 1e-300, 2.0};
    const std::vector<double> inLeft = left, inRight = right;
    hardLimit(left.data(), right.data(), static_cast<int>(left.size()));
    for (std::size_t i = 0; i < left.size(); ++i) {
        for (auto [in, out] : {std::pair{inLeft[i], left[i]}, std::pair{inRight[i], right[i]}}) {
            if (std::isnan(in)) {
                EXPECT_TRUE(std::isnan(out));
                continue;
            }
            const double expected = std::fmin(1.0, std::fmax(-1.0, in));
            EXPECT_EQ(out, expected) << in;
            EXPECT_EQ(std::signbit(out), std::signbit(expected)) << in;
        }
    }
}

}  // namespace
}  // namespace Graumholt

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

// The plain stage in long double, from the defining formula.
long double plainStage(long double s, double drive) {
    const long double k = drive < 1.0 / 10.777 ? 1.0L / 10.777L : drive;
    const long double y = std::atan(s) * (k * 10.777L / std::atan(1.0L));
    return y > 1.0L ? 1.0L : (y < -1.0L ? -1.0L : y);
}

// The integral of g over from..to by Simpson's rule in long double, over
// each smooth piece apart: the pieces meet at +-corner, where the stage
// reaches full scale.
template <class Function>
long double simpson(const Function& g, long double from, long double to, long double corner) {
    constexpr int kPanels = 2000;
    const auto piece = [&](long double a, long double b) {
        const long double h = (b - a) / kPanels;
        long double sum = g(a) + g(b);
        for (int k = 1; k < kPanels; ++k) sum += (k % 2 ? 4.0L : 2.0L) * g(a + h * k);
        return sum * h / 3.0L;
    };
    long double total = 0.0L, at = from;
    for (long double edge : {-corner, corner}) {
        if ((from < edge) == (edge < to) && edge != from && edge != to) {
            total += piece(at, edge);
            at = edge;
        }
    }
    return total + piece(at, to);
}

// F and F2 of the antiderivative form against Simpson integrals of the
// plain stage: F(s) = int_0^s f, F2(s) = int_0^s (s - t) f(t) dt, at drives
// whose full-scale point lies inside tan(pi/8) (one polynomial) and past it
// (0.1 and the weakest gain: arctangent and logarithm), at both signs,
// small magnitudes (where F2 ~ s^3 and the written-out form would cancel),
// around the full-scale point and past it.
TEST(SaturationAntiderivative, BothAntiderivativesAreIntegralsOfTheStage) {
    for (double drive : {0.0244, 0.1, 0.3, 0.61, 2.44}) {
        const Saturation stage(drive);
        const long double k = drive < 1.0 / 10.777 ? 1.0L / 10.777L : drive;
        const long double corner = std::tan(std::atan(1.0L) / (k * 10.777L));  // where f reaches 1
        ASSERT_NEAR(stage.fullScaleFrom(), static_cast<double>(corner), 1e-12) << drive;
        for (double relative : {1e-3, 0.05, 0.4, 0.999, 1.0, 1.001, 1.7, 6.0}) {
            for (double sign : {1.0, -1.0}) {
                const double s = sign * relative * static_cast<double>(corner);
                const long double first = simpson([&](long double t) { return plainStage(t, drive); }, 0.0L, s, corner);
                const long double second =
                    simpson([&](long double t) { return (s - t) * plainStage(t, drive); }, 0.0L, s, corner);
                EXPECT_NEAR(stage.firstAntiderivative(s), static_cast<double>(first), 1e-13 * std::fabs(first))
                    << "drive " << drive << ", s " << s;
                EXPECT_NEAR(stage.secondAntiderivative(s), static_cast<double>(second), 1e-12 * std::fabs(second))
                    << "drive " << drive << ", s " << s;
            }
        }
    }
}

// The output against the stage averaged under a triangle over the last
// three inputs, 2 / (x0 - x2) (D(x0, x1) - D(x1, x2)), D(a, b) = (F2(a) -
// F2(b)) / (a - b), with F2 written out in long double with the standard
// library (the stage computes it with its own fast kernels), on both
// channels at once with different signals: a sine through and past full
// scale on the left; on the right a slow ramp, then inputs closer than the
// differences can resolve (there the average is the stage at the inputs'
// mean to within its slope times their spread), then a stretch at full
// scale. A rounding of F2 grows by 1/d^2 for differences d: the bound
// follows it (F2 from fast kernels holds within some tens of ulp), and two
// inputs too close for their quotient take its limit, off by the slope
// times their difference squared over the triangle's width. Three inputs at full scale on one side give that side's 1
// exactly.
TEST(SaturationAntiderivative, BothChannelsGiveTheTriangleAverageOfTheStageAtEveryDrive) {
    constexpr int kFrames = 3000;
    for (double drive : kDrives) {
        Saturation stage(drive);
        if (!(stage.fullScaleFrom() < kInf)) continue;  // the plain form runs: tested above
        const long double gain = stage.gain(), threshold = stage.fullScaleFrom();
        const auto first = [](long double a) { return a * std::atan(a) - 0.5L * std::log1p(a * a); };
        const auto second = [&](long double a) { return a * first(a) - 0.5L * ((1 + a * a) * std::atan(a) - a); };
        const auto secondIntegral = [&](long double s) {
            const long double a = std::fabs(s), past = a - threshold;
            const long double magnitude = a < threshold ? gain * second(a)
                                                        : gain * second(threshold) + gain * first(threshold) * past +
                                                              past * past / 2;
            return s < 0 ? -magnitude : magnitude;
        };
        std::vector<double> channels[2];
        for (int i = 0; i < kFrames; ++i) {
            channels[0].push_back(1.5 * threshold * std::sin(i * 0.01 + 0.3));
            const double right = i < 1000 ? -0.5 * threshold + 1e-4 * threshold * i
                                 : i < 2000 ? 0.2 * threshold + 0x1p-34 * (i % 7)
                                            : 2.0 * threshold + 0.01 * (i % 5);
            channels[1].push_back(right);
        }
        const std::vector<double> inputs[2] = {channels[0], channels[1]};
        stage.processAntiderivative(channels[0].data(), channels[1].data(), kFrames);
        for (int c = 0; c < 2; ++c) {
            long double x1 = 0.0L, x2 = 0.0L;
            for (int i = 0; i < kFrames; ++i) {
                const long double x0 = inputs[c][i];
                const long double d01 = x0 - x1, d12 = x1 - x2, d02 = x0 - x2;
                const long double spread = std::max({std::fabs(d01), std::fabs(d12), std::fabs(d02)});
                if (spread < 1e-8L) {
                    const double expected = static_cast<double>(plainStage((x0 + x1 + x2) / 3, drive));
                    ASSERT_NEAR(channels[c][i], expected, 1e-12 + static_cast<double>(gain * spread))
                        << "drive " << drive << " channel " << c << " frame " << i;
                } else if (std::min({std::fabs(d01), std::fabs(d12), std::fabs(d02)}) > 1e-6L * threshold) {
                    const long double f0 = secondIntegral(x0), f1 = secondIntegral(x1), f2 = secondIntegral(x2);
                    const long double expected = 2 * ((f0 - f1) / d01 - (f1 - f2) / d12) / d02;
                    const long double scale = std::max({std::fabs(f0), std::fabs(f1), std::fabs(f2), 1e-3L});
                    const long double nearest = std::min({std::fabs(d01), std::fabs(d12), std::fabs(d02)});
                    const double bound = static_cast<double>(
                        4e-14L * scale * (1 / std::fabs(d01) + 1 / std::fabs(d12)) / std::fabs(d02) +
                        gain * nearest * nearest / spread);
                    ASSERT_NEAR(channels[c][i], static_cast<double>(expected), bound)
                        << "drive " << drive << " channel " << c << " frame " << i;
                }
                if (std::fabs(x0) >= threshold && std::fabs(x1) >= threshold && std::fabs(x2) >= threshold &&
                    x0 * x1 > 0 && x1 * x2 > 0) {
                    ASSERT_EQ(channels[c][i], x0 > 0 ? 1.0 : -1.0) << "drive " << drive << " frame " << i;
                }
                x2 = x1;
                x1 = x0;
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

// The antiderivative form of the curves and saturations: each limited
// curve's antiderivative against an independent numeric integral of its
// plain read, driven and limited, the anti-aliased shaper against the plain
// shaper's mean, and no state taking a non-finite value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "distortion/CurveCatalogue.h"
#include "distortion/Distortion.h"
#include "distortion/LimitedCurveIntegral.h"
#include "distortion/LookUp.h"
#include "distortion/Saturation.h"

namespace Graumholt {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Adaptive Simpson in long double of a function with corners (where a
// driven curve meets the limit): each half is refined until it agrees with
// the whole to `tolerance`.
template <class Function>
long double adaptiveSimpson(const Function& f, long double a, long double b, long double fa, long double fm,
                            long double fb, long double whole, long double tolerance, int depth) {
    const long double m = (a + b) / 2, lm = (a + m) / 2, rm = (m + b) / 2;
    const long double flm = f(lm), frm = f(rm);
    const long double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
    if (depth <= 0 || std::fabs(left + right - whole) <= 15 * tolerance) return left + right + (left + right - whole) / 15;
    return adaptiveSimpson(f, a, m, fa, flm, fm, left, tolerance / 2, depth - 1) +
           adaptiveSimpson(f, m, b, fm, frm, fb, right, tolerance / 2, depth - 1);
}

// The integral of `read` over from..to (0 <= from <= to), segment by
// segment (width apart from 0), so a step between segments is never
// straddled: each segment's ends are nudged in (by more than the rounding of
// a read's index) so a read never lands on a neighbour.
template <class Read>
long double integrateBySegments(const Read& read, double from, double to, double width) {
    long double sum = 0.0L;
    for (int segment = static_cast<int>(from / width); segment * width < to; ++segment) {
        const double start = std::max(from, segment * width), end = std::min((segment + 1) * width, to);
        if (end <= start) continue;
        const auto inside = [&](long double t) {
            return static_cast<long double>(read(std::clamp(static_cast<double>(t), segment * width + 1e-12,
                                                            (segment + 1) * width - 1e-12)));
        };
        // Sixteen panels first, so no short excursion past the limit hides
        // between the first five points.
        constexpr int kPanels = 16;
        for (int k = 0; k < kPanels; ++k) {
            const long double a = start + (static_cast<long double>(end) - start) * k / kPanels;
            const long double b = start + (static_cast<long double>(end) - start) * (k + 1) / kPanels;
            const long double fa = inside(a), fb = inside(b), fm = inside((a + b) / 2);
            sum += adaptiveSimpson(inside, a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), 1e-16L, 40);
        }
    }
    return sum;
}

// The integral of `read` over a..b (either order, either side of 0), by
// segments of `width` from 0 on each side.
template <class Read>
long double integrate(const Read& read, double a, double b, double width) {
    if (a > b) return -integrate(read, b, a, width);
    long double sum = 0.0L;
    if (a < 0.0) sum += integrateBySegments([&](double s) { return read(-s); }, -std::min(b, 0.0), -a, width);
    if (b > 0.0) sum += integrateBySegments(read, std::max(a, 0.0), b, width);
    return sum;
}

// The plain read limited after the gain, limit(g read(x)), integrated from 0
// to x once, and twice (as the integral of (x - t) limit(g read(t)) dt): the
// reference knows only the reads.
template <int N, int Mode>
long double limitedIntegral(const LookUp<N>& table, double gain, double x, bool twice = false) {
    const auto limited = [&](double t) {
        const double weight = twice ? x - t : 1.0;
        return weight * std::clamp(gain * table.template readIn<Mode>(t), -1.0, 1.0);
    };
    return integrate(limited, 0.0, x, Mode == 0 ? 1.0 / (N - 1) : 1.0 / N);
}

template <int N>
void fillJagged(LookUp<N>& table) {
    for (int i = 0; i < N; ++i) {
        table.positiveTable[i] = std::sin(i * 1.37) * 0.6 + i * 0.004;
        table.negativeTable[i] = std::cos(i * 0.91) * 0.5 - i * 0.002;
    }
    table.updateReadPolynomials();
}

template <int N, int Mode>
void expectLimitedAntiderivativeMatches(const LookUp<N>& table, LimitedCurveIntegral& integral) {
    // Gain 1 leaves most of the jagged curve unlimited; 2.3 and 11 cross
    // the limit inside many segments.
    for (double gain : {1.0, 2.3, 11.0}) {
        integral.build(table, Mode, gain);
        // Inside the table, at its end, past it (where reads repeat the last
        // segment or read 0), on both sides.
        for (double x : {0.0, 0.013, 0.25, 0.4999, 0.731, 1.0, 1.0 + 0.5 / N, 1.37, 2.9, -0.013, -0.6, -1.0, -1.8}) {
            const long double expected = limitedIntegral<N, Mode>(table, gain, x);
            EXPECT_NEAR(integral(x), static_cast<double>(expected), 1e-11)
                << "N " << N << ", mode " << Mode << ", gain " << gain << ", x " << x;
            const long double expectedSecond = limitedIntegral<N, Mode>(table, gain, x, true);
            EXPECT_NEAR(integral.second(x), static_cast<double>(expectedSecond), 1e-11)
                << "second, N " << N << ", mode " << Mode << ", gain " << gain << ", x " << x;
        }
    }
}

template <int N>
void expectEveryModeMatches(LimitedCurveIntegral& integral) {
    LookUp<N> table;
    fillJagged(table);
    expectLimitedAntiderivativeMatches<N, 0>(table, integral);
    expectLimitedAntiderivativeMatches<N, 1>(table, integral);
    expectLimitedAntiderivativeMatches<N, 2>(table, integral);
    expectLimitedAntiderivativeMatches<N, 3>(table, integral);
    expectLimitedAntiderivativeMatches<N, 4>(table, integral);
}

// Table sizes of the catalogue: powers of two and not; one integral rebuilt
// for every table, mode and gain, as the unit rebuilds its own.
TEST(CurveAntiderivative, LimitedCurveMatchesANumericIntegralOfThePlainRead) {
    LimitedCurveIntegral integral;
    expectEveryModeMatches<256>(integral);
    expectEveryModeMatches<64>(integral);
    expectEveryModeMatches<32>(integral);
    expectEveryModeMatches<70>(integral);
    expectEveryModeMatches<80>(integral);
    expectEveryModeMatches<40>(integral);
}

// The formula curves' limited antiderivatives against trapezoids of the
// formula, driven and limited.
TEST(CurveAntiderivative, FormulaCurvesMatchANumericIntegral) {
    using namespace CurveCatalogue;
    struct Case {
        const char* name;
        double (*curve)(double);
        double (*integral)(double, double);
        double (*second)(double, double);
    };
    const Case cases[] = {
        {"linear", [](double x) { return x; }, limitedLinearIntegral, limitedLinearSecondIntegral},
        {"full clip", fullClip, limitedFullClipIntegral, limitedFullClipSecondIntegral},
        {"invert and drive", invertAndDrive, limitedInvertAndDriveIntegral, limitedInvertAndDriveSecondIntegral},
        // The knee formula is driven by its knee, not by a gain.
        {"hard overload, knee 9", [](double x) { return hardOverload(x, 9.0); },
         [](double x, double) { return limitedHardOverloadIntegral(x, 9.0); },
         [](double x, double) { return limitedHardOverloadSecondIntegral(x, 9.0); }},
        {"hard overload, knee 0.4", [](double x) { return hardOverload(x, 0.4); },
         [](double x, double) { return limitedHardOverloadIntegral(x, 0.4); },
         [](double x, double) { return limitedHardOverloadSecondIntegral(x, 0.4); }},
    };
    for (const Case& c : cases) {
        for (double gain : {1.0, 3.5, 21.0}) {
            const bool knee = std::string(c.name).find("knee") != std::string::npos;
            const double g = knee ? 1.0 : gain;
            for (double x : {0.005, 0.3, 0.9, 1.6, 3.0, -0.005, -0.3, -2.0}) {
                // Trapezoids fine enough for the step of "full clip" at 0.01.
                constexpr int kPanels = 200000;
                long double sum = 0.0L;
                const long double h = static_cast<long double>(x) / kPanels;
                long double second = 0.0L;
                const auto limited = [&](long double t) { return std::clamp(g * c.curve(double(t)), -1.0, 1.0); };
                // The second integral as the integral of (x - t) f(t) dt.
                const auto weighted = [&](long double t) { return (x - t) * limited(t); };
                for (int k = 0; k < kPanels; ++k) {
                    sum += (limited(k * h) + limited((k + 1) * h)) / 2.0L * h;
                    second += (weighted(k * h) + weighted((k + 1) * h)) / 2.0L * h;
                }
                // A step inside one trapezoid costs at most its width times the jump (2).
                const double stepError = 2.0 * std::fabs(x) / kPanels;
                EXPECT_NEAR(c.integral(x, gain), static_cast<double>(sum), stepError + 1e-9)
                    << c.name << ", gain " << gain << " at " << x;
                EXPECT_NEAR(c.second(x, gain), static_cast<double>(second), stepError * std::fabs(x) + 1e-9)
                    << c.name << " (second), gain " << gain << " at " << x;
            }
        }
    }
}

// The shaper's antiderivative form on a short run, against the plain shaper
// averaged under the triangle over the last three inputs, written out from
// integrals of unit.shape (adaptive Simpson):
//   y = 2 / (x0 - x2) (D(x0, x1) - D(x1, x2)),
//   D(a, b) = (1 / (a - b)) integral over b..a of F, F(t) = integral of shape over 0..t,
// with the integral of F over b..a as that of (a - t) shape(t) plus (a - b) F(b).
// For curves whose driven read crosses the limit inside segments, in steps
// and in smooth modes, with the drive changed half way (the next block
// reads the new curve).
TEST(CurveAntiderivative, ShaperOutputIsTheTriangleMeanOfTheLimitedCurve) {
    struct Case {
        int type, mode, points;
        double drive;
    };
    const Case cases[] = {{28, 0, 32, 0.05}, {28, 3, 32, 0.05}, {20, 3, 256, 0.3}, {31, 2, 70, 0.5},
                          {11, 1, 256, 0.3}, {0, 3, 256, 0.5},  {27, 3, 256, 0.2}, {2, 3, 256, 0.5},
                          {13, 0, 256, 0.5}};
    for (const Case& c : cases) {
        Distortion unit;
        unit.setQuantizationAmount(1.0);
        unit.setSampleRateAmount(1.0);
        unit.setType(c.type / 34.0);
        unit.setInterpolation(c.mode / 4.0);
        const bool formula = c.type == 0 || c.type == 2 || c.type == 13 || c.type == 27;
        const double width = formula ? 1.0 / 1024.0 : (c.mode == 0 ? 1.0 / (c.points - 1) : 1.0 / c.points);
        const auto shape = [&](double t) { return unit.shape(t); };
        const auto first = [&](double t) { return integrate(shape, 0.0, t, width); };
        const auto pairMean = [&](double a, double b) {
            if (a == b) return first(a);
            const auto weighted = [&](double t) { return (a - t) * unit.shape(t); };
            return (integrate(weighted, b, a, width) + (static_cast<long double>(a) - b) * first(b)) / (a - b);
        };
        std::vector<double> input;
        for (int i = 0; i < 64; ++i) input.push_back(0.9 * std::sin(i * 0.21) + 0.02 * std::cos(i * 1.3));
        double x1 = 0.0, x2 = 0.0;
        for (int half = 0; half < 2; ++half) {
            unit.setDrive(half == 0 ? c.drive : c.drive * 1.5);
            std::vector<double> left(input.begin() + half * 32, input.begin() + half * 32 + 32), right = left;
            unit.processShapingAntiderivative(left.data(), right.data(), 32);
            for (int i = 0; i < 32; ++i) {
                const double x0 = input[std::size_t(half * 32 + i)];
                const long double expected = 2.0L * (pairMean(x0, x1) - pairMean(x1, x2)) / (x0 - x2);
                EXPECT_NEAR(left[std::size_t(i)], static_cast<double>(expected), 1e-8)
                    << "type " << c.type << ", mode " << c.mode << ", sample " << half * 32 + i;
                EXPECT_EQ(left[std::size_t(i)], right[std::size_t(i)]);
                x2 = x1;
                x1 = x0;
            }
        }
    }
}

// The saturation's antiderivative form against the stage's triangle
// average over the last three inputs, 2 / (x0 - x2) (D(x0, x1) - D(x1, x2))
// with D(a, b) = (F2(a) - F2(b)) / (a - b), its second antiderivative
// F2(s) = int_0^s (s - t) f(t) dt integrated numerically.
TEST(SaturationAntiderivative, OutputIsTheTriangleAverageOfTheStage) {
    Saturation stage(2.44 * 0.1);
    const auto plain = [&](long double s) {
        const long double y = std::atan(s) * stage.gain();
        return std::max(-1.0L, std::min(1.0L, y));
    };
    const auto secondIntegral = [&](long double s) {
        constexpr int kPanels = 20000;
        long double sum = 0.0L;
        const long double h = s / kPanels;
        const auto weighted = [&](int k) { return (s - k * h) * plain(k * h); };
        for (int k = 0; k < kPanels; ++k) sum += (weighted(k) + weighted(k + 1)) / 2.0L * h;
        return sum;
    };
    std::vector<double> left, right;
    for (int i = 0; i < 48; ++i) left.push_back(0.2 * std::sin(i * 0.3 + 0.1));
    right = left;
    const std::vector<double> input = left;
    stage.processAntiderivative(left.data(), right.data(), static_cast<int>(left.size()));
    long double x1 = 0.0L, x2 = 0.0L;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const long double x0 = input[i];
        const long double f0 = secondIntegral(x0), f1 = secondIntegral(x1), f2 = secondIntegral(x2);
        const long double expected = i == 0 ? (f0 - f1) / (x0 - x1) * 2 / x0  // x1 = x2 = 0: D(x1, x2) = F(0) = 0
                                            : 2 * ((f0 - f1) / (x0 - x1) - (f1 - f2) / (x1 - x2)) / (x0 - x2);
        EXPECT_NEAR(left[i], static_cast<double>(expected), 1e-7) << "sample " << i;
        EXPECT_EQ(left[i], right[i]);
        x2 = x1;
        x1 = x0;
    }
}

// A NaN passes, an infinity or a huge value reads plainly, and the samples
// after them come out finite: no state keeps what cannot be differenced.
TEST(CurveAntiderivative, NonFiniteInputsLeaveNoTrace) {
    const double poison[] = {0.3, kNaN, 0.31, kInf, 0.32, -kInf, 0.33, 1e300, 0.34, 0.35, 0.36};
    for (int type : {0, 2, 13, 27, 6, 28, 31}) {
        for (int mode = 0; mode <= 4; ++mode) {
            Distortion unit;
            unit.setType(type / 34.0);
            unit.setInterpolation(mode / 4.0);
            unit.setDrive(0.5);
            unit.setLoud(true);
            std::vector<double> left(std::begin(poison), std::end(poison)), right = left;
            unit.processShapingAntiderivative(left.data(), right.data(), static_cast<int>(left.size()));
            // A NaN passes where the plain shaper passes it ("Full-Clip" reads it as 0).
            EXPECT_EQ(std::isnan(left[1]), std::isnan(unit.shape(kNaN))) << type << " " << mode;
            for (std::size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
                EXPECT_TRUE(std::isfinite(left[i])) << type << " mode " << mode << " sample " << i;
                EXPECT_LE(std::fabs(left[i]), 2.0) << type << " mode " << mode << " sample " << i;
            }
        }
    }
    // The saturation, at a drive whose full-scale point lies inside
    // tan(pi/8) and one past it: a poisoned input reads plainly, and the
    // samples after it come out as from a stage started on them from silence.
    for (double drive : {1.22, 0.1}) {
        Saturation stage(drive);
        std::vector<double> left(std::begin(poison), std::end(poison)), right = left;
        stage.processAntiderivative(left.data(), right.data(), static_cast<int>(left.size()));
        EXPECT_TRUE(std::isnan(left[1]));
        EXPECT_EQ(left[3], 1.0);
        EXPECT_EQ(left[5], -1.0);
        for (std::size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
            EXPECT_TRUE(std::isfinite(left[i]) && std::fabs(left[i]) <= 1.0) << "saturation sample " << i;
        }
        std::vector<double> fresh(std::begin(poison) + 8, std::end(poison)), freshRight = fresh;
        Saturation(drive).processAntiderivative(fresh.data(), freshRight.data(), static_cast<int>(fresh.size()));
        for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(left[8 + i], fresh[i]) << drive << " sample " << 8 + i;
    }
}

}  // namespace
}  // namespace Graumholt

// The antiderivative form of the curves and saturations: each table's
// antiderivative against an independent numeric integral of its plain read,
// the anti-aliased shaper against the curve's mean written out as a plain
// formula, and no state taking a non-finite value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "distortion/CurveCatalogue.h"
#include "distortion/Distortion.h"
#include "distortion/LookUp.h"
#include "distortion/Saturation.h"

namespace Graumholt {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The plain read integrated from 0 to x by the composite Simpson rule in
// long double, over every segment separately (so a step between segments is
// never straddled): the reference knows only the reads.
template <int N, int Mode>
long double simpsonIntegral(const LookUp<N>& table, double x) {
    const double a = std::fabs(x), sign = x < 0.0 ? -1.0 : 1.0;
    const double width = Mode == 0 ? 1.0 / (N - 1) : 1.0 / N;
    long double sum = 0.0L;
    constexpr int kPanels = 256;
    for (int segment = 0; segment * width < a; ++segment) {
        const double from = segment * width, to = std::min((segment + 1) * width, a);
        const long double h = (static_cast<long double>(to) - from) / kPanels;
        // Inside the segment: the end points nudged in (by more than the
        // rounding of a read's index) so a read never lands on a neighbour.
        const auto read = [&](long double t) {
            const double inside = std::clamp(static_cast<double>(t), from + 1e-12, to - 1e-12);
            return static_cast<long double>(table.template readIn<Mode>(sign * inside));
        };
        long double s = read(from) + read(to);
        for (int k = 1; k < kPanels; ++k) s += (k % 2 ? 4.0L : 2.0L) * read(from + k * h);
        sum += s * h / 3.0L;
    }
    return x < 0.0 ? -sum : sum;  // the integral from 0 down to -a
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
void expectAntiderivativeMatchesSimpson(const LookUp<N>& table) {
    // Inside the table, at its end, past it (where reads repeat the last
    // segment or read 0), on both sides.
    for (double x : {0.0, 0.013, 0.25, 0.4999, 0.731, 1.0, 1.0 + 0.5 / N, 1.37, 2.9, -0.013, -0.6, -1.0, -1.8}) {
        const long double expected = simpsonIntegral<N, Mode>(table, x);
        EXPECT_NEAR(table.template antiderivativeIn<Mode>(x), static_cast<double>(expected), 1e-11)
            << "N " << N << ", mode " << Mode << ", x " << x;
    }
}

template <int N>
void expectEveryModeMatchesSimpson() {
    LookUp<N> table;
    fillJagged(table);
    expectAntiderivativeMatchesSimpson<N, 0>(table);
    expectAntiderivativeMatchesSimpson<N, 1>(table);
    expectAntiderivativeMatchesSimpson<N, 2>(table);
    expectAntiderivativeMatchesSimpson<N, 3>(table);
    expectAntiderivativeMatchesSimpson<N, 4>(table);
}

// Table sizes of the catalogue: powers of two and not.
TEST(CurveAntiderivative, EveryModeMatchesANumericIntegralOfThePlainRead) {
    expectEveryModeMatchesSimpson<256>();
    expectEveryModeMatchesSimpson<64>();
    expectEveryModeMatchesSimpson<32>();
    expectEveryModeMatchesSimpson<70>();
    expectEveryModeMatchesSimpson<80>();
    expectEveryModeMatchesSimpson<40>();
}

// The formula curves' antiderivatives against the same numeric rule on the formula.
TEST(CurveAntiderivative, FormulaCurvesMatchANumericIntegral) {
    struct Case {
        const char* name;
        double (*curve)(double);
        double (*integral)(double);
    };
    const Case cases[] = {
        {"linear", [](double x) { return x; }, CurveCatalogue::linearIntegral},
        {"full clip", CurveCatalogue::fullClip, CurveCatalogue::fullClipIntegral},
        {"invert and drive", CurveCatalogue::invertAndDrive, CurveCatalogue::invertAndDriveIntegral},
        {"hard overload, knee 9", [](double x) { return CurveCatalogue::hardOverload(x, 9.0); },
         [](double x) { return CurveCatalogue::hardOverloadIntegral(x, 9.0); }},
    };
    for (const Case& c : cases) {
        for (double x : {0.005, 0.3, 0.9, 3.0, -0.005, -0.3, -2.0}) {
            // Trapezoids fine enough for the step of "full clip" at 0.01.
            constexpr int kPanels = 200000;
            long double sum = 0.0L;
            const long double h = static_cast<long double>(x) / kPanels;
            for (int k = 0; k < kPanels; ++k) sum += (c.curve(double(k * h)) + c.curve(double((k + 1) * h))) / 2.0L * h;
            // A step inside one trapezoid costs at most its width times the jump (2).
            EXPECT_NEAR(c.integral(x), static_cast<double>(sum), 2.0 * std::fabs(x) / kPanels + 1e-12)
                << c.name << " at " << x;
        }
    }
}

// The shaper's antiderivative form on a short run, against the means written
// out: m = (C(x1) - C(x0)) / (x1 - x0) from a numeric integral of the curve
// (Simpson over the plain read), then the limit's mean over gain m.
TEST(CurveAntiderivative, ShaperOutputIsTheMeanOfCurveAndLimit) {
    Distortion unit;
    unit.setQuantizationAmount(1.0);
    unit.setSampleRateAmount(1.0);
    unit.setType(28 / 34.0);  // "Big-Bad-Drive": 32 points, steps in mode 0
    unit.setInterpolation(0.0);
    unit.setDrive(0.05);  // gain 2: the limit is reached on part of the run
    const auto& table = unit.tables().bigBadDriveTable;
    std::vector<double> left, right;
    for (int i = 0; i < 64; ++i) left.push_back(0.9 * std::sin(i * 0.21) + 0.02 * std::cos(i * 1.3));
    right = left;
    const std::vector<double> input = left;
    unit.processShapingAntiderivative(left.data(), right.data(), static_cast<int>(left.size()));

    const double gain = 20.0 * 0.05 + 1.0;
    const auto limitIntegral = [](long double u) {
        return std::fabs(u) <= 1.0L ? u * u / 2.0L : std::fabs(u) - 0.5L;
    };
    long double x0 = 0.0L, u0 = 0.0L;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const long double x1 = input[i];
        const long double mean = (simpsonIntegral<32, 0>(table, double(x1)) - simpsonIntegral<32, 0>(table, double(x0))) / (x1 - x0);
        const long double u1 = mean * gain;
        // Equal driven values (both on a flat step) have the limit's value itself.
        const long double expected = std::fabs(u1 - u0) < 1e-12L ? std::max(-1.0L, std::min(1.0L, u1))
                                                                 : (limitIntegral(u1) - limitIntegral(u0)) / (u1 - u0);
        EXPECT_NEAR(left[i], static_cast<double>(expected), 1e-9) << "sample " << i;
        EXPECT_EQ(left[i], right[i]);
        x0 = x1;
        u0 = u1;
    }
}

// The saturation's antiderivative form against its mean written out, with
// the arctangent integrated numerically up to the full-scale magnitude.
TEST(SaturationAntiderivative, OutputIsTheMeanOfTheStage) {
    Saturation stage(2.44 * 0.1);
    const auto plain = [&](long double s) {
        const long double y = std::atan(s) * stage.gain();
        return std::max(-1.0L, std::min(1.0L, y));
    };
    const auto integral = [&](long double s) {
        constexpr int kPanels = 20000;
        long double sum = 0.0L;
        const long double h = s / kPanels;
        for (int k = 0; k < kPanels; ++k) sum += (plain(k * h) + plain((k + 1) * h)) / 2.0L * h;
        return sum;
    };
    std::vector<double> left, right;
    for (int i = 0; i < 48; ++i) left.push_back(0.2 * std::sin(i * 0.3 + 0.1));
    right = left;
    const std::vector<double> input = left;
    stage.processAntiderivative(left.data(), right.data(), static_cast<int>(left.size()));
    long double s0 = 0.0L;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const long double s1 = input[i];
        EXPECT_NEAR(left[i], static_cast<double>((integral(s1) - integral(s0)) / (s1 - s0)), 1e-7) << "sample " << i;
        EXPECT_EQ(left[i], right[i]);
        s0 = s1;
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
    Saturation stage(1.22);
    std::vector<double> left(std::begin(poison), std::end(poison)), right = left;
    stage.processAntiderivative(left.data(), right.data(), static_cast<int>(left.size()));
    EXPECT_TRUE(std::isnan(left[1]));
    for (std::size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
        EXPECT_TRUE(std::isfinite(left[i]) && std::fabs(left[i]) <= 1.0) << "saturation sample " << i;
    }
}

}  // namespace
}  // namespace Graumholt

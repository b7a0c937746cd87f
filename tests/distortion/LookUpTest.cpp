#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "distortion/LookUp.h"

namespace Graumholt {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kAllModes[] = {0, 1, 2, 3, 4, 5, -1};

// A curve with a different slope on every segment, so that interpolation
// faults do not cancel out as they would on a straight ramp.
template <int N>
void fillBent(LookUp<N>& table) {
    for (int i = 0; i < N; ++i) {
        table.positiveTable[i] = std::sin(i * 0.37) * 0.5 + i * 0.002;
        table.negativeTable[i] = std::cos(i * 0.23) * 0.4 - i * 0.001;
    }
    table.updateReadPolynomials();
}

template <int N>
void expectFreshIdentity(double expectedStep) {
    const LookUp<N> table;
    EXPECT_EQ(table.step, expectedStep) << N;
    EXPECT_EQ(table.mode, 3) << N;
    EXPECT_TRUE(table.name.empty()) << N;
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(table.positiveTable[i], static_cast<double>(i) / N) << N << " point " << i;
        EXPECT_EQ(table.negativeTable[i], static_cast<double>(i) / N) << N << " point " << i;
    }
}

TEST(LookUp, StartsAsCubicIdentityRampWithItsStep) {
    expectFreshIdentity<256>(0.00390625);
    expectFreshIdentity<64>(0.015625);
    expectFreshIdentity<32>(0.03125);
    expectFreshIdentity<70>(0.014285714285714285);
    expectFreshIdentity<80>(0.0125);
    expectFreshIdentity<40>(0.025);
}

// A fresh table reads its ramp as a table given the ramp point by point,
// and keeps doing so while other tables take curves of their own.
template <int N>
void expectFreshTableReadsItsPoints() {
    const LookUp<N> fresh;
    LookUp<N> rebuilt, other;
    for (int i = 0; i < N; ++i) {
        rebuilt.positiveTable[i] = rebuilt.negativeTable[i] = static_cast<double>(i) / N;
    }
    rebuilt.updateReadPolynomials();
    fillBent(other);
    const LookUp<N> freshAfterOthers;
    for (int mode : kAllModes) {
        for (double x = -1.2; x <= 1.2; x += 0.0173) {
            const double expected = rebuilt.readWith(x, mode);
            EXPECT_EQ(fresh.readWith(x, mode), expected) << N << " mode " << mode << " at " << x;
            EXPECT_EQ(freshAfterOthers.readWith(x, mode), expected) << N << " mode " << mode << " at " << x;
        }
    }
}

TEST(LookUp, FreshTableReadsItsRampAndItsOwnPointsOnceRebuilt) {
    expectFreshTableReadsItsPoints<256>();
    expectFreshTableReadsItsPoints<70>();
    expectFreshTableReadsItsPoints<40>();
}

TEST(LookUpRead, ZeroReadsZeroInEveryModeWhateverPointZeroHolds) {
    LookUp<256> table;
    table.positiveTable[0] = 0.7;
    table.negativeTable[0] = -0.3;
    table.updateReadPolynomials();
    for (int mode : kAllModes) {
        EXPECT_EQ(table.readWith(0.0, mode), 0.0) << mode;
        EXPECT_EQ(table.readWith(-0.0, mode), 0.0) << mode;
    }
}

TEST(LookUpRead, IdentityRampAtHalfScale) {
    const LookUp<256> table;
    for (int mode = 1; mode <= 4; ++mode) {
        EXPECT_EQ(table.readWith(0.5, mode), 0.5) << mode;
        EXPECT_EQ(table.readWith(-0.5, mode), -0.5) << mode;
    }
    // Without interpolation the index is scaled by N-1: 0.5 * 255 -> 127.
    EXPECT_EQ(table.readWith(0.5, 0), 0.49609375);
    EXPECT_EQ(table.readWith(-0.5, 0), -0.49609375);
}

TEST(LookUpRead, NoInterpolationCoversUpToNOverNMinusOne) {
    const LookUp<256> table;
    EXPECT_EQ(table.readWith(1.0, 0), 255.0 / 256.0);
    EXPECT_EQ(table.readWith(std::nextafter(256.0 / 255.0, 0.0), 0), 255.0 / 256.0);
    EXPECT_EQ(table.readWith(1.004, 0), 0.0);
    EXPECT_EQ(table.readWith(-1.004, 0), 0.0);
    EXPECT_EQ(table.readWith(2.0, 0), 0.0);
}

TEST(LookUpRead, GridPointsReadTheirEntryInEveryInterpolatingMode) {
    LookUp<256> table;
    fillBent(table);
    for (int k = 1; k < 256; ++k) {
        const double x = k / 256.0;
        for (int mode : {1, 2, 3, 4}) {
            EXPECT_EQ(table.readWith(x, mode), table.positiveTable[k]) << "mode " << mode << " point " << k;
            EXPECT_EQ(table.readWith(-x, mode), -table.negativeTable[k]) << "mode " << mode << " point " << k;
        }
    }
    EXPECT_EQ(table.readWith(2.0, 1), table.positiveTable[255]);
}

TEST(LookUpRead, HalfwayBlendsMatchTheirDefinitions) {
    LookUp<64> table;
    fillBent(table);
    const double* t = table.positiveTable.get();
    const int k = 20;
    const double x = (k + 0.5) / 64.0;
    const double mean = (t[k] + t[k + 1]) / 2.0;
    EXPECT_NEAR(table.readWith(x, 1), mean, 1e-15);
    EXPECT_NEAR(table.readWith(x, 2), mean, 1e-15);  // raised cosine is 1/2 at mid-segment
    // Catmull-Rom at mid-segment: (-y0 + 9 y1 + 9 y2 - y3) / 16.
    EXPECT_NEAR(table.readWith(x, 4), (-t[k - 1] + 9.0 * t[k] + 9.0 * t[k + 1] - t[k + 2]) / 16.0, 1e-15);
    const double c3 = t[k + 2] - t[k + 1] - t[k - 1] + t[k];
    const double c2 = t[k - 1] - t[k] - c3;
    const double c1 = t[k + 1] - t[k - 1];
    EXPECT_NEAR(table.readWith(x, 3), c3 / 8.0 + c2 / 4.0 + c1 / 2.0 + t[k], 1e-15);
}

// The read as the textbook formulas define it, evaluated step by step in
// long double: the index from a * N (truncated, held at N-1), the fraction
// from fmod against the stored step, the sides' own points, and each mode's
// formula as written, with tension and bias 0 for Hermite and the cubic's
// exact segment ends. The reads evaluate precomputed polynomials instead, so
// they agree with it to a few ulp of the table's largest entry.
template <int N>
long double textbookRead(const LookUp<N>& table, double x, int mode) {
    if (x == 0.0) return 0.0L;
    const double* t = x > 0.0 ? table.positiveTable.get() : table.negativeTable.get();
    const double a = std::fabs(x);
    const double position = a * N;
    const int i = position < N ? static_cast<int>(position) : N - 1;
    const double mu = std::fmod(a, table.step) / table.step;
    const auto at = [t](int k) -> long double { return t[k < 0 ? 0 : (k > N - 1 ? N - 1 : k)]; };
    const long double y0 = at(i - 1), y1 = at(i), y2 = at(i + 1), y3 = at(i + 2), m = mu;
    long double y = 0.0L;
    if (mode == 1) {
        y = (1 - m) * y1 + m * y2;
    } else if (mode == 2) {
        const long double w = (1 - std::cos(m * 3.141592653589793238462643383279502884L)) / 2;
        y = (1 - w) * y1 + w * y2;
    } else if (mode == 4) {
        const long double m0 = (y1 - y0) / 2 + (y2 - y1) / 2;
        const long double m1 = (y2 - y1) / 2 + (y3 - y2) / 2;
        y = (2 * m * m * m - 3 * m * m + 1) * y1 + (m * m * m - 2 * m * m + m) * m0 + (m * m * m - m * m) * m1 +
            (3 * m * m - 2 * m * m * m) * y2;
    } else if (mu == 1.0) {
        y = y2;
    } else if (mu == 0.0) {
        y = y1;
    } else {
        const long double c3 = y3 - y2 - y0 + y1, c2 = y0 - y1 - c3, c1 = y2 - y0;
        y = c3 * m * m * m + c2 * m * m + c1 * m + y1;
    }
    return x > 0.0 ? y : -y;
}

// How far a read may lie from the textbook value: kReadUlps units of 2^-52
// times the largest entry of the side read (the polynomials' coefficients are
// rounded once, and Horner's rule rounds three more times).
constexpr double kReadUlps = 4.0;

template <int N>
double readBound(const LookUp<N>& table, bool positive) {
    const double* t = positive ? table.positiveTable.get() : table.negativeTable.get();
    double largest = 0.0;
    for (int i = 0; i < N; ++i) largest = std::fmax(largest, std::fabs(t[i]));
    return kReadUlps * largest * 0x1p-52;
}

// Every mode 1..4 on both sides at the magnitudes given, against the textbook read.
template <int N>
void expectTextbookReads(const LookUp<N>& table, const std::vector<double>& magnitudes) {
    const double positiveBound = readBound(table, true), negativeBound = readBound(table, false);
    for (int mode : {1, 2, 3, 4}) {
        for (double a : magnitudes) {
            if (!(a > 0.0)) continue;
            for (double x : {a, -a}) {
                ASSERT_NEAR(table.readWith(x, mode), static_cast<double>(textbookRead(table, x, mode)),
                            x > 0.0 ? positiveBound : negativeBound)
                    << N << " mode " << mode << " at " << x;
            }
        }
    }
}

// The fraction comes from the remainder against the stored step, also where
// it disagrees with a * N minus the index (steps of 1/70, 1/80, 1/40): there
// the two disagree by a whole segment, far beyond the bound.
template <int N>
void expectReadsUseRemainderFraction() {
    LookUp<N> table;
    fillBent(table);
    std::vector<double> magnitudes;
    for (double a = 0.00037; a < 1.6; a += 0.000731) magnitudes.push_back(a);
    for (int k = 1; k <= N + 3; ++k) magnitudes.push_back(k * table.step);  // segment boundaries
    expectTextbookReads(table, magnitudes);
}

TEST(LookUpRead, FractionIsTheRemainderAgainstTheStep) {
    expectReadsUseRemainderFraction<256>();
    expectReadsUseRemainderFraction<64>();
    expectReadsUseRemainderFraction<32>();
    expectReadsUseRemainderFraction<70>();
    expectReadsUseRemainderFraction<80>();
    expectReadsUseRemainderFraction<40>();
}

// The same, densely: neighbouring doubles on each side of every segment
// boundary (taken as k times the stored step and as k / N, which differ in
// the last bits), including the table's first and last points and beyond,
// and pseudo-random magnitudes inside and past the table.
template <int N>
void expectTextbookReadsAroundEveryBoundary() {
    LookUp<N> table;
    fillBent(table);
    std::vector<double> magnitudes;
    for (int k = 0; k <= N + 3; ++k) {
        for (double centre : {k * table.step, static_cast<double>(k) / N}) {
            double up = centre, down = centre;
            for (int u = 0; u < 200; ++u) {
                magnitudes.push_back(up);
                magnitudes.push_back(down);
                up = std::nextafter(up, 2.0);
                down = std::nextafter(down, 0.0);
            }
        }
    }
    std::uint64_t state = 0x2545f4914f6cdd1dULL;
    for (int r = 0; r < 50000; ++r) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        magnitudes.push_back(static_cast<double>(state >> 11) * 0x1p-52);  // uniform in [0, 2)
    }
    expectTextbookReads(table, magnitudes);
}

TEST(LookUpRead, EveryModeFollowsTheTextbookFormulasAroundEveryBoundary) {
    expectTextbookReadsAroundEveryBoundary<70>();
    expectTextbookReadsAroundEveryBoundary<80>();
    expectTextbookReadsAroundEveryBoundary<40>();
    expectTextbookReadsAroundEveryBoundary<256>();
    expectTextbookReadsAroundEveryBoundary<64>();
    expectTextbookReadsAroundEveryBoundary<32>();
}

// Reads on a table of a large range keep the bound relative to that range.
TEST(LookUpRead, TextbookBoundScalesWithTheTable) {
    LookUp<70> table;
    for (int i = 0; i < 70; ++i) {
        table.positiveTable[i] = (i % 3 - 1) * 1e6 + i;
        table.negativeTable[i] = -(i % 5) * 3e-4;
    }
    table.updateReadPolynomials();
    std::vector<double> magnitudes;
    for (double a = 0.0001; a < 1.3; a += 0.00037) magnitudes.push_back(a);
    expectTextbookReads(table, magnitudes);
}

// Both lanes of a frame read at once give the bits of two single reads, for
// every size, every mode and every kind of input: inside the table, on its
// points, at zero, past the end, infinite and NaN.
template <int N>
void expectFramesReadAsTwoValues() {
    LookUp<N> table;
    fillBent(table);
    const double values[] = {0.0,  -0.0, 0.3,         -0.3, 1e-300, 0.5 / N, 7.0 / N, -13.0 / N,
                             0.75, -0.9, 1.0 - 1e-16, 1.0,  -1.0,   1.2,     -1.7,    3e9,
                             kInf, -kInf, kNaN};
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
    };
    for (int mode : kAllModes) {
        table.withMode(mode, [&](auto reader) {
            for (double l : values) {
                for (double r : values) {
                    const Dsp::StereoVector y = reader(Dsp::StereoVector(l, r));
                    ASSERT_TRUE(same(y.left(), table.readWith(l, mode))) << N << " mode " << mode << " at " << l;
                    ASSERT_TRUE(same(y.right(), table.readWith(r, mode))) << N << " mode " << mode << " at " << r;
                }
            }
            for (double a = -1.3; a < 1.3; a += 0.00123) {
                const Dsp::StereoVector y = reader(Dsp::StereoVector(a, -0.5 * a));
                ASSERT_TRUE(same(y.left(), table.readWith(a, mode))) << N << " mode " << mode << " at " << a;
                ASSERT_TRUE(same(y.right(), table.readWith(-0.5 * a, mode))) << N << " mode " << mode;
            }
        });
    }
}

TEST(LookUpRead, FramesReadAsTwoSingleValues) {
    expectFramesReadAsTwoValues<256>();
    expectFramesReadAsTwoValues<64>();
    expectFramesReadAsTwoValues<32>();
    expectFramesReadAsTwoValues<70>();
    expectFramesReadAsTwoValues<80>();
    expectFramesReadAsTwoValues<40>();
}

// The raised-cosine blend with the standard library's cosine as reference.
TEST(LookUpRead, CosineBlendFollowsTheStandardCosine) {
    LookUp<70> table;
    fillBent(table);
    const double* t = table.positiveTable.get();
    for (double a = 0.0001; a < 1.0; a += 0.000173) {
        const double position = a * 70;
        const int i = static_cast<int>(position);
        const int j = i + 1 < 70 ? i + 1 : 69;
        const double mu = std::fmod(a, table.step) / table.step;
        const double w = (1.0 - std::cos(mu * 3.141592653589793)) * 0.5;
        EXPECT_NEAR(table.readWith(a, 2), (1.0 - w) * t[i] + w * t[j], 4e-16) << a;
    }
}

TEST(LookUpRead, BeyondTheLastPointRipplesAroundIt) {
    LookUp<256> table;
    fillBent(table);
    const double last = table.positiveTable[255];
    const double slope = last - table.positiveTable[254];
    const double mu = 0.375;  // exact in binary, so fmod gives it back exactly
    const double x = 3.0 + mu / 256.0;
    const double ripple = mu * (1.0 - mu) * (1.0 - mu);
    EXPECT_EQ(table.readWith(x, 1), last);
    EXPECT_NEAR(table.readWith(x, 2), last, 1e-15);
    EXPECT_NEAR(table.readWith(x, 3), last + slope * ripple, 1e-15);
    EXPECT_NEAR(table.readWith(x, 4), last + slope * ripple / 2.0, 1e-15);
}

TEST(LookUpRead, UnknownModesReadAsCubic) {
    LookUp<70> table;
    fillBent(table);
    for (double x = -1.3; x < 1.3; x += 0.0123) {
        const double cubic = table.readWith(x, 3);
        EXPECT_EQ(table.readWith(x, 5), cubic) << x;
        EXPECT_EQ(table.readWith(x, -1), cubic) << x;
    }
    table.mode = 5;
    EXPECT_EQ(table.read(0.3), table.readWith(0.3, 3));
}

TEST(LookUpRead, SidesAreIndependent) {
    LookUp<32> table;
    for (int i = 0; i < 32; ++i) {
        table.positiveTable[i] = 0.5;
        table.negativeTable[i] = 0.25;
    }
    table.updateReadPolynomials();
    for (int mode : kAllModes) {
        EXPECT_EQ(table.readWith(0.3, mode), 0.5) << mode;
        EXPECT_EQ(table.readWith(-0.3, mode), -0.25) << mode;
    }
}

TEST(LookUpRead, NonFiniteAndHugeInputsStayInsideTheTable) {
    LookUp<80> table;
    fillBent(table);
    const double lastPositive = table.positiveTable[79];
    const double lastNegative = table.negativeTable[79];
    const double bound = std::fabs(lastPositive) + std::fabs(lastNegative) + 2.0;
    for (int mode : kAllModes) {
        EXPECT_TRUE(std::isnan(table.readWith(kNaN, mode))) << mode;
        EXPECT_TRUE(std::isnan(table.readWith(-kNaN, mode))) << mode;
        const double expectedPositive = mode == 0 ? 0.0 : lastPositive;
        const double expectedNegative = mode == 0 ? 0.0 : -lastNegative;
        EXPECT_EQ(table.readWith(kInf, mode), expectedPositive) << mode;
        EXPECT_EQ(table.readWith(-kInf, mode), expectedNegative) << mode;
        for (double huge : {3e9, 1e18, 1e300, std::numeric_limits<double>::max()}) {
            const double up = table.readWith(huge, mode);
            const double down = table.readWith(-huge, mode);
            EXPECT_TRUE(std::isfinite(up) && std::fabs(up) <= bound) << mode << " " << huge;
            EXPECT_TRUE(std::isfinite(down) && std::fabs(down) <= bound) << mode << " " << huge;
        }
    }
}

TEST(LookUpShaping, ClipAndClampLimitToUnitRange) {
    LookUp<32> table;
    table.positiveTable[3] = 1.5;
    table.negativeTable[4] = -2.0;
    table.positiveTable[5] = -0.75;
    table.clip();
    EXPECT_EQ(table.positiveTable[3], 1.0);
    EXPECT_EQ(table.negativeTable[4], -1.0);
    EXPECT_EQ(table.positiveTable[5], -0.75);

    double values[] = {-3.0, -1.0, 0.2, 1.0000001, 7.0};
    LookUp<32>::clampToUnit(values, 5);
    EXPECT_EQ(values[0], -1.0);
    EXPECT_EQ(values[1], -1.0);
    EXPECT_EQ(values[2], 0.2);
    EXPECT_EQ(values[3], 1.0);
    EXPECT_EQ(values[4], 1.0);
}

TEST(LookUpShaping, NormalizeToPeakScalesByLargestMagnitude) {
    double values[] = {0.1, -0.5, 0.25};
    LookUp<32>::normalizeToPeak(values, 3, 1.0);
    EXPECT_DOUBLE_EQ(values[0], 0.2);
    EXPECT_EQ(values[1], -1.0);
    EXPECT_EQ(values[2], 0.5);

    double zeros[4] = {};
    LookUp<32>::normalizeToPeak(zeros, 4, 1.0);
    for (double z : zeros) EXPECT_EQ(z, 0.0);
}

TEST(LookUpShaping, FadeInRampsTheFirstFivePoints) {
    LookUp<64> table;
    fillBent(table);
    double before[2][6];
    for (int k = 0; k < 6; ++k) {
        before[0][k] = table.positiveTable[k];
        before[1][k] = table.negativeTable[k];
    }
    LookUp<64>::fadeIn(table.positiveTable.get(), table.negativeTable.get());
    EXPECT_EQ(table.positiveTable[0], 0.0);
    EXPECT_EQ(table.negativeTable[0], 0.0);
    for (int k = 1; k < 5; ++k) {
        const double factor = std::sin(k * 3.141592653589793 / 10.0);
        EXPECT_NEAR(table.positiveTable[k], before[0][k] * factor, 1e-15) << k;
        EXPECT_NEAR(table.negativeTable[k], before[1][k] * factor, 1e-15) << k;
    }
    EXPECT_EQ(table.positiveTable[5], before[0][5]);
    EXPECT_EQ(table.negativeTable[5], before[1][5]);
}

}  // namespace
}  // namespace Graumholt

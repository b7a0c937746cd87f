// The analog prototypes against the textbook pole formulas evaluated with the
// standard library's sinh, cosh, asinh and hypot, and the design limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "dsp/AnalogPrototype.h"
#include "dsp/Designs.h"

namespace {

using Dsp::AnalogPrototype;

// Chebyshev type I poles: -sinh(mu) sin(theta_k) +- i cosh(mu) cos(theta_k),
// mu = asinh(1/epsilon) / n, theta_k = pi (2k + 1) / (2n).
void expectTextbookChebyshevPoles(const AnalogPrototype& prototype, int n, double ripple) {
    // 10^(r/10) - 1 through expm1: the plain form cancels at tiny ripples.
    const double epsilon = std::sqrt(std::expm1(std::log(10.0) * ripple / 10.0));
    const double mu = std::asinh(1.0 / epsilon) / n;
    ASSERT_EQ(prototype.order, n);
    ASSERT_EQ(prototype.rippleDb, ripple);
    ASSERT_EQ(prototype.pairs, n / 2);
    ASSERT_EQ(prototype.hasRealPole, n % 2 != 0);
    for (int k = 0; k < n / 2; ++k) {
        const double theta = std::numbers::pi * (2.0 * k + 1.0) / (2.0 * n);
        const double re = -std::sinh(mu) * std::sin(theta);
        const double im = std::cosh(mu) * std::cos(theta);
        const double radius = std::hypot(re, im);
        EXPECT_NEAR(prototype.pairReal[k], re, 1e-14 * radius) << "order " << n << " ripple " << ripple;
        EXPECT_NEAR(prototype.pairImag[k], im, 1e-14 * radius) << "order " << n << " ripple " << ripple;
        EXPECT_NEAR(prototype.pairRadius[k], radius, 1e-14 * radius) << "order " << n << " ripple " << ripple;
        EXPECT_NEAR(prototype.pairDamping[k], -2.0 * re / radius, 1e-14) << "order " << n << " ripple " << ripple;
    }
    if (n % 2 != 0) {
        EXPECT_NEAR(prototype.realPole, -std::sinh(mu), 1e-14 * std::sinh(mu)) << "order " << n;
    }
    const double evenGain = 1.0 / std::sqrt(1.0 + epsilon * epsilon);
    EXPECT_NEAR(prototype.gain, n % 2 != 0 ? 1.0 : evenGain, 1e-15) << "order " << n << " ripple " << ripple;
}

TEST(AnalogPrototype, ChebyshevPolesMatchTheTextbookFormula) {
    // Orders and ripples over the design limits (1e-4 .. 40 dB), the same
    // prototype object reused as a glide does (angles kept with the order).
    AnalogPrototype prototype;
    for (int n = 1; n <= AnalogPrototype::maxOrder; ++n) {
        for (double ripple : {1e-4, 0.001, 0.01, 0.5, 3.0, 6.0, 12.0, 40.0}) {
            prototype.setChebyshevI(n, ripple);
            expectTextbookChebyshevPoles(prototype, n, ripple);
        }
    }
}

// Two prototypes made side by side (two samples of a ripple glide): each
// lane on the textbook poles and equal bit for bit to one made alone, with
// no value of one lane leaking into the other.
TEST(AnalogPrototype, ChebyshevPairMatchesOneAtATime) {
    struct RipplePair {
        double first, second;
    };
    const RipplePair cases[] = {{1e-4, 40.0}, {40.0, 1e-4}, {0.01, 0.0100001}, {3.0, 6.0}, {12.0, 0.5}};
    AnalogPrototype first;
    AnalogPrototype second;
    for (int n = 1; n <= AnalogPrototype::maxOrder; ++n) {
        for (const RipplePair& ripples : cases) {
            AnalogPrototype::setChebyshevIPair(first, second, n, ripples.first, ripples.second);
            expectTextbookChebyshevPoles(first, n, ripples.first);
            expectTextbookChebyshevPoles(second, n, ripples.second);
            for (auto [paired, ripple] : {std::pair{&first, ripples.first}, std::pair{&second, ripples.second}}) {
                AnalogPrototype alone;
                alone.setChebyshevI(n, ripple);
                for (int k = 0; k < n / 2; ++k) {
                    EXPECT_EQ(paired->pairReal[k], alone.pairReal[k]) << "order " << n << " ripple " << ripple;
                    EXPECT_EQ(paired->pairImag[k], alone.pairImag[k]) << "order " << n << " ripple " << ripple;
                    EXPECT_EQ(paired->pairRadius[k], alone.pairRadius[k]) << "order " << n << " ripple " << ripple;
                    EXPECT_EQ(paired->pairDamping[k], alone.pairDamping[k]) << "order " << n << " ripple " << ripple;
                }
                EXPECT_EQ(paired->realPole, alone.realPole) << "order " << n << " ripple " << ripple;
                EXPECT_EQ(paired->gain, alone.gain) << "order " << n << " ripple " << ripple;
            }
        }
    }
}

TEST(AnalogPrototype, ButterworthAfterChebyshevHasUnitCirclePoles) {
    AnalogPrototype prototype;
    prototype.setChebyshevI(4, 3.0);
    prototype.setButterworth(4);
    for (int k = 0; k < 2; ++k) {
        const double theta = std::numbers::pi * (2.0 * k + 1.0) / 8.0;
        EXPECT_DOUBLE_EQ(prototype.pairReal[k], -std::sin(theta));
        EXPECT_DOUBLE_EQ(prototype.pairImag[k], std::cos(theta));
        EXPECT_DOUBLE_EQ(prototype.pairDamping[k], 2.0 * std::sin(theta));
    }
    EXPECT_EQ(prototype.gain, 1.0);
}

// The prewarp is tan(pi f / fs) within the fast tan's 2.3 ulp.
TEST(AnalogPrototype, PrewarpIsTheTangentOfTheAngle) {
    for (double hz : {1e-5 * 44100.0, 10.0, 469.47, 1000.0, 12000.0, 22040.0, 0.4999 * 44100.0}) {
        const double exact = std::tan(std::numbers::pi * hz / 44100.0);
        EXPECT_NEAR(Dsp::prewarp(hz, 44100.0), exact, 5.1e-16 * exact) << hz << " Hz";
    }
}

struct LimitCase {
    double value, low, high, expected;
};

TEST(DesignLimits, LimitValueClampsAndReadsNaNAsTheLowerLimit) {
    const double inf = std::numeric_limits<double>::infinity();
    const LimitCase cases[] = {
        {0.5, 0.0, 1.0, 0.5},   {-1.0, 0.0, 1.0, 0.0}, {2.0, 0.0, 1.0, 1.0},  {1.0, 0.0, 1.0, 1.0},
        {inf, 0.0, 1.0, 1.0},   {-inf, 0.0, 1.0, 0.0}, {std::nan(""), 0.25, 1.0, 0.25},
    };
    for (const LimitCase& c : cases) {
        EXPECT_EQ(Dsp::limitValue(c.value, c.low, c.high), c.expected) << c.value;
        EXPECT_EQ(Dsp::limitValue(c.value, c.low, c.high), std::fmin(std::fmax(c.value, c.low), c.high)) << c.value;
    }
    EXPECT_EQ(Dsp::sanitizeSampleRate(std::nan("")), 44100.0);
    EXPECT_EQ(Dsp::sanitizeSampleRate(inf), 44100.0);
    EXPECT_EQ(Dsp::sanitizeSampleRate(-48000.0), 44100.0);
    EXPECT_EQ(Dsp::sanitizeSampleRate(48000.0), 48000.0);
}

}  // namespace

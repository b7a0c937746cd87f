// The section kernel (one sample per step) and its two-sample form for
// steady blocks against the textbook trapezoidal state-variable filter
// worked in long double: over long runs, at the extremes of cut-off and
// damping, their outputs and memories stay within rounding noise of that
// reference, and the memories mean the same in both (a run may switch forms
// at any sample).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "dsp/StateVariableSection.h"

namespace {

using namespace Dsp;

// The state-variable filter as usually written: band and low outputs from
// the integrator states, both states advanced by the trapezoidal rule, the
// output a mix of the high-, band- and low-pass outputs.
struct ReferenceSvf {
    long double g, k, high, band, low;
    long double ic1 = 0.0L, ic2 = 0.0L;

    long double step(long double x) {
        const long double bp = (ic1 + g * (x - ic2)) / (1.0L + g * (g + k));
        const long double lp = ic2 + g * bp;
        const long double hp = x - k * bp - lp;
        ic1 = 2.0L * bp - ic1;
        ic2 = 2.0L * lp - ic2;
        return high * hp + band * bp + low * lp;
    }
};

struct SectionCase {
    double hz;  // pole frequency at 44.1 kHz
    double k;
    double high, band, low;
    const char* kind;
};

std::string describe(const SectionCase& c) {
    return std::string(c.kind) + " at " + std::to_string(c.hz) + " Hz, k " + std::to_string(c.k);
}

// White noise, then a held level (the low memories at their largest), then
// silence, in which the memories must die away.
std::vector<double> testSignal(int length) {
    std::mt19937 generator(5);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(length), 0.0);
    for (int i = 0; i < length / 2; ++i) x[static_cast<std::size_t>(i)] = uniform(generator);
    for (int i = length / 2; i < 3 * length / 4; ++i) x[static_cast<std::size_t>(i)] = 0.75;
    return x;
}

std::vector<SectionCase> cases() {
    std::vector<SectionCase> all;
    const struct {
        double high, band, low;
        const char* kind;
    } mixes[] = {{0.0, 0.0, 1.0, "low-pass"},
                 {1.0, 0.0, 0.0, "high-pass"},
                 {0.0, 1.0, 0.0, "band-pass"},
                 {1.0, 0.0, 1.0, "band-stop"},
                 {2.5, 0.3, -1.2, "scaled mix"}};
    // 10 Hz and 22040 Hz are the ends of the cut-off range; k 0.0625 is
    // Q 16, 0.05 about the sharpest pole of a 12 dB-ripple Chebyshev, 16 is
    // Q 1/16.
    for (double hz : {10.0, 469.5, 5000.0, 22040.0}) {
        for (double k : {0.05, 0.0625, std::numbers::sqrt2, 16.0}) {
            for (const auto& m : mixes) all.push_back({hz, k, m.high, m.band, m.low, m.kind});
        }
    }
    return all;
}

struct RunErrors {
    double output = 0.0;  // largest |y - reference|
    double memory = 0.0;  // largest |s - reference state|
    double scale = 0.0;   // largest reference output or state magnitude
    double finalMemory = 0.0;
};

// Runs the section from the reference's start, one sample per step, with
// the two-sample form from sample `pairsFrom` on (the input's length: never).
RunErrors run(const SectionCase& c, const std::vector<double>& x, std::size_t pairsFrom) {
    const double g = std::tan(std::numbers::pi * c.hz / 44100.0);
    const Section section = Section::secondOrder(g, c.k, c.high, c.band, c.low);
    const SectionStep one(section);
    const SectionPairStep pair(section);
    ReferenceSvf reference{g, c.k, c.high, c.band, c.low};
    SectionMemory memory;
    RunErrors e;
    auto compare = [&](double y, long double expected) {
        e.output = std::max(e.output, static_cast<double>(std::fabs(y - expected)));
        e.memory = std::max({e.memory, static_cast<double>(std::fabs(memory.ic1eq - reference.ic1)),
                             static_cast<double>(std::fabs(memory.ic2eq - reference.ic2))});
        e.scale = std::max({e.scale, static_cast<double>(std::fabs(expected)),
                            static_cast<double>(std::fabs(reference.ic1)),
                            static_cast<double>(std::fabs(reference.ic2))});
    };
    std::size_t i = 0;
    for (; i < x.size() && i < pairsFrom; ++i) {
        const long double expected = reference.step(x[i]);
        compare(secondOrderStep(memory, x[i], one), expected);
    }
    for (; i + 1 < x.size(); i += 2) {
        double y0 = x[i];
        double y1 = x[i + 1];
        secondOrderPairStep(memory, y0, y1, pair);
        const long double expected0 = reference.step(x[i]);
        e.output = std::max(e.output, static_cast<double>(std::fabs(y0 - expected0)));
        compare(y1, reference.step(x[i + 1]));
    }
    e.finalMemory = std::max(std::fabs(memory.ic1eq), std::fabs(memory.ic2eq));
    return e;
}

TEST(StateVariableSection, BothFormsFollowTheTextbookFilter) {
    constexpr int length = 1 << 17;
    const std::vector<double> x = testSignal(length);
    const double eps = std::numeric_limits<double>::epsilon();
    double worstPair = 0.0;
    double worstOne = 0.0;
    for (const SectionCase& c : cases()) {
        const RunErrors one = run(c, x, x.size());
        const RunErrors pair = run(c, x, 0);
        worstOne = std::max(worstOne, one.output / one.scale);
        worstPair = std::max(worstPair, pair.output / pair.scale);
        // Both forms round once or twice per operation; their errors are
        // rounding noise that the resonance gathers, never a change of the
        // filter: a few millionths of a millionth of the level at most. The
        // one-sample step's pole 2 a1 - 1 rounds in the last place of 1, so a
        // sharp resonance at the bottom of the range gathers the most
        // (1.4e-12 measured, Q 20 at 10 Hz); the two-sample form takes its
        // poles' distance from 1 from g and k (2.2e-13 measured).
        EXPECT_LE(one.output, 4e-12 * one.scale) << describe(c);
        EXPECT_LE(one.memory, 4e-12 * one.scale) << describe(c);
        EXPECT_LE(pair.output, 1e-12 * pair.scale) << describe(c);
        EXPECT_LE(pair.memory, 1e-12 * pair.scale) << describe(c);
    }
    std::printf("largest output error relative to the level: two-sample form %.3g (%.1f ulp of 1), one-sample form "
                "%.3g (%.1f ulp of 1)\n",
                worstPair, worstPair / eps, worstOne, worstOne / eps);
}

TEST(StateVariableSection, SwitchingFormsMidRunKeepsTheMemoriesMeaning) {
    constexpr int length = 1 << 15;
    const std::vector<double> x = testSignal(length);
    for (const SectionCase& c : cases()) {
        const RunErrors switched = run(c, x, static_cast<std::size_t>(length / 3));
        EXPECT_LE(switched.output, 1e-12 * switched.scale) << describe(c);
    }
}

TEST(StateVariableSection, MemoriesDieAwayInSilence) {
    // Loud noise, then silence for many of the slowest case's time constants
    // (1 / (g k) samples): a form whose rounding moved a pole onto the unit
    // circle would hold or grow its memories instead.
    std::vector<double> x = testSignal(1 << 14);
    x.resize(std::size_t{1} << 22, 0.0);
    for (const SectionCase& c : cases()) {
        if (c.hz != 10.0 || c.kind != std::string("low-pass")) continue;
        const RunErrors steady = run(c, x, 0);
        EXPECT_LE(steady.finalMemory, 1e-12 * steady.scale) << describe(c);
    }
}

}  // namespace

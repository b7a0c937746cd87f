// Glides of the resonance alone (Q, "BW" or ripple at a fixed rate, cut-off
// and order): each sample runs on the design of its glide position, within a
// stated bound of the design made afresh for that position; the output
// sounds as the general per-sample path, does not depend on the block sizes,
// and never rises above what the start and end designs let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/dsp/SmoothedFilterDesign.h"
#include "tests/platform/dsp/GlideChecks.h"

namespace {

using namespace Dsp;

using glidechecks::transition;

struct ResonanceCase {
    const char* name;
    std::unique_ptr<Filter> (*make)();
    // The sections a filter made by `make` has in use.
    const Section* (*sectionsOf)(const Filter&, int& count);
    double rate;
    double hz;
    int order;  // 0: the design has none
    double from;  // Q, "BW" or ripple, whichever the design has
    double to;
};

void PrintTo(const ResonanceCase& c, std::ostream* os) { *os << c.name; }

using glidechecks::make;

template <class Design>
const Section* sectionsOf(const Filter& filter, int& count) {
    const auto& cascade = static_cast<const SmoothedFilterDesign<Design, 2>&>(filter).sections();
    count = cascade.count;
    return cascade.stages;
}

template <class Design>
constexpr auto designed = [](const char* name, double rate, double hz, int order, double from, double to) {
    return ResonanceCase{name, make<Design>, sectionsOf<Design>, rate, hz, order, from, to};
};

int resonanceAt(const Filter& filter) {
    for (int id : {idQ, idRippleDb, idBandwidth}) {
        if (const int at = filter.findParamId(id); at >= 0) return at;
    }
    return -1;
}

Params paramsOf(const Filter& filter, const ResonanceCase& c, double resonance) {
    Params p = filter.getDefaultParams();
    p[filter.findParamId(idSampleRate)] = c.rate;
    p[filter.findParamId(idFrequency)] = c.hz;
    if (c.order > 0) p[filter.findParamId(idOrder)] = c.order;
    p[resonanceAt(filter)] = resonance;
    return p;
}

using ChebyshevLP = ChebyshevI::Design::LowPass<4>;
using ChebyshevHP = ChebyshevI::Design::HighPass<4>;

// The whole control ranges both ways (a low-pass's pole frequencies fall as
// the ripple rises, a high-pass's as it falls), every order (3 takes cube
// roots, odd orders a first-order section), next to Nyquist and at the
// bottom of the cut-off range, and glides across the design limits.
const ResonanceCase resonanceCases[] = {
    designed<ChebyshevLP>("Chebyshev LP 4, ripple up", 44100.0, 1000.0, 4, 0.001, 12.0),
    designed<ChebyshevLP>("Chebyshev LP 4, ripple down", 44100.0, 1000.0, 4, 12.0, 0.001),
    designed<ChebyshevHP>("Chebyshev HP 4, ripple down", 44100.0, 300.0, 4, 12.0, 0.001),
    designed<ChebyshevHP>("Chebyshev HP 2, ripple up at 10 Hz", 44100.0, 10.0, 2, 0.001, 12.0),
    designed<ChebyshevLP>("Chebyshev LP 2, next to Nyquist", 44100.0, 22040.0, 2, 6.0, 0.5),
    designed<ChebyshevHP>("Chebyshev HP 3, ripple up", 48000.0, 2000.0, 3, 0.5, 9.0),
    designed<ChebyshevLP>("Chebyshev LP 3, ripple down", 44100.0, 5000.0, 3, 11.0, 0.01),
    designed<ChebyshevLP>("Chebyshev LP 1, ripple up", 44100.0, 800.0, 1, 0.01, 12.0),
    designed<ChebyshevHP>("Chebyshev HP 1, ripple down", 96000.0, 800.0, 1, 12.0, 0.01),
    designed<ChebyshevLP>("Chebyshev LP 4, across the upper limit", 44100.0, 3000.0, 4, 30.0, 60.0),
    designed<ChebyshevHP>("Chebyshev HP 2, from below the lower limit", 8000.0, 3000.0, 2, -1.0, 0.2),
    designed<RBJ::Design::LowPass>("RBJ LP, Q up", 44100.0, 1000.0, 0, 0.0625, 16.0),
    designed<RBJ::Design::HighPass>("RBJ HP, Q down", 44100.0, 50.0, 0, 16.0, 0.0625),
    designed<RBJ::Design::BandPass1>("RBJ BP, BW up next to Nyquist", 48000.0, 23000.0, 0, 0.5, 8.0),
    designed<RBJ::Design::BandStop>("RBJ BS, BW down", 44100.0, 4000.0, 0, 16.0, 0.0625),
    designed<RBJ::Design::HighPass>("RBJ HP, Q across both limits", 44100.0, 700.0, 0, 1e-4, 2e3),
};

class ResonanceGlide : public testing::TestWithParam<ResonanceCase> {};

// |actual - expected| relative to |expected|; an exact zero must stay one.
double relativeError(double actual, double expected) {
    if (expected == 0.0) return actual == 0.0 ? 0.0 : 1.0;
    return std::abs(actual - expected) / std::abs(expected);
}

// Sample by sample, every coefficient of the sections in use equals a fresh
// design of that glide position, made by the general design code (the
// prototype from sinh and cosh as the textbook writes them, tested against
// scipy elsewhere), within 2e-14 relative: the RBJ glide makes the same
// sections bit for bit, the ripple glide takes its prototype by other
// arithmetic (7.7e-15 worst measured, a first-order high-pass).
TEST_P(ResonanceGlide, EachSampleRunsOnItsGlidePositionsDesign) {
    const ResonanceCase& c = GetParam();
    std::unique_ptr<Filter> filter = c.make();
    const Params from = paramsOf(*filter, c, c.from);
    const Params to = paramsOf(*filter, c, c.to);
    const int r = resonanceAt(*filter);
    filter->setParams(from);
    filter->setParams(to);
    double worst = 0.0;
    double left = 0.25;
    double right = -0.5;
    for (int j = 1; j <= transition; ++j) {
        double* channels[2] = {&left, &right};
        filter->process(1, channels);
        Params at = from;
        at[r] = from[r] + (to[r] - from[r]) * (j * (1.0 / transition));
        if (j == transition) at = to;
        std::unique_ptr<Filter> fresh = c.make();
        fresh->setParams(at);
        int count = 0;
        int expectedCount = 0;
        const Section* actual = c.sectionsOf(*filter, count);
        const Section* expected = c.sectionsOf(*fresh, expectedCount);
        ASSERT_EQ(count, expectedCount) << c.name << " sample " << j;
        for (int s = 0; s < count; ++s) {
            const Section& a = actual[s];
            const Section& e = expected[s];
            ASSERT_EQ(a.firstOrder, e.firstOrder);
            for (auto [got, want] : {std::pair{a.g, e.g}, {a.k, e.k}, {a.high, e.high}, {a.band, e.band},
                                     {a.low, e.low}, {a.a1, e.a1}, {a.a2, e.a2}, {a.a3, e.a3}, {a.m0, e.m0},
                                     {a.m1, e.m1}, {a.m2, e.m2}}) {
                worst = std::max(worst, relativeError(got, want));
            }
        }
    }
    EXPECT_LE(worst, 2e-14) << c.name;
    std::printf("%s: worst %.3g\n", c.name, worst);
}

// The output of a glide of the resonance alone against the same glide run
// on the general path, which designs every sample from its whole parameter
// set (a cut-off one ulp away at the start keeps the glide off the
// resonance path): the same sound far below what any renderer keeps (RMS
// difference under -240 dB of the signal's; -269.9 dB worst measured), both
// channels alike, and the same glide samples whatever the block sizes.
TEST_P(ResonanceGlide, SoundsAsThePerSampleDesignsWhateverTheBlocks) {
    const ResonanceCase& c = GetParam();
    std::unique_ptr<Filter> general = c.make();
    const Params from = paramsOf(*general, c, c.from);
    const Params to = paramsOf(*general, c, c.to);
    Params nudged = from;
    const int f = general->findParamId(idFrequency);
    nudged[f] = std::nextafter(from[f], 0.0);
    general->setParams(nudged);
    constexpr int length = 3 * transition;
    const std::vector<double> input = glidechecks::testInput(length);

    // Glides start after 200 samples, again from mid-glide after 1500.
    auto render = [&](Filter& filter, const std::vector<int>& blocks) {
        return glidechecks::render(filter, input, blocks, {{200, to}, {1500, from}});
    };
    const std::vector<int> oddBlocks = {100, 100, 37, 1, 850, 412, 1, 99, 1000, 472};
    const std::vector<double> expected = render(*general, oddBlocks);
    std::unique_ptr<Filter> fast = c.make();
    fast->setParams(from);
    const std::vector<double> actual = render(*fast, oddBlocks);
    const double db = glidechecks::differenceDb(actual, expected);
    EXPECT_LE(db, -240.0) << c.name;
    std::printf("%s: %.1f dB\n", c.name, db);

    // Glide frames the same bit for bit; steady blocks round by where they
    // start (a few ulp).
    std::unique_ptr<Filter> otherBlocks = c.make();
    otherBlocks->setParams(from);
    const std::vector<double> cut = render(*otherBlocks, {200, 7, 16, 1, 1276, 1, 15, 1024, 532});
    double steadyDifference = 0.0;
    for (int i = 0; i < length; ++i) {
        const bool glides = (i >= 200 && i < 200 + transition) || (i >= 1500 && i < 1500 + transition);
        if (glides) {
            ASSERT_EQ(cut[i], actual[i]) << c.name << ", glide frame " << i;
        } else {
            steadyDifference = std::max(steadyDifference, std::fabs(cut[i] - actual[i]));
        }
    }
    EXPECT_LT(steadyDifference, 1e-14) << c.name;
}

// Swept up and down faster and faster, a filter's output stays within what
// its start and end designs let through at their strongest times the
// input's peak: the memories follow falling pole frequencies and store
// nothing that rings up. A strong low tone and a weak high one, so that the
// memories of a high-pass hold the low one where its poles fall towards it.
// The sweeps' own transients stay within 10 % (4.9 % measured, a Chebyshev
// high-pass of order 2 at 10 Hz); memories that do not follow its falling
// poles add more (37 %).
TEST_P(ResonanceGlide, NeverRingsAboveTheStartAndEndResponses) {
    const ResonanceCase& c = GetParam();
    std::unique_ptr<Filter> filter = c.make();
    const Params from = paramsOf(*filter, c, c.from);
    const Params to = paramsOf(*filter, c, c.to);
    const double peakGain = glidechecks::peakGainOf(c.make, from, to);
    const double peak = glidechecks::peakOfSweeps(*filter, from, to, c.rate);
    EXPECT_LE(peak, peakGain * 1.1) << c.name << " peak gain " << peakGain;
    std::printf("%s: peak %.4f of %.4f\n", c.name, peak, peakGain);
}

INSTANTIATE_TEST_SUITE_P(Designs, ResonanceGlide, testing::ValuesIn(resonanceCases),
                         [](const auto& info) { return glidechecks::testName(info.param.name); });

}  // namespace

// Glides that keep the shape of their sections: of the cut-off alone (each
// sample's sine and cosine come by angle addition from one exact pair per
// group of samples) or of the resonance alone (Q, "BW" or ripple at a fixed
// rate, cut-off and order). Each sample runs on the design of its glide
// position within a stated bound of the design made afresh for that
// position; the output sounds as the general per-sample path, does not
// depend on the block sizes, and never rises above what the start and end
// designs let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsp/SmoothedFilterDesign.h"
#include "tests/dsp/GlideChecks.h"

namespace {

using namespace Dsp;

using glidechecks::make;
using glidechecks::transition;

struct GlideCase {
    const char* name;
    std::unique_ptr<Filter> (*make)();
    // The sections a filter made by `make` has in use.
    const Section* (*sectionsOf)(const Filter&, int& count);
    double rate;
    bool cutoffMoves;  // else the resonance moves
    double from, to;   // the moving value: Hz, or Q, "BW" or ripple
    double hz;         // the cut-off, when the resonance moves
    int order;         // 0: the design has none
    double resonance;  // Q, "BW" or ripple, when the cut-off moves
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

template <class Design>
const Section* sectionsOf(const Filter& filter, int& count) {
    const auto& cascade = static_cast<const SmoothedFilterDesign<Design, 2>&>(filter).sections();
    count = cascade.count;
    return cascade.stages;
}

template <class Design>
GlideCase cutoff(const char* name, double rate, double fromHz, double toHz, int order, double resonance) {
    return {name, make<Design>, sectionsOf<Design>, rate, true, fromHz, toHz, 0.0, order, resonance};
}

template <class Design>
GlideCase resonance(const char* name, double rate, double hz, int order, double from, double to) {
    return {name, make<Design>, sectionsOf<Design>, rate, false, from, to, hz, order, 0.0};
}

int resonanceAt(const Filter& filter) {
    for (int id : {idQ, idRippleDb, idBandwidth}) {
        if (const int at = filter.findParamId(id); at >= 0) return at;
    }
    return -1;
}

// Where the moving value sits in the filter's parameters.
int movingAt(const Filter& filter, const GlideCase& c) {
    return c.cutoffMoves ? filter.findParamId(idFrequency) : resonanceAt(filter);
}

Params paramsOf(const Filter& filter, const GlideCase& c, double moving) {
    Params p = filter.getDefaultParams();
    p[filter.findParamId(idSampleRate)] = c.rate;
    p[filter.findParamId(idFrequency)] = c.hz;
    if (c.order > 0) p[filter.findParamId(idOrder)] = c.order;
    if (const int at = resonanceAt(filter); at >= 0) p[at] = c.resonance;
    p[movingAt(filter, c)] = moving;
    return p;
}

using ChebyshevLP = ChebyshevI::Design::LowPass<4>;
using ChebyshevHP = ChebyshevI::Design::HighPass<4>;

const GlideCase glideCases[] = {
    // The cut-off: the widest angle steps (the whole cut-off range in one
    // transition) up and down, next to Nyquist, at rates where the top of
    // the range crosses the frequency limit mid-glide, with first-order
    // sections and high resonance.
    cutoff<ChebyshevLP>("Chebyshev LP 4, cut-off full range up", 44100.0, 10.0, 22040.0, 4, 0.01),
    cutoff<ChebyshevLP>("Chebyshev LP 4, cut-off full range down", 44100.0, 22040.0, 10.0, 4, 12.0),
    cutoff<ChebyshevHP>("Chebyshev HP 4, cut-off full range up", 44100.0, 10.0, 22040.0, 4, 6.0),
    cutoff<ChebyshevHP>("Chebyshev HP 2, cut-off full range down", 44100.0, 22040.0, 10.0, 2, 0.01),
    cutoff<ChebyshevHP>("Chebyshev HP 3, cut-off near Nyquist", 44100.0, 20000.0, 22045.0, 3, 3.0),
    cutoff<ChebyshevLP>("Chebyshev LP 3, cut-off crosses the limit", 32000.0, 300.0, 22040.0, 3, 1.0),
    cutoff<ChebyshevLP>("Chebyshev LP 1, cut-off from the limit down", 8000.0, 22040.0, 100.0, 1, 1.0),
    cutoff<Butterworth::Design::HighPass<4>>("Butterworth HP 4, cut-off at 96 kHz", 96000.0, 10.0, 22040.0, 4, 0.0),
    cutoff<RBJ::Design::LowPass>("RBJ LP Q 16, cut-off full range up", 44100.0, 10.0, 22040.0, 0, 16.0),
    cutoff<RBJ::Design::HighPass>("RBJ HP Q 1/16, cut-off full range down", 44100.0, 22040.0, 10.0, 0, 0.0625),
    cutoff<RBJ::Design::BandPass1>("RBJ BP, cut-off near Nyquist", 48000.0, 18000.0, 23990.0, 0, 4.0),
    cutoff<RBJ::Design::BandStop>("RBJ BS, cut-off short step", 44100.0, 1000.0, 1003.0, 0, 0.5),
    // The resonance: the whole control ranges both ways (a low-pass's pole
    // frequencies fall as the ripple rises, a high-pass's as it falls),
    // every order (3 takes cube roots, odd orders a first-order section),
    // next to Nyquist and at the bottom of the cut-off range, and glides
    // across the design limits.
    resonance<ChebyshevLP>("Chebyshev LP 4, ripple up", 44100.0, 1000.0, 4, 0.001, 12.0),
    resonance<ChebyshevLP>("Chebyshev LP 4, ripple down", 44100.0, 1000.0, 4, 12.0, 0.001),
    resonance<ChebyshevHP>("Chebyshev HP 4, ripple down", 44100.0, 300.0, 4, 12.0, 0.001),
    resonance<ChebyshevHP>("Chebyshev HP 2, ripple up at 10 Hz", 44100.0, 10.0, 2, 0.001, 12.0),
    resonance<ChebyshevLP>("Chebyshev LP 2, ripple next to Nyquist", 44100.0, 22040.0, 2, 6.0, 0.5),
    resonance<ChebyshevHP>("Chebyshev HP 3, ripple up", 48000.0, 2000.0, 3, 0.5, 9.0),
    resonance<ChebyshevLP>("Chebyshev LP 3, ripple down", 44100.0, 5000.0, 3, 11.0, 0.01),
    resonance<ChebyshevLP>("Chebyshev LP 1, ripple up", 44100.0, 800.0, 1, 0.01, 12.0),
    resonance<ChebyshevHP>("Chebyshev HP 1, ripple down", 96000.0, 800.0, 1, 12.0, 0.01),
    resonance<ChebyshevLP>("Chebyshev LP 4, ripple across the upper limit", 44100.0, 3000.0, 4, 30.0, 60.0),
    resonance<ChebyshevHP>("Chebyshev HP 2, ripple from below the lower limit", 8000.0, 3000.0, 2, -1.0, 0.2),
    resonance<RBJ::Design::LowPass>("RBJ LP, Q up", 44100.0, 1000.0, 0, 0.0625, 16.0),
    resonance<RBJ::Design::HighPass>("RBJ HP, Q down", 44100.0, 50.0, 0, 16.0, 0.0625),
    resonance<RBJ::Design::BandPass1>("RBJ BP, BW up next to Nyquist", 48000.0, 23000.0, 0, 0.5, 8.0),
    resonance<RBJ::Design::BandStop>("RBJ BS, BW down", 44100.0, 4000.0, 0, 16.0, 0.0625),
    resonance<RBJ::Design::HighPass>("RBJ HP, Q across both limits", 44100.0, 700.0, 0, 1e-4, 2e3),
};

class ShapeKeepingGlide : public testing::TestWithParam<GlideCase> {};

// |actual - expected| relative to |expected|; an exact zero must stay one.
double relativeError(double actual, double expected) {
    if (expected == 0.0) return actual == 0.0 ? 0.0 : 1.0;
    return std::abs(actual - expected) / std::abs(expected);
}

// Sample by sample, the sections in use against a fresh design of that
// glide position, made by the general design code (tested against scipy
// elsewhere).
// A cut-off glide: the fresh design takes each sample's tan() on its own
// (within 2.3 ulp of the standard library); the glide's angle addition
// stays within 1e-12 of it in the response (2.2e-13 measured, next to
// Nyquist, where tan() magnifies the angle's own rounding most; 4e-14
// elsewhere).
// A resonance glide: every coefficient within 2e-14 relative: the RBJ glide
// makes the same sections bit for bit, the ripple glide takes the same pole
// terms but its ripple by whole expm1 steps and its sections by other
// arithmetic (7.7e-15 worst measured, a first-order high-pass).
TEST_P(ShapeKeepingGlide, EachSampleRunsOnItsGlidePositionsDesign) {
    const GlideCase& c = GetParam();
    std::unique_ptr<Filter> filter = c.make();
    const Params from = paramsOf(*filter, c, c.from);
    const Params to = paramsOf(*filter, c, c.to);
    const int m = movingAt(*filter, c);
    filter->setParams(from);
    filter->setParams(to);
    double worst = 0.0;
    double left = 0.25;
    double right = -0.5;
    for (int j = 1; j <= transition; ++j) {
        double* channels[2] = {&left, &right};
        filter->process(1, channels);
        Params at = from;
        at[m] = from[m] + (to[m] - from[m]) * (j * (1.0 / transition));
        if (j == transition) at = to;
        std::unique_ptr<Filter> fresh = c.make();
        fresh->setParams(at);
        if (c.cutoffMoves) {
            for (double frequency : {0.001, 0.05, 0.2, 0.45}) {
                const std::complex<double> expected = fresh->response(frequency);
                const std::complex<double> actual = filter->response(frequency);
                worst = std::max(worst, std::abs(actual - expected) / std::max(std::abs(expected), 1e-3));
            }
            continue;
        }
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
    EXPECT_LE(worst, c.cutoffMoves ? 1e-12 : 2e-14) << c.name;
    std::printf("%s: worst %.3g\n", c.name, worst);
}

// The output of the glide against the same glide run on the general path,
// which designs every sample from its whole parameter set (another
// parameter one ulp away at the start keeps the glide off its own path):
// the same sound far below what any renderer keeps (RMS difference under
// -200 dB of the signal's for a cut-off glide, -277 dB worst measured, next
// to Nyquist; under -240 dB for a resonance glide, -269.9 dB worst
// measured), both channels alike. A resonance glide gives the same glide
// samples bit for bit whatever the block sizes.
TEST_P(ShapeKeepingGlide, SoundsAsThePerSampleDesigns) {
    const GlideCase& c = GetParam();
    std::unique_ptr<Filter> general = c.make();
    const Params from = paramsOf(*general, c, c.from);
    const Params to = paramsOf(*general, c, c.to);
    Params nudged = from;
    if (c.cutoffMoves) {
        for (int id : {idQ, idBandwidth, idRippleDb, idOrder}) {
            if (const int at = general->findParamId(id); at >= 0) {
                nudged[at] = std::nextafter(from[at], 2.0 * from[at]);
                break;
            }
        }
    } else {
        const int f = general->findParamId(idFrequency);
        nudged[f] = std::nextafter(from[f], 0.0);
    }
    general->setParams(nudged);
    constexpr int length = 3 * transition;
    const std::vector<double> input = glidechecks::testInput(length);
    // Glides start after 200 samples; a resonance glide again from mid-glide after 1500.
    const std::vector<glidechecks::SetAt> settings =
        c.cutoffMoves ? std::vector<glidechecks::SetAt>{{200, to}}
                      : std::vector<glidechecks::SetAt>{{200, to}, {1500, from}};
    auto render = [&](Filter& filter, const std::vector<int>& blocks) {
        return glidechecks::render(filter, input, blocks, settings);
    };
    const std::vector<int> oddBlocks = {100, 100, 37, 1, 850, 412, 1, 99, 1000, 472};
    const std::vector<double> expected = render(*general, oddBlocks);
    std::unique_ptr<Filter> fast = c.make();
    fast->setParams(from);
    const std::vector<double> actual = render(*fast, oddBlocks);
    const double db = glidechecks::differenceDb(actual, expected);
    EXPECT_LE(db, c.cutoffMoves ? -200.0 : -240.0) << c.name;
    std::printf("%s: %.1f dB\n", c.name, db);
    if (c.cutoffMoves) return;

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
// its start and end designs let through at their strongest (the peak of
// their responses) times the input's peak: the memories follow falling pole
// frequencies and store nothing that rings up. The sweeps' own transients
// stay within 10 % (8.4 % measured: a Chebyshev high-pass of 0.01 dB ripple
// swept down and up at every sample); a held copy of the low tone (a
// high-pass swept down whose memories do not follow) adds more (17 % for a
// cut-off glide, 37 % for a resonance glide), as would a resonance pumped by
// the sweep.
TEST_P(ShapeKeepingGlide, NeverRingsAboveTheStartAndEndResponses) {
    const GlideCase& c = GetParam();
    std::unique_ptr<Filter> filter = c.make();
    const Params from = paramsOf(*filter, c, c.from);
    const Params to = paramsOf(*filter, c, c.to);
    const double peakGain = glidechecks::peakGainOf(c.make, from, to);
    const double peak = glidechecks::peakOfSweeps(*filter, from, to, c.rate);
    EXPECT_LE(peak, peakGain * 1.1) << c.name << " peak gain " << peakGain;
    std::printf("%s: peak %.4f of %.4f\n", c.name, peak, peakGain);
}

INSTANTIATE_TEST_SUITE_P(Designs, ShapeKeepingGlide, testing::ValuesIn(glideCases),
                         [](const auto& info) { return glidechecks::testName(info.param.name); });

}  // namespace

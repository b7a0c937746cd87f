// Glides of the cut-off alone: each sample runs on the design of its glide
// position (the sine and cosine of its angle come by angle addition from
// one exact pair per group of samples), within a stated bound of the design
// made afresh for that position, and the output never rises above what the
// start and end designs let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/dsp/SmoothedFilterDesign.h"
#include "tests/platform/dsp/GlideChecks.h"

namespace {

using namespace Dsp;

using glidechecks::transition;

struct CutoffCase {
    const char* name;
    std::unique_ptr<Filter> (*make)();
    double rate;
    double fromHz;
    double toHz;
    int order;         // 0: the design has none
    double resonance;  // Q, "BW" or ripple, whichever the design has
};

void PrintTo(const CutoffCase& c, std::ostream* os) { *os << c.name; }

using glidechecks::make;

Params paramsOf(const Filter& filter, const CutoffCase& c, double hz) {
    Params p = filter.getDefaultParams();
    p[filter.findParamId(idSampleRate)] = c.rate;
    p[filter.findParamId(idFrequency)] = hz;
    if (c.order > 0) p[filter.findParamId(idOrder)] = c.order;
    for (int id : {idQ, idBandwidth, idRippleDb}) {
        if (const int at = filter.findParamId(id); at >= 0) p[at] = c.resonance;
    }
    return p;
}

// The widest angle steps (the whole cut-off range in one transition) up and
// down, next to Nyquist, at rates where the top of the range crosses the
// frequency limit mid-glide, with first-order sections and high resonance.
const CutoffCase cutoffCases[] = {
    {"Chebyshev LP 4, full range up", make<ChebyshevI::Design::LowPass<4>>, 44100.0, 10.0, 22040.0, 4, 0.01},
    {"Chebyshev LP 4, full range down", make<ChebyshevI::Design::LowPass<4>>, 44100.0, 22040.0, 10.0, 4, 12.0},
    {"Chebyshev HP 4, full range up", make<ChebyshevI::Design::HighPass<4>>, 44100.0, 10.0, 22040.0, 4, 6.0},
    {"Chebyshev HP 2, full range down", make<ChebyshevI::Design::HighPass<4>>, 44100.0, 22040.0, 10.0, 2, 0.01},
    {"Chebyshev HP 3, near Nyquist", make<ChebyshevI::Design::HighPass<4>>, 44100.0, 20000.0, 22045.0, 3, 3.0},
    {"Chebyshev LP 3, crosses the limit", make<ChebyshevI::Design::LowPass<4>>, 32000.0, 300.0, 22040.0, 3, 1.0},
    {"Chebyshev LP 1, from the limit down", make<ChebyshevI::Design::LowPass<4>>, 8000.0, 22040.0, 100.0, 1, 1.0},
    {"Butterworth HP 4, 96 kHz", make<Butterworth::Design::HighPass<4>>, 96000.0, 10.0, 22040.0, 4, 0.0},
    {"RBJ LP Q 16, full range up", make<RBJ::Design::LowPass>, 44100.0, 10.0, 22040.0, 0, 16.0},
    {"RBJ HP Q 1/16, full range down", make<RBJ::Design::HighPass>, 44100.0, 22040.0, 10.0, 0, 0.0625},
    {"RBJ BP, near Nyquist", make<RBJ::Design::BandPass1>, 48000.0, 18000.0, 23990.0, 0, 4.0},
    {"RBJ BS, short step", make<RBJ::Design::BandStop>, 44100.0, 1000.0, 1003.0, 0, 0.5},
};

class CutoffGlide : public testing::TestWithParam<CutoffCase> {};

// Sample by sample, the sections in use equal a fresh design of that glide
// position. The fresh design takes each sample's tan() on its own (within
// 2.3 ulp of the standard library); the glide's angle addition stays within
// 1e-12 of it in the response (2.2e-13 measured, next to Nyquist, where
// tan() magnifies the angle's own rounding most; 4e-14 elsewhere).
TEST_P(CutoffGlide, EachSampleRunsOnItsGlidePositionsDesign) {
    const CutoffCase& c = GetParam();
    std::unique_ptr<Filter> filter = c.make();
    const Params from = paramsOf(*filter, c, c.fromHz);
    const Params to = paramsOf(*filter, c, c.toHz);
    filter->setParams(from);
    filter->setParams(to);
    double worst = 0.0;
    double left = 0.25;
    double right = -0.5;
    for (int j = 1; j <= transition; ++j) {
        double* channels[2] = {&left, &right};
        filter->process(1, channels);
        std::unique_ptr<Filter> fresh = c.make();
        Params at = from;
        const int f = filter->findParamId(idFrequency);
        at[f] = from[f] + (to[f] - from[f]) * (j * (1.0 / transition));
        if (j == transition) at = to;
        fresh->setParams(at);
        for (double frequency : {0.001, 0.05, 0.2, 0.45}) {
            const std::complex<double> expected = fresh->response(frequency);
            const std::complex<double> actual = filter->response(frequency);
            worst = std::max(worst, std::abs(actual - expected) / std::max(std::abs(expected), 1e-3));
        }
    }
    EXPECT_LE(worst, 1e-12) << c.name;
    std::printf("%s: worst %.3g\n", c.name, worst);
}

// The output of a glide of the cut-off alone against the same glide run on
// the general path, which designs every sample from its whole parameter set
// with its own tan() (a resonance one ulp away from the start's keeps the
// glide off the cut-off path): the same sound far below what any renderer
// keeps (RMS difference under -200 dB of the signal's; -277 dB worst
// measured, next to Nyquist, the glide's frames forming each memory's step
// straight from the memories and the general path's through the outputs).
TEST_P(CutoffGlide, SoundsAsThePerSampleDesigns) {
    const CutoffCase& c = GetParam();
    std::unique_ptr<Filter> fast = c.make();
    std::unique_ptr<Filter> general = c.make();
    const Params from = paramsOf(*fast, c, c.fromHz);
    const Params to = paramsOf(*fast, c, c.toHz);
    Params nudged = from;
    for (int id : {idQ, idBandwidth, idRippleDb, idOrder}) {
        if (const int at = fast->findParamId(id); at >= 0) {
            nudged[at] = std::nextafter(from[at], 2.0 * from[at]);
            break;
        }
    }
    fast->setParams(from);
    general->setParams(nudged);
    constexpr int length = 3 * transition;
    const std::vector<double> input = glidechecks::testInput(length);
    const std::vector<int> blocks = {100, 100, 37, 1, 850, 1024, 960};
    const std::vector<double> fastOut = glidechecks::render(*fast, input, blocks, {{200, to}});
    const std::vector<double> generalOut = glidechecks::render(*general, input, blocks, {{200, to}});
    const double db = glidechecks::differenceDb(fastOut, generalOut);
    EXPECT_LE(db, -200.0) << c.name;
    std::printf("%s: %.1f dB\n", c.name, db);
}

// Swept up and down faster and faster, a filter's output stays within what
// its start and end designs let through at their strongest (the peak of
// their responses, the same shape at both ends) times the input's peak: the
// memories follow the cut-off and store nothing that rings up. The sweeps'
// own transients stay within 10 % (8.4 % measured: a Chebyshev high-pass of
// 0.01 dB ripple swept down and up at every sample); a held copy of the low
// tone (a high-pass swept down whose memories do not follow) adds more
// (17 %), as would a resonance pumped by the sweep.
TEST_P(CutoffGlide, NeverRingsAboveTheStartAndEndResponses) {
    const CutoffCase& c = GetParam();
    std::unique_ptr<Filter> filter = c.make();
    const Params from = paramsOf(*filter, c, c.fromHz);
    const Params to = paramsOf(*filter, c, c.toHz);
    const double peakGain = glidechecks::peakGainOf(c.make, from, to);
    const double peak = glidechecks::peakOfSweeps(*filter, from, to, c.rate);
    EXPECT_LE(peak, peakGain * 1.1) << c.name << " peak gain " << peakGain;
}

INSTANTIATE_TEST_SUITE_P(Designs, CutoffGlide, testing::ValuesIn(cutoffCases),
                         [](const auto& info) { return glidechecks::testName(info.param.name); });

}  // namespace

// The filter's fast kernels (steady blocks two frames per step, coefficient
// tracks built ahead for glides of the cut-off, Q or ripple, the general
// per-sample glide) against a plain reference: every sample's parameters
// designed afresh (the designs the scipy responses check) feeding the
// textbook state-variable filter and one-pole worked in long double, the
// memories following a falling pole frequency as the filter promises. The
// host's block sizes 0..16, 31, 64 and 511 all give that sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dsp/SmoothedFilterDesign.h"
#include "tests/dsp/GlideChecks.h"

namespace {

using namespace Dsp;
using glidechecks::transition;

// One section as usually written: band and low outputs from the integrator
// states, both states advanced by the trapezoidal rule, the output the
// numerator's mix of high-, band- and low-pass outputs.
struct PlainSection {
    long double ic1 = 0.0L, ic2 = 0.0L;

    long double step(long double x, const Section& c) {
        const long double g = c.g;
        if (c.firstOrder) {
            const long double lp = (ic1 + g * x) / (1.0L + g);
            ic1 = 2.0L * lp - ic1;
            return c.high * (x - lp) + c.low * lp;
        }
        const long double bp = (ic1 + g * (x - ic2)) / (1.0L + g * (g + c.k));
        const long double lp = ic2 + g * bp;
        const long double hp = x - c.k * bp - lp;
        ic1 = 2.0L * bp - ic1;
        ic2 = 2.0L * lp - ic2;
        return c.high * hp + c.band * bp + c.low * lp;
    }
};

struct KernelCase {
    const char* name;
    std::unique_ptr<Filter> (*make)();
    // The sections of a fresh design of `p` (a filter made by `make`).
    int (*design)(const Params& p, Section* out);
    Params (*from)(const Filter&);
    Params (*to)(const Filter&);
};

void PrintTo(const KernelCase& c, std::ostream* os) { *os << c.name; }

template <class Design>
int freshDesign(const Params& p, Section* out) {
    SmoothedFilterDesign<Design, 2> filter(transition);
    filter.setParams(p);
    const Cascade<Design::maxStages>& cascade = filter.sections();
    std::copy(cascade.stages, cascade.stages + cascade.count, out);
    return cascade.count;
}

// A design's parameters by identifier: {id, value} pairs over its defaults.
template <class Design>
Params paramsOf(const Filter& filter, std::initializer_list<std::pair<int, double>> values) {
    Params p = filter.getDefaultParams();
    p[filter.findParamId(idSampleRate)] = 44100.0;
    for (auto [id, value] : values) p[filter.findParamId(id)] = value;
    return p;
}

template <class Design>
KernelCase glideCase(const char* name, Params (*from)(const Filter&), Params (*to)(const Filter&)) {
    return {name, glidechecks::make<Design>, freshDesign<Design>, from, to};
}

using ChebyshevLP = ChebyshevI::Design::LowPass<4>;
using ChebyshevHP = ChebyshevI::Design::HighPass<4>;

const KernelCase kernelCases[] = {
    glideCase<ChebyshevLP>(
        "cut-off up, Chebyshev LP 4",
        [](const Filter& f) {
            return paramsOf<ChebyshevLP>(f, {{idOrder, 4}, {idFrequency, 200}, {idRippleDb, 1}});
        },
        [](const Filter& f) {
            return paramsOf<ChebyshevLP>(f, {{idOrder, 4}, {idFrequency, 9000}, {idRippleDb, 1}});
        }),
    glideCase<ChebyshevHP>(
        "cut-off down, Chebyshev HP 3",
        [](const Filter& f) {
            return paramsOf<ChebyshevHP>(f, {{idOrder, 3}, {idFrequency, 6000}, {idRippleDb, 3}});
        },
        [](const Filter& f) {
            return paramsOf<ChebyshevHP>(f, {{idOrder, 3}, {idFrequency, 150}, {idRippleDb, 3}});
        }),
    glideCase<RBJ::Design::HighPass>(
        "cut-off down, RBJ HP Q 8",
        [](const Filter& f) {
            return paramsOf<RBJ::Design::HighPass>(f, {{idFrequency, 5000}, {idQ, 8}});
        },
        [](const Filter& f) {
            return paramsOf<RBJ::Design::HighPass>(f, {{idFrequency, 80}, {idQ, 8}});
        }),
    glideCase<RBJ::Design::LowPass>(
        "Q up, RBJ LP",
        [](const Filter& f) {
            return paramsOf<RBJ::Design::LowPass>(f, {{idFrequency, 2000}, {idQ, 0.5}});
        },
        [](const Filter& f) {
            return paramsOf<RBJ::Design::LowPass>(f, {{idFrequency, 2000}, {idQ, 16}});
        }),
    glideCase<ChebyshevLP>(
        "ripple up, Chebyshev LP 4",
        [](const Filter& f) {
            return paramsOf<ChebyshevLP>(f, {{idOrder, 4}, {idFrequency, 1000}, {idRippleDb, 0.01}});
        },
        [](const Filter& f) {
            return paramsOf<ChebyshevLP>(f, {{idOrder, 4}, {idFrequency, 1000}, {idRippleDb, 12}});
        }),
    glideCase<ChebyshevHP>(
        "ripple down, Chebyshev HP 3",
        [](const Filter& f) {
            return paramsOf<ChebyshevHP>(f, {{idOrder, 3}, {idFrequency, 700}, {idRippleDb, 9}});
        },
        [](const Filter& f) {
            return paramsOf<ChebyshevHP>(f, {{idOrder, 3}, {idFrequency, 700}, {idRippleDb, 0.1}});
        }),
    glideCase<ChebyshevLP>(
        "order and cut-off, Chebyshev LP 2 to 4",
        [](const Filter& f) {
            return paramsOf<ChebyshevLP>(f, {{idOrder, 2}, {idFrequency, 3000}, {idRippleDb, 1}});
        },
        [](const Filter& f) {
            return paramsOf<ChebyshevLP>(f, {{idOrder, 4}, {idFrequency, 400}, {idRippleDb, 1}});
        }),
};

constexpr int settled = 300;  // frames on the start design before the glide
constexpr int length = settled + transition + 700;

// The plain reference: sample j of the glide on a fresh design of its glide
// position, the memories following each section's pole frequency down.
std::vector<double> plainReference(const KernelCase& c, const Params& from, const Params& to,
                                   const std::vector<double>& input) {
    std::vector<double> out(input.size());
    Section previous[8];
    int previousCount = 0;
    PlainSection sections[8];
    for (int i = 0; i < length; ++i) {
        Params p = from;
        if (i >= settled) {
            const int j = i - settled + 1;
            for (int k = 0; k < maxParameters; ++k) p[k] = from[k] + (to[k] - from[k]) * (j * (1.0 / transition));
            if (j >= transition) p = to;
        }
        Section now[8];
        const int count = c.design(p, now);
        for (int s = 0; s < count; ++s) {
            if (s >= previousCount) {
                sections[s] = PlainSection{};
            } else if (now[s].g < previous[s].g) {
                const long double ratio = static_cast<long double>(now[s].g) / previous[s].g;
                sections[s].ic1 *= ratio;
                sections[s].ic2 *= ratio * ratio;
            }
        }
        long double x = input[static_cast<std::size_t>(i)];
        for (int s = 0; s < count; ++s) x = sections[s].step(x, now[s]);
        out[static_cast<std::size_t>(i)] = static_cast<double>(x);
        std::copy(now, now + count, previous);
        previousCount = count;
    }
    return out;
}

// The filter's output in blocks of `block` frames (0: a zero-length call
// before every frame), both channels alike.
std::vector<double> inBlocks(Filter& filter, const Params& to, const std::vector<double>& input, int block) {
    std::vector<int> blocks;
    for (int done = 0; done < length;) {
        const int edge = done < settled ? settled : length;  // the glide starts on a block's edge
        const int n = std::min(block > 0 ? block : 1, edge - done);
        blocks.push_back(n);
        done += n;
    }
    if (block > 0) return glidechecks::render(filter, input, blocks, {{settled, to}});
    std::vector<double> out[2] = {input, input};
    int done = 0;
    for (int n : blocks) {
        if (done == settled) filter.setParams(to);
        double* channels[2] = {out[0].data() + done, out[1].data() + done};
        filter.process(0, channels);
        filter.process(n, channels);
        done += n;
    }
    EXPECT_EQ(out[0], out[1]);
    return out[0];
}

class KernelReference : public testing::TestWithParam<KernelCase> {};

// Rounding in double, the tracks' angle addition and the two-frame steps
// stay far below anything audible: under -200 dB of the signal in RMS
// (-287 dB worst measured, an RBJ high-pass of Q 8 swept down).
TEST_P(KernelReference, EveryBlockSizeSoundsAsThePlainReference) {
    const KernelCase& c = GetParam();
    std::unique_ptr<Filter> probe = c.make();
    const Params from = c.from(*probe);
    const Params to = c.to(*probe);
    const std::vector<double> input = glidechecks::testInput(length);
    const std::vector<double> expected = plainReference(c, from, to, input);
    double worst = -400.0;
    std::vector<int> blockSizes = {31, 64, 511};
    for (int b = 0; b <= 16; ++b) blockSizes.push_back(b);
    for (int block : blockSizes) {
        std::unique_ptr<Filter> filter = c.make();
        filter->setParams(from);
        const double db = glidechecks::differenceDb(inBlocks(*filter, to, input, block), expected);
        EXPECT_LE(db, -200.0) << c.name << ", blocks of " << block;
        worst = std::max(worst, db);
    }
    std::printf("%s: worst %.1f dB\n", c.name, worst);
}

INSTANTIATE_TEST_SUITE_P(Glides, KernelReference, testing::ValuesIn(kernelCases),
                         [](const auto& info) { return glidechecks::testName(info.param.name); });

}  // namespace

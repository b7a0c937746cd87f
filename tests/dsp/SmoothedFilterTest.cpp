// Behaviour of the smoothed filters: glides, processing against the design,
// stability over the whole control range, parameter descriptions, bad input.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "dsp/SmoothedFilterDesign.h"

namespace {

using namespace Dsp;

constexpr int transition = 1024;

std::vector<double> noise(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> samples(static_cast<size_t>(n));
    for (double& s : samples) s = uniform(generator);
    return samples;
}

Params withValues(const Filter& filter, const std::vector<std::pair<int, double>>& values) {
    Params p = filter.getDefaultParams();
    for (auto [id, value] : values) p[filter.findParamId(id)] = value;
    return p;
}

Params lerp(const Params& a, const Params& b, double fraction) {
    Params p;
    for (int i = 0; i < maxParameters; ++i) p[i] = a[i] + (b[i] - a[i]) * fraction;
    return p;
}

// The complex responses of two filters agree over the whole band.
void expectSameResponse(const Filter& actual, const Filter& expected, double tolerance, const std::string& where) {
    for (double f = 0.0005; f < 0.5; f *= 1.3) {
        const std::complex<double> a = actual.response(f);
        const std::complex<double> e = expected.response(f);
        ASSERT_LE(std::abs(a - e), tolerance * (std::abs(e) + 1e-6)) << where << " at " << f << " cycles/sample";
    }
}

struct GlideCase {
    const char* name;
    std::unique_ptr<Filter> (*make)();
    std::vector<std::pair<int, double>> from;
    std::vector<std::pair<int, double>> to;
    std::vector<std::pair<int, double>> retarget;
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

template <class Design>
std::unique_ptr<Filter> make() {
    return std::make_unique<SmoothedFilterDesign<Design, 2>>(transition);
}

const GlideCase glideCases[] = {
    {"cutoff and ripple", make<ChebyshevI::Design::LowPass<4>>,
     {{idFrequency, 200.0}, {idRippleDb, 0.01}},
     {{idFrequency, 9000.0}, {idRippleDb, 6.0}},
     {{idFrequency, 50.0}, {idRippleDb, 1.0}}},
    {"order 2 to 4", make<ChebyshevI::Design::HighPass<4>>,
     {{idOrder, 2.0}},
     {{idOrder, 4.0}, {idFrequency, 300.0}},
     {{idOrder, 1.0}}},
    {"sample rate", make<Butterworth::Design::BandPass<4>>,
     {{idSampleRate, 44100.0}},
     {{idSampleRate, 8000.0}},
     {{idSampleRate, 96000.0}, {idBandwidthHz, 300.0}}},
    {"cookbook Q", make<RBJ::Design::LowPass>,
     {{idFrequency, 1000.0}, {idQ, 0.1}},
     {{idFrequency, 22040.0}, {idQ, 16.0}},
     {{idFrequency, 10.0}}},
    {"cookbook BW", make<RBJ::Design::BandStop>,
     {{idBandwidth, 0.0625}},
     {{idBandwidth, 8.0}, {idFrequency, 12000.0}},
     {{idBandwidth, 1.0}}},
    {"ripple alone", make<ChebyshevI::Design::HighPass<4>>,
     {{idRippleDb, 9.0}, {idOrder, 4.0}},
     {{idRippleDb, 0.001}, {idOrder, 4.0}},
     {{idRippleDb, 5.0}, {idOrder, 4.0}}},
    {"cookbook Q alone", make<RBJ::Design::HighPass>,
     {{idQ, 16.0}},
     {{idQ, 0.0625}},
     {{idQ, 2.0}}},
};

class Glide : public testing::TestWithParam<GlideCase> {};

// A glide runs sample j on the design at from + (to - from) * j / 1024 and
// lands exactly on the target; a change mid-glide starts from there.
TEST_P(Glide, MovesLinearlyInTheParametersAndSettlesOnTheTarget) {
    const GlideCase& c = GetParam();
    std::unique_ptr<Filter> filter = c.make();
    const Params from = withValues(*filter, c.from);
    const Params to = withValues(*filter, c.to);
    filter->setParams(from);
    filter->setParams(to);
    EXPECT_EQ(filter->getParams()[filter->findParamId(c.to.begin()->first)], c.to.begin()->second);

    std::vector<double> left = noise(transition, 1);
    std::vector<double> right = noise(transition, 2);
    int done = 0;
    for (int upTo : {1, 100, 512, 1000, 1023}) {
        double* channels[2] = {left.data() + done, right.data() + done};
        filter->process(upTo - done, channels);
        done = upTo;
        std::unique_ptr<Filter> expected = c.make();
        expected->setParams(lerp(from, to, static_cast<double>(done) / transition));
        expectSameResponse(*filter, *expected, 1e-9, std::string(c.name) + " after " + std::to_string(done));
    }
    double* channels[2] = {left.data() + done, right.data() + done};
    filter->process(1, channels);
    std::unique_ptr<Filter> target = c.make();
    target->setParams(to);
    expectSameResponse(*filter, *target, 0.0, std::string(c.name) + " settled");

    // Restart from the target, retarget mid-way.
    const Params next = withValues(*filter, c.retarget);
    filter->setParams(from);
    std::vector<double> moreLeft = noise(400, 3);
    std::vector<double> moreRight = noise(400, 4);
    double* twice[2] = {moreLeft.data(), moreRight.data()};
    filter->process(300, twice);
    const Params reached = lerp(to, from, 300.0 / transition);
    filter->setParams(next);
    filter->process(100, twice);
    std::unique_ptr<Filter> expected = c.make();
    expected->setParams(lerp(reached, next, 100.0 / transition));
    expectSameResponse(*filter, *expected, 1e-9, std::string(c.name) + " retargeted");
}

INSTANTIATE_TEST_SUITE_P(Designs, Glide, testing::ValuesIn(glideCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// The output does not depend on how the host cuts the blocks: a glide runs
// sample by sample, the same whatever the cuts; steady blocks advance their
// sections two frames per step from each block's start, which moves the
// rounding (never more than a few ulp of the signal) but not the sound.
TEST(SmoothedFilter, GlideOutputIndependentOfBlockSizes) {
    auto run = [](int blockSize) {
        SmoothedFilterDesign<ChebyshevI::Design::LowPass<4>, 2> filter(transition);
        Params p = filter.getDefaultParams();
        filter.setParams(p);
        p[2] = 8000.0;
        p[1] = 4.0;
        filter.setParams(p);
        std::vector<double> left = noise(3000, 7);
        std::vector<double> right = noise(3000, 8);
        for (int at = 0; at < 3000; at += blockSize) {
            double* channels[2] = {left.data() + at, right.data() + at};
            filter.process(std::min(blockSize, 3000 - at), channels);
        }
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    const std::vector<double> whole = run(3000);
    for (int blockSize : {1, 7, 512, 1024}) {
        const std::vector<double> cut = run(blockSize);
        ASSERT_EQ(cut.size(), whole.size());
        double steadyDifference = 0.0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const std::size_t frame = i % 3000;
            if (frame < static_cast<std::size_t>(transition)) {
                ASSERT_EQ(cut[i], whole[i]) << "block size " << blockSize << ", glide frame " << frame;
            } else {
                steadyDifference = std::max(steadyDifference, std::fabs(cut[i] - whole[i]));
            }
        }
        EXPECT_LT(steadyDifference, 1e-14) << "block size " << blockSize;
    }
}

// Two channels share one register; each must come out exactly as a filter
// of its own gives it, for every cascade shape (first-order section alone,
// after second-order ones, up to four second-order ones), through glides
// that change the shape mid-block, whatever the block sizes.
template <class Design>
void expectStereoMatchesTwoMonoFilters(const std::vector<std::pair<int, double>>& from,
                                       const std::vector<std::pair<int, double>>& to, const char* name) {
    SmoothedFilterDesign<Design, 2> stereo(transition);
    SmoothedFilterDesign<Design, 1> left(transition);
    SmoothedFilterDesign<Design, 1> right(transition);
    for (Filter* f : {static_cast<Filter*>(&stereo), static_cast<Filter*>(&left), static_cast<Filter*>(&right)}) {
        f->setParams(withValues(*f, from));
        f->setParams(withValues(*f, to));
    }
    constexpr int length = 3000;
    std::vector<double> l = noise(length, 11);
    std::vector<double> r = noise(length, 12);
    std::vector<double> monoL = l;
    std::vector<double> monoR = r;
    int at = 0;
    for (int block : {37, 1, 500, 700, 13, 1024, 725}) {
        double* both[2] = {l.data() + at, r.data() + at};
        double* onlyLeft[1] = {monoL.data() + at};
        double* onlyRight[1] = {monoR.data() + at};
        stereo.process(block, both);
        left.process(block, onlyLeft);
        right.process(block, onlyRight);
        at += block;
    }
    ASSERT_EQ(at, length);
    EXPECT_EQ(l, monoL) << name << " left";
    EXPECT_EQ(r, monoR) << name << " right";
}

TEST(SmoothedFilter, StereoLanesMatchSingleChannelFilters) {
    using ChebyLP = ChebyshevI::Design::LowPass<4>;
    using ChebyHP = ChebyshevI::Design::HighPass<4>;
    expectStereoMatchesTwoMonoFilters<ChebyLP>({{idOrder, 1}}, {{idOrder, 1}, {idFrequency, 300.0}}, "order 1");
    expectStereoMatchesTwoMonoFilters<ChebyLP>({{idOrder, 3}}, {{idOrder, 3}, {idRippleDb, 6.0}}, "order 3");
    expectStereoMatchesTwoMonoFilters<ChebyHP>({{idOrder, 1}, {idFrequency, 9000.0}},
                                              {{idOrder, 4}, {idFrequency, 40.0}}, "order 1 to 4, falling");
    expectStereoMatchesTwoMonoFilters<ChebyHP>({{idOrder, 4}}, {{idOrder, 2}, {idFrequency, 15000.0}},
                                              "order 4 to 2, rising");
    expectStereoMatchesTwoMonoFilters<Butterworth::Design::BandPass<4>>({{idOrder, 3}}, {{idOrder, 4}},
                                                                        "band-pass, three to four sections");
    expectStereoMatchesTwoMonoFilters<RBJ::Design::BandPass1>({{idBandwidth, 0.2}}, {{idBandwidth, 8.0}},
                                                              "cookbook BW alone");
    expectStereoMatchesTwoMonoFilters<RBJ::Design::LowPass>({{idFrequency, 50.0}, {idQ, 4.0}},
                                                            {{idFrequency, 20000.0}, {idQ, 0.1}}, "cookbook");
}

// Filtering an impulse reproduces the design's response, and each channel
// is filtered on its own.
template <class Design>
void expectImpulseMatchesResponse(const std::vector<std::pair<int, double>>& values, const char* name) {
    SmoothedFilterDesign<Design, 2> filter(transition);
    filter.setParams(withValues(filter, values));
    constexpr int length = 16384;
    std::vector<double> impulse(length, 0.0);
    std::vector<double> silence(length, 0.0);
    impulse[0] = 1.0;
    double* channels[2] = {silence.data(), impulse.data()};
    filter.process(length, channels);
    for (double s : silence) ASSERT_EQ(s, 0.0) << name;
    for (double f : {0.001, 0.01, 0.03, 0.1, 0.25, 0.45}) {
        std::complex<double> dft(0.0, 0.0);
        for (int n = 0; n < length; ++n) dft += impulse[n] * std::polar(1.0, -2.0 * std::numbers::pi * f * n);
        EXPECT_LE(std::abs(dft - filter.response(f)), 1e-9) << name << " at " << f;
    }
}

TEST(SmoothedFilter, ImpulseResponseMatchesDesign) {
    expectImpulseMatchesResponse<ChebyshevI::Design::LowPass<4>>({{idFrequency, 3000.0}, {idOrder, 3}},
                                                               "Chebyshev LP, odd order");
    expectImpulseMatchesResponse<ChebyshevI::Design::HighPass<4>>(
        {{idFrequency, 3000.0}, {idOrder, 3}, {idRippleDb, 3.0}}, "Chebyshev HP, odd order");
    expectImpulseMatchesResponse<ChebyshevI::Design::HighPass<4>>(
        {{idFrequency, 3000.0}, {idOrder, 4}, {idRippleDb, 3.0}}, "Chebyshev HP");
    expectImpulseMatchesResponse<Butterworth::Design::BandPass<4>>({{idOrder, 4}}, "Butterworth BP");
    expectImpulseMatchesResponse<ChebyshevI::Design::BandPass<4>>({{idOrder, 3}}, "Chebyshev BP, odd order");
    expectImpulseMatchesResponse<RBJ::Design::BandPass1>({{idBandwidth, 4.0}}, "RBJ BP");
    expectImpulseMatchesResponse<RBJ::Design::BandStop>({{idBandwidth, 0.5}}, "RBJ BS");
    expectImpulseMatchesResponse<RBJ::Design::HighPass>({{idQ, 8.0}}, "RBJ HP");
}

// Every design stays stable over the whole control range at the rates a
// host may run, including those below 44.1 kHz where the top of the
// cut-off range lies above Nyquist.
template <class Design>
void expectStableEverywhere(const char* name) {
    SmoothedFilterDesign<Design, 1> filter(transition);
    const int frequency = filter.findParamId(idFrequency);
    int resonance = -1;
    for (int id : {idQ, idRippleDb, idBandwidth, idBandwidthHz}) {
        if (resonance < 0) resonance = filter.findParamId(id);
    }
    const int order = filter.findParamId(idOrder);
    for (double rate : {8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        for (double cut = 0.0; cut <= 1.0001; cut += 0.05) {
            for (double res = 0.0; res <= 1.0001; res += 0.25) {
                for (int n = 1; n <= (order >= 0 ? 4 : 1); ++n) {
                    Params p = filter.getDefaultParams();
                    p[0] = rate;
                    p[frequency] = filter.getParamInfo(frequency).toNativeValue(cut);
                    if (resonance >= 0) p[resonance] = filter.getParamInfo(resonance).toNativeValue(res);
                    if (order >= 0) p[order] = n;
                    SmoothedFilterDesign<Design, 1> fresh(transition);
                    fresh.setParams(p);
                    const auto& sections = fresh.sections();
                    ASSERT_GE(sections.count, 1);
                    for (int s = 0; s < sections.count; ++s) {
                        // Poles in the left half of the analog plane, at a
                        // finite frequency: inside the unit circle.
                        const Section& q = sections.stages[s];
                        const bool damped = q.firstOrder || (q.k > 0.0 && std::isfinite(q.k));
                        ASSERT_TRUE(q.g > 0.0 && std::isfinite(q.g) && damped)
                            << name << " unstable at fs " << rate << " cut " << cut << " res " << res << " order "
                            << n << " section " << s << " g " << q.g << " k " << q.k;
                    }
                }
            }
        }
    }
}

TEST(SmoothedFilter, StableOverControlRangeAtAllRates) {
    expectStableEverywhere<Butterworth::Design::LowPass<4>>("Butterworth LP");
    expectStableEverywhere<Butterworth::Design::HighPass<4>>("Butterworth HP");
    expectStableEverywhere<Butterworth::Design::BandPass<4>>("Butterworth BP");
    expectStableEverywhere<ChebyshevI::Design::LowPass<4>>("Chebyshev LP");
    expectStableEverywhere<ChebyshevI::Design::HighPass<4>>("Chebyshev HP");
    expectStableEverywhere<ChebyshevI::Design::BandPass<4>>("Chebyshev BP");
    expectStableEverywhere<RBJ::Design::LowPass>("RBJ LP");
    expectStableEverywhere<RBJ::Design::HighPass>("RBJ HP");
    expectStableEverywhere<RBJ::Design::BandPass1>("RBJ BP");
    expectStableEverywhere<RBJ::Design::BandStop>("RBJ BS");
}

TEST(SmoothedFilter, FrequencyLimitLeavesFullRatesAlone) {
    EXPECT_EQ(limitFrequency(22040.0, 44100.0), 22040.0);
    EXPECT_EQ(limitFrequency(22040.0, 48000.0), 22040.0);
    EXPECT_DOUBLE_EQ(limitFrequency(22040.0, 8000.0), 0.4999 * 8000.0);
    EXPECT_DOUBLE_EQ(limitFrequency(22040.0, 22050.0), 0.4999 * 22050.0);
    EXPECT_GT(limitFrequency(std::nan(""), 44100.0), 0.0);
}

// Garbage parameters never make a filter produce non-finite output.
template <class Design>
void expectFiniteOnBadInput(const char* name) {
    const double bad[] = {std::nan(""), -1.0, 0.0, 1e300, -1e300, std::numeric_limits<double>::infinity()};
    for (double value : bad) {
        for (int position = 0; position < Design::numParams; ++position) {
            SmoothedFilterDesign<Design, 1> filter(transition);
            Params p = filter.getDefaultParams();
            p[position] = value;
            filter.setParams(p);
            std::vector<double> samples = noise(2048, 5);
            double* channels[1] = {samples.data()};
            filter.process(2048, channels);
            for (double s : samples) {
                ASSERT_TRUE(std::isfinite(s)) << name << " parameter " << position << " = " << value;
            }
        }
    }
}

TEST(SmoothedFilter, BadParametersKeepOutputFinite) {
    expectFiniteOnBadInput<Butterworth::Design::BandPass<4>>("Butterworth BP");
    expectFiniteOnBadInput<ChebyshevI::Design::LowPass<4>>("Chebyshev LP");
    expectFiniteOnBadInput<ChebyshevI::Design::HighPass<4>>("Chebyshev HP");
    expectFiniteOnBadInput<ChebyshevI::Design::BandPass<4>>("Chebyshev BP");
    expectFiniteOnBadInput<RBJ::Design::BandPass1>("RBJ BP");
    expectFiniteOnBadInput<RBJ::Design::LowPass>("RBJ LP");
}

// reset() clears the memories only: the glide in progress goes on.
TEST(SmoothedFilter, ResetKeepsGlide) {
    SmoothedFilterDesign<RBJ::Design::LowPass, 1> cleared(transition);
    SmoothedFilterDesign<RBJ::Design::LowPass, 1> silent(transition);
    for (Filter* f : {static_cast<Filter*>(&cleared), static_cast<Filter*>(&silent)}) {
        Params p = f->getDefaultParams();
        f->setParams(p);
        p[1] = 300.0;
        f->setParams(p);
    }
    std::vector<double> loud = noise(300, 9);
    std::vector<double> zeros(300, 0.0);
    double* a[1] = {loud.data()};
    double* b[1] = {zeros.data()};
    cleared.process(300, a);
    cleared.reset();
    silent.process(300, b);
    std::vector<double> x = noise(1000, 10);
    std::vector<double> y = x;
    a[0] = x.data();
    b[0] = y.data();
    cleared.process(1000, a);
    silent.process(1000, b);
    EXPECT_EQ(x, y);
}

struct DesignParams {
    const char* name;
    std::unique_ptr<Filter> (*make)();
    std::vector<std::pair<std::string, int>> labelsAndIds;
    std::vector<double> defaults;
};

TEST(SmoothedFilter, ParameterOrderLabelsAndDefaults) {
    const DesignParams designs[] = {
        {"Butterworth LP", make<Butterworth::Design::LowPass<4>>, {{"Fs", 0}, {"Order", 7}, {"Fc", 1}}, {44100, 2, 2000}},
        {"Butterworth HP", make<Butterworth::Design::HighPass<4>>, {{"Fs", 0}, {"Order", 7}, {"Fc", 1}}, {44100, 2, 2000}},
        {"Butterworth BP", make<Butterworth::Design::BandPass<4>>,
         {{"Fs", 0}, {"Order", 7}, {"Fc", 1}, {"BW", 4}}, {44100, 2, 2000, 1720}},
        {"Chebyshev LP", make<ChebyshevI::Design::LowPass<4>>,
         {{"Fs", 0}, {"Order", 7}, {"Fc", 1}, {"Ripple", 8}}, {44100, 2, 2000, 0.01}},
        {"Chebyshev HP", make<ChebyshevI::Design::HighPass<4>>,
         {{"Fs", 0}, {"Order", 7}, {"Fc", 1}, {"Ripple", 8}}, {44100, 2, 2000, 0.01}},
        {"Chebyshev BP", make<ChebyshevI::Design::BandPass<4>>,
         {{"Fs", 0}, {"Order", 7}, {"Fc", 1}, {"BW", 4}, {"Ripple", 8}}, {44100, 2, 2000, 1720, 0.01}},
        {"RBJ LP", make<RBJ::Design::LowPass>, {{"Fs", 0}, {"Fc", 1}, {"Q", 2}}, {44100, 2000, 1}},
        {"RBJ HP", make<RBJ::Design::HighPass>, {{"Fs", 0}, {"Fc", 1}, {"Q", 2}}, {44100, 2000, 1}},
        {"RBJ BP1", make<RBJ::Design::BandPass1>, {{"Fs", 0}, {"Fc", 1}, {"BW", 3}}, {44100, 2000, 1}},
        {"RBJ BS", make<RBJ::Design::BandStop>, {{"Fs", 0}, {"Fc", 1}, {"BW", 3}}, {44100, 2000, 1}},
    };
    for (const DesignParams& d : designs) {
        std::unique_ptr<Filter> filter = d.make();
        ASSERT_EQ(filter->getNumParams(), static_cast<int>(d.labelsAndIds.size())) << d.name;
        const Params defaults = filter->getDefaultParams();
        for (int i = 0; i < filter->getNumParams(); ++i) {
            EXPECT_EQ(filter->getParamInfo(i).label, d.labelsAndIds[i].first) << d.name << " " << i;
            EXPECT_EQ(filter->getParamInfo(i).id, d.labelsAndIds[i].second) << d.name << " " << i;
            EXPECT_EQ(defaults[i], d.defaults[i]) << d.name << " " << i;
            EXPECT_EQ(filter->findParamId(d.labelsAndIds[i].second), i) << d.name;
        }
        EXPECT_EQ(filter->findParamId(idBandwidth + 100), -1);
        EXPECT_EQ(filter->getParamInfo(filter->getNumParams()).id, -1) << "out of range";
    }
}

TEST(SmoothedFilter, ControlMappings) {
    struct Mapping {
        ParamInfo info;
        double control;
        double native;
    };
    const Mapping mappings[] = {
        {{idFrequency, "Fc", "", 0}, 0.0, 10.0},
        {{idFrequency, "Fc", "", 0}, 0.5, 10.0 * std::sqrt(2204.0)},
        {{idFrequency, "Fc", "", 0}, 1.0, 22040.0},
        {{idQ, "Q", "", 0}, 0.0, 0.0625},
        {{idQ, "Q", "", 0}, 0.5, 1.0},
        {{idBandwidth, "BW", "", 0}, 1.0, 16.0},
        {{idRippleDb, "Ripple", "", 0}, 0.0, 0.001},
        {{idRippleDb, "Ripple", "", 0}, 1.0, 12.0},
        {{idSampleRate, "Fs", "", 0}, 48000.0, 48000.0},
    };
    for (const Mapping& m : mappings) {
        EXPECT_NEAR(m.info.toNativeValue(m.control), m.native, 1e-9 * m.native) << m.info.label << " " << m.control;
        EXPECT_NEAR(m.info.toControlValue(m.native), m.control, 1e-12) << m.info.label << " " << m.native;
    }
}

}  // namespace

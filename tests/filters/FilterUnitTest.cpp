#include "filters/FilterUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dsp/SmoothedFilterDesign.h"
#include "tests/filters/StereoNoise.h"

namespace {

using Graumholt::FilterUnit;

using filtertest::noise;
using filtertest::Stereo;

Stereo sine(int n, double hz, double rate = 44100.0) {
    Stereo s{std::vector<double>(static_cast<size_t>(n)), std::vector<double>(static_cast<size_t>(n))};
    for (int i = 0; i < n; ++i) {
        s.left[i] = std::sin(2.0 * std::numbers::pi * hz * i / rate);
        s.right[i] = s.left[i];
    }
    return s;
}

Stereo run(FilterUnit& unit, Stereo block) {
    unit.process(block.left.data(), block.right.data(), static_cast<int>(block.left.size()));
    return block;
}

double peak(const std::vector<double>& samples, size_t from) {
    double p = 0.0;
    for (size_t i = from; i < samples.size(); ++i) p = std::max(p, std::abs(samples[i]));
    return p;
}

// Sets parameter `id` of a stand-alone filter; false when it has none.
bool setParamOf(Dsp::Filter& filter, int id, double value) {
    const int position = filter.findParamId(id);
    if (position < 0) return false;
    Dsp::Params p = filter.getParams();
    p[position] = value;
    filter.setParams(p);
    return true;
}

// The unit's cut-off and resonance (0..1) as a stand-alone filter takes them.
void setCutoffOf(Dsp::Filter& filter, double cutoff) {
    setParamOf(filter, Dsp::idFrequency, 10.0 * std::pow(2204.0, cutoff));
}
void setResonanceOf(Dsp::Filter& filter, double resonance) {
    const double q = std::exp2(8.0 * resonance - 4.0);
    if (!setParamOf(filter, Dsp::idQ, q) && !setParamOf(filter, Dsp::idRippleDb, 0.001 + 11.999 * resonance)) {
        setParamOf(filter, Dsp::idBandwidth, q);
    }
}

// A stand-alone filter given the same parameter history as the unit's
// filters: defaults, the order as a second set, then cut-off and resonance.
template <class Design>
std::unique_ptr<Dsp::Filter> referenceFilter(double order, double cutoff, double resonance) {
    auto filter = std::make_unique<Dsp::SmoothedFilterDesign<Design, 2>>(1024);
    filter->setParams(filter->getDefaultParams());
    setParamOf(*filter, Dsp::idOrder, order);
    setCutoffOf(*filter, cutoff);
    setResonanceOf(*filter, resonance);
    return filter;
}

Stereo runReference(Dsp::Filter& filter, Stereo block) {
    double* channels[2] = {block.left.data(), block.right.data()};
    filter.process(static_cast<int>(block.left.size()), channels);
    return block;
}

struct ModeCase {
    double selector;
    std::unique_ptr<Dsp::Filter> (*reference)();
    const char* expected;
};

constexpr double cutoff = 0.6;
constexpr double resonance = 0.7;

template <class Design, int Order = 2>
std::unique_ptr<Dsp::Filter> ref() {
    return referenceFilter<Design>(Order, cutoff, resonance);
}

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.selector << " -> " << c.expected; }

class RbjMode : public testing::TestWithParam<ModeCase> {};
class ChebyshevMode : public testing::TestWithParam<ModeCase> {};

// With mix 0 the unit's output is exactly the selected RBJ filter's.
TEST_P(RbjMode, SelectsFilter) {
    FilterUnit unit;
    unit.ensureCapacity(512);
    unit.setCutoff(cutoff);
    unit.setResonance(resonance);
    unit.setMix(0.0);
    unit.setRbjMode(GetParam().selector);
    std::unique_ptr<Dsp::Filter> reference = GetParam().reference();
    for (unsigned block = 0; block < 4; ++block) {
        const Stereo input = noise(512, block);
        ASSERT_EQ(run(unit, input), runReference(*reference, input)) << "block " << block;
    }
    EXPECT_STREQ(FilterUnit::rbjModeName(GetParam().selector), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, RbjMode,
    testing::Values(ModeCase{0.0, ref<Dsp::RBJ::Design::LowPass>, "RBJ-LP"},
                    ModeCase{1.0 / 6.0 - 1e-9, ref<Dsp::RBJ::Design::LowPass>, "RBJ-LP"},
                    ModeCase{1.0 / 6.0, ref<Dsp::RBJ::Design::HighPass>, "RBJ-HP"},
                    ModeCase{0.49, ref<Dsp::RBJ::Design::HighPass>, "RBJ-HP"},
                    ModeCase{0.5, ref<Dsp::RBJ::Design::BandPass1>, "RBJ-BP"},
                    ModeCase{5.0 / 6.0, ref<Dsp::RBJ::Design::BandStop>, "RBJ-BS"},
                    ModeCase{1.0, ref<Dsp::RBJ::Design::BandStop>, "RBJ-BS"},
                    ModeCase{-0.2, ref<Dsp::RBJ::Design::LowPass>, ""},
                    ModeCase{7.0 / 6.0, ref<Dsp::RBJ::Design::LowPass>, ""}));

// With mix 1 the unit's output is exactly the selected Chebyshev filter's.
TEST_P(ChebyshevMode, SelectsFilter) {
    FilterUnit unit;
    unit.ensureCapacity(512);
    unit.setCutoff(cutoff);
    unit.setResonance(resonance);
    unit.setChebyshevMode(GetParam().selector);
    std::unique_ptr<Dsp::Filter> reference = GetParam().reference();
    for (unsigned block = 0; block < 4; ++block) {
        const Stereo input = noise(512, block);
        ASSERT_EQ(run(unit, input), runReference(*reference, input)) << "block " << block;
    }
    EXPECT_STREQ(FilterUnit::chebyshevModeName(GetParam().selector), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, ChebyshevMode,
    testing::Values(ModeCase{0.0, ref<Dsp::ChebyshevI::Design::HighPass<4>, 2>, "HP 12dB"},
                    ModeCase{1.0 / 3.0, ref<Dsp::ChebyshevI::Design::HighPass<4>, 4>, "HP 24dB"},
                    ModeCase{2.0 / 3.0, ref<Dsp::ChebyshevI::Design::LowPass<4>, 2>, "LP 12dB"},
                    ModeCase{1.0, ref<Dsp::ChebyshevI::Design::LowPass<4>, 4>, "LP 24dB"},
                    ModeCase{2.0, ref<Dsp::ChebyshevI::Design::HighPass<4>, 2>, ""}));

TEST(FilterUnit, HalfMixIsTheAverageOfBothPaths) {
    Stereo outputs[3];
    const double mixes[] = {0.0, 1.0, 0.5};
    for (int m = 0; m < 3; ++m) {
        FilterUnit unit;
        unit.setCutoff(0.4);
        unit.setRbjMode(1.0);
        unit.setChebyshevMode(1.0);
        unit.setMix(mixes[m]);
        for (unsigned block = 0; block < 8; ++block) outputs[m] = run(unit, noise(128, block));
    }
    ASSERT_NE(outputs[0], outputs[1]);
    for (size_t i = 0; i < 128; ++i) {
        EXPECT_NEAR(outputs[2].left[i], 0.5 * (outputs[0].left[i] + outputs[1].left[i]), 1e-12);
        EXPECT_NEAR(outputs[2].right[i], 0.5 * (outputs[0].right[i] + outputs[1].right[i]), 1e-12);
    }
}

// Each selector position with a stand-alone filter of the same design and order.
const ModeCase rbjModes[] = {{0.0, ref<Dsp::RBJ::Design::LowPass>, ""},
                             {1.0 / 3.0, ref<Dsp::RBJ::Design::HighPass>, ""},
                             {2.0 / 3.0, ref<Dsp::RBJ::Design::BandPass1>, ""},
                             {1.0, ref<Dsp::RBJ::Design::BandStop>, ""}};
const ModeCase chebyshevModes[] = {{0.0, ref<Dsp::ChebyshevI::Design::HighPass<4>, 2>, ""},
                                   {1.0 / 3.0, ref<Dsp::ChebyshevI::Design::HighPass<4>, 4>, ""},
                                   {2.0 / 3.0, ref<Dsp::ChebyshevI::Design::LowPass<4>, 2>, ""},
                                   {1.0, ref<Dsp::ChebyshevI::Design::LowPass<4>, 4>, ""}};

// A unit on a pair of modes at a mix, and the stand-alone filters of those
// modes given the same settings.
struct ModePair {
    FilterUnit unit;
    std::unique_ptr<Dsp::Filter> references[2];
    double mix;

    ModePair(const ModeCase& rbj, const ModeCase& chebyshev, double mixValue, int capacity)
        : references{rbj.reference(), chebyshev.reference()}, mix(mixValue) {
        unit.ensureCapacity(capacity);
        unit.setCutoff(cutoff);
        unit.setResonance(resonance);
        unit.setMix(mix);
        unit.setRbjMode(rbj.selector);
        unit.setChebyshevMode(chebyshev.selector);
    }

    // The unit's output for `input`, and (1 - mix) times the RBJ filter's
    // output plus mix times the Chebyshev filter's.
    std::pair<Stereo, Stereo> actualAndExpected(const Stereo& input) {
        const Stereo a = runReference(*references[0], input);
        const Stereo b = runReference(*references[1], input);
        Stereo expected = input;
        for (size_t i = 0; i < input.left.size(); ++i) {
            expected.left[i] = (1.0 - mix) * a.left[i] + mix * b.left[i];
            expected.right[i] = (1.0 - mix) * a.right[i] + mix * b.right[i];
        }
        return {run(unit, input), expected};
    }
};

// Every pair of modes at a mix between the paths, through the start-up glide
// and the steady blocks after it: exactly (1 - mix) times the RBJ filter's
// output plus mix times the Chebyshev filter's, sample for sample.
TEST(FilterUnit, EveryModePairMixesExactly) {
    for (const ModeCase& r : rbjModes) {
        for (const ModeCase& c : chebyshevModes) {
            ModePair pair(r, c, 0.3, 512);
            for (unsigned block = 0; block < 4; ++block) {
                const auto [actual, expected] = pair.actualAndExpected(noise(block == 1 ? 100 : 512, block));
                ASSERT_EQ(actual, expected) << "modes " << r.selector << ", " << c.selector << " block " << block;
            }
        }
    }
}

// Cut-off and resonance glides (the unit runs both filters' glides in one
// loop) give every pair of modes the mix of what the two filters give on
// their own, sample for sample, whatever the blocks: glides up and down,
// a glide handed a new target mid-way, and blocks that cut the glide's runs
// anywhere, after the start-up glide has settled.
TEST(FilterUnit, GlidesMixExactlyWhateverTheBlocks) {
    struct Step {
        double cutoff;     // < 0: unchanged
        double resonance;  // < 0: unchanged
        int frames;
    };
    const Step steps[] = {{-1.0, -1.0, 1200}, {0.35, -1.0, 37},  {-1.0, -1.0, 1},   {-1.0, -1.0, 300},
                          {0.8, -1.0, 511},   {-1.0, -1.0, 700}, {-1.0, 0.2, 333},  {-1.0, -1.0, 17},
                          {-1.0, -1.0, 800},  {-1.0, 0.95, 90},  {0.2, -1.0, 512},  {-1.0, -1.0, 512},
                          {0.55, 0.5, 400},   {-1.0, -1.0, 700}, {0.3, -1.0, 1100}};
    for (const ModeCase& r : rbjModes) {
        for (const ModeCase& c : chebyshevModes) {
            ModePair pair(r, c, 0.6, 1200);
            unsigned seed = 7;
            for (const Step& step : steps) {
                if (step.cutoff >= 0.0) pair.unit.setCutoff(step.cutoff);
                if (step.resonance >= 0.0) pair.unit.setResonance(step.resonance);
                for (auto& reference : pair.references) {
                    if (step.cutoff >= 0.0) setCutoffOf(*reference, step.cutoff);
                    if (step.resonance >= 0.0) setResonanceOf(*reference, step.resonance);
                }
                const auto [actual, expected] = pair.actualAndExpected(noise(step.frames, ++seed));
                ASSERT_EQ(actual, expected) << "modes " << r.selector << ", " << c.selector << " seed " << seed;
            }
        }
    }
}

// Initial state: mix 1, "HP 12dB" at the design default of 2000 Hz.
TEST(FilterUnit, FreshUnitHighPasses) {
    FilterUnit unit;
    unit.ensureCapacity(4096);
    const Stereo low = run(unit, sine(4096, 100.0));
    FilterUnit other;
    other.ensureCapacity(4096);
    const Stereo high = run(other, sine(4096, 12000.0));
    EXPECT_LT(peak(low.left, 2048), 0.03);  // about -32 dB at 1/20 of the cut-off
    EXPECT_NEAR(peak(high.left, 2048), 1.0, 0.01);
}

TEST(FilterUnit, BypassLeavesBlockAndStateUntouched) {
    FilterUnit bypassing;
    FilterUnit straight;
    for (FilterUnit* unit : {&bypassing, &straight}) unit->setCutoff(0.7);
    run(bypassing, noise(128, 1));
    run(straight, noise(128, 1));
    bypassing.setBypassed(true);
    const Stereo passing = noise(128, 2);
    EXPECT_EQ(run(bypassing, passing), passing);
    bypassing.setBypassed(false);
    EXPECT_EQ(run(bypassing, noise(128, 3)), run(straight, noise(128, 3)));
}

TEST(FilterUnit, BlockLongerThanCapacityPassesUntilCapacityGrows) {
    FilterUnit unit;
    const Stereo block = noise(129, 4);
    EXPECT_EQ(run(unit, block), block);
    unit.ensureCapacity(256);
    EXPECT_EQ(unit.capacity(), 256);
    EXPECT_NE(run(unit, block), block);
    unit.ensureCapacity(200);
    EXPECT_EQ(unit.capacity(), 256);
}

// Filters that are not selected keep their state: switching "FilMode2"
// away and back resumes the order-2 high-pass where it stopped.
TEST(FilterUnit, FilterResumesItsStateAfterModeSwitch) {
    FilterUnit switching;
    FilterUnit steady;
    for (FilterUnit* unit : {&switching, &steady}) unit->setCutoff(0.3);
    run(switching, noise(128, 5));
    run(steady, noise(128, 5));
    switching.setChebyshevMode(1.0 / 3.0);
    run(switching, noise(128, 6));
    switching.setChebyshevMode(0.0);
    EXPECT_EQ(run(switching, noise(128, 7)), run(steady, noise(128, 7)));
}

TEST(FilterUnit, CutoffReportsTheDesignFrequency) {
    FilterUnit unit;
    EXPECT_EQ(unit.cutoffHz(), 2000.0);
    unit.setCutoff(0.5);
    EXPECT_NEAR(unit.cutoffHz(), 10.0 * std::sqrt(2204.0), 1e-9);
    EXPECT_EQ(unit.cutoffHz(), FilterUnit::cutoffHzFor(0.5, 44100.0));
    unit.setCutoff(1.0);
    EXPECT_DOUBLE_EQ(unit.cutoffHz(), 22040.0);
    unit.setSampleRate(8000.0);
    EXPECT_DOUBLE_EQ(unit.cutoffHz(), 0.4999 * 8000.0);
    EXPECT_EQ(unit.cutoffHz(), FilterUnit::cutoffHzFor(1.0, 8000.0));
}

TEST(FilterUnit, ModeNamesReadBackExactly) {
    EXPECT_EQ(FilterUnit::rbjModeFromName("RBJ-BS"), 3);
    EXPECT_EQ(FilterUnit::rbjModeFromName("rbj-bs"), 0);
    EXPECT_EQ(FilterUnit::rbjModeFromName("RBJ-BS "), 0);
    EXPECT_EQ(FilterUnit::rbjModeFromName(nullptr), 0);
    EXPECT_EQ(FilterUnit::chebyshevModeFromName("LP 24dB"), 3);
    EXPECT_EQ(FilterUnit::chebyshevModeFromName("HP 24dB"), 1);
}

}  // namespace

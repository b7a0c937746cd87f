#include "filters/Equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/SmoothedFilterDesign.h"
#include "tests/filters/StereoNoise.h"

namespace {

using Graumholt::Equalizer;

using filtertest::noise;
using filtertest::Stereo;

Stereo run(Equalizer& eq, Stereo block) {
    eq.process(block.left.data(), block.right.data(), static_cast<int>(block.left.size()));
    return block;
}

// Peak level of a tone after the equalizer has settled on it.
double toneGain(double lowGain, double midGain, double highGain, double hz) {
    Equalizer eq;
    eq.setGain(0, lowGain);
    eq.setGain(1, midGain);
    eq.setGain(2, highGain);
    eq.ensureCapacity(8192);
    Stereo tone{std::vector<double>(8192), std::vector<double>(8192)};
    for (int i = 0; i < 8192; ++i) tone.left[i] = tone.right[i] = std::sin(2.0 * std::numbers::pi * hz * i / 44100.0);
    const Stereo out = run(eq, tone);
    double peak = 0.0;
    for (int i = 4096; i < 8192; ++i) peak = std::max(peak, std::abs(out.left[i]));
    return peak;
}

TEST(Equalizer, AllGainsZeroPassExactly) {
    Equalizer eq;
    const Stereo block = noise(128, 1);
    EXPECT_EQ(run(eq, block), block);
}

TEST(Equalizer, BandsRaiseTheirRange) {
    struct Case {
        double low, mid, high, hz, expected, tolerance;
    };
    const Case cases[] = {
        {1, 0, 0, 50.0, 2.0, 0.02},     // bass: low tones towards +6 dB
        {1, 0, 0, 10000.0, 1.0, 0.01},  // bass leaves highs alone
        {0, 1, 0, 1000.0, 1.9, 0.1},    // mid: about doubled at 1 kHz (phase-shifted)
        {0, 1, 0, 15000.0, 1.0, 0.05},
        {0, 0, 1, 12000.0, 2.0, 0.02},  // high: highs doubled
        {0, 0, 1, 50.0, 1.0, 0.01},
        {0.5, 0, 0, 50.0, 1.5, 0.02},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(toneGain(c.low, c.mid, c.high, c.hz), c.expected, c.tolerance)
            << "gains " << c.low << "/" << c.mid << "/" << c.high << " at " << c.hz << " Hz";
    }
}

TEST(Equalizer, BlockLongerThanCapacityPassesUntilCapacityGrows) {
    Equalizer eq;
    for (int band = 0; band < Graumholt::Equalizer::numBands; ++band) eq.setGain(band, 1.0);
    const Stereo block = noise(129, 2);
    EXPECT_EQ(run(eq, block), block);
    eq.ensureCapacity(256);
    EXPECT_NE(run(eq, block), block);
}

// A band at gain 0 does not run, so raising it again resumes its filter.
TEST(Equalizer, MutedBandKeepsItsState) {
    Equalizer muted;
    Equalizer steady;
    for (Equalizer* eq : {&muted, &steady}) eq->setGain(0, 1.0);
    run(muted, noise(128, 3));
    run(steady, noise(128, 3));
    muted.setGain(0, 0.0);
    run(muted, noise(128, 4));
    muted.setGain(0, 1.0);
    EXPECT_EQ(run(muted, noise(128, 5)), run(steady, noise(128, 5)));
}

// Stand-alone filters with a band's design and parameter set.
template <class Design>
std::unique_ptr<Dsp::Filter> bandReference(const Equalizer& eq, int band) {
    auto filter = std::make_unique<Dsp::SmoothedFilterDesign<Design, 2>>(1024);
    filter->setParams(eq.band(band).parameters);
    return filter;
}

// Every set of bands on, steady and through a sample-rate glide: the input
// plus each running band's output times its gain, sample for sample, to the
// rounding of the sum (a steady block folds the gains into the bands' output
// weights). A band missing, doubled, at another gain or a frame late is off
// by far more.
TEST(Equalizer, RunningBandsAddToTheInput) {
    const double gainSets[][3] = {{0.5, 0.0, 0.0}, {0.0, 0.7, 0.0}, {0.0, 0.0, 0.9}, {0.5, 0.7, 0.0},
                                  {0.5, 0.0, 0.9}, {0.0, 0.7, 0.9}, {0.5, 0.7, 0.9}};
    for (const auto& gains : gainSets) {
        Equalizer eq;
        eq.ensureCapacity(512);
        for (int b = 0; b < 3; ++b) eq.setGain(b, gains[b]);
        std::unique_ptr<Dsp::Filter> references[] = {bandReference<Dsp::Butterworth::Design::LowPass<4>>(eq, 0),
                                                     bandReference<Dsp::Butterworth::Design::BandPass<4>>(eq, 1),
                                                     bandReference<Dsp::Butterworth::Design::HighPass<4>>(eq, 2)};
        for (unsigned block = 0; block < 6; ++block) {
            if (block == 2) {
                eq.setSampleRate(48000.0);
                for (int b = 0; b < 3; ++b) references[b]->setParams(eq.band(b).parameters);
            }
            const Stereo input = noise(block == 3 ? 77 : 512, block);
            Stereo expected = input;
            for (int b = 0; b < 3; ++b) {
                if (gains[b] == 0.0) continue;
                Stereo copy = input;
                double* channels[2] = {copy.left.data(), copy.right.data()};
                references[b]->process(static_cast<int>(copy.left.size()), channels);
                for (size_t i = 0; i < copy.left.size(); ++i) {
                    expected.left[i] += gains[b] * copy.left[i];
                    expected.right[i] += gains[b] * copy.right[i];
                }
            }
            const Stereo out = run(eq, input);
            for (size_t i = 0; i < out.left.size(); ++i) {
                ASSERT_NEAR(out.left[i], expected.left[i], 2e-15) << "left frame " << i << ", gains " << gains[0] << " "
                                                                  << gains[1] << " " << gains[2] << " block " << block;
                ASSERT_NEAR(out.right[i], expected.right[i], 2e-15) << "right frame " << i << ", block " << block;
            }
        }
    }
}

// A new sample rate glides the designs' "Fs" over 1024 samples.
TEST(Equalizer, SampleRateChangeGlides) {
    Equalizer eq;
    eq.setGain(0, 1.0);
    eq.ensureCapacity(512);
    eq.setSampleRate(22050.0);
    EXPECT_EQ(eq.band(0).parameters[0], 22050.0);
    run(eq, noise(512, 6));
    Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::LowPass<4>, 2> halfway(1024);
    Dsp::Params p = eq.band(0).parameters;
    p[0] = 0.5 * (44100.0 + 22050.0);
    halfway.setParams(p);
    for (double f : {0.001, 0.01, 0.1}) {
        EXPECT_NEAR(std::abs(eq.band(0).filter->response(f) - halfway.response(f)), 0.0, 1e-9);
    }
}

}  // namespace

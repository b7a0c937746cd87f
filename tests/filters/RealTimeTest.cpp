// Real-time rules of the filter stages: nothing allocated while processing
// or changing settings, and finite output at every host rate over the whole
// cut-off and resonance ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "filters/Equalizer.h"
#include "filters/FilterUnit.h"
#include "testhost/AllocationCounter.h"

namespace {

using Graumholt::Equalizer;
using Graumholt::FilterUnit;

std::vector<double> noise(int n, unsigned seed, double level) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-level, level);
    std::vector<double> samples(static_cast<size_t>(n));
    for (double& s : samples) s = uniform(generator);
    return samples;
}

TEST(RealTime, ProcessingAndSettingsAllocateNothing) {
    FilterUnit unit;
    Equalizer eq;
    unit.ensureCapacity(512);
    eq.ensureCapacity(512);
    for (int band = 0; band < Equalizer::numBands; ++band) eq.setGain(band, 0.5);
    unit.setMix(0.5);
    std::vector<double> left = noise(512, 1, 1.0);
    std::vector<double> right = noise(512, 2, 1.0);
    testhost::armAllocationCounter();
    for (int block = 0; block < 16; ++block) {
        unit.setCutoff(block / 16.0);
        unit.setResonance(1.0 - block / 16.0);
        unit.setRbjMode((block % 4) / 3.0);
        unit.setChebyshevMode((block % 4) / 3.0);
        if (block == 8) {
            unit.setSampleRate(48000.0);
            eq.setSampleRate(48000.0);
        }
        unit.process(left.data(), right.data(), 512);
        eq.process(left.data(), right.data(), 512);
        unit.resetState();
    }
    EXPECT_EQ(testhost::disarmAllocationCounter(), 0);
}

TEST(RealTime, AllFiltersFiniteOverRangesAtEveryRate) {
    const std::vector<double> loud = noise(1024, 3, 4.0);
    for (double rate : {8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        Equalizer eq;
        eq.setSampleRate(rate);
        eq.ensureCapacity(1024);
        for (int band = 0; band < Equalizer::numBands; ++band) eq.setGain(band, 1.0);
        for (int mode = 0; mode < 4; ++mode) {
            FilterUnit unit;
            unit.setSampleRate(rate);
            unit.ensureCapacity(1024);
            unit.setRbjMode(mode / 3.0);
            unit.setChebyshevMode(mode / 3.0);
            unit.setMix(0.5);
            for (int c = 0; c <= 10; ++c) {
                for (double resonance : {0.0, 0.5, 1.0}) {
                    unit.setCutoff(c / 10.0);
                    unit.setResonance(resonance);
                    // One block gliding there, one settled.
                    for (int block = 0; block < 2; ++block) {
                        std::vector<double> left = loud;
                        std::vector<double> right = loud;
                        unit.process(left.data(), right.data(), 1024);
                        eq.process(left.data(), right.data(), 1024);
                        for (size_t i = 0; i < left.size(); ++i) {
                            ASSERT_TRUE(std::isfinite(left[i]) && std::abs(left[i]) < 1e6 &&
                                        std::isfinite(right[i]) && std::abs(right[i]) < 1e6)
                                << "rate " << rate << " mode " << mode << " cutoff " << c / 10.0 << " resonance "
                                << resonance << " sample " << i << " = " << left[i];
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

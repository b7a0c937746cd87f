// The engine's oversampling: the delay it reports is the delay it makes,
// switching while audio plays stays within the settled level and allocates
// nothing, the curves' aliasing falls while the harmonics stay, and a soak
// of automation, factor and rate changes (run under the sanitizers) stays
// finite and race-free.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "engine/AliasingFigure.h"
#include "engine/Engine.h"
#include "engine/OversampledRegions.h"
#include "testhost/AllocationCounter.h"

namespace {

using Graumholt::Engine;

constexpr int kBlock = 256;
constexpr int kFactors[] = {2, 4, 8, 16};

// Runs a sine of `hz` and `amplitude` through the engine for `frames`
// frames; returns the left output.
std::vector<double> render(Engine& engine, double hz, double amplitude, std::size_t frames, double rate,
                           const std::function<void(std::size_t block)>& beforeBlock = {}) {
    std::vector<double> out;
    std::vector<float> left(kBlock), right(kBlock);
    for (std::size_t at = 0; at < frames; at += kBlock) {
        if (beforeBlock) beforeBlock(at / kBlock);
        for (std::size_t i = 0; i < kBlock; ++i) {
            left[i] = right[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * double(at + i) / rate));
        }
        engine.process(left.data(), right.data(), left.data(), right.data(), kBlock);
        out.insert(out.end(), left.begin(), left.end());
    }
    return out;
}

void makeTransparent(Engine& engine) {
    engine.setParameter(Graumholt::kBypassFX, 1.0);
    engine.setParameter(Graumholt::kInputSaturation, 0.0);
    engine.setParameter(Graumholt::kSaturation, 0.0);
    engine.setParameter(Graumholt::kInputVolume, 1.0);
    engine.setParameter(Graumholt::kVolume, 1.0);
}

// The phase of a 100 Hz tone through the bypassed chain gives the delay;
// the whole frames reported are that delay rounded (16x at 96 kHz runs as 8x).
// With the saturations at 0 every region is idle and only delays; at 0.3
// the two saturations' round trips run (a curve without memory keeps the
// tone's phase) beside the idle limit.
TEST(Oversampling, LatencyReportedIsLatencyMeasured) {
    for (double rate : {44100.0, 96000.0}) {
        for (int factor : {1, 2, 4, 8, 16}) for (double saturation : {0.0, 0.3}) {
            Engine engine;
            engine.setSampleRate(rate);
            engine.setMaxBlock(kBlock);
            makeTransparent(engine);
            engine.setParameter(Graumholt::kInputSaturation, saturation);
            engine.setParameter(Graumholt::kSaturation, saturation);
            engine.setOversampling(factor);
            const double hz = 100.0;
            const std::vector<double> out = render(engine, hz, 0.5, 64 * kBlock, rate);
            double ys = 0, yc = 0;
            const std::size_t from = 8 * kBlock;
            const std::size_t periods = static_cast<std::size_t>(double(out.size() - from) * hz / rate);
            const std::size_t to = from + static_cast<std::size_t>(double(periods) * rate / hz);
            for (std::size_t i = from; i < to; ++i) {
                const double w = 2.0 * std::numbers::pi * hz * double(i) / rate;
                ys += out[i] * std::sin(w), yc += out[i] * std::cos(w);
            }
            const double delay = -std::atan2(yc, ys) / (2.0 * std::numbers::pi * hz / rate);
            EXPECT_NEAR(engine.latencyFrames(), delay, 0.5) << factor << "x at " << rate << ", saturations " << saturation;
            if (factor == 1) {
                EXPECT_EQ(engine.latencyFrames(), 0);
            }
        }
    }
}

// A loud, hard-clipping program switched between factors every few blocks,
// fades included: never above the loudest settled level, nothing allocated;
// a fresh instance at 8x starts at its settled level, without a fade.
TEST(Oversampling, SwitchingWhilePlayingStaysWithinTheSettledLevel) {
    constexpr double kRate = 44100.0;
    double settledPeak = 0.0;
    for (int factor : {1, 2, 4, 8, 16}) {
        Engine engine;
        engine.setSampleRate(kRate);
        engine.setMaxBlock(kBlock);
        engine.selectProgram(2);
        engine.setOversampling(factor);
        const std::vector<double> out = render(engine, 1000.0, 0.9, 32 * kBlock, kRate);
        double peak = 0.0, firstPeak = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            (i >= 8 * kBlock ? peak : firstPeak) = std::max(i >= 8 * kBlock ? peak : firstPeak, std::fabs(out[i]));
        }
        EXPECT_GT(firstPeak, 0.9 * peak) << factor << "x: a fresh instance starts at its settled level";
        settledPeak = std::max(settledPeak, peak);
    }

    Engine engine;
    engine.setSampleRate(kRate);
    engine.setMaxBlock(kBlock);
    engine.selectProgram(2);
    render(engine, 1000.0, 0.9, 8 * kBlock, kRate);
    const int sequence[] = {8, 2, 16, 1, 4, 8, 1, 16, 2, 1};
    long allocations = 0;
    const std::vector<double> out = render(engine, 1000.0, 0.9, 200 * kBlock, kRate, [&](std::size_t block) {
        if (block % 3 == 0) engine.setOversampling(sequence[(block / 3) % std::size(sequence)]);
        testhost::armAllocationCounter();
    });
    allocations += testhost::disarmAllocationCounter();
    double peak = 0.0;
    for (double s : out) peak = std::max(peak, std::fabs(s));
    // 1% for the sampled peak of a band-limited wave, which moves with its
    // alignment to the frames.
    EXPECT_LE(peak, settledPeak * 1.01);
    EXPECT_EQ(allocations, 0);
}

// Through the bypassed chain a 100 Hz tone changes by at most 0.0071 per
// frame; a switch that jumped to the new factor's delay, or to round trips
// starting from silence, would step by up to the tone's amplitude. The fades
// keep every step within twice the tone's own.
TEST(Oversampling, SwitchingWhilePlayingMakesNoClick) {
    constexpr double kRate = 44100.0;
    Engine engine;
    engine.setSampleRate(kRate);
    engine.setMaxBlock(kBlock);
    makeTransparent(engine);
    const int sequence[] = {8, 2, 16, 1, 4, 8, 1, 16, 2, 1};
    const std::vector<double> out = render(engine, 100.0, 0.5, 300 * kBlock, kRate, [&](std::size_t block) {
        if (block % 5 == 4) engine.setOversampling(sequence[(block / 5) % std::size(sequence)]);
    });
    const double toneStep = 0.5 * 2.0 * std::numbers::pi * 100.0 / kRate;
    double largestStep = 0.0;
    for (std::size_t i = 1; i < out.size(); ++i) largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
    EXPECT_LE(largestStep, 2.0 * toneStep);
}

// Above 1x an idle stage skips its round trip and only delays. A stage
// turning on or off while a tone plays cross-fades between the two paths:
// with a stage that changes nothing, every step stays within twice the
// tone's own, where a switch straight to a cold trip or to the delay alone
// would jump (the engine's own saturations change the level when they turn
// on, so a neutral stage shows the paths alone).
TEST(Oversampling, TurningAStageOnOrOffMakesNoClick) {
    constexpr double kRate = 44100.0;
    for (int factor : {2, 8, 16}) {
        Graumholt::OversampledRegions regions;
        regions.request(factor);
        regions.takeRequest();
        regions.startAt(kRate);
        std::vector<double> left(kBlock), right(kBlock), out;
        for (std::size_t block = 0; block < 120; ++block) {
            for (std::size_t i = 0; i < kBlock; ++i) {
                left[i] = right[i] = 0.5 * std::sin(2.0 * std::numbers::pi * 100.0 * double(block * kBlock + i) / kRate);
            }
            regions.beginSlice(kRate);
            for (int region = 0; region < Graumholt::OversampledRegions::kRegionCount; ++region) {
                const bool active = (block / std::size_t(3 + 2 * region)) % 2 == 0;
                regions.run(Graumholt::OversampledRegions::Region(region), left.data(), right.data(), kBlock, active,
                            [](double*, double*, int) {});
            }
            regions.applyFade(left.data(), right.data(), kBlock);
            out.insert(out.end(), left.begin(), left.end());
        }
        const double toneStep = 0.5 * 2.0 * std::numbers::pi * 100.0 / kRate;
        double largestStep = 0.0;
        for (std::size_t i = 1; i < out.size(); ++i) largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
        EXPECT_LE(largestStep, 2.0 * toneStep) << factor << "x";
    }
}

// Programs of the smooth and hard-clipping curve families: at 8x the
// aliasing figure falls by the stated margin for both tones. (Their
// harmonics lose 1-1.6 dB here: the hard limit after the Dump/Expand filter
// shaves the overshoot of the band-limited, fully clipped wave; the curves
// themselves keep their harmonics, see AliasingFigure.CurvesKeepTheirHarmonics.)
TEST(Oversampling, CurvesAliasLess) {
    struct Case {
        int program;
        const char* curve;
        double minimumGain;  // dB, 8x below 1x
    };
    const Case cases[] = {{2, "Compressor, hermite", 33.0},
                          {14, "Transistor 1, hermite", 33.0},
                          {3, "Tube-Distort", 24.0},
                          {12, "Soft-Tube-Distort", 24.0}};
    for (const Case& c : cases) {
        for (double tone : {3163.0, 7919.0}) {
            EXPECT_GE(aliasing::programFigure(c.program, tone, 1) - aliasing::programFigure(c.program, tone, 8),
                      c.minimumGain)
                << c.curve << " at " << tone;
        }
    }
}

// Automation, factor requests and rate changes at up to 16x: every output
// finite; under ThreadSanitizer, the hand-over race-free; under the address
// sanitizer, no buffer overrun at any factor, rate or block length.
TEST(Oversampling, AutomationFactorAndRateSoak) {
    Engine engine;
    engine.setMaxBlock(1024);
    engine.setOversampling(8);
    std::atomic<bool> running{true};
    std::thread audio([&] {
        std::vector<float> left(1024), right(1024);
        std::mt19937 random(3);
        std::uniform_int_distribution<int> length(0, 1024);
        const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0, 22050.0};
        long frame = 0;
        for (int block = 0; running.load() || block < 400; ++block) {
            if (block % 50 == 0) engine.setSampleRate(rates[(block / 50) % std::size(rates)]);  // as if suspended
            const int n = length(random);
            for (int i = 0; i < n; ++i, ++frame) left[std::size_t(i)] = right[std::size_t(i)] = static_cast<float>(0.9 * std::sin(0.05 * double(frame)));
            engine.process(left.data(), right.data(), left.data(), right.data(), n);
            for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(left[std::size_t(i)]));
        }
    });
    std::thread automation([&] {
        std::mt19937 random(1);
        std::uniform_int_distribution<int> index(0, Graumholt::kNumParameters - 1);
        std::uniform_real_distribution<double> value(0.0, 1.0);
        for (int i = 0; i < 20000; ++i) engine.setParameter(index(random), value(random));
    });
    std::thread factors([&] {
        const int requests[] = {8, 16, 1, 2, 4, 3, 8};
        for (int i = 0; i < 2000; ++i) {
            engine.setOversampling(requests[i % std::size(requests)]);
            (void)engine.latencyFrames();
            std::this_thread::yield();
        }
    });
    automation.join();
    factors.join();
    running = false;
    audio.join();
}

}  // namespace

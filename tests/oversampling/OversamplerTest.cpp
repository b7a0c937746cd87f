// The half-band resampler: its pass band, stop band, latency and the
// internal-rate rule, measured on sine waves by least-squares fits (the
// reference is the stated band limits and a measured phase, not the design).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "oversampling/Oversampler.h"

namespace {

using oversampling::Oversampler;

constexpr double kHostRate = 44100.0;
constexpr int kBlock = 256;
constexpr int kFactors[] = {2, 4, 8, 16};

// The best fit a * sin(w n) + b * cos(w n) to `signal` from frame `from` on.
struct SineFit {
    double amplitude = 0.0;
    double phase = 0.0;            // of sin(w n + phase)
    double residualEnergy = 0.0;   // per frame
};

SineFit fitSine(const std::vector<double>& signal, double cyclesPerFrame, std::size_t from) {
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    const double w = 2.0 * std::numbers::pi * cyclesPerFrame;
    for (std::size_t i = from; i < signal.size(); ++i) {
        const double s = std::sin(w * double(i)), c = std::cos(w * double(i));
        ss += s * s, sc += s * c, cc += c * c, ys += signal[i] * s, yc += signal[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    SineFit fit{std::hypot(a, b), std::atan2(b, a), 0.0};
    for (std::size_t i = from; i < signal.size(); ++i) {
        const double r = signal[i] - a * std::sin(w * double(i)) - b * std::cos(w * double(i));
        fit.residualEnergy += r * r;
    }
    fit.residualEnergy /= double(signal.size() - from);
    return fit;
}

std::vector<double> sine(double cyclesPerFrame, std::size_t frames) {
    std::vector<double> x(frames);
    for (std::size_t i = 0; i < frames; ++i) x[i] = std::sin(2.0 * std::numbers::pi * cyclesPerFrame * double(i));
    return x;
}

double decibels(double amplitudeRatio) { return 20.0 * std::log10(amplitudeRatio); }

struct Resampler {
    explicit Resampler(int factor, bool guarded = false) : oversampler(guarded) {
        EXPECT_TRUE(oversampler.reserve(kBlock));
        oversampler.setFactor(factor);
    }
    // The high-rate frames for `input` (left channel; the right carries its negation).
    std::vector<double> up(const std::vector<double>& input) {
        std::vector<double> high, right(input.size());
        for (std::size_t i = 0; i < input.size(); ++i) right[i] = -input[i];
        const int factor = oversampler.factor();
        for (std::size_t at = 0; at + kBlock <= input.size(); at += kBlock) {
            oversampler.up(input.data() + at, right.data() + at, kBlock);
            for (int i = 0; i < kBlock * factor; ++i) {
                EXPECT_EQ(oversampler.highRight()[i], -oversampler.highLeft()[i]);
                high.push_back(oversampler.highLeft()[i]);
            }
        }
        return high;
    }
    // The host-rate frames for high-rate `input`.
    std::vector<double> down(const std::vector<double>& input) {
        const int factor = oversampler.factor();
        std::vector<double> low;
        std::vector<double> left(kBlock), right(kBlock);
        for (std::size_t at = 0; at + std::size_t(kBlock * factor) <= input.size(); at += std::size_t(kBlock * factor)) {
            std::copy_n(input.begin() + std::ptrdiff_t(at), kBlock * factor, oversampler.highLeft());
            std::copy_n(input.begin() + std::ptrdiff_t(at), kBlock * factor, oversampler.highRight());
            oversampler.down(left.data(), right.data(), kBlock);
            low.insert(low.end(), left.begin(), left.end());
        }
        return low;
    }
    Oversampler oversampler;
};

// Up and down each pass 20 Hz..18 kHz within 0.1 dB, with the guard too.
TEST(Oversampler, PassBandIsFlatTo18kHz) {
    for (int factor : kFactors) {
        for (double hz : {20.0, 1000.0, 10000.0, 15000.0, 18000.0}) {
            const double f = hz / kHostRate;
            Resampler up(factor);
            const std::vector<double> high = up.up(sine(f, 64 * kBlock));
            EXPECT_NEAR(decibels(fitSine(high, f / factor, 4096).amplitude), 0.0, 0.1) << factor << "x up " << hz;
            for (bool guarded : {false, true}) {
                Resampler down(factor, guarded);
                const std::vector<double> low = down.down(sine(f / factor, std::size_t(64 * kBlock * factor)));
                EXPECT_NEAR(decibels(fitSine(low, f, 4096).amplitude), 0.0, 0.1) << factor << "x down " << hz << guarded;
            }
        }
    }
}

// Guarded down: nothing folds even into 20 kHz..Nyquist (95 dB and more
// below; the guard's script finds 98.8 dB for the pair of filters), where an
// unguarded half-band lets the band's edge through at -6 dB.
TEST(Oversampler, GuardFoldsNothingBelowNyquist) {
    for (int factor : kFactors) {
        for (double hz = kHostRate / 2 + 10.0; hz < kHostRate - 20000.0; hz += 321.0) {
            Resampler down(factor, true);
            const std::vector<double> low = down.down(sine(hz / kHostRate / factor, std::size_t(32 * kBlock * factor)));
            double energy = 0.0;
            for (std::size_t i = 2048; i < low.size(); ++i) energy += low[i] * low[i];
            EXPECT_LT(10.0 * std::log10(energy / double(low.size() - 2048) / 0.5), -95.0) << factor << "x " << hz;
        }
    }
}

// Up: whatever the high-rate signal holds beside the tone (its images) lies
// 95 dB and more below it, for tones up to 20 kHz.
TEST(Oversampler, UpsamplingLeavesNoImages) {
    for (int factor : kFactors) {
        for (double hz : {1000.0, 7919.0, 15000.0, 20000.0}) {
            Resampler up(factor);
            const std::vector<double> high = up.up(sine(hz / kHostRate, 64 * kBlock));
            const SineFit fit = fitSine(high, hz / kHostRate / factor, 4096);
            EXPECT_LT(10.0 * std::log10(fit.residualEnergy / (0.5 * fit.amplitude * fit.amplitude)), -95.0)
                << factor << "x " << hz;
        }
    }
}

// Down: a high-rate tone that would fold into the band below 20 kHz comes
// out 95 dB and more below its level.
TEST(Oversampler, DownsamplingFoldsNothingIntoTheBand) {
    for (int factor : kFactors) {
        for (double hz = kHostRate - 20000.0; hz < factor * kHostRate / 2; hz += 1234.5) {
            const double folded = std::fabs(hz - kHostRate * std::round(hz / kHostRate));
            if (folded > 20000.0) continue;
            Resampler down(factor);
            const std::vector<double> low = down.down(sine(hz / kHostRate / factor, std::size_t(32 * kBlock * factor)));
            double energy = 0.0;
            for (std::size_t i = 2048; i < low.size(); ++i) energy += low[i] * low[i];
            EXPECT_LT(10.0 * std::log10(energy / double(low.size() - 2048) / 0.5), -95.0) << factor << "x " << hz;
        }
    }
}

// The round trip's delay, measured from the phase of a 50 Hz tone, is the
// stated exact latency, and the reported one is its nearest whole frame.
TEST(Oversampler, LatencyReportedIsLatencyMeasured) {
    EXPECT_EQ(Oversampler::latencyFrames(1, true), 0);
    for (int factor : kFactors) for (bool guarded : {false, true}) {
        const double f = 50.0 / kHostRate;
        Resampler trip(factor, guarded);
        const std::vector<double> input = sine(f, 128 * kBlock);
        std::vector<double> output;
        std::vector<double> left(kBlock), right(kBlock);
        for (std::size_t at = 0; at < input.size(); at += kBlock) {
            trip.oversampler.up(input.data() + at, input.data() + at, kBlock);
            trip.oversampler.down(left.data(), right.data(), kBlock);
            output.insert(output.end(), left.begin(), left.end());
        }
        const double measured = -fitSine(output, f, 8192).phase / (2.0 * std::numbers::pi * f);
        EXPECT_NEAR(measured, Oversampler::exactLatency(factor, guarded), 0.01) << factor << guarded;
        EXPECT_EQ(Oversampler::latencyFrames(factor, guarded), std::lround(measured)) << factor << guarded;
        EXPECT_LE(Oversampler::latencyFrames(factor, guarded), 8) << factor << guarded;
    }
}

TEST(Oversampler, InternalRateRule) {
    struct Case {
        int requested;
        double hostRate;
        int runs;
    };
    const Case cases[] = {{1, 44100, 1},  {2, 44100, 2},  {16, 44100, 16}, {16, 48000, 16},  {16, 96000, 8},
                          {8, 96000, 8},  {8, 192000, 4}, {16, 192000, 4}, {2, 384000, 2},   {2, 768000, 1},
                          {3, 44100, 1},  {0, 44100, 1},  {32, 44100, 1},  {-2, 44100, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Oversampler::effectiveFactor(c.requested, c.hostRate), c.runs) << c.requested << " at " << c.hostRate;
    }
}

// A new factor starts from silence: no memory of the old signal leaks out.
// Where the processor runs the four-lane form, each step gives the bits of
// the two-lane form, up and down, over blocks of several lengths (the state
// carried between them), for every coefficient count the cascade uses.
template <int Step>
void expectFourLanesGiveThePortableBits() {
    using Up = oversampling::HalfBandUpsampler<Oversampler::kCoefficientCounts[Step]>;
    using Down = oversampling::HalfBandDownsampler<Oversampler::kCoefficientCounts[Step]>;
    Up up, upPortable;
    Down down, downPortable;
    for (auto* stage : {&up, &upPortable}) stage->configure(Oversampler::stepDesign(Step));
    for (auto* stage : {&down, &downPortable}) stage->configure(Oversampler::stepDesign(Step));
    std::mt19937 random(Step + 1);
    std::uniform_real_distribution<double> sample(-1.5, 1.5);
    for (int n : {1, 7, 64, 3, 200}) {
        std::vector<double> left(std::size_t(2 * n)), right(std::size_t(2 * n));
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = sample(random), right[i] = sample(random);
        std::vector<double> out[4];
        for (auto& o : out) o.assign(std::size_t(2 * n), 0.0);
        up.process(left.data(), right.data(), out[0].data(), out[1].data(), n);
        upPortable.processPortable(left.data(), right.data(), out[2].data(), out[3].data(), n);
        for (std::size_t i = 0; i < out[0].size(); ++i) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(out[0][i]), std::bit_cast<std::uint64_t>(out[2][i])) << Step << " up";
            ASSERT_EQ(std::bit_cast<std::uint64_t>(out[1][i]), std::bit_cast<std::uint64_t>(out[3][i])) << Step << " up";
        }
        down.process(left.data(), right.data(), out[0].data(), out[1].data(), n);
        downPortable.processPortable(left.data(), right.data(), out[2].data(), out[3].data(), n);
        for (std::size_t i = 0; i < std::size_t(n); ++i) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(out[0][i]), std::bit_cast<std::uint64_t>(out[2][i])) << Step << " down";
            ASSERT_EQ(std::bit_cast<std::uint64_t>(out[1][i]), std::bit_cast<std::uint64_t>(out[3][i])) << Step << " down";
        }
    }
}

TEST(Oversampler, FourLaneStepsGiveThePortableBits) {
    if (!oversampling::fourLaneFormRuns()) GTEST_SKIP() << "no AVX: only the portable form runs";
    expectFourLanesGiveThePortableBits<0>();
    expectFourLanesGiveThePortableBits<1>();
    expectFourLanesGiveThePortableBits<2>();
    expectFourLanesGiveThePortableBits<3>();
}

TEST(Oversampler, NewFactorStartsSilent) {
    Resampler trip(8);
    std::vector<double> loud(kBlock, 0.9), left(kBlock), right(kBlock);
    trip.oversampler.up(loud.data(), loud.data(), kBlock);
    trip.oversampler.down(left.data(), right.data(), kBlock);
    for (int factor : {2, 16, 4}) {
        trip.oversampler.setFactor(factor);
        std::vector<double> silence(kBlock, 0.0);
        trip.oversampler.up(silence.data(), silence.data(), kBlock);
        trip.oversampler.down(left.data(), right.data(), kBlock);
        for (int i = 0; i < kBlock; ++i) ASSERT_EQ(left[i], 0.0) << factor;
        trip.oversampler.up(loud.data(), loud.data(), kBlock);
        trip.oversampler.down(left.data(), right.data(), kBlock);
    }
}

}  // namespace

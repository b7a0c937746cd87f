// Cost of the resampler kit at 44.1 kHz in 512-frame blocks, on noise: each
// 2x step alone (up and down, per frame of its lower rate), the guard
// low-pass alone, and whole round trips (up, then down, nothing in between)
// per stereo host frame, plain and guarded. The engine pays one round trip
// around each stage it oversamples.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "oversampling/GuardLowPass.h"
#include "oversampling/Oversampler.h"

namespace {

constexpr int kBlock = 512;

std::vector<double> noise(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(random);
    return v;
}


template <int Step>
void stepUp(benchmark::State& state) {
    oversampling::HalfBandUpsampler<oversampling::Oversampler::kCoefficientCounts[Step]> up;
    up.configure(oversampling::Oversampler::stepDesign(Step));
    const std::vector<double> left = noise(kBlock, 1), right = noise(kBlock, 2);
    std::vector<double> outLeft(2 * kBlock), outRight(2 * kBlock);
    for (auto _ : state) {
        up.process(left.data(), right.data(), outLeft.data(), outRight.data(), kBlock);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

template <int Step>
void stepDown(benchmark::State& state) {
    oversampling::HalfBandDownsampler<oversampling::Oversampler::kCoefficientCounts[Step]> down;
    down.configure(oversampling::Oversampler::stepDesign(Step));
    const std::vector<double> left = noise(2 * kBlock, 1), right = noise(2 * kBlock, 2);
    std::vector<double> outLeft(kBlock), outRight(kBlock);
    for (auto _ : state) {
        down.process(left.data(), right.data(), outLeft.data(), outRight.data(), kBlock);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(stepUp<0>);
BENCHMARK(stepUp<1>);
BENCHMARK(stepUp<2>);
BENCHMARK(stepUp<3>);
BENCHMARK(stepDown<0>);
BENCHMARK(stepDown<1>);
BENCHMARK(stepDown<2>);
BENCHMARK(stepDown<3>);

// Per host frame (the guard runs at the host rate, after the last decimation).
void guardLowPass(benchmark::State& state) {
    oversampling::GuardLowPass guard;
    std::vector<double> left = noise(kBlock, 1), right = noise(kBlock, 2);
    for (auto _ : state) {
        guard.process(left.data(), right.data(), kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(guardLowPass);

// Per host frame; range(0) the factor, range(1) 1 for a guarded round trip.
void roundTrip(benchmark::State& state) {
    oversampling::Oversampler oversampler(state.range(1) != 0);
    oversampler.reserve(kBlock);
    oversampler.setFactor(static_cast<int>(state.range(0)));
    const std::vector<double> left = noise(kBlock, 1), right = noise(kBlock, 2);
    std::vector<double> outLeft(kBlock), outRight(kBlock);
    for (auto _ : state) {
        oversampler.up(left.data(), right.data(), kBlock);
        oversampler.down(outLeft.data(), outRight.data(), kBlock);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(roundTrip)->ArgsProduct({{2, 4, 8, 16}, {0, 1}});

}  // namespace

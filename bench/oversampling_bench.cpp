// Cost per stereo host frame of one oversampling round trip (up, then down,
// nothing in between) at each factor, at 44.1 kHz in 512-frame blocks, on
// noise. The engine pays one such trip around each stage it oversamples.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "oversampling/Oversampler.h"

namespace {

constexpr int kBlock = 512;

void roundTrip(benchmark::State& state) {
    oversampling::Oversampler oversampler;
    oversampler.reserve(kBlock);
    oversampler.setFactor(static_cast<int>(state.range(0)));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    for (int i = 0; i < kBlock; ++i) left[static_cast<std::size_t>(i)] = noise(random), right[static_cast<std::size_t>(i)] = noise(random);
    for (auto _ : state) {
        oversampler.up(left.data(), right.data(), kBlock);
        oversampler.down(outLeft.data(), outRight.data(), kBlock);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(roundTrip)->Arg(2)->Arg(4)->Arg(8)->Arg(16);

}  // namespace

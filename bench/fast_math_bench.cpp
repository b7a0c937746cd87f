// The fast sin, cos, tan and atan against the standard library: nanoseconds
// per value over a block of 512 arguments in the ranges the chain uses
// (oscillator phases, prewarp angles below Nyquist, saturation inputs).
// "Pair" variants compute both channels of a frame in one call; their time
// per item is per frame, i.e. for two values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/FastMath.h"

namespace {

using Dsp::StereoVector;
namespace FastMath = Dsp::FastMath;

constexpr int kBlock = 512;

enum Range { phase, prewarp, sample };

std::vector<double> arguments(Range range) {
    std::mt19937_64 generator(5);
    const double high = range == phase ? 2.0 * std::numbers::pi : range == prewarp ? 1.55 : 4.0;
    const double low = range == sample ? -high : 0.0;
    std::uniform_real_distribution<double> uniform(low, high);
    std::vector<double> xs(kBlock);
    for (double& x : xs) x = uniform(generator);
    return xs;
}

template <double (*F)(double), Range range>
void scalar(benchmark::State& state) {
    const std::vector<double> xs = arguments(range);
    std::vector<double> ys(kBlock);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) ys[static_cast<std::size_t>(i)] = F(xs[static_cast<std::size_t>(i)]);
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// Two channels of kBlock frames, a frame per call.
template <StereoVector (*F)(StereoVector), Range range>
void pair(benchmark::State& state) {
    const std::vector<double> left = arguments(range);
    std::vector<double> right(left.rbegin(), left.rend());
    std::vector<double> outLeft(kBlock), outRight(kBlock);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBlock; ++i)
            F(StereoVector::load(left.data(), right.data(), i)).store(outLeft.data(), outRight.data(), i);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

double std_sin(double x) { return std::sin(x); }
double std_cos(double x) { return std::cos(x); }
double std_tan(double x) { return std::tan(x); }
double std_atan(double x) { return std::atan(x); }
double fast_sin(double x) { return FastMath::sin(x); }
double fast_cos(double x) { return FastMath::cos(x); }
double fast_tan(double x) { return FastMath::tan(x); }
double fast_atan(double x) { return FastMath::atan(x); }
StereoVector fast_sin_pair(StereoVector x) { return FastMath::sin(x); }
StereoVector fast_cos_pair(StereoVector x) { return FastMath::cos(x); }
StereoVector fast_tan_pair(StereoVector x) { return FastMath::tan(x); }
StereoVector fast_atan_pair(StereoVector x) { return FastMath::atan(x); }

BENCHMARK_TEMPLATE(scalar, std_sin, phase);
BENCHMARK_TEMPLATE(scalar, fast_sin, phase);
BENCHMARK_TEMPLATE(pair, fast_sin_pair, phase);
BENCHMARK_TEMPLATE(scalar, std_cos, phase);
BENCHMARK_TEMPLATE(scalar, fast_cos, phase);
BENCHMARK_TEMPLATE(pair, fast_cos_pair, phase);
BENCHMARK_TEMPLATE(scalar, std_tan, prewarp);
BENCHMARK_TEMPLATE(scalar, fast_tan, prewarp);
BENCHMARK_TEMPLATE(pair, fast_tan_pair, prewarp);
BENCHMARK_TEMPLATE(scalar, std_atan, sample);
BENCHMARK_TEMPLATE(scalar, fast_atan, sample);
BENCHMARK_TEMPLATE(pair, fast_atan_pair, sample);

}  // namespace

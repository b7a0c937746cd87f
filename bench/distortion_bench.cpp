// Costs of the distortion unit: building its 31 curve tables (goal: under
// 0.5 ms), one shaped sample per interpolation mode, and the whole stage at
// full drive with the loudness stage (goal: at least 500 times faster than
// real time for 44.1 kHz stereo); the shaping in its antiderivative form
// beside the plain reads, per frame, as the oversampled chain runs it; and
// the saturation in both forms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "distortion/Distortion.h"
#include "distortion/LimitedCurveIntegral.h"
#include "distortion/Saturation.h"

namespace {

using Graumholt::Distortion;

void BM_BuildAllTables(benchmark::State& state) {
    for (auto _ : state) {
        auto unit = std::make_unique<Distortion>();
        benchmark::DoNotOptimize(unit.get());
    }
}
BENCHMARK(BM_BuildAllTables)->Unit(benchmark::kMicrosecond);

std::vector<double> testSignal(int count) {
    std::vector<double> signal(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        signal[static_cast<std::size_t>(i)] = 0.9 * std::sin(i * 0.0313) + 0.05 * std::sin(i * 1.7);
    }
    return signal;
}

// Per shaped sample, on a 256-point table ("Typhoon-Fuzz"), for mode 0..4.
void BM_ShapePerSample(benchmark::State& state) {
    Distortion unit;
    unit.setType(6.0 / 34.0);
    unit.setInterpolation(static_cast<double>(state.range(0)) / 4.0);
    unit.setDrive(0.5);
    const std::vector<double> signal = testSignal(4096);
    for (auto _ : state) {
        double sum = 0.0;
        for (double x : signal) sum += unit.shape(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(signal.size()));
    state.SetLabel(unit.interpolationName());
}
BENCHMARK(BM_ShapePerSample)->DenseRange(0, 4);

// The stage as the chain runs it, on 512-frame stereo blocks; the real-time
// factor is how many seconds of 44.1 kHz stereo one second of work handles.
void BM_StageFullDriveLoud(benchmark::State& state) {
    constexpr int kFrames = 512;
    Distortion unit;
    unit.setType(static_cast<double>(state.range(0)) / 34.0);
    unit.setInterpolation(static_cast<double>(state.range(1)) / 4.0);
    unit.setQuantizationAmount(1.0);
    unit.setSampleRateAmount(1.0);
    unit.setDrive(1.0);
    unit.setLoud(true);
    const std::vector<double> signal = testSignal(kFrames);
    std::vector<double> left(kFrames);
    std::vector<double> right(kFrames);
    for (auto _ : state) {
        left = signal;
        right = signal;
        unit.process(left.data(), right.data(), kFrames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / 44100.0, benchmark::Counter::kIsRate);
    state.SetLabel(std::string(Distortion::typeName(static_cast<double>(state.range(0)) / 34.0)) + ", " +
                   unit.interpolationName());
}
// Curves 31 and 32 have 70 and 80 points: steps that are not powers of two.
BENCHMARK(BM_StageFullDriveLoud)
    ->Args({6, 0})
    ->Args({6, 2})
    ->Args({6, 3})
    ->Args({6, 4})
    ->Args({2, 0})
    ->Args({31, 1})
    ->Args({32, 4});

// The gate-free shaping of a 512-frame stereo block, plain reads (form 0) or
// the antiderivative form (1), per frame: the oversampled chain pays this
// `factor` times per host frame. Drive 0.5, as the factory programs use.
void BM_ShapingForm(benchmark::State& state) {
    constexpr int kFrames = 512;
    Distortion unit;
    unit.setType(static_cast<double>(state.range(0)) / 34.0);
    unit.setInterpolation(static_cast<double>(state.range(1)) / 4.0);
    unit.setDrive(0.5);
    const bool antiderivative = state.range(2) != 0;
    const std::vector<double> signal = testSignal(kFrames);
    std::vector<double> left(kFrames), right(kFrames);
    for (auto _ : state) {
        left = signal;
        right = signal;
        antiderivative ? unit.processShapingAntiderivative(left.data(), right.data(), kFrames)
                       : unit.processShaping(left.data(), right.data(), kFrames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetLabel(std::string(Distortion::typeName(static_cast<double>(state.range(0)) / 34.0)) + ", " +
                   unit.interpolationName() + (antiderivative ? ", antiderivative" : ", plain"));
}
BENCHMARK(BM_ShapingForm)
    ->ArgsProduct({{6}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Args({31, 2, 0})
    ->Args({31, 2, 1})
    ->Args({13, 0, 0})
    ->Args({13, 0, 1})
    ->Args({2, 0, 0})
    ->Args({2, 0, 1});

// Rebuilding the antiderivatives of a table's curve limited after the gain,
// as the unit does between blocks whenever the drive moves (goal: well under
// a tenth of a 128-frame block at 44.1 kHz, 290 us, so automated drive may
// rebuild every block). Curve and mode as the arguments; the gain changes
// every iteration (drives 0.3..0.7).
void BM_LimitedCurveRebuild(benchmark::State& state) {
    Distortion unit;
    Graumholt::LimitedCurveIntegral integral;
    const int curve = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
    const auto& tables = unit.tables();
    double drive = 0.3;
    for (auto _ : state) {
        drive = drive > 0.7 ? 0.3 : drive + 0.001;
        const double gain = Distortion::kDriveRange * drive + 1.0;
        if (curve == 20) {
            integral.build(tables.graumholtDrive1Table, mode, gain);
        } else if (curve == 28) {
            integral.build(tables.bigBadDriveTable, mode, gain);
        } else {
            integral.build(tables.softTubeDistortTable, mode, gain);
        }
        benchmark::DoNotOptimize(integral(0.5));
    }
    state.SetLabel(std::string(Distortion::typeName(curve / 34.0)) + ", " + Distortion::interpolationNameOf(mode));
}
BENCHMARK(BM_LimitedCurveRebuild)
    ->ArgsProduct({{20, 10}, {0, 1, 2, 3, 4}})
    ->Args({28, 3})
    ->Unit(benchmark::kMicrosecond);

// The saturation plain (0) or in its antiderivative form (1), per frame of
// a 512-frame stereo block, at the factory programs' output drive (50) and
// at a low one (5: its full scale lies past tan(pi/8), where the form
// takes the arctangent and a logarithm instead of one polynomial).
void BM_SaturationForm(benchmark::State& state) {
    constexpr int kFrames = 512;
    Graumholt::Saturation stage(2.44 * static_cast<double>(state.range(1)) / 100.0);
    const bool antiderivative = state.range(0) != 0;
    const std::vector<double> signal = testSignal(kFrames);
    std::vector<double> left(kFrames), right(kFrames);
    for (auto _ : state) {
        left = signal;
        right = signal;
        antiderivative ? stage.processAntiderivative(left.data(), right.data(), kFrames)
                       : stage.process(left.data(), right.data(), kFrames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetLabel(antiderivative ? "antiderivative" : "plain");
}
BENCHMARK(BM_SaturationForm)->ArgsProduct({{0, 1}, {50, 5}});

}  // namespace

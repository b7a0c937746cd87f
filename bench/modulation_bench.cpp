#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "filters/Phaser.h"
#include "filters/RingModulator.h"
#include "filters/WaveformProvider.h"

namespace {

// Building every table once, as construction does, with no user file present.
// Goal: under 2 ms.
void BuildTablesWithoutUserFiles(benchmark::State& state) {
    const auto empty = std::filesystem::temp_directory_path() / "skarnel-bench-no-waveforms";
    std::filesystem::create_directories(empty);
    auto provider = std::make_unique<Graumholt::WaveformProvider>();
    provider->baseFolder = empty.string();
    for (auto _ : state) {
        provider->buildTables();
        benchmark::DoNotOptimize(provider->tables[19][100]);
    }
    std::filesystem::remove_all(empty);
}
BENCHMARK(BuildTablesWithoutUserFiles)->Unit(benchmark::kMicrosecond);

// The ring modulator and the phaser as the chain runs them, both active, on
// blocks of 44.1 kHz stereo. Goal: at least 400× faster than real time, i.e.
// items_per_second ≥ 17.64 M frames/s.
void RingModulatorAndPhaser(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    std::vector<double> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
    Graumholt::RingModulator ringModulator;
    ringModulator.setFrequency(0.37);
    ringModulator.setAmount(0.6);
    Graumholt::Phaser phaser;
    phaser.setRate(0.5);
    phaser.setFeedback(0.7);
    phaser.setDepth(0.8);
    unsigned noise = 1;
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            noise = noise * 1664525u + 1013904223u;
            left[static_cast<std::size_t>(i)] = static_cast<double>(noise >> 9) / 8388608.0 - 1.0;
            right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
        }
        ringModulator.process(left.data(), right.data(), frames);
        phaser.process(left.data(), right.data(), frames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(RingModulatorAndPhaser)->Arg(128)->Arg(1024);

}  // namespace

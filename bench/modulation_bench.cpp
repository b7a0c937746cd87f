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

// Blocks of 44.1 kHz stereo noise (right = -left), refilled per iteration.
struct NoiseBlock {
    explicit NoiseBlock(int frames)
        : left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames)) {}
    void refill() {
        for (std::size_t i = 0; i < left.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            left[i] = static_cast<double>(noise >> 9) / 8388608.0 - 1.0;
            right[i] = -left[i];
        }
    }
    std::vector<double> left, right;
    unsigned noise = 1;
};

void configure(Graumholt::RingModulator& ringModulator) {
    ringModulator.setFrequency(0.37);
    ringModulator.setAmount(0.6);
}

void configure(Graumholt::Phaser& phaser) {
    phaser.setRate(0.5);
    phaser.setFeedback(0.7);
    phaser.setDepth(0.8);
}

// Runs the given stages on blocks of range(0) frames, as the chain does.
// The refill is part of every figure (about 1 ns per frame).
template <typename... Stage>
void runStages(benchmark::State& state, Stage&... stages) {
    const int frames = static_cast<int>(state.range(0));
    NoiseBlock block(frames);
    (configure(stages), ...);
    for (auto _ : state) {
        block.refill();
        (stages.process(block.left.data(), block.right.data(), frames), ...);
        benchmark::DoNotOptimize(block.left.data());
        benchmark::DoNotOptimize(block.right.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}

// Both stages active. Goal: at least 400× faster than real time, i.e.
// items_per_second ≥ 17.64 M frames/s.
void RingModulatorAndPhaser(benchmark::State& state) {
    Graumholt::RingModulator ringModulator;
    Graumholt::Phaser phaser;
    runStages(state, ringModulator, phaser);
}
BENCHMARK(RingModulatorAndPhaser)->Arg(128)->Arg(1024);

// Each stage alone, to see which one a change moved.
void RingModulatorAlone(benchmark::State& state) {
    Graumholt::RingModulator ringModulator;
    runStages(state, ringModulator);
}
BENCHMARK(RingModulatorAlone)->Arg(512);

void PhaserAlone(benchmark::State& state) {
    Graumholt::Phaser phaser;
    runStages(state, phaser);
}
BENCHMARK(PhaserAlone)->Arg(512);

}  // namespace

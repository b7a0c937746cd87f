// The whole processing chain per stereo frame: steady state with every
// filter running, during glides (cut-off and Dump/Expand automated every
// block) and silence after a loud block (decaying tails).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "distortion/Saturation.h"
#include "shell/RozEDavez.h"

namespace {

using namespace Graumholt;

constexpr int kBlock = 512;

vst::intptr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

struct Rig {
    Rig() : effect(std::make_unique<RozEDavez>(&host)), left(kBlock), right(kBlock) {
        effect->setSampleRate(44100.0f);
        effect->setBlockSize(kBlock);
        effect->resume();
        // Every filter of the chain runs: filter unit, Dump/Expand, all EQ bands.
        const std::pair<int, float> settings[] = {{kFilterCutoff, 0.6f}, {kFilterResonance, 0.4f},
                                                  {kFilterType, 0.5f},   {kDumpExpand, 0.3f},
                                                  {kBassAmount, 0.5f},   {kMidAmount, 0.5f},
                                                  {kHighAmount, 0.5f},   {kDistortion, 0.5f},
                                                  {kDistortionType, 0.5f}};
        for (auto [index, value] : settings) effect->setParameter(index, value);
    }
    void signal(long block, double amplitude) {
        for (int i = 0; i < kBlock; ++i) {
            double t = static_cast<double>(block * kBlock + i) / 44100.0;
            left[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 110 * t));
            right[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 165 * t));
        }
    }
    void process() {
        float* io[2] = {left.data(), right.data()};
        effect->processReplacing(io, io, kBlock);
    }
    std::unique_ptr<RozEDavez> effect;
    std::vector<float> left, right;
};

void setFrames(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kBlock);
    state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations() * kBlock),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ChainSteadyState(benchmark::State& state) {
    Rig rig;
    for (long b = 0; b < 8; ++b) {  // let the start-up glides settle
        rig.signal(b, 0.5);
        rig.process();
    }
    long block = 8;
    for (auto _ : state) {
        state.PauseTiming();
        rig.signal(block++, 0.5);
        state.ResumeTiming();
        rig.process();
    }
    setFrames(state);
}
BENCHMARK(BM_ChainSteadyState);

void BM_ChainGliding(benchmark::State& state) {
    Rig rig;
    long block = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.signal(block, 0.5);
        float phase = static_cast<float>(block % 32) / 32.0f;
        rig.effect->setParameter(kFilterCutoff, 0.2f + 0.6f * phase);
        rig.effect->setParameter(kDumpExpand, 0.1f + 0.3f * phase);
        ++block;
        state.ResumeTiming();
        rig.process();
    }
    setFrames(state);
}
BENCHMARK(BM_ChainGliding);

void BM_ChainSilenceAfterLoud(benchmark::State& state) {
    Rig rig;
    long block = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.signal(block, 1.0);
        rig.process();  // loud block, untimed
        std::fill(rig.left.begin(), rig.left.end(), 0.0f);
        std::fill(rig.right.begin(), rig.right.end(), 0.0f);
        ++block;
        state.ResumeTiming();
        for (int quiet = 0; quiet < 8; ++quiet) rig.process();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * 8);
    state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations() * kBlock * 8),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainSilenceAfterLoud);

// The shell's saturation stage alone on 512-frame stereo blocks of a 0.5
// peak saw plus noise, at the drives of the factory programs' input (0.61)
// and output (1.22) stages and at the weakest gain (0.0244), where few
// samples reach full scale.
void BM_SaturationStage(benchmark::State& state) {
    const double drive = static_cast<double>(state.range(0)) / 10000.0;
    std::vector<double> signal(kBlock);
    std::uint32_t noise = 1;
    for (int i = 0; i < kBlock; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double saw = 2.0 * std::fmod(i * 110.0 / 44100.0, 1.0) - 1.0;
        signal[static_cast<std::size_t>(i)] = 0.4 * saw + 0.1 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
    }
    std::vector<double> left(kBlock), right(kBlock);
    for (auto _ : state) {
        left = signal;
        std::copy(signal.rbegin(), signal.rend(), right.begin());
        Saturation(drive).process(left.data(), right.data(), kBlock);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    setFrames(state);
}
BENCHMARK(BM_SaturationStage)->Arg(244)->Arg(6100)->Arg(12200);

}  // namespace

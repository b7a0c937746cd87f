// Cost per stereo frame of the filter stages of the chain: the filter unit
// and the output stage (the Dump/Expand Chebyshev order-2 filter, the limit
// and the equalizer, as the chain runs them), at 44.1 kHz in 512-frame
// blocks. Goals: steady state at least 150x real
// time; cut-off glides at most 4x the steady cost; silence after a loud
// block at most 1.5x a normal block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "filters/OutputStage.h"
#include "filters/Equalizer.h"
#include "filters/FilterUnit.h"

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace {

constexpr int blockSize = 512;
constexpr double sampleRate = 44100.0;

// The chain flushes subnormals for every block; so does the bench.
void flushDenormals() {
#if defined(__SSE__) || defined(_M_X64)
    _mm_setcsr(_mm_getcsr() | 0x8040u);  // FTZ | DAZ
#endif
}

class FilterChain {
public:
    FilterChain() {
        unit.ensureCapacity(blockSize);
        eq.ensureCapacity(blockSize);
        dumpExpand.prepare(sampleRate, blockSize);
        unit.setCutoff(0.6);
        unit.setResonance(0.4);
        unit.setRbjMode(0.5);        // band-pass
        unit.setChebyshevMode(1.0);  // 24 dB low-pass
        unit.setMix(0.5);
        for (int band = 0; band < Graumholt::Equalizer::numBands; ++band) eq.setGain(band, 0.5);
        setDumpExpandCutoff(std::log(800.0) / std::log(2204.0));  // an 8000 Hz low-pass

        std::mt19937 generator(1);
        std::uniform_real_distribution<double> uniform(-0.8, 0.8);
        for (int i = 0; i < blockSize; ++i) {
            loudLeft[i] = uniform(generator);
            loudRight[i] = uniform(generator);
        }
        for (int i = 0; i < 8; ++i) processLoud();  // past the start-up glides
    }

    void setCutoff(double v) {
        unit.setCutoff(v);
        setDumpExpandCutoff(v);
    }

    // Q, "BW" and ripple of the unit move; the cut-offs stay.
    void setResonance(double v) { unit.setResonance(v); }

    void processLoud() {
        std::copy(loudLeft.begin(), loudLeft.end(), left.begin());
        std::copy(loudRight.begin(), loudRight.end(), right.begin());
        run();
    }

    void processSilence() {
        std::fill(left.begin(), left.end(), 0.0);
        std::fill(right.begin(), right.end(), 0.0);
        run();
    }

private:
    // The low-pass half of the knob: cut-off 10 * 2204^v Hz.
    void setDumpExpandCutoff(double v) { dumpExpand.setDumpExpand(0.5 * v); }

    void run() {
        unit.process(left.data(), right.data(), blockSize);
        Graumholt::processOutputStage(dumpExpand, eq, left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }

    Graumholt::FilterUnit unit;
    Graumholt::Equalizer eq;
    Graumholt::DumpExpandStage dumpExpand;
    std::vector<double> loudLeft = std::vector<double>(blockSize);
    std::vector<double> loudRight = std::vector<double>(blockSize);
    std::vector<double> left = std::vector<double>(blockSize);
    std::vector<double> right = std::vector<double>(blockSize);
};

void reportFrames(benchmark::State& state, long frames) {
    state.SetItemsProcessed(frames);
    // Seconds of audio per second of processing.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(frames) / sampleRate, benchmark::Counter::kIsRate);
    state.counters["time_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ChainSteady(benchmark::State& state) {
    flushDenormals();
    FilterChain chain;
    long frames = 0;
    for (auto _ : state) {
        chain.processLoud();
        frames += blockSize;
    }
    reportFrames(state, frames);
}
BENCHMARK(BM_ChainSteady);

// A setting moves every block between `low` and `high`, so the filters it
// drives redesign every sample.
void runGlide(benchmark::State& state, void (FilterChain::*move)(double), double low, double high) {
    flushDenormals();
    FilterChain chain;
    long frames = 0;
    int step = 0;
    for (auto _ : state) {
        (chain.*move)(low + (high - low) * ((step++ % 64) / 63.0));
        chain.processLoud();
        frames += blockSize;
    }
    reportFrames(state, frames);
}

// The cut-off: every filter of the unit and the Dump/Expand filter.
void BM_ChainGlide(benchmark::State& state) { runGlide(state, &FilterChain::setCutoff, 0.3, 0.7); }
BENCHMARK(BM_ChainGlide);

// The resonance: the unit's two filters at a fixed cut-off (the Chebyshev
// prototype moves with the ripple).
void BM_ChainResonanceGlide(benchmark::State& state) { runGlide(state, &FilterChain::setResonance, 0.2, 0.8); }
BENCHMARK(BM_ChainResonanceGlide);

// Tails decaying towards subnormal numbers after a loud block.
void BM_ChainSilenceAfterLoud(benchmark::State& state) {
    flushDenormals();
    FilterChain chain;
    constexpr int silentBlocks = 16;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chain.processLoud();
        state.ResumeTiming();
        for (int b = 0; b < silentBlocks; ++b) chain.processSilence();
        frames += silentBlocks * blockSize;
    }
    reportFrames(state, frames);
}
BENCHMARK(BM_ChainSilenceAfterLoud);

// The output stage alone (Dump/Expand filter, limit, equalizer with every
// band at 0.5) over loud noise, its knob set before every block by `knob`.
void runOutputStage(benchmark::State& state, double (*knob)(long block)) {
    flushDenormals();
    Graumholt::DumpExpandStage dumpExpand;
    Graumholt::Equalizer eq;
    dumpExpand.prepare(sampleRate, blockSize);
    eq.prepare(sampleRate, blockSize);
    for (int band = 0; band < Graumholt::Equalizer::numBands; ++band) eq.setGain(band, 0.5);
    dumpExpand.setDumpExpand(knob(0));
    dumpExpand.jumpToTarget();
    std::mt19937 generator(2);
    std::uniform_real_distribution<double> uniform(-1.2, 1.2);  // the limit clips some frames
    std::vector<double> noiseLeft(blockSize), noiseRight(blockSize), left(blockSize), right(blockSize);
    for (int i = 0; i < blockSize; ++i) {
        noiseLeft[i] = uniform(generator);
        noiseRight[i] = uniform(generator);
    }
    long frames = 0;
    long block = 0;
    for (auto _ : state) {
        dumpExpand.setDumpExpand(knob(block++));
        std::copy(noiseLeft.begin(), noiseLeft.end(), left.begin());
        std::copy(noiseRight.begin(), noiseRight.end(), right.begin());
        Graumholt::processOutputStage(dumpExpand, eq, left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        frames += blockSize;
    }
    reportFrames(state, frames);
}

// A 2 kHz low-pass that stays put.
void BM_OutputStageSteady(benchmark::State& state) {
    runOutputStage(state, [](long) { return 0.5 * std::log(200.0) / std::log(2204.0); });
}
BENCHMARK(BM_OutputStageSteady);

// The knob jumping between its low- and high-pass halves every block, as
// skarnel-compare's automated case moves it: the filter that runs restarts
// a cut-off glide every block (rising on one half, falling on the other).
void BM_OutputStageGlide(benchmark::State& state) {
    runOutputStage(state, [](long block) {
        const double phase = static_cast<double>(block % 64) / 64.0;
        return block % 2 ? 0.3 * phase : 0.5 + 0.5 * phase;
    });
}
BENCHMARK(BM_OutputStageGlide);

}  // namespace

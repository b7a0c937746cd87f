#include <benchmark/benchmark.h>

#include "editor/GHSynthEditor.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/ScaledImageCache.h"

namespace {

// Goal: under 2 ms for the whole window at 200 % (1024 × 960 device pixels),
// and at the sizes between, once their resized images are made.
void BM_FullRedrawScaled(benchmark::State& state) {
    GHSynthEditor editor(nullptr);
    editor.setScalePercent(static_cast<int>(state.range(0)));
    editor.openOffscreen();
    editor.selectTab(static_cast<int>(state.range(1)));
    editor.getFrame()->redrawAll();  // makes the resized images once
    for (auto _ : state) {
        editor.getFrame()->redrawAll();
        benchmark::DoNotOptimize(editor.getFrame()->getBuffer().pixels.data());
    }
}
BENCHMARK(BM_FullRedrawScaled)
    ->ArgsProduct({{125, 150, 175, 200}, {0, 1}})
    ->ArgNames({"percent", "tab"})
    ->Unit(benchmark::kMicrosecond);

// Goal: under 20 µs at 200 % when nothing changed (nothing is drawn).
void BM_IdleNothingDirtyScaled(benchmark::State& state) {
    GHSynthEditor editor(nullptr);
    editor.setScalePercent(200);
    editor.openOffscreen();
    editor.idle();
    for (auto _ : state) {
        editor.idle();
    }
}
BENCHMARK(BM_IdleNothingDirtyScaled)->Unit(benchmark::kMicrosecond);

// Opening an editor at 150 % and its first redraw, with every image the
// window shows resized from its 2x rendering: the first editor in the
// process at that size pays this.
void BM_FirstOpenAt150(benchmark::State& state) {
    GHSynthEditor editor(nullptr);
    editor.setScalePercent(150);
    for (auto _ : state) {
        state.PauseTiming();
        ScaledImageCache::process().trim(0);  // nothing resized before
        state.ResumeTiming();
        editor.openOffscreen();
        editor.idle();
        state.PauseTiming();
        state.counters["resized_MB"] = static_cast<double>(ScaledImageCache::process().bytes()) / (1 << 20);
        editor.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpenAt150)->Unit(benchmark::kMillisecond);

// A second editor opening at 150 % while one is open: the resized images
// are shared.
void BM_SecondOpenAt150(benchmark::State& state) {
    GHSynthEditor first(nullptr);
    first.setScalePercent(150);
    first.openOffscreen();
    first.idle();
    GHSynthEditor second(nullptr);
    second.setScalePercent(150);
    for (auto _ : state) {
        second.openOffscreen();
        second.idle();
        state.PauseTiming();
        second.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SecondOpenAt150)->Unit(benchmark::kMillisecond);

// Closing and reopening the only editor at 150 %: the cache keeps the
// resized images no editor holds (within its budget).
void BM_ReopenAt150(benchmark::State& state) {
    GHSynthEditor editor(nullptr);
    editor.setScalePercent(150);
    editor.openOffscreen();
    editor.idle();
    for (auto _ : state) {
        editor.close();
        editor.openOffscreen();
        editor.idle();
    }
}
BENCHMARK(BM_ReopenAt150)->Unit(benchmark::kMillisecond);

}  // namespace

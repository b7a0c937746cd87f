#include <benchmark/benchmark.h>

#include "editor/GHSynthEditor.h"
#include "platform/gui/CFrame.h"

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

// The first full redraw at 150 %: every image the window shows resized from
// its 2x rendering (paid once per window open).
void BM_OpenAndFirstRedrawAt150(benchmark::State& state) {
    GHSynthEditor editor(nullptr);
    editor.setScalePercent(150);
    for (auto _ : state) {
        editor.openOffscreen();
        editor.idle();
        editor.close();
    }
}
BENCHMARK(BM_OpenAndFirstRedrawAt150)->Unit(benchmark::kMillisecond);

}  // namespace

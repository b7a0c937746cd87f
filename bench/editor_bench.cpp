#include <benchmark/benchmark.h>

#include "editor/GHSynthEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"

namespace {

// Goal: under 2 ms for the whole 512 × 480 window.
void BM_FullRedraw(benchmark::State& state) {
    GHSynthEditor editor(nullptr);
    editor.openOffscreen();
    editor.selectTab(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        editor.getFrame()->redrawAll();
        benchmark::DoNotOptimize(editor.getFrame()->getBuffer().pixels.data());
    }
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1)->ArgName("tab")->Unit(benchmark::kMicrosecond);

// Goal: under 20 µs when nothing changed.
void BM_IdleNothingDirty(benchmark::State& state) {
    GHSynthEditor editor(nullptr);
    editor.openOffscreen();
    editor.idle();
    for (auto _ : state) {
        editor.idle();
    }
}
BENCHMARK(BM_IdleNothingDirty)->Unit(benchmark::kMicrosecond);

// Goal: under 30 ms for opening (view tree and images). Each round closes the
// window, which releases every image but the window background, so every
// open decodes its images again.
void BM_OpenClose(benchmark::State& state) {
    GHSynthEditor editor(nullptr);
    for (auto _ : state) {
        editor.openOffscreen();
        editor.close();
    }
}
BENCHMARK(BM_OpenClose)->Unit(benchmark::kMillisecond);

// Decoding every image the controls page will show (film strips at 16 bits
// included): the bulk of opening the complete window.
void BM_DecodeControlsPageImages(benchmark::State& state) {
    constexpr int kIds[] = {2001, 2008, 2011, 2012, 2014, 2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022,
                            2023, 2026, 2027, 2028, 2034, 2043, 2044, 2045, 2046, 2047, 2048, 2052, 2054, 2055, 3001};
    for (auto _ : state) {
        for (const int id : kIds) {
            benchmark::DoNotOptimize(CBitmap::loadResource(id));  // released at once: decoded every round
        }
    }
}
BENCHMARK(BM_DecodeControlsPageImages)->Unit(benchmark::kMillisecond);

}  // namespace

#pragma once
#include <memory>

#include "dsp/Dsp.h"
#include "dsp/StereoCascade.h"

namespace Graumholt {

// The "Dump/Expand" output filter: a Chebyshev type I low-pass below the
// middle of the knob, a high-pass from the middle up, each gliding to a new
// cut-off over 1024 processed samples. Only the filter that runs advances.
class DumpExpandStage {
public:
    static constexpr int kTransition = 1024;

    // Suspended (construction): order 2, 100 Hz low-pass and 4000 Hz
    // high-pass until the first setting.
    DumpExpandStage();
    ~DumpExpandStage();
    DumpExpandStage(const DumpExpandStage&) = delete;
    DumpExpandStage& operator=(const DumpExpandStage&) = delete;

    // Suspended: the rate and the longest block (see setMaxBlock).
    void prepare(double sampleRate, int maxBlock);
    // Audio thread (between blocks): takes the host parameters this unit
    // reads (by their table index) and ignores the others.
    void applyParameter(int index, double value) noexcept;
    // Suspended: both designs at the new rate (a glide in progress restarts
    // from the values reached).
    void setSampleRate(double hz);
    // Suspended: raises the longest block the stage filters (never lowers
    // it). The filter works in place, so nothing is allocated; the limit
    // stays so that a block the engine has no room for passes unfiltered.
    void setMaxBlock(int frames) noexcept;
    // Audio thread: clears both filters' state.
    void reset() noexcept;
    // Audio thread (before the first block): both filters take their last
    // settings at once, without a glide.
    void jumpToTarget() noexcept;
    // Audio thread (between blocks): re-tunes both filters from the knob value.
    void setDumpExpand(double value) noexcept;
    // Audio thread: filters the block in place with the filter the value
    // selects; blocks longer than the capacity pass unchanged.
    void process(double* left, double* right, int n) noexcept;
    // Audio thread: when the filter that runs is steady this block and n
    // fits the capacity, calls f(cascade) with its sections as a
    // SteadyCascade for the caller's own frame loop (the same samples as
    // process()), keeps the memories the loop left, and returns true; else
    // returns false and does nothing.
    template <class F>
    bool withSteadyFilter(int n, F&& f) noexcept {
        if (n > maxBlock || n <= 0) return false;
        Dsp::StereoCascadeView view;
        const int count = Dsp::steadySectionCount(running().steadyStereoView(view), view);
        if (count <= 0) return false;
        // Both filters are Chebyshev designs of order 2: one section.
        return Dsp::withCountOf<1>(count, [&](auto sections) {
            if constexpr (sections() > 0) {
                Dsp::SteadyCascade<sections()> cascade(view);
                f(cascade);
                cascade.writeBack();
            }
        });
    }

    // Read-only views for tests.
    const Dsp::Filter& lowPass() const { return *dumpLowPass; }
    const Dsp::Filter& highPass() const { return *expandHighPass; }
    int capacity() const { return maxBlock; }

private:
    // The filter the knob selects.
    Dsp::Filter& running() noexcept { return knob >= 0.5 ? *expandHighPass : *dumpLowPass; }

    std::unique_ptr<Dsp::Filter> dumpLowPass;
    std::unique_ptr<Dsp::Filter> expandHighPass;
    Dsp::Params dumpLowPassParams;
    Dsp::Params expandHighPassParams;
    double knob = 0.5;
    int maxBlock = 0;
};

}  // namespace Graumholt

#pragma once
#include <memory>

#include "platform/dsp/Dsp.h"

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

    // Suspended: may allocate; a failure keeps the old buffers (false).
    bool prepare(double sampleRate, int maxBlock);
    // Audio thread (between blocks): takes the host parameters this unit
    // reads (by their table index) and ignores the others.
    void applyParameter(int index, double value) noexcept;
    // Suspended: both designs at the new rate (a glide in progress restarts
    // from the values reached).
    void setSampleRate(double hz);
    // Suspended: grows the work buffers; a failure keeps the old ones (false).
    bool ensureCapacity(int maxBlock);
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

    // Read-only views for tests.
    const Dsp::Filter& lowPass() const { return *dumpLowPass; }
    const Dsp::Filter& highPass() const { return *expandHighPass; }
    int capacity() const { return bufferCapacity; }

private:
    std::unique_ptr<Dsp::Filter> dumpLowPass;
    std::unique_ptr<Dsp::Filter> expandHighPass;
    Dsp::Params dumpLowPassParams;
    Dsp::Params expandHighPassParams;
    double knob = 0.5;
    int bufferCapacity = 0;
    std::unique_ptr<double[]> buffers[2];
};

}  // namespace Graumholt

#pragma once

namespace Graumholt {

// What a front-end hears from its engine, typically to pass on to an editor.
// Every call must return at once: none may wait, allocate or touch a window.
class EngineObserver {
public:
    // Thread of the caller that changed the parameter (host, automation or editor).
    virtual void parameterChanged(int index, double value) = 0;
    // Thread of the caller that selected the program; every value may have changed.
    virtual void programSelected(int program) = 0;
    // Thread of the caller that renamed the current program.
    virtual void programRenamed(int program) {}
    // Suspended: the sample rate changed.
    virtual void sampleRateChanged(double hz) = 0;
    // Audio thread, once per processed block: the held output peaks.
    virtual void peaksMeasured(float peakLeft, float peakRight) = 0;

protected:
    ~EngineObserver() = default;
};

}  // namespace Graumholt

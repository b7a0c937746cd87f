#pragma once
#include <initializer_list>
#include <memory>

#include "dsp/Dsp.h"

namespace Graumholt {

// The resonant filter stage: an RBJ bank and a Chebyshev type I bank, the
// selected filter of each run on its own copy and crossfaded by `mix`.
class FilterUnit {
public:
    FilterUnit();
    virtual ~FilterUnit();
    FilterUnit(const FilterUnit&) = delete;
    FilterUnit& operator=(const FilterUnit&) = delete;

    static constexpr int bankSize = 4;
    // Storage order of the two banks.
    enum RbjSlot { rbjHighPass, rbjLowPass, rbjBandPass, rbjBandStop };
    enum ChebyshevSlot { chebyshevHighPass2, chebyshevLowPass2, chebyshevHighPass4, chebyshevLowPass4 };

    // Suspended: designs for the rate and grows the work buffers (may allocate).
    void prepare(double rate, int maxBlock) {
        setSampleRate(rate);
        ensureCapacity(maxBlock);
    }
    // Audio thread (between blocks): clears the eight filters' state.
    void reset() noexcept { resetState(); }
    // Audio thread: filters the block in place; longer blocks than the
    // capacity pass unchanged.
    void process(double* left, double* right, int n) noexcept;

    // Audio thread (between blocks): takes the host parameters this unit
    // reads (by their table index) and ignores the others.
    void applyParameter(int index, double value) noexcept;
    // Suspended: every design at a new rate.
    void setSampleRate(double hz);
    // Audio thread (between blocks): the cut-off and resonance of every filter.
    void setCutoff(double v);
    void setResonance(double v);
    // Suspended: grows the work buffers to n frames (never shrinks).
    void ensureCapacity(int n);
    // Audio thread (between blocks): as reset().
    void resetState();
    // Audio thread (before the first block): every filter takes its last
    // parameters at once, without a glide.
    void jumpToTargets() noexcept;
    // Any thread that knows no setting changes: the cut-off the filters are designed with, in Hz.
    double cutoffHz() const;

    // What cutoffHz() reports after setCutoff(v) at this sample rate (the
    // designs limit the frequency to just below Nyquist). Thread-safe.
    static double cutoffHzFor(double v, double sampleRate);
    // Selector index floor(3v + 0.5), or -1 outside 0..3.
    static int modeIndex(double v);
    static const char* rbjModeName(double v);
    static const char* chebyshevModeName(double v);
    static int rbjModeFromName(const char* text);
    static int chebyshevModeFromName(const char* text);
    // The filters a selector value runs (storage slots above).
    static int rbjSlotFor(double v);
    static int chebyshevSlotFor(double v);

    // Audio thread (between blocks): the crossfade from the RBJ copy (0) to the Chebyshev copy (1).
    void setMix(double v) { mix_ = v; }
    // Audio thread (between blocks): selectors of the RBJ and the Chebyshev filter (0..1).
    void setRbjMode(double v) { rbjMode_ = v; }
    void setChebyshevMode(double v) { chebyshevMode_ = v; }
    // Audio thread (between blocks): the unit passes the signal unchanged.
    void setBypassed(bool off) { bypassed_ = off; }

    // Read-only views for tests (any thread that knows no setting changes).
    double sampleRate() const { return sampleRate_; }
    int capacity() const { return capacity_; }
    bool bypassed() const { return bypassed_; }
    double cutoff() const { return cutoff_; }
    double resonance() const { return resonance_; }
    double rbjMode() const { return rbjMode_; }
    double chebyshevMode() const { return chebyshevMode_; }
    double mix() const { return mix_; }

private:
    double sampleRate_ = 44100.0;
    int capacity_ = 128;
    bool bypassed_ = false;
    double cutoff_ = 1.0;
    double resonance_ = 0.0;
    double rbjMode_ = 0.0;
    double chebyshevMode_ = 0.0;
    double mix_ = 1.0;
    // RBJ left, RBJ right, Chebyshev left, Chebyshev right
    std::unique_ptr<double[]> buffers_[4];
    std::unique_ptr<Dsp::Filter> rbjFilters_[bankSize];
    std::unique_ptr<Dsp::Filter> chebyshevFilters_[bankSize];
    Dsp::Params scratch_;

    void allocateBuffers();
    // Sets the first of the identifiers (in the given order) that a filter's
    // design has, mapped from v by that parameter's description when `mapped`.
    void setEachFilter(std::initializer_list<int> paramIds, double value, bool mapped);
};

}  // namespace Graumholt

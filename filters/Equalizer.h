#pragma once
#include <memory>

#include "platform/dsp/Dsp.h"

namespace Graumholt {

// Three-band equalizer: adds low-, band- and high-passed copies of the
// signal, each weighted by its amount.
class Equalizer {
public:
    Equalizer(double lowHz = 440.0, double midHz = 1000.0, double highHz = 2777.0);
    virtual ~Equalizer();
    Equalizer(const Equalizer&) = delete;
    Equalizer& operator=(const Equalizer&) = delete;

    struct Band {
        double frequency;
        std::unique_ptr<Dsp::Filter> filter;
        Dsp::Params parameters;  // the set last handed to the filter
    };
    static constexpr int numBands = 3;

    // Suspended: designs the bands for the rate and grows the work buffers (may allocate).
    void prepare(double rate, int maxBlock) {
        setSampleRate(rate);
        ensureCapacity(maxBlock);
    }
    // Audio thread (between blocks): clears the band filters' state.
    void reset() noexcept { resetState(); }
    // Audio thread: adds the weighted bands to the block; longer blocks than
    // the capacity pass unchanged.
    void process(double* left, double* right, int n) noexcept;

    // Audio thread (between blocks): takes the host parameters this unit
    // reads (by their table index) and ignores the others.
    void applyParameter(int index, double value) noexcept;
    // Suspended: the band designs at a new rate.
    void setSampleRate(double hz);
    // Suspended: grows the work buffers to n frames (never shrinks).
    void ensureCapacity(int n);
    // Audio thread (between blocks): as reset().
    void resetState();
    // Audio thread (before the first block): every band filter takes its last
    // parameters at once, without a glide.
    void jumpToTargets() noexcept;
    // Audio thread (between blocks): the amount of band 0 (low), 1 (mid) or 2 (high).
    void setGain(int band, double v) { gains_[band] = v; }

    // Read-only views for tests (any thread that knows no setting changes).
    const Band& band(int i) const { return bands_[i]; }
    double sampleRate() const { return sampleRate_; }
    int capacity() const { return capacity_; }
    double gain(int band) const { return gains_[band]; }

private:
    Band bands_[numBands];
    double sampleRate_ = 44100.0;
    int capacity_ = 128;
    double gains_[numBands] = {0.0, 0.0, 0.0};
    // low left, low right, mid left, mid right, high left, high right
    std::unique_ptr<double[]> buffers_[2 * numBands];

    void allocateBuffers();
    // Audio thread: the bands that run, side by side when every one of them
    // is steady; false (nothing done) when one glides.
    bool processSteadyBands(double* left, double* right, int n) noexcept;
};

}  // namespace Graumholt

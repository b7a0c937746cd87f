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

    Band bands[numBands];
    double sampleRate = 44100.0;
    int capacity = 128;
    double gains[numBands] = {0.0, 0.0, 0.0};
    // low left, low right, mid left, mid right, high left, high right
    std::unique_ptr<double[]> buffers[2 * numBands];

    // Suspended: designs the bands for the rate and grows the work buffers (may allocate).
    void prepare(double sampleRate, int maxBlock) {
        setSampleRate(sampleRate);
        ensureCapacity(maxBlock);
    }
    // Audio thread (between blocks): clears the band filters' state.
    void reset() noexcept { resetState(); }
    // Audio thread: adds the weighted bands to the block; longer blocks than
    // the capacity pass unchanged.
    void process(double* left, double* right, int n) noexcept;

    // Suspended: the band designs at a new rate.
    void setSampleRate(double hz);
    // Suspended: grows the work buffers to n frames (never shrinks).
    void ensureCapacity(int n);
    // Audio thread (between blocks): as reset().
    void resetState();
    // Audio thread (before the first block): every band filter takes its last
    // parameters at once, without a glide.
    void jumpToTargets() noexcept;

private:
    void allocateBuffers();
};

}  // namespace Graumholt

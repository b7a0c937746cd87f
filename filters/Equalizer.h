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

    void setSampleRate(double hz);
    void ensureCapacity(int n);
    void resetState();
    // Every band filter takes its last parameters at once, without a glide
    // (audio thread, before the first block).
    void jumpToTargets();
    void process(double* left, double* right, int n);

private:
    void allocateBuffers();
};

}  // namespace Graumholt

#pragma once

namespace Graumholt {

// Three-band equalizer: adds low-, band- and high-passed copies of the
// signal, each weighted by its amount.
class Equalizer {
public:
    Equalizer(double lowHz = 440.0, double midHz = 1000.0, double highHz = 2777.0);
    virtual ~Equalizer();
    Equalizer(const Equalizer&) = delete;
    Equalizer& operator=(const Equalizer&) = delete;

    double sampleRate = 44100.0;
    int capacity = 128;
    double gains[3] = {0.0, 0.0, 0.0};

    void setSampleRate(double hz);
    void ensureCapacity(int n);
    void resetState();
    void process(double* left, double* right, int n);
};

}  // namespace Graumholt

#pragma once

namespace Graumholt {

// Multiplies the signal by a sine carrier of up to `maxFrequency` Hz and mixes
// the product with the dry signal.
class RingModulator {
public:
    RingModulator();
    virtual ~RingModulator();

    double sampleRate = 44100.0;
    bool bypassed = false;
    double maxFrequency = 2000.0;
    double frequency = 0.1;
    double amount = 0.0;
    double phase = 0.0;
    double phaseIncrement = 1.0 / 44100.0;

    void setSampleRate(double hz);
    void setFrequency(double v);
    void process(double* left, double* right, int n);

private:
    // The lowest phase from which the restart test must run again, given the
    // phase p: the remainder test is costly and can only pass just past a
    // multiple of the sample rate.
    double nextResetCheck(double p, double resetWindow) const;
};

}  // namespace Graumholt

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

    // Suspended: the carrier's increment at the new rate (no buffers).
    void prepare(double sampleRate, int maxBlock) { setSampleRate(sampleRate); }
    // Audio thread (between blocks): the carrier restarts at phase 0.
    void reset() noexcept { phase = 0.0; }
    // Audio thread: mixes the modulated block with the dry one, in place.
    void process(double* left, double* right, int n) noexcept;

    // Suspended: a rate that is not positive is ignored.
    void setSampleRate(double hz);
    // Audio thread (between blocks): carrier at v x the maximum frequency.
    void setFrequency(double v);

private:
    // The lowest phase from which the restart test must run again, given the
    // phase p: the remainder test is costly and can only pass just past a
    // multiple of the sample rate.
    double nextResetCheck(double p, double resetWindow) const;
};

}  // namespace Graumholt

#include "filters/RingModulator.h"

#include <cmath>
#include <numbers>

namespace Graumholt {

RingModulator::RingModulator() = default;
RingModulator::~RingModulator() = default;

void RingModulator::setSampleRate(double hz) {
    // A rate that is not positive would turn the increment into inf/NaN and
    // poison the carrier for good; such a call is ignored.
    if (!(hz > 0.0)) {
        return;
    }
    sampleRate = hz;
    phaseIncrement = 2.0 * std::numbers::pi * frequency * maxFrequency / hz;
}

void RingModulator::setFrequency(double v) {
    frequency = v;
    phaseIncrement = 2.0 * std::numbers::pi * v * maxFrequency / sampleRate;
}

void RingModulator::process(double* left, double* right, int n) {
    if (bypassed || frequency == 0.0 || amount == 0.0) {
        return;  // the carrier stands still while the unit does nothing
    }
    const double wet = amount;
    const double dry = 1.0 - amount;
    const double resetWindow = 1.0 / sampleRate;
    double p = phase;
    for (int i = 0; i < n; ++i) {
        const double carrier = std::sin(p);
        left[i] = left[i] * wet * carrier + dry * left[i];
        right[i] = dry * right[i] + wet * right[i] * carrier;
        p += phaseIncrement;
        // The phase is never wrapped by 2π; it restarts only when a step lands
        // just past a whole multiple of `sampleRate` radians.
        if (std::fmod(p, sampleRate) < resetWindow) {
            p = 0.0;
        }
    }
    phase = p;
}

}  // namespace Graumholt

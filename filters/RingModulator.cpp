#include "filters/RingModulator.h"
#include "engine/ParameterTable.h"

#include <cmath>
#include <limits>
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
    sampleRate_ = hz;
    phaseIncrement_ = 2.0 * std::numbers::pi * frequency_ * maxFrequency_ / hz;
}

void RingModulator::setSampleRateFromHost(double hz) {
    if (!(hz > 0.0)) {
        return;
    }
    sampleRate_ = hz;
    phaseIncrement_ = (1.0 / hz) * frequency_ * maxFrequency_ * 2.0 * std::numbers::pi;
}

void RingModulator::setFrequency(double v) {
    frequency_ = v;
    phaseIncrement_ = 2.0 * std::numbers::pi * v * maxFrequency_ / sampleRate_;
}

void RingModulator::process(double* left, double* right, int n) noexcept {
    if (bypassed_ || frequency_ == 0.0 || amount_ == 0.0) {
        return;  // the carrier stands still while the unit does nothing
    }
    const double wet = amount_;
    const double dry = 1.0 - amount_;
    const double resetWindow = 1.0 / sampleRate_;
    double p = phase_;
    double checkFrom = nextResetCheck(p, resetWindow);
    for (int i = 0; i < n; ++i) {
        const double carrier = std::sin(p);
        left[i] = left[i] * wet * carrier + dry * left[i];
        right[i] = dry * right[i] + wet * right[i] * carrier;
        p += phaseIncrement_;
        // The phase is never wrapped by 2π; it restarts only when a step lands
        // just past a whole multiple of `sampleRate` radians.
        if (p >= checkFrom) {
            if (std::fmod(p, sampleRate_) < resetWindow) {
                p = 0.0;
            }
            checkFrom = nextResetCheck(p, resetWindow);
        }
    }
    phase_ = p;
}

double RingModulator::nextResetCheck(double p, double resetWindow) const {
    constexpr double everySample = -std::numeric_limits<double>::infinity();
    if (!(phaseIncrement_ > 0.0) || !(p >= 0.0) || !(sampleRate_ > 0.0)) {
        return everySample;  // the phase may not rise steadily: test each step
    }
    const double remainder = std::fmod(p, sampleRate_);
    if (remainder < resetWindow) {
        return everySample;
    }
    // Every rising phase below the next multiple of the rate has a remainder
    // above this one, so no reset is possible before it. Start testing a hair
    // early to cover the rounding of the computed multiple.
    const double nextMultiple = (p - remainder) + sampleRate_;
    const double checkFrom = nextMultiple - std::fabs(nextMultiple) * 1e-12;
    return std::isfinite(checkFrom) ? checkFrom : everySample;
}

void RingModulator::applyParameter(int index, double v) noexcept {
    switch (index) {
        case kRingModulationAmount: setAmount(v); break;
        case kRingModulationFrequency: setFrequency(v); break;
        case kModulationOnOff: setBypassed(v == 0.0); break;
        default: break;
    }
}

}  // namespace Graumholt

#include "filters/RingModulator.h"
#include "engine/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/dsp/FastMath.h"
#include "platform/dsp/StereoVector.h"

namespace Graumholt {

using Dsp::StereoVector;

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
    const StereoVector wet(amount_);
    const StereoVector dry(1.0 - amount_);
    const double resetWindow = 1.0 / sampleRate_;
    double p = phase_;
    double checkFrom = nextResetCheck(p, resetWindow);
    // The carrier depends on nothing but itself: a chunk of phases is stepped
    // first, then two sines run per call and two frames of a channel are
    // mixed per vector operation (a stack array: no allocation).
    double carriers[kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int count = std::min(kChunk, n - start);
        for (int i = 0; i < count; ++i) {
            carriers[i] = p;
            p += phaseIncrement_;
            // The phase is never wrapped by 2π; it restarts only when a step
            // lands just past a whole multiple of `sampleRate` radians.
            if (p >= checkFrom) {
                if (std::fmod(p, sampleRate_) < resetWindow) {
                    p = 0.0;
                }
                checkFrom = nextResetCheck(p, resetWindow);
            }
        }
        if (count % 2 != 0) {
            carriers[count] = carriers[count - 1];  // kChunk is even: room for one more
        }
        for (int i = 0; i < count; i += 2) {
            Dsp::FastMath::sinWideRange(StereoVector::loadPair(carriers + i)).storePair(carriers + i);
        }
        double* l = left + start;
        double* r = right + start;
        int i = 0;
        for (; i + 1 < count; i += 2) {
            const StereoVector carrier = StereoVector::loadPair(carriers + i);
            const StereoVector x = StereoVector::loadPair(l + i);
            const StereoVector y = StereoVector::loadPair(r + i);
            // x·wet·c + dry·x: the order both channels always rounded in
            // (the right channel's old spelling differed only by swapped operands).
            (x * wet * carrier + dry * x).storePair(l + i);
            (y * wet * carrier + dry * y).storePair(r + i);
        }
        if (i < count) {
            const StereoVector x = StereoVector::load(l, r, static_cast<std::size_t>(i));
            (x * wet * StereoVector(carriers[i]) + dry * x).store(l, r, static_cast<std::size_t>(i));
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

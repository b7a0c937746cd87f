#include "filters/RingModulator.h"

#include <cmath>
#include <numbers>

namespace Graumholt {
RingModulator::RingModulator() = default;
RingModulator::~RingModulator() = default;
void RingModulator::setSampleRate(double hz) {
    sampleRate = hz;
    phaseIncrement = 2.0 * std::numbers::pi * frequency * maxFrequency / hz;
}
void RingModulator::setFrequency(double v) {
    frequency = v;
    phaseIncrement = 2.0 * std::numbers::pi * v * maxFrequency / sampleRate;
}
void RingModulator::process(double*, double*, int) {}
}  // namespace Graumholt

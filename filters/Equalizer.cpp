#include "filters/Equalizer.h"

namespace Graumholt {
Equalizer::Equalizer(double, double, double) {}
Equalizer::~Equalizer() = default;
void Equalizer::setSampleRate(double hz) { sampleRate = hz; }
void Equalizer::ensureCapacity(int n) {
    if (n > capacity) capacity = n;
}
void Equalizer::resetState() {}
void Equalizer::process(double*, double*, int) {}
}  // namespace Graumholt

#include "engine/OversampledRegions.h"

#include <algorithm>
#include <cmath>

namespace Graumholt {

OversampledRegions::OversampledRegions() {
    for (oversampling::Oversampler& trip : trips) trip.reserve(kChunkFrames);
}

int OversampledRegions::latencyFrames(int factor, double hostRate) {
    const int runs = oversampling::Oversampler::effectiveFactor(factor, hostRate);
    using oversampling::Oversampler;
    return static_cast<int>(std::lround(2.0 * Oversampler::exactLatency(runs, true) + Oversampler::exactLatency(runs, false)));
}

void OversampledRegions::startAt(double hostRate) {
    switchTo(oversampling::Oversampler::effectiveFactor(target, hostRate));
    fade = Fade::kNone;
    gain = 1.0;
}

void OversampledRegions::beginSlice(double hostRate) {
    fadeStep = 1.0 / std::max(1.0, std::round(kFadeSeconds * hostRate));
    const int wanted = oversampling::Oversampler::effectiveFactor(target, hostRate);
    if (fade == Fade::kOut && gain == 0.0) {
        switchTo(wanted);
        fade = Fade::kIn;
    } else if (wanted != running) {
        fade = Fade::kOut;
    }
}

void OversampledRegions::switchTo(int factor) {
    running = factor;
    for (oversampling::Oversampler& trip : trips) trip.setFactor(factor);
}

void OversampledRegions::applyFade(double* left, double* right, int n) {
    if (fade == Fade::kNone) return;
    const double step = fade == Fade::kOut ? -fadeStep : fadeStep;
    for (int i = 0; i < n; ++i) {
        gain = std::clamp(gain + step, 0.0, 1.0);
        left[i] *= gain;
        right[i] *= gain;
    }
    if (fade == Fade::kIn && gain == 1.0) fade = Fade::kNone;
}

}  // namespace Graumholt

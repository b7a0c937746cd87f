#include "engine/OversampledRegions.h"

#include <algorithm>
#include <cmath>

namespace Graumholt {

OversampledRegions::OversampledRegions() {
    using oversampling::Oversampler;
    for (Oversampler& trip : trips) trip.reserve(kChunkFrames);
    // Two guarded round trips and one plain one.
    for (int steps = 0; steps <= Oversampler::kMaxSteps; ++steps) {
        const int factor = 1 << steps;
        latencyOfSteps[steps] = static_cast<int>(
            std::lround(2.0 * Oversampler::exactLatency(factor, true) + Oversampler::exactLatency(factor, false)));
    }
}

int OversampledRegions::latencyFrames(int factor, double hostRate) const {
    int steps = 0;
    for (int runs = oversampling::Oversampler::effectiveFactor(factor, hostRate); runs > 1; runs /= 2) ++steps;
    return latencyOfSteps[steps];
}

void OversampledRegions::startAt(double hostRate) {
    switchTo(oversampling::Oversampler::effectiveFactor(target, hostRate));
    fade = Fade::kNone;
    gain = 1.0;
    sinceSwitch = 1 << 30;
}

void OversampledRegions::beginSlice(double hostRate) {
    // Any positive finite rate may arrive; a fade longer than 2^16 frames
    // (5 ms at over 13 MHz) would only be a rate no host runs, so it is capped
    // before it becomes an int.
    fadeFrames = static_cast<int>(std::clamp(std::round(kFadeSeconds * hostRate), 1.0, 65536.0));
    fadeStep = 1.0 / fadeFrames;
    const int wanted = oversampling::Oversampler::effectiveFactor(target, hostRate);
    if (fade == Fade::kOut && gain == 0.0) {
        switchTo(wanted);
        fade = Fade::kIn;
        sinceSwitch = 0;
    } else if (wanted != running) {
        fade = Fade::kOut;
    }
}

void OversampledRegions::switchTo(int factor) {
    running = factor;
    for (oversampling::Oversampler& trip : trips) trip.setFactor(factor);
}

void OversampledRegions::rampOnset(double* left, double* right, int n, int first) const {
    for (int i = 0; i < n; ++i) {
        const double rise = std::min(1.0, (first + i) * fadeStep);
        left[i] *= rise;
        right[i] *= rise;
    }
}

void OversampledRegions::applyFade(double* left, double* right, int n) {
    sinceSwitch = std::min(sinceSwitch + n, 1 << 30);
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

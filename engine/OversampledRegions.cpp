#include "engine/OversampledRegions.h"

#include <algorithm>
#include <cmath>

namespace Graumholt {
namespace {

constexpr bool regionStepsWithinTheSetting() {
    for (const auto& row : OversampledRegions::kRegionSteps) {
        for (int steps = 0; steps <= oversampling::Oversampler::kMaxSteps; ++steps) {
            if (row[steps] < 0 || row[steps] > steps) return false;
        }
    }
    return true;
}
static_assert(regionStepsWithinTheSetting(), "a region would run above the setting and past the internal-rate cap");

}  // namespace

OversampledRegions::OversampledRegions() {
    using oversampling::Oversampler;
    for (Oversampler& trip : trips) trip.reserve(kChunkFrames);
    for (int steps = 0; steps <= Oversampler::kMaxSteps; ++steps) {
        double exact[kRegionCount];
        double total = 0.0;
        for (int region = 0; region < kRegionCount; ++region) {
            const int factor = 1 << kRegionSteps[region][steps];
            exact[region] = Oversampler::exactLatency(factor, region != kHardLimit);
            if (factor >= kAntiderivativeFromFactor) exact[region] += kAntiderivativeDelay[region] / factor;
            total += exact[region];
        }
        const int reported = static_cast<int>(std::lround(total));
        latencyOfSteps[steps] = reported;
        // An idle region delays by its trip's delay plus the whole chain's
        // rounding, so that the chain with any region idle still delays by
        // the reported frames to within half a frame; the shaping region,
        // idle only when everything is, takes what is left, so that the
        // bypassed chain delays by exactly the reported frames.
        int others = 0;
        for (int region = 0; region < kRegionCount; ++region) {
            if (region == kShaping) continue;
            idleDelayOfSteps[steps][region] = static_cast<int>(std::lround(exact[region] + reported - total));
            others += idleDelayOfSteps[steps][region];
        }
        idleDelayOfSteps[steps][kShaping] = reported - others;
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
    int steps = 0;
    while ((1 << steps) < factor) ++steps;
    for (int region = 0; region < kRegionCount; ++region) {
        trips[region].setFactor(1 << kRegionSteps[region][steps]);
        paths[region].delay.reset(idleDelayOfSteps[steps][region]);
        paths[region].settle = true;
    }
}

void OversampledRegions::rise(double* left, double* right, int n, double start) const {
    for (int i = 0; i < n; ++i) {
        const double gain = std::min(1.0, start + i * fadeStep);
        left[i] *= gain;
        right[i] *= gain;
    }
}

double OversampledRegions::crossFade(double* left, double* right, int n, double mix, bool on) const {
    for (int i = 0; i < n; ++i) {
        // Turning on, the trip's input already rose (rise); turning
        // off, its output falls here.
        const double share = on ? std::min(1.0, mix + (i + 1) * fadeStep) : std::max(0.0, mix - (i + 1) * fadeStep);
        const double trip = on ? 1.0 : share;
        left[i] = trip * left[i] + (1.0 - share) * delayed[0][i];
        right[i] = trip * right[i] + (1.0 - share) * delayed[1][i];
    }
    return on ? std::min(1.0, mix + n * fadeStep) : std::max(0.0, mix - n * fadeStep);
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

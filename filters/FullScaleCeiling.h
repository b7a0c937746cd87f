#pragma once
// Holds a stereo signal within full scale at the host rate by turning it
// down rather than bending it: a gain that falls at once to what the loudest
// sample needs, stays there for a moment and rises back slowly. It follows
// the hard limit when the limit runs oversampled: the limited high-rate
// signal, brought back to the host rate, overshoots ±1 between its limited
// samples, and a clamp at the host rate would fold back what the
// oversampling removed (the 8x median aliasing figure rose from -46 to
// -35 dB with one), while this gain, steady on a steady sound, adds almost
// nothing (-45.8 dB). A signal that stays within ±1 passes unchanged.
#include <algorithm>
#include <cmath>

#include "distortion/Saturation.h"

namespace Graumholt {

class FullScaleCeiling {
public:
    static constexpr double kHoldSeconds = 0.010;
    static constexpr double kReleaseSeconds = 0.200;  // time constant of the rise back to unity

    // Suspended: the hold and release at a host rate (positive, finite).
    void setSampleRate(double hz) {
        holdFrames = static_cast<int>(std::lround(kHoldSeconds * hz));
        releaseFactor = std::exp(-1.0 / (kReleaseSeconds * hz));
    }

    // Audio thread: the next sample starts at unity gain.
    void reset() {
        gain = 1.0;
        holdLeft = 0;
    }

    // Audio thread: both channels in place, with one gain so the stereo image
    // holds; every output within [-1, 1]. A NaN sample passes and leaves the
    // gain alone; an infinite one is limited to ±1 and leaves it alone too.
    void process(double* left, double* right, int n) {
        for (int i = 0; i < n; ++i) {
            const double peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
            const double needed = peak > 1.0 && std::isfinite(peak) ? 1.0 / peak : 1.0;
            if (needed <= gain) {
                gain = needed;
                holdLeft = holdFrames;
            } else if (holdLeft > 0) {
                --holdLeft;
            } else {
                gain = std::min(needed, 1.0 - (1.0 - gain) * releaseFactor);
            }
            left[i] *= gain;
            right[i] *= gain;
        }
        // x * (1 / x) may round one step past 1.
        hardLimit(left, right, n);
    }

private:
    int holdFrames = 441;
    double releaseFactor = 0.99988662;
    double gain = 1.0;
    int holdLeft = 0;
};

}  // namespace Graumholt

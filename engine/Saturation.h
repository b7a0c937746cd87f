#pragma once
#include <cmath>

namespace Graumholt {

// The shell's saturation stage: y = atan(s) / atan(1) * k * 10.777, limited to
// [-1, 1], with k = drive but never below 1/10.777, so the gain never drops
// below 1. NaN passes unchanged; infinities map to +-1.
inline void saturate(double* channel, int n, double drive) {
    constexpr double kScale = 10.777;
    constexpr double kMinimumDrive = 0.09279020135473695;  // 1 / 10.777
    constexpr double kQuarterPi = 0.78539816339744828;     // atan(1)
    const double gain = (drive < kMinimumDrive ? kMinimumDrive : drive) * kScale / kQuarterPi;
    for (int i = 0; i < n; ++i) {
        double y = std::atan(channel[i]) * gain;
        channel[i] = y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y);
    }
}

inline void hardLimit(double* channel, int n) {
    for (int i = 0; i < n; ++i) {
        double y = channel[i];
        channel[i] = y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y);
    }
}

}  // namespace Graumholt

#include "oversampling/GuardLowPass.h"

namespace oversampling {

using Dsp::StereoVector;

double GuardLowPass::delayAtZeroHz() {
    // Per section, the centre of mass of the numerator's taps less that of
    // the denominator's (the group delay of B/A at 0 Hz).
    double delay = 0.0;
    for (const auto& c : kGuardCoefficients) {
        delay += (c[1] + 2.0 * c[2]) / (c[0] + c[1] + c[2]) - (c[3] + 2.0 * c[4]) / (1.0 + c[3] + c[4]);
    }
    return delay;
}

void GuardLowPass::process(double* left, double* right, int n) {
    std::array<StereoVector, 2 * kGuardSections> m = memory;
    StereoVector b0[kGuardSections], b1[kGuardSections], b2[kGuardSections], a1[kGuardSections], a2[kGuardSections];
    for (int s = 0; s < kGuardSections; ++s) {
        b0[s] = StereoVector(kGuardCoefficients[s][0]);
        b1[s] = StereoVector(kGuardCoefficients[s][1]);
        b2[s] = StereoVector(kGuardCoefficients[s][2]);
        a1[s] = StereoVector(kGuardCoefficients[s][3]);
        a2[s] = StereoVector(kGuardCoefficients[s][4]);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        StereoVector x = StereoVector::load(left, right, i);
        // Unrolled, so that the memories live in registers rather than on the stack.
#pragma GCC unroll 8
        for (int s = 0; s < kGuardSections; ++s) {
            const StereoVector y = b0[s] * x + m[2 * s];
            m[2 * s] = b1[s] * x - a1[s] * y + m[2 * s + 1];
            m[2 * s + 1] = b2[s] * x - a2[s] * y;
            x = y;
        }
        x.store(left, right, i);
    }
    memory = m;
}

}  // namespace oversampling

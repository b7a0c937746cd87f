#pragma once
// Second-order sections and their cascade, normalised so that a0 = 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
#include <complex>
#include <numbers>

namespace Dsp {

struct Biquad {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    std::complex<double> response(std::complex<double> zInverse) const {
        const std::complex<double> zInverse2 = zInverse * zInverse;
        return (b0 + b1 * zInverse + b2 * zInverse2) / (1.0 + a1 * zInverse + a2 * zInverse2);
    }
};

template <int MaxStages>
struct Cascade {
    Biquad stages[MaxStages];
    int count = 0;

    std::complex<double> response(double normalizedFrequency) const {
        const double w = 2.0 * std::numbers::pi * normalizedFrequency;
        const std::complex<double> zInverse(std::cos(w), -std::sin(w));
        std::complex<double> h(1.0, 0.0);
        for (int i = 0; i < count; ++i) h *= stages[i].response(zInverse);
        return h;
    }
};

}  // namespace Dsp

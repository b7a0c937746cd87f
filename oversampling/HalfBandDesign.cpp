#include "oversampling/HalfBandDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace oversampling {
namespace {

// Enough terms of the theta-function series: the nome q is below 0.1 for
// every transition allowed (it shrinks as the transition widens), so terms
// past the fifth lie below 1e-25.
constexpr int kSeriesTerms = 8;

}  // namespace

double HalfBandCoefficients::delayAtZeroHz() const {
    double delay = 0.5;
    for (int i = 0; i < count; ++i) delay += (1.0 - a[i]) / (1.0 + a[i]);
    return delay;
}

HalfBandCoefficients designHalfBand(int count, double transition) {
    HalfBandCoefficients result;
    result.count = std::clamp(count, 1, HalfBandCoefficients::kMaxCount);
    transition = std::clamp(transition, 0.001, 0.49);
    const double pi = std::numbers::pi;

    // Selectivity k of the elliptic prototype and the nome q of its modulus.
    const double k = std::pow(std::tan((1.0 - 2.0 * transition) * pi / 4.0), 2.0);
    const double root = std::pow(1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - root) / (1.0 + root);
    const double e4 = std::pow(e, 4.0);
    const double q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));

    const double order = 2.0 * result.count + 1.0;
    for (int i = 1; i <= result.count; ++i) {
        double numerator = 0.0;
        double denominator = 0.5;
        for (int m = 0; m < kSeriesTerms; ++m) {
            const double sign = (m % 2 == 0) ? 1.0 : -1.0;
            numerator += sign * std::pow(q, m * (m + 1.0)) * std::sin((2.0 * m + 1.0) * i * pi / order);
            if (m > 0) denominator += sign * std::pow(q, double(m) * m) * std::cos(2.0 * m * i * pi / order);
        }
        const double w = numerator / denominator * std::pow(q, 0.25);
        const double w2 = w * w;
        const double x = std::sqrt((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);
        result.a[i - 1] = (1.0 - x) / (1.0 + x);
    }
    return result;
}

}  // namespace oversampling

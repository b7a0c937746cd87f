#pragma once
// The terms of a Chebyshev type I prototype's poles from its ripple, written
// once for the steady designs (AnalogPrototype.cpp) and the ripple glide
// (ChebyshevRippleGlide.h), which takes them for two samples at a time.
//
// With epsilon^2 = 10^(ripple / 10) - 1 the poles of order n lie at
// -sinh(mu) sin(a) +- i cosh(mu) cos(a), mu = asinh(1 / epsilon) / n. Let
// h = 10^(ripple / 20) - 1 (so 1 + h = sqrt(1 + epsilon^2)). Then
// e^(-2 n mu) = w = h / (2 + h) and 1 - w = 2 / (2 + h), so with t = e^-mu =
// w^(1 / 2n) (square roots for the usual orders, where asinh and exp would
// cost a glide most of its time per sample) and z = t^2
//   sinh(mu) = (1 - z) / (2 t) = (1 - w) / (2 t (1 + z + ... + z^(n-1)))
//            = (1 / (2 + h)) / (t (1 + z + ... + z^(n-1))),
//   cosh(mu) = sinh(mu) + t,
// positive terms only: no cancellation for the small mu of a large ripple.
// An even order's pass-band gain is 1 / sqrt(1 + epsilon^2) = 1 / (1 + h).
//
// T is a double, or a StereoVector holding two prototypes' values, which
// rounds exactly as the double code does.
#include <cmath>
#include <numbers>

namespace Dsp {

// The exponent of h = 10^(ripple / 20) - 1: h = expm1(rippleExcessExponent(ripple)).
constexpr double rippleExcessExponent(double rippleDb) { return rippleDb * (std::numbers::ln10 / 20.0); }

// w = e^(-2 n mu), 1 / (2 + h) and the pass-band gain, from h.
template <class T>
struct ChebyshevExcessTerms {
    T w, shrink, gain;
};

template <class T>
[[gnu::always_inline]] inline ChebyshevExcessTerms<T> chebyshevExcessTerms(T h, int n) {
    const T one(1.0);
    const T two(2.0);
    if (n % 2 == 0) {
        // One division for both 1 / (2 + h) and 1 / (1 + h).
        const T both = one / ((two + h) * (one + h));
        const T shrink = (one + h) * both;
        return {h * shrink, shrink, (two + h) * both};
    }
    const T shrink = one / (two + h);
    return {h * shrink, shrink, one};
}

// sinh(mu) = shrink / chebyshevSinhDivisor(t, n), from t = e^-mu = w^(1 / 2n):
// t (1 + z + ... + z^(n-1)) with z = t^2.
template <class T>
[[gnu::always_inline]] inline T chebyshevSinhDivisor(T t, int n) {
    const T z = t * t;
    T powers(1.0);
    T power(1.0);
    for (int i = 1; i < n; ++i) {
        power = power * z;
        powers = powers + power;
    }
    return t * powers;
}

}  // namespace Dsp

#pragma once
// A glide of the ripple alone of a Chebyshev type I low- or high-pass (the
// order, the rate and the cut-off stay): per sample only what the ripple
// moves, two samples per register.
//
// With epsilon^2 = 10^(ripple / 10) - 1 the poles lie at
// -sinh(mu) sin(a) +- i cosh(mu) cos(a), mu = asinh(1 / epsilon) / n. Let
// h = 10^(ripple / 20) - 1 (so 1 + h = sqrt(1 + epsilon^2)). Then
// e^(-2 n mu) = w = h / (2 + h) and 1 - w = 2 / (2 + h), so with t = e^-mu =
// w^(1 / 2n) (square roots for the usual orders) and z = t^2
//   sinh(mu) = (1 - z) / (2 t) = (1 - w) / (2 t (1 + z + ... + z^(n-1))),
// positive terms only: no cancellation for the small mu of a large ripple.
// The pair radius is sqrt(sinh^2 + cos^2(a)); an even order's pass-band
// gain 1 / sqrt(1 + epsilon^2) = 1 / (1 + h).
//
// h follows the glide: the exponent is linear in the glide position, so
// within a group of glide samples h is one exact expm1 at the group's end
// of lower ripple, moved by expm1 of whole steps (taken once per glide):
// h(a + d) = h(a) + (1 + h(a)) expm1(d), with positive terms only. A group
// that touches the ripple limits takes each sample's own expm1.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/dsp/AnalogPrototype.h"
#include "platform/dsp/Dsp.h"
#include "platform/dsp/GlideRun.h"
#include "platform/dsp/StereoVector.h"

namespace Dsp {

class ChebyshevRippleGlide {
public:
    // A glide of the ripple (dB) along `line` at order n (1..AnalogPrototype::maxOrder)
    // and prewarped cut-off k.
    GlideShape begin(int n, bool lowPass, double k, const GlideLine& line);

    // The rows of glide samples first .. first + n - 1 (1-based), all in one
    // group, and the sections of the last one.
    template <int MaxStages>
    void rows(int first, int n, GlideRows<MaxStages>& out) {
        alignas(16) double h[glideGroup + 1];
        rippleExcess(first, n, h);
        h[n] = h[n - 1];
        for (int j = 0; j < n; j += 2) {
            const StereoVector pair = StereoVector::loadPair(h + j);
            sections<false>(shape(pair), [&](int s, const Coefficients<StereoVector>& c) {
                c.a1.storePair(out.a1[s] + j);
                c.a2.storePair(out.a2[s] + j);
                c.a3.storePair(out.a3[s] + j);
                c.m0.storePair(out.m0[s] + j);
                c.m1.storePair(out.m1[s] + j);
                c.m2.storePair(out.m2[s] + j);
                c.g.storePair(out.g[s] + j);
            });
        }
        // The last sample again on its own: the same arithmetic lane by lane.
        sections<true>(shape(h[n - 1]), [&](int s, const Coefficients<double>& c) {
            const bool firstOrder = s == pairs;
            // Numerator: high s^2 + band s + low, with m0 = high, m1 = band - k high, m2 = low - high.
            const double high = c.m0;
            const double low = c.m2 + c.m0;
            out.last[s] = Section{c.g, c.k, high, 0.0, low, firstOrder, c.a1, c.a2, c.a3, c.m0, c.m1, c.m2};
        });
    }

private:
    template <class T>
    struct Shape {
        T sinhMu, gain;
    };

    template <class T>
    struct Coefficients {
        T g, k, a1, a2, a3, m0, m1, m2;
    };

    // h = 10^(ripple / 20) - 1 of the glide samples first .. first + n - 1.
    void rippleExcess(int first, int n, double* h);

    static double rootOf(double w, int n) { return nthRoot(std::sqrt(w), n); }
    StereoVector rootOf(StereoVector w, int n) const {
        if (!squareRoots) return {rootOf(w.left(), n), rootOf(w.right(), n)};
        for (int halving = 2 * n; halving > 1; halving /= 2) w = sqrt(w);
        return w;
    }

    template <class T>
    Shape<T> shape(T h) const {
        const T one(1.0);
        const T two(2.0);
        T shrink;  // 1 / (2 + h)
        T gain = one;
        if (order % 2 == 0) {
            const T both = one / ((two + h) * (one + h));
            shrink = (one + h) * both;
            gain = (two + h) * both;
        } else {
            shrink = one / (two + h);
        }
        const T t = rootOf(h * shrink, order);  // e^-mu
        const T z = t * t;
        T powers = one;
        T power = one;
        for (int i = 1; i < order; ++i) {
            power = power * z;
            powers = powers + power;
        }
        return {shrink / (t * powers), gain};  // (1 - w) / (2 t powers), 1 - w = 2 shrink
    }

    // Calls store(s, coefficients) for each section s of the poles of `p`,
    // the pairs first; the first takes the pass-band gain. The damping of a
    // low-pass pair (a division the rows do not need) only when `Whole`.
    template <bool Whole, class T, class Store>
    void sections(const Shape<T>& p, Store store) const {
        const T k(warped);
        const T kSquared(warpedSquared);
        const T s = p.sinhMu;
        for (int i = 0; i < pairs; ++i) {
            const T gain = i == 0 ? p.gain : T(1.0);
            const T radiusSquared = s * s + T(cosineSquared[i]);
            const T radius = sqrt(radiusSquared);
            const T twoSine(2.0 * sine[i]);
            Coefficients<T> c;
            if (lowPass) {
                // g = k radius, damping 2 s sin(a) / radius.
                c.g = k * radius;
                c.a1 = T(1.0) / (T(1.0) + kSquared * radiusSquared + k * twoSine * s);
                c.a2 = c.g * c.a1;
                c.a3 = c.g * c.a2;
                if constexpr (Whole) c.k = twoSine * s / radius;
                c.m0 = T(0.0);
                c.m1 = T(0.0);
                c.m2 = gain;
            } else {
                // g = k / radius: a1 = radius^2 / d, a2 = k radius / d, a3 = k^2 / d,
                // with d = radius^2 + k^2 + 2 k s sin(a); one division for 1 / d and 1 / radius.
                const T d = radiusSquared + kSquared + k * twoSine * s;
                const T both = T(1.0) / (radius * d);
                const T inverseD = radius * both;
                const T inverseRadius = d * both;
                c.g = k * inverseRadius;
                c.a1 = radiusSquared * inverseD;
                c.a2 = k * radius * inverseD;
                c.a3 = kSquared * inverseD;
                c.k = twoSine * s * inverseRadius;
                c.m0 = gain;
                c.m1 = -(c.k * gain);
                c.m2 = -gain;
            }
            store(i, c);
        }
        if (hasRealPole) {
            Coefficients<T> c;
            c.k = T(0.0);
            c.a2 = T(0.0);
            c.a3 = T(0.0);
            c.m1 = T(0.0);
            if (lowPass) {
                c.g = k * s;
                c.a1 = c.g / (T(1.0) + c.g);
                c.m0 = T(0.0);
                c.m2 = T(1.0);
            } else {
                // g = k / s, a1 = g / (1 + g) = k / (s + k): one division for both.
                const T both = T(1.0) / (s * (s + k));
                c.g = k * (s + k) * both;
                c.a1 = k * s * both;
                c.m0 = T(1.0);
                c.m2 = T(-1.0);
            }
            store(pairs, c);
        }
    }

    int order = 0;
    int pairs = 0;
    bool hasRealPole = false;
    bool lowPass = true;
    bool squareRoots = true;
    double warped = 1.0;
    double warpedSquared = 1.0;
    double sine[AnalogPrototype::maxOrder / 2] = {};
    double cosineSquared[AnalogPrototype::maxOrder / 2] = {};
    GlideLine line;
    bool rising = true;
    // expm1 of i steps of the exponent, for i = 0 .. glideGroup - 1; taken
    // when the glide first runs (a filter that is set but not run pays nothing).
    bool stepsReady = false;
    double stepGrowth[glideGroup] = {};
};

}  // namespace Dsp

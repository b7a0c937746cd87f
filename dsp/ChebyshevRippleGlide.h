#pragma once
// A glide of the ripple alone of a Chebyshev type I low- or high-pass (the
// order, the rate and the cut-off stay): per sample only what the ripple
// moves, two samples per register.
//
// The pole terms (sinh(mu) as a quotient, the pass-band gain) come from
// h = 10^(ripple / 20) - 1 as in every Chebyshev design (ChebyshevPoleTerms.h);
// the pair radius is sqrt(sinh^2 + cos^2(a)).
//
// h follows the glide: the exponent is linear in the glide position, so
// within a group of glide samples h is one exact expm1 at the group's end
// of lower ripple, moved by expm1 of whole steps (taken once per glide):
// h(a + d) = h(a) + (1 + h(a)) expm1(d), with positive terms only. A group
// that touches the ripple limits takes each sample's own expm1.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "dsp/AnalogPrototype.h"
#include "dsp/ChebyshevPoleTerms.h"
#include "dsp/Dsp.h"
#include "dsp/CoefficientTrack.h"
#include "dsp/Reciprocals.h"
#include "dsp/StereoVector.h"
#include "dsp/WithConstant.h"

namespace Dsp {

class ChebyshevRippleGlide {
public:
    // A glide of the ripple (dB) along `line` at order n (1..AnalogPrototype::maxOrder)
    // and prewarped cut-off k.
    GlideShape begin(int n, bool lowPass, double k, const GlideLine& line);

    // The coefficient track of glide samples first .. first + n - 1 (1-based), all in one
    // group, and the sections of the last one (its lane of the track).
    template <int MaxStages>
    void track(int first, int n, CoefficientTrack<MaxStages>& out) {
        alignas(16) double h[glideGroup + 1];
        rippleExcess(first, n, h);
        h[n] = h[n - 1];
        // With the order and the pass constants, the sections unroll.
        withConstant<1, 2 * MaxStages>(order, [&](auto fixedOrder) {
            if (lowPass) {
                trackOfOrder<fixedOrder(), true>(h, n, out);
            } else {
                trackOfOrder<fixedOrder(), false>(h, n, out);
            }
        });
    }

private:
    // sinh(mu) = sinhTop / sinhBottom, left undivided: the sections take
    // their divisions together.
    struct Shape {
        StereoVector sinhTop, sinhBottom, gain;
    };

    struct Coefficients {
        StereoVector g, k, a1, a2, a3, m0, m1, m2;
    };

    // h = 10^(ripple / 20) - 1 of the glide samples first .. first + n - 1.
    void rippleExcess(int first, int n, double* h);

    // Each step over every pair of the run before the next: the square
    // roots of one pair wait on each other, those of different pairs overlap.
    template <int Order, bool LowPass, int MaxStages>
    void trackOfOrder(const double* h, int n, CoefficientTrack<MaxStages>& out) const {
        constexpr int pairCount = Order / 2;
        const int lastPair = (n - 1) & ~1;
        const bool lastOnRight = ((n - 1) & 1) != 0;
        alignas(16) double shrink[glideGroup];
        alignas(16) double gain[glideGroup];
        alignas(16) double root[glideGroup];
        for (int j = 0; j < n; j += 2) {
            const ChebyshevExcessTerms<StereoVector> e = chebyshevExcessTerms(StereoVector::loadPair(h + j), Order);
            e.shrink.storePair(shrink + j);
            e.gain.storePair(gain + j);
            e.w.storePair(root + j);
        }
        rootsOf<Order>(root, n);
        for (int j = 0; j < n; j += 2) {
            const bool last = j == lastPair;
            const Shape p = {StereoVector::loadPair(shrink + j),
                             chebyshevSinhDivisor(StereoVector::loadPair(root + j), Order),
                             StereoVector::loadPair(gain + j)};
            // Inlined always: a call would save and restore every register.
            sections<Order, LowPass>(
                p, last, [&](int s, const Coefficients& c) __attribute__((always_inline)) {
                    if (s < pairCount) {
                        storeSecondOrderGains(out, s, j, c.a1, c.a2, c.a3);
                    } else {
                        storeFirstOrderGain(out, s, j, c.a1);
                    }
                    storeOutputWeights(out, s, j, c.m0, c.m1, c.m2);
                    c.g.storePair(out.g[s] + j);
                    if (last) {
                        auto lane = [&](StereoVector v) { return lastOnRight ? v.right() : v.left(); };
                        // Numerator: high s^2 + band s + low, with m0 = high, m1 = band - k high, m2 = low - high.
                        const double high = lane(c.m0);
                        const double low = lane(c.m2) + high;
                        out.last[s] =
                            Section{lane(c.g),  lane(c.k),  high,       0.0,        low,        s == pairCount,
                                    lane(c.a1), lane(c.a2), lane(c.a3), lane(c.m0), lane(c.m1), lane(c.m2)};
                    }
                });
        }
    }

    // w^(1 / 2n) = e^-mu of the run's pairs, in place.
    template <int Order>
    static void rootsOf(double* w, int n) {
        if constexpr (!rootIsSquareRoots(Order)) {
            for (int j = 0; j < n; j += 2) {
                w[j] = nthRoot(std::sqrt(w[j]), Order);
                w[j + 1] = nthRoot(std::sqrt(w[j + 1]), Order);
            }
        } else {
            for (int halving = 2 * Order; halving > 1; halving /= 2) {
                for (int j = 0; j < n; j += 2) sqrt(StereoVector::loadPair(w + j)).storePair(w + j);
            }
        }
    }

    // Calls store(s, coefficients) for each section s of the poles of `p`,
    // the pairs first; the first takes the pass-band gain. Every division
    // of the sample in one (Reciprocals.h). With sinh(mu) = N / D, a pair's
    // radius is rho / D, rho = sqrt(N^2 + cos^2(a) D^2). The damping of a
    // low-pass pair (a division the track does not need) only when `damping`.
    template <int Order, bool LowPass, class Store>
    [[gnu::always_inline]] void sections(const Shape& p, bool damping, Store store) const {
        using T = StereoVector;
        constexpr int pairCount = Order / 2;
        constexpr bool realPole = Order % 2 != 0;
        // Low-pass: one per pair and D; high-pass: two per pair, two for the real pole.
        constexpr int divisions = pairCount * 2 + 2;
        const T k(warped);
        const T kSquared(warpedSquared);
        const T top = p.sinhTop;
        const T bottom = p.sinhBottom;
        const T bottomSquared = bottom * bottom;
        const T topSquared = top * top;
        const T topBottom = top * bottom;
        T rho[pairCount > 0 ? pairCount : 1];
        T rhoSquared[pairCount > 0 ? pairCount : 1];
        T divisors[divisions];
        int count = 0;
        // Low-pass: g = k radius, a1 = 1 / (1 + k^2 radius^2 + 2 k s sin(a)), by
        // D^2 over d = D^2 + k^2 rho^2 + 2 k N D sin(a); g by 1 / D.
        // High-pass: g = k / radius, a1 = radius^2 / (radius^2 + k^2 + 2 k s sin(a)),
        // by rho^2 over d = rho^2 + k^2 D^2 + 2 k N D sin(a); g and the damping by 1 / rho.
        for (int i = 0; i < pairCount; ++i) {
            rhoSquared[i] = topSquared + T(cosineSquared[i]) * bottomSquared;
            rho[i] = sqrt(rhoSquared[i]);
            const T cross = k * T(2.0 * sine[i]) * topBottom;
            divisors[count++] = LowPass ? (bottomSquared + kSquared * rhoSquared[i]) + cross
                                        : (rhoSquared[i] + kSquared * bottomSquared) + cross;
            if constexpr (!LowPass) divisors[count++] = rho[i];
        }
        // The real pole: low-pass g = k N / D, a1 = k N / (D + k N); high-pass
        // g = k D / N, a1 = k D / (N + k D).
        const T kTop = k * top;
        const T kBottom = k * bottom;
        if constexpr (realPole) {
            divisors[count++] = LowPass ? bottom + kTop : top + kBottom;
            if constexpr (!LowPass) divisors[count++] = top;
        }
        if constexpr (LowPass) divisors[count++] = bottom;
        T inverses[divisions];
        reciprocals<divisions>(divisors, count, inverses);
        const T inverseBottom = inverses[count - 1];
        int at = 0;
        for (int i = 0; i < pairCount; ++i) {
            const T gain = i == 0 ? p.gain : T(1.0);
            const T twoSine(2.0 * sine[i]);
            const T inverseD = inverses[at++];
            Coefficients c;
            c.a2 = k * rho[i] * bottom * inverseD;
            if constexpr (LowPass) {
                c.g = k * rho[i] * inverseBottom;
                c.a1 = bottomSquared * inverseD;
                c.a3 = kSquared * rhoSquared[i] * inverseD;
                c.k = damping ? twoSine * top / rho[i] : T(0.0);
                c.m0 = T(0.0);
                c.m1 = T(0.0);
                c.m2 = gain;
            } else {
                const T inverseRho = inverses[at++];
                c.g = kBottom * inverseRho;
                c.a1 = rhoSquared[i] * inverseD;
                c.a3 = kSquared * bottomSquared * inverseD;
                c.k = twoSine * top * inverseRho;
                c.m0 = gain;
                c.m1 = -(c.k * gain);
                c.m2 = -gain;
            }
            store(i, c);
        }
        if constexpr (realPole) {
            Coefficients c;
            c.k = T(0.0);
            c.a2 = T(0.0);
            c.a3 = T(0.0);
            c.m1 = T(0.0);
            const T inverseD = inverses[at++];
            if constexpr (LowPass) {
                c.g = kTop * inverseBottom;
                c.a1 = kTop * inverseD;
                c.m0 = T(0.0);
                c.m2 = T(1.0);
            } else {
                c.g = kBottom * inverses[at++];
                c.a1 = kBottom * inverseD;
                c.m0 = T(1.0);
                c.m2 = T(-1.0);
            }
            store(pairCount, c);
        }
    }

    int order = 0;
    int pairs = 0;
    bool hasRealPole = false;
    bool lowPass = true;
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

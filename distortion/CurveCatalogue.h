#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/StereoVector.h"

namespace Graumholt {

struct CurveTables;

// The 35 curves by index: their exact names, the four formula curves, and the
// two builders that fill the 31 sampled curves at the unit's construction.
namespace CurveCatalogue {

inline constexpr int kLinear = 0;
inline constexpr int kHardOverload = 2;
inline constexpr int kFullClip = 13;
inline constexpr int kInvertAndDrive = 27;

// Name of a catalogue index 0..34.
const char* nameOf(int index);
// Index whose name equals `name` exactly; "Graumholt-Drive" also names 20,
// and anything unknown (or null) gives 0.
int indexOf(const char* name);

// Soft knee (k + 1) x / (|x| k + 1), lane by lane; where the products
// overflow, the knee's limit (k + 1) / k stands in for inf / inf. A NaN passes.
inline Dsp::StereoVector hardOverload(Dsp::StereoVector x, double k) {
    using Dsp::StereoVector;
    const StereoVector numerator = (k + 1.0) * x;
    const StereoVector denominator = abs(x) * k + 1.0;
    const StereoVector infinity(std::numeric_limits<double>::infinity());
    const auto overflows = (abs(numerator) == infinity) | (denominator == infinity);
    return select(overflows, copySign(StereoVector((k + 1.0) / k), x), numerator / denominator);
}
// One value: the two-lane code, so both give the same bits.
inline double hardOverload(double x, double k) { return hardOverload(Dsp::StereoVector(x), k).left(); }
// The display form of "Hard-Overload": its knee at a fixed drive of 0.99.
inline double hardOverloadRaw(double x) { return hardOverload(x, 0.99 / (1.0 - 0.99)); }

inline double fullClip(double x) {
    if (x > 0.01) return 1.0;
    if (x < -0.01) return -1.0;
    return 0.0;
}

inline double invertAndDrive(double x) {
    if (x == 0.0) return 0.0;
    return x > 0.0 ? 1.0 - x : -1.0 - x;
}

// The formula curves' antiderivatives from 0, limited after the shaper's
// gain g as the shaper limits them: integral over 0..x of limit(g c(t)) dt,
// limit the clamp to +-1 (each curve is odd, so each is even); finite x,
// finite g.
// Of limit(g x): g x^2 / 2 until |g x| reaches 1 at 1/g, then the limit.
inline double limitedLinearIntegral(double x, double g) {
    const double a = std::fabs(x), h = std::fabs(g);
    return h * a <= 1.0 ? 0.5 * h * a * a : a - 0.5 / h;
}
// Of limit(g c) for the step c of "Full-Clip" (0 inside 0.01, +-1 past it).
inline double fullClipIntegral(double x) { return std::fabs(x) > 0.01 ? std::fabs(x) - 0.01 : 0.0; }
inline double limitedFullClipIntegral(double x, double g) { return std::clamp(g, -1.0, 1.0) * fullClipIntegral(x); }
// Of limit(g (1 - t)) for t > 0: +1 up to t1 = 1 - 1/g, the ramp to
// t2 = 1 + 1/g (whose integral is 0: it falls symmetrically through 0),
// then -1 (g > 0).
inline double limitedInvertAndDriveIntegral(double x, double g) {
    const double a = std::fabs(x);
    const double t1 = std::max(0.0, 1.0 - 1.0 / g), t2 = 1.0 + 1.0 / g;
    const auto ramp = [g](double t) { return g * (t - 0.5 * t * t); };
    if (a <= t1) return a;
    if (a <= t2) return t1 + ramp(a) - ramp(t1);
    return t1 + ramp(t2) - ramp(t1) - (a - t2);
}
// Of (k + 1) x / (|x| k + 1): ((k + 1) / k) (|x| - ln(1 + k |x|) / k); a
// knee near 0 is the line (k + 1) x.
inline double hardOverloadIntegral(double x, double k) {
    const double a = std::fabs(x);
    if (k < 1e-9) return 0.5 * (k + 1.0) * a * a;
    return (k + 1.0) / k * (a - std::log1p(k * a) / k);
}
// Of the limited knee: the knee reaches 1 at |x| = 1 whatever k, the limit after.
inline double limitedHardOverloadIntegral(double x, double k) {
    const double a = std::fabs(x);
    return a <= 1.0 ? hardOverloadIntegral(a, k) : hardOverloadIntegral(1.0, k) + (a - 1.0);
}

// Their second antiderivatives, integral over 0..x of the above (odd).
inline double oddOf(double x, double magnitudeValue) { return x < 0.0 ? -magnitudeValue : magnitudeValue; }
inline double limitedLinearSecondIntegral(double x, double g) {
    const double a = std::fabs(x), h = std::fabs(g);
    return oddOf(x, h * a <= 1.0 ? h * a * a * a / 6.0 : 1.0 / (6.0 * h * h) + 0.5 * a * a - 0.5 * a / h);
}
inline double limitedFullClipSecondIntegral(double x, double g) {
    const double beyond = std::max(std::fabs(x) - 0.01, 0.0);
    return oddOf(x, std::clamp(g, -1.0, 1.0) * 0.5 * beyond * beyond);
}
inline double limitedInvertAndDriveSecondIntegral(double x, double g) {
    const double a = std::fabs(x);
    const double t1 = std::max(0.0, 1.0 - 1.0 / g), t2 = 1.0 + 1.0 / g;
    const auto ramp = [g](double t) { return g * (t - 0.5 * t * t); };
    const auto rampIntegral = [g](double t) { return g * (0.5 * t * t - t * t * t / 6.0); };
    // F is t on 0..t1, t1 + ramp(t) - ramp(t1) on t1..t2, falling by 1 per unit past t2.
    const auto middle = [&](double t) { return 0.5 * t1 * t1 + (t1 - ramp(t1)) * (t - t1) + rampIntegral(t) - rampIntegral(t1); };
    if (a <= t1) return oddOf(x, 0.5 * a * a);
    if (a <= t2) return oddOf(x, middle(a));
    const double past = a - t2;
    return oddOf(x, middle(t2) + limitedInvertAndDriveIntegral(t2, g) * past - 0.5 * past * past);
}
// Of ((k + 1) / k) (|x| - ln(1 + k |x|) / k) up to 1: ((k + 1) / k) (x^2 / 2
// - ((1 + k x) ln(1 + k x) - k x) / k^2); then the limit's.
inline double limitedHardOverloadSecondIntegral(double x, double k) {
    const double a = std::fabs(x);
    const auto knee = [k](double t) {
        if (k < 1e-9) return (k + 1.0) * t * t * t / 6.0;
        const double kt = k * t;
        return (k + 1.0) / k * (0.5 * t * t - ((1.0 + kt) * std::log1p(kt) - kt) / (k * k));
    };
    if (a <= 1.0) return oddOf(x, knee(a));
    const double past = a - 1.0;
    return oddOf(x, knee(1.0) + limitedHardOverloadIntegral(1.0, k) * past + 0.5 * past * past);
}

// The seventeen tables given by closed formulas.
void buildClosedFormCurves(CurveTables& curves);
// The fourteen noise-seeded, alternating and patched tables.
void buildIrregularCurves(CurveTables& curves);

}  // namespace CurveCatalogue
}  // namespace Graumholt

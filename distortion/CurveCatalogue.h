#pragma once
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

// The formula curves' antiderivatives from 0 (each curve is odd, so each is
// even), for the anti-aliased shaper; finite x.
inline double linearIntegral(double x) { return 0.5 * x * x; }
inline double fullClipIntegral(double x) { return std::fabs(x) > 0.01 ? std::fabs(x) - 0.01 : 0.0; }
inline double invertAndDriveIntegral(double x) { return std::fabs(x) - 0.5 * x * x; }
// Of (k + 1) x / (|x| k + 1): ((k + 1) / k) (|x| - ln(1 + k |x|) / k); a
// knee near 0 is the line (k + 1) x.
inline double hardOverloadIntegral(double x, double k) {
    const double a = std::fabs(x);
    if (k < 1e-9) return 0.5 * (k + 1.0) * a * a;
    return (k + 1.0) / k * (a - std::log1p(k * a) / k);
}

// The seventeen tables given by closed formulas.
void buildClosedFormCurves(CurveTables& curves);
// The fourteen noise-seeded, alternating and patched tables.
void buildIrregularCurves(CurveTables& curves);

}  // namespace CurveCatalogue
}  // namespace Graumholt

#pragma once
// sin, cos, tan, atan, log1p and atan's integral in a few multiply-adds, for both channels of a frame
// at once or for one value, with a measured maximum error against the
// standard library (tests/dsp/FastMathTest.cpp asserts these bounds over
// dense sweeps; the standard library is the reference):
//
//   sin, cos  |x| <= 1e5     absolute error <= 2.3e-16 (1 ulp of 1)
//   tan       |x| <= 1e5     relative error <= 5.1e-16 (2.3 ulp)
//   atan      every double   relative error <= 2.9e-16 (1.3 ulp)
//   sinWideRange  |x| <= 4e8 absolute error <= 2.3e-16 (1 ulp of 1), for
//   cosWideRange  oscillator phases that grow without wrapping
//   sinWithinHalfPi  |x| <= pi/2 absolute error <= 2.3e-16, no reduction
//   sinReducible  |x| <= 1e5     sin's bits, without its range test
//   atanWithinTanEighthPi  |x| <= tan(pi/8): atan's bits, no division
//   log1pUnreduced  -0.25 <= x <= 1.25: relative error <= 4.5e-16, no reduction
//   atanIntegralWithinTanEighthPi  |x| <= tan(pi/8): x atan x - log1p(x^2)/2,
//                    relative error <= 2.3e-16, no division
//   atanSecondIntegralWithinTanEighthPi  1e-100 <= |x| <= tan(pi/8): the
//                    integral of the one above, relative error <= 1e-13 (a
//                    smooth error of atan's tail coefficient), no division
//
// Outside the range above (and for infinities and NaN) sin, cos, tan and
// sinWideRange hand over to the standard library, so they never return a
// wrong value, only a slower one. The one-value versions run the two-lane code, so both return
// the same bits. With flush-to-zero on (as in the chain), subnormal
// arguments count as zero.
//
// Cost (bench/fast_math_bench.cpp, on the development machine): both lanes in
// one call take 0.35x (sin, cos), 0.45x (atan) and 0.55x (tan) of two
// standard-library calls; one value alone 0.6x (sin, cos), 0.8x (atan) and
// 1.0x (tan) of one call. Pair channels wherever a stage allows.
//
// How: sin and cos reduce x by multiples of pi (pi/2 held in three parts, so
// the reduction loses nothing up to the range limit) and evaluate one odd
// minimax polynomial on [-pi/2, pi/2]; tan reduces by pi/2 and divides sine
// and cosine polynomials on [-pi/4, pi/4]; atan maps |x| onto
// [-tan(pi/8), tan(pi/8)] with one division (x, (x - 1)/(x + 1) or -1/x,
// adding 0, pi/4 or pi/2) and evaluates a minimax polynomial there. The
// coefficients come from make_fast_math_coefficients.py.
#include <bit>
#include <cmath>

#include "dsp/StereoVector.h"

// The kernels are small and called per sample: inlined always, so a loop
// over a block keeps several samples in flight.
#if defined(_MSC_VER)
#define DSP_FAST_MATH_INLINE __forceinline
#else
#define DSP_FAST_MATH_INLINE inline __attribute__((always_inline))
#endif

namespace Dsp::FastMath {

namespace detail {

// Largest |x| the pi/2 reduction serves; beyond it the standard library does.
constexpr double kReducibleLimit = 1e5;
// Largest |x| sinWideRange reduces itself (n = 2 round(x / pi) stays below 2^28).
constexpr double kWideReducibleLimit = 4e8;

// Out-of-line hand-over to the standard library, for a lane out of range (cold paths).
double standardSin(double x);
double standardCos(double x);
double standardTan(double x);
StereoVector sinPerLane(StereoVector x);
StereoVector cosPerLane(StereoVector x);
StereoVector tanPerLane(StereoVector x);
StereoVector sinWideRangePerLane(StereoVector x);
StereoVector cosWideRangePerLane(StereoVector x);


// Nearest integer (ties to even) for |x| < 2^51, by the classic shift through
// the mantissa of 1.5 * 2^52; plain additions, so both lane types agree.
DSP_FAST_MATH_INLINE StereoVector roundToInteger(StereoVector x) {
    constexpr double kShifter = 6755399441055744.0;
    return (x + kShifter) - kShifter;
}

// A coefficient already in both lanes: one aligned load, no shuffle.
struct alignas(16) Coefficient {
    constexpr Coefficient(double value) : lanes{value, value} {}
    double lanes[2];
};

// Powers z, z^2, z^4, z^8 for the polynomial evaluation below.
struct Powers {
    explicit Powers(StereoVector z) : of{z, z * z, StereoVector(), StereoVector()} {
        of[2] = of[1] * of[1];
        of[3] = of[2] * of[2];
    }
    StereoVector of[4];
};

// c[I] + c[I + 1] z + ... + c[I + Count - 1] z^(Count - 1) by Estrin's
// scheme: halves evaluated side by side, so the dependency chain grows with
// log2 of the degree instead of the degree (these kernels run per sample).
template <int I, int Count, int N>
DSP_FAST_MATH_INLINE StereoVector estrin(const Powers& z, const Coefficient (&c)[N]) {
    if constexpr (Count == 1) {
        return StereoVector::loadPair(c[I].lanes);
    } else {
        constexpr int half = std::bit_floor(static_cast<unsigned>(Count - 1));
        constexpr int level = std::countr_zero(static_cast<unsigned>(half));
        return estrin<I, half>(z, c) + z.of[level] * estrin<I + half, Count - half>(z, c);
    }
}

template <int N>
DSP_FAST_MATH_INLINE StereoVector polynomial(StereoVector z, const Coefficient (&c)[N]) {
    static_assert(N <= 16, "Powers holds z^8 at most");
    return estrin<0, N>(Powers(z), c);
}

// pi/2 = part1 + part2 + part3, the first two short enough that n times
// them is exact, and x - n part1 is exact too (the two lie within a factor of
// two), so the reduction rounds only in its last two subtractions.
struct HalfPiParts {
    double part1, part2, part3;
};
// 33 significant bits: exact for |n| < 2^20 (|x| <= kReducibleLimit keeps n below 2^17).
constexpr HalfPiParts kHalfPi{1.5707963267341256, 6.077100506303966e-11, 2.0222662487959506e-21};
// 25 and 24 significant bits: exact for |n| < 2^28 (|x| <= kWideReducibleLimit).
constexpr HalfPiParts kHalfPiWide{1.5707963109016418, 1.5893254712295857e-08, 6.123233995736766e-17};
constexpr double kHalfPiPart1 = kHalfPi.part1;
constexpr double kHalfPiPart2 = kHalfPi.part2;
constexpr double kHalfPiPart3 = kHalfPi.part3;

// r = x - k pi/2 and the quadrant k mod 4, for |x| <= kReducibleLimit.
struct Reduced {
    StereoVector r;
    StereoVector quadrant;  // 0, 1, 2 or 3
};

DSP_FAST_MATH_INLINE Reduced reduce(StereoVector x) {
    constexpr double kTwoOverPi = 0.6366197723675814;
    const StereoVector k = roundToInteger(x * kTwoOverPi);
    const StereoVector r = ((x - k * kHalfPiPart1) - k * kHalfPiPart2) - k * kHalfPiPart3;
    // k mod 4 without integers: k/4 - 3/8 lies 1/8 or 3/8 from floor(k/4).
    const StereoVector quadrant = k - 4.0 * roundToInteger(k * 0.25 - 0.375);
    return {r, quadrant};
}

// sin(r) and cos(r) for |r| <= pi/4.
DSP_FAST_MATH_INLINE StereoVector sinKernel(StereoVector r) {
    static constexpr Coefficient c[] = {-0.16666666666666632,    0.008333333333322425,  -0.00019841269829816966,
                                   2.7557313695231825e-06, -2.5050758654058142e-08, 1.5896827972048917e-10};
    const StereoVector z = r * r;
    return r + r * z * polynomial(z, c);
}

DSP_FAST_MATH_INLINE StereoVector cosKernel(StereoVector r) {
    static constexpr Coefficient c[] = {0.0416666666666666,      -0.0013888888888874138, 2.4801587289491847e-05,
                                   -2.755731435524804e-07, 2.0875723685364736e-09, -1.1359669919311029e-11};
    const StereoVector z = r * r;
    const StereoVector half = 0.5 * z;
    const StereoVector w = 1.0 - half;
    // ((1 - w) - half) recovers what rounding 1 - z/2 lost.
    return w + (((1.0 - w) - half) + z * z * polynomial(z, c));
}

// sin(r) for |r| <= pi/2: one odd polynomial, so sin and cos need no second
// kernel and no quadrant selection.
DSP_FAST_MATH_INLINE StereoVector sinWideKernel(StereoVector r) {
    static constexpr Coefficient c[] = {-0.16666666666666666,   0.008333333333333212,  -0.0001984126984121535,
                                        2.7557319212143474e-06, -2.505210696127933e-08, 1.6058943987181965e-10,
                                        -7.643098965216722e-13, 2.722268629623833e-15};
    const StereoVector z = r * r;
    return r + r * z * polynomial(z, c);
}

// sin(x) (cosine false) or cos(x) (cosine true), |x| <= kReducibleLimit
// (kWideReducibleLimit with kHalfPiWide): x = r + n pi/2 with n even for sin
// and odd for cos, so the result is sin(r) times the sign (-1)^k,
// k = floor(n / 2), with one more flip for cos.
DSP_FAST_MATH_INLINE StereoVector sinOrCos(StereoVector x, bool cosine, const HalfPiParts& halfPi = kHalfPi) {
    constexpr double kOneOverPi = 0.3183098861837907;
    const StereoVector k = roundToInteger(cosine ? x * kOneOverPi - 0.5 : x * kOneOverPi);
    const StereoVector n = cosine ? k * 2.0 + 1.0 : k * 2.0;
    const StereoVector r = ((x - n * halfPi.part1) - n * halfPi.part2) - n * halfPi.part3;
    // k mod 2 without integers: k/2 - 1/4 lies 1/4 from floor(k/2).
    const StereoVector kOdd = k - 2.0 * roundToInteger(k * 0.5 - 0.25);
    const StereoVector sign = cosine ? kOdd * 2.0 - 1.0 : 1.0 - kOdd * 2.0;
    return sinWideKernel(r) * sign;
}

DSP_FAST_MATH_INLINE StereoVector tanReduced(StereoVector x) {
    const Reduced reduced = reduce(x);
    const StereoVector s = sinKernel(reduced.r), c = cosKernel(reduced.r);
    // tan(r + k pi/2) is tan(r) for even k and -cot(r) for odd k.
    const auto odd = (reduced.quadrant == StereoVector(1.0)) | (reduced.quadrant == StereoVector(3.0));
    return select(odd, -c, s) / select(odd, s, c);
}

// Largest |x| whose arctangent needs no reduction: the kernel's own range.
constexpr double kTanEighthPi = 0.41421356237309503;

// t^3 p(t^2) ~ atan(t) - t, for |t| <= tan(pi/8). Odd by construction: -t
// gives exactly the negated result.
DSP_FAST_MATH_INLINE StereoVector atanBeyondLinear(StereoVector t) {
    static constexpr Coefficient c[] = {-0.3333333333333022,   0.1999999999910467,   -0.14285714196526947,
                                   0.11111106703560297,   -0.09090783528545662, 0.07690083352473906,
                                   -0.0664124622300464,   0.05693164666883476,  -0.04360824999533695,
                                   0.02128013755397139};
    const StereoVector z = t * t;
    return t * z * polynomial(z, c);
}

DSP_FAST_MATH_INLINE StereoVector atanAnyRange(StereoVector x) {
    constexpr double kTanThreeEighthsPi = 2.414213562373095;
    constexpr double kQuarterPi = 0.7853981633974483, kQuarterPiLow = 3.061616997868383e-17;
    constexpr double kHalfPi = 1.5707963267948966, kHalfPiLow = 6.123233995736766e-17;
    const StereoVector a = abs(x);
    const auto big = a > StereoVector(kTanThreeEighthsPi);
    const auto middle = a > StereoVector(kTanEighthPi);
    // atan(a) = offset + atan(t) with |t| <= tan(pi/8).
    const StereoVector numerator = select(big, StereoVector(-1.0), select(middle, a - 1.0, a));
    const StereoVector denominator = select(big, a, select(middle, a + 1.0, StereoVector(1.0)));
    const StereoVector offset = select(big, StereoVector(kHalfPi), select(middle, StereoVector(kQuarterPi), StereoVector(0.0)));
    const StereoVector offsetLow = select(big, StereoVector(kHalfPiLow), select(middle, StereoVector(kQuarterPiLow), StereoVector(0.0)));
    const StereoVector t = numerator / denominator;
    const StereoVector y = offset + (t + (offsetLow + atanBeyondLinear(t)));
    return copySign(y, x);
}

// sin and tan of a zero is that zero, with its sign (the polynomials would
// turn -0 into +0).
DSP_FAST_MATH_INLINE StereoVector keepZero(StereoVector x, StereoVector y) {
    return select(x == StereoVector(0.0), x, y);
}

}  // namespace detail

// One value: the two-lane code with x in both lanes (as cheap as one lane,
// and free of data-dependent branches).
DSP_FAST_MATH_INLINE double sin(double x) {
    if (!(std::fabs(x) <= detail::kReducibleLimit)) return detail::standardSin(x);
    const StereoVector v(x);
    return detail::keepZero(v, detail::sinOrCos(v, false)).left();
}

DSP_FAST_MATH_INLINE double cos(double x) {
    if (!(std::fabs(x) <= detail::kReducibleLimit)) return detail::standardCos(x);
    return detail::sinOrCos(StereoVector(x), true).left();
}

DSP_FAST_MATH_INLINE double tan(double x) {
    if (!(std::fabs(x) <= detail::kReducibleLimit)) return detail::standardTan(x);
    const StereoVector v(x);
    return detail::keepZero(v, detail::tanReduced(v)).left();
}

DSP_FAST_MATH_INLINE double atan(double x) { return detail::atanAnyRange(StereoVector(x)).left(); }

// sin(r) for |r| <= pi/2 with no reduction at all (the kernel of sin and
// cos, same error bound), for callers whose argument is in range by
// construction; outside that range, infinities and NaN it is undefined.
DSP_FAST_MATH_INLINE StereoVector sinWithinHalfPi(StereoVector r) { return detail::keepZero(r, detail::sinWideKernel(r)); }
DSP_FAST_MATH_INLINE double sinWithinHalfPi(double r) { return sinWithinHalfPi(StereoVector(r)).left(); }

// sin for the phase of an oscillator that is never wrapped: the reduction by
// pi/2 uses shorter parts, so it stays exact far beyond the range of sin at
// the cost of a few bits of headroom nobody else needs.
DSP_FAST_MATH_INLINE double sinWideRange(double x) {
    if (!(std::fabs(x) <= detail::kWideReducibleLimit)) return detail::standardSin(x);
    const StereoVector v(x);
    return detail::keepZero(v, detail::sinOrCos(v, false, detail::kHalfPiWide)).left();
}

// cos with the reduction of sinWideRange.
DSP_FAST_MATH_INLINE double cosWideRange(double x) {
    if (!(std::fabs(x) <= detail::kWideReducibleLimit)) return detail::standardCos(x);
    return detail::sinOrCos(StereoVector(x), true, detail::kHalfPiWide).left();
}

DSP_FAST_MATH_INLINE StereoVector sin(StereoVector x) {
    if (!(abs(x) <= StereoVector(detail::kReducibleLimit)).all()) return detail::sinPerLane(x);
    return detail::keepZero(x, detail::sinOrCos(x, false));
}

// sin for arguments the caller keeps within |x| <= 1e5 by construction (a
// wrapped phase): the same bits as sin there, without its range test and
// hand-over, so a loop around it keeps its constants in registers.
// Outside that range it is undefined.
DSP_FAST_MATH_INLINE StereoVector sinReducible(StereoVector x) { return detail::keepZero(x, detail::sinOrCos(x, false)); }

DSP_FAST_MATH_INLINE StereoVector cos(StereoVector x) {
    if (!(abs(x) <= StereoVector(detail::kReducibleLimit)).all()) return detail::cosPerLane(x);
    return detail::sinOrCos(x, true);
}

DSP_FAST_MATH_INLINE StereoVector tan(StereoVector x) {
    if (!(abs(x) <= StereoVector(detail::kReducibleLimit)).all()) return detail::tanPerLane(x);
    return detail::keepZero(x, detail::tanReduced(x));
}

DSP_FAST_MATH_INLINE StereoVector atan(StereoVector x) { return detail::atanAnyRange(x); }

// atan for |x| <= tan(pi/8) (kAtanUnreducedLimit), where it needs neither
// division nor reduction: the same bits as atan there (and its sign of
// zero). Beyond that range the result is meaningless, NaN passes; for
// callers whose block lies in range by construction.
constexpr double kAtanUnreducedLimit = detail::kTanEighthPi;
DSP_FAST_MATH_INLINE StereoVector atanWithinTanEighthPi(StereoVector x) {
    const StereoVector a = abs(x);  // the tail of -0 would be +0, and -0 + +0 is +0
    return copySign(a + detail::atanBeyondLinear(a), x);
}
DSP_FAST_MATH_INLINE double atanWithinTanEighthPi(double x) { return atanWithinTanEighthPi(StereoVector(x)).left(); }

// log1p(z) for kLog1pUnreducedLow <= z <= kLog1pUnreducedHigh, with no
// range reduction: log1p(z) = 2 atanh(u), u = z / (2 + z), |u| <= 5/13, and
// atanh(u) = u + u^3 P(u^2) by a minimax polynomial (weighted error below
// 4e-17). One division, no table, no integer work. Outside that range,
// infinities and NaN it is undefined (NaN passes); for callers whose
// argument lies in range by construction.
constexpr double kLog1pUnreducedLow = -0.25;
constexpr double kLog1pUnreducedHigh = 1.25;
DSP_FAST_MATH_INLINE StereoVector log1pUnreduced(StereoVector z) {
    static constexpr detail::Coefficient c[] = {
        0.33333333333329374, 0.20000000001285348, 0.14285714141494588, 0.1111111910837394,  0.09090655051802092,
        0.07697275231847775, 0.0660504963348987,  0.06365309923342471, 0.0298011459148994,  0.10441389383113203};
    const StereoVector twiceU = (z + z) / (2.0 + z);  // 2u: exact for the smallest z too
    const StereoVector w = 0.25 * (twiceU * twiceU);
    return twiceU + twiceU * w * detail::polynomial(w, c);
}
DSP_FAST_MATH_INLINE double log1pUnreduced(double z) { return log1pUnreduced(StereoVector(z)).left(); }

// a atan(a) - log1p(a^2) / 2, the integral of atan from 0 to a, for
// |a| <= tan(pi/8) (kAtanUnreducedLimit): z/2 + z^2 K(z) with z = a^2 and a
// minimax K (relative error of the model below 4e-18), no division. Beyond
// that range the result is meaningless (finite for finite a), NaN passes;
// for callers whose argument lies in range by construction.
DSP_FAST_MATH_INLINE StereoVector atanIntegralWithinTanEighthPi(StereoVector a) {
    static constexpr detail::Coefficient c[] = {
        -0.08333333333333194,   0.03333333333293546,  -0.01785714281755563,   0.011111109157406329,
        -0.007575702009869196,  0.0054935232094650835, -0.004155473006806725, 0.0031850202117804424,
        -0.002238690037109104,  0.0010328075632344718};
    const StereoVector z = a * a;
    return 0.5 * z + z * z * detail::polynomial(z, c);
}
DSP_FAST_MATH_INLINE double atanIntegralWithinTanEighthPi(double a) {
    return atanIntegralWithinTanEighthPi(StereoVector(a)).left();
}

// a I(a) - ((1 + a^2) atan(a) - a) / 2, I = atanIntegralWithinTanEighthPi:
// the integral of I from 0 to a, for |a| <= tan(pi/8) (kAtanUnreducedLimit).
// (1 + a^2) atan(a) - a is taken as a^3 + (1 + a^2)(atan(a) - a) from
// atan's tail beyond a, so the result (a^3 / 6 near 0) keeps its relative
// precision as a -> 0, where the written-out form cancels (within 1e-13:
// the tail's leading coefficient, a smooth error, harmless in an average).
// No division.
DSP_FAST_MATH_INLINE StereoVector atanSecondIntegralWithinTanEighthPi(StereoVector a) {
    const StereoVector square = a * a;
    return a * atanIntegralWithinTanEighthPi(a) - 0.5 * (square * a + (1.0 + square) * detail::atanBeyondLinear(a));
}
DSP_FAST_MATH_INLINE double atanSecondIntegralWithinTanEighthPi(double a) {
    return atanSecondIntegralWithinTanEighthPi(StereoVector(a)).left();
}

DSP_FAST_MATH_INLINE StereoVector sinWideRange(StereoVector x) {
    if (!(abs(x) <= StereoVector(detail::kWideReducibleLimit)).all()) return detail::sinWideRangePerLane(x);
    return detail::keepZero(x, detail::sinOrCos(x, false, detail::kHalfPiWide));
}

DSP_FAST_MATH_INLINE StereoVector cosWideRange(StereoVector x) {
    if (!(abs(x) <= StereoVector(detail::kWideReducibleLimit)).all()) return detail::cosWideRangePerLane(x);
    return detail::sinOrCos(x, true, detail::kHalfPiWide);
}

}  // namespace Dsp::FastMath

#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "dsp/FastMath.h"
#include "dsp/StereoVector.h"

namespace Graumholt {

// One sampled transfer curve of N points over the input magnitudes 0..1, with
// separate tables for positive inputs and for negative ones (stored as
// magnitudes, negated on reading), read with one of five interpolation modes:
// 0 nearest lower point, 1 linear, 2 cosine, 3 cubic, 4 Hermite; any other
// mode reads as cubic.
//
// Reads do not touch the two arrays: once a curve is built,
// `updateReadPolynomials` turns every segment of both sides into the
// coefficients of its polynomial in the fraction mu (negated for the negative
// side, so a read needs no side selection and no negation), and a read
// evaluates one of them with Horner's rule. The polynomials are the textbook
// formulas' own, their coefficients computed in long double and rounded once,
// so a read lies within a few ulp of the formula evaluated step by step
// (tests/distortion/LookUpTest.cpp bounds it against a long double reference).
// What forms a step stays exact: the index and fraction of each mode, a read
// of 0 (0), of NaN (NaN), a segment's start (its point) and mode 0 (the point).
template <int N>
class LookUp {
    static_assert(N >= 2, "a curve needs at least two points");

public:
    static constexpr int kPoints = N;

    LookUp()
        : step(1.0 / N),
          positiveTable(std::make_unique<double[]>(N)),
          negativeTable(std::make_unique<double[]>(N)),
          // Not zeroed: written whole by updateReadPolynomials before use.
          polynomialStorage_(new double[kStorageSize + kAlignment]),
          polynomials_(rampPolynomials()) {
        fillRamp(positiveTable.get(), negativeTable.get());
    }
    virtual ~LookUp() = default;
    LookUp(const LookUp&) = delete;
    LookUp& operator=(const LookUp&) = delete;

    std::string name;
    std::int32_t mode = 3;
    double step;
    std::unique_ptr<double[]> positiveTable;
    std::unique_ptr<double[]> negativeTable;

    // Construction only (before any read can run): rebuilds what the reads
    // use from the two arrays. Call it after writing them.
    void updateReadPolynomials() {
        double* own = aligned(polynomialStorage_.get());
        buildReadPolynomials(positiveTable.get(), negativeTable.get(), own);
        polynomials_ = own;
    }

    // Loads `mode` once, so a concurrent mode change applies from the next read.
    double read(double x) const { return readWith(x, mode); }

    // The curve as `mode` would read it; touches nothing but what
    // `updateReadPolynomials` built, which is constant once the curve is built.
    double readWith(double x, int interpolationMode) const {
        return withMode(interpolationMode, [x](auto reader) { return reader(x); });
    }

    // Hands `visit` a callable that reads the curve in `interpolationMode`,
    // for one value (double) or both lanes of a frame (Dsp::StereoVector):
    // the mode is resolved once, so a block of reads runs without a
    // per-sample dispatch. The callable holds its coefficients' address by
    // value, so a loop keeps it in a register.
    template <class Visit>
    decltype(auto) withMode(int interpolationMode, Visit&& visit) const {
        switch (interpolationMode) {
            case 0: return visit(reader<0>());
            case 1: return visit(reader<1>());
            case 2: return visit(reader<2>());
            case 4: return visit(reader<4>());
            default: return visit(reader<3>());  // 3 and every unknown mode
        }
    }

    // One read in a mode fixed at compile time (0..4), of one value or of a
    // frame; the frame reads bit for bit as two one-value reads.
    template <int Mode, class Value>
    Value readIn(Value x) const {
        return reader<Mode>()(x);
    }

    // Any thread (reads only what the build made): the read polynomial of
    // segment `i` of one side (0 positive, 1 negative) in `interpolationMode`,
    // as magnitudes (the negative side's negated back), into `out`: mode 0
    // its point (i up to N, the 0 past the table), linear and cosine
    // {y1, y2 - y1} (y1 + w (y2 - y1), w = mu or the raised cosine), cubic
    // and Hermite c0..c3 in powers of mu; any other mode as cubic.
    void segmentPolynomial(int interpolationMode, int side, int i, double* out) const {
        const double sign = side == 0 ? 1.0 : -1.0;
        if (interpolationMode == 0) {
            out[0] = sign * polynomials_[kNearestOffset + side * (N + 1) + i];
            return;
        }
        const bool linear = interpolationMode == 1 || interpolationMode == 2;
        const int width = linear ? 2 : 4;
        const int offset = linear ? kLinearOffset : (interpolationMode == 4 ? kHermiteOffset : kCubicOffset);
        const double* c = polynomials_ + offset + width * (i + side * N);
        for (int k = 0; k < width; ++k) out[k] = sign * c[k];
    }

    // Limits every entry of both sides to -1..1.
    void clip() {
        clampToUnit(positiveTable.get(), N);
        clampToUnit(negativeTable.get(), N);
    }

    static void clampToUnit(double* values, int count) {
        for (int i = 0; i < count; ++i) {
            if (values[i] > 1.0) {
                values[i] = 1.0;
            } else if (values[i] < -1.0) {
                values[i] = -1.0;
            }
        }
    }

    // Scales the array so its largest magnitude becomes `peak`; an all-zero
    // array has no peak to scale and stays as it is.
    static void normalizeToPeak(double* values, int count, double peak) {
        double largest = 0.0;
        for (int i = 0; i < count; ++i) {
            if (std::fabs(values[i]) > largest) largest = std::fabs(values[i]);
        }
        if (largest == 0.0) return;
        for (int i = 0; i < count; ++i) values[i] = values[i] / largest * peak;
    }

    // Quarter-sine fade over the first five points, so the curve starts from
    // silence instead of jumping at the smallest inputs.
    static void fadeIn(double* positive, double* negative) {
        for (int k = 0; k < 5; ++k) {
            const double factor = std::sin((k / 5.0) * 1.5707963267948966);
            positive[k] *= factor;
            negative[k] *= factor;
        }
    }

private:
    static_assert(N < (1 << 20), "the exact remainder needs q * step to split into exact products");

    // Where each mode's coefficients lie in one block (in doubles): mode 0's
    // signed points with a trailing 0 per side, then per segment (positive
    // side first, then negative) two linear and four cubic and Hermite
    // coefficients. 64-byte aligned, so no segment straddles a cache line.
    static constexpr int kAlignment = 8;
    static constexpr int kNearestOffset = 0;
    static constexpr int kLinearOffset = (2 * (N + 1) + 7) / 8 * 8;
    static constexpr int kCubicOffset = kLinearOffset + 2 * N * 2;
    static constexpr int kHermiteOffset = kCubicOffset + 2 * N * 4;
    static constexpr int kStorageSize = kHermiteOffset + 2 * N * 4;

    static double* aligned(double* storage) {
        const auto address = reinterpret_cast<std::uintptr_t>(storage);
        return storage + ((64 - address % 64) % 64) / sizeof(double);
    }

    static void fillRamp(double* positive, double* negative) {
        for (int i = 0; i < N; ++i) {
            positive[i] = static_cast<double>(i) / N;
            negative[i] = static_cast<double>(i) / N;
        }
    }

    // Every fresh table holds the same ramp, so its reads share one block,
    // built once per process; a table gets its own with its first
    // updateReadPolynomials (so building the curves builds each block once).
    static const double* rampPolynomials() {
        struct Block {
            Block() {
                const auto positive = std::make_unique<double[]>(N), negative = std::make_unique<double[]>(N);
                fillRamp(positive.get(), negative.get());
                buildReadPolynomials(positive.get(), negative.get(), values);
            }
            alignas(64) double values[kStorageSize];
        };
        static const Block block;
        return block.values;
    }

    // The read polynomials of the points `positive` and `negative` into `out`
    // (kStorageSize doubles, 64-byte aligned).
    static void buildReadPolynomials(const double* positive, const double* negative, double* out) {
        for (int side = 0; side < 2; ++side) {
            const double* t = side == 0 ? positive : negative;
            const long double sign = side == 0 ? 1.0L : -1.0L;
            double* nearest = out + kNearestOffset + side * (N + 1);
            for (int i = 0; i < N; ++i) nearest[i] = static_cast<double>(sign * t[i]);
            nearest[N] = static_cast<double>(sign * 0.0L);  // past N/(N-1): 0
            for (int i = 0; i < N; ++i) {
                const long double y0 = t[below(i)], y1 = t[i], y2 = t[above(i, 1)], y3 = t[above(i, 2)];
                const int segment = i + side * N;
                const auto store = [&](int offset, int width, std::initializer_list<long double> coefficients) {
                    double* c = out + offset + segment * width;
                    for (long double coefficient : coefficients) *c++ = static_cast<double>(sign * coefficient);
                };
                // Linear and cosine: y1 + w (y2 - y1), w = mu or the raised cosine.
                store(kLinearOffset, 2, {y1, y2 - y1});
                // Cubic: c3 mu^3 + c2 mu^2 + c1 mu + y1.
                const long double c3 = y3 - y2 - y0 + y1;
                store(kCubicOffset, 4, {y1, y2 - y0, y0 - y1 - c3, c3});
                // Hermite, tension 0 and bias 0 (Catmull-Rom), in powers of mu:
                // the tangents m0 = (y2 - y0)/2 and m1 = (y3 - y1)/2 at y1 and y2.
                const long double m0 = (y2 - y0) / 2, m1 = (y3 - y1) / 2;
                store(kHermiteOffset, 4, {y1, m0, 3 * (y2 - y1) - 2 * m0 - m1, 2 * (y1 - y2) + m0 + m1});
            }
        }
    }

    // Reads both sides in one mode. Inlined always: it runs per sample,
    // inside the unit's block loops.
    template <int Mode>
    struct Reader {
        const double* coefficients;  // this mode's, from the block above

        // The two-lane code with x in both lanes, so both give the same bits.
        [[gnu::always_inline]] double operator()(double x) const { return (*this)(Dsp::StereoVector(x)).left(); }

        // Branch-free for every lane inside 2^20 steps (past the table the
        // index holds at N-1 while mu follows the remainder); a frame with a
        // lane beyond, infinite or not a number reads lane by lane.
        [[gnu::always_inline]] Dsp::StereoVector operator()(Dsp::StereoVector x) const {
            using Dsp::StereoVector;
            const StereoVector zero(0.0);
            const StereoVector a = abs(x);
            const auto negative = x < zero;
            StereoVector y;
            if constexpr (Mode == 0) {
                // Index scaled by N-1; magnitudes at or beyond N/(N-1) read
                // the trailing 0 (a NaN reads it too, and passes below).
                const StereoVector index = min(a * static_cast<double>(N - 1), StereoVector(N));
                y = StereoVector(coefficients[lane(index.left(), negative.left(), N + 1)],
                                 coefficients[lane(index.right(), negative.right(), N + 1)]);
            } else {
                const StereoVector position = a * static_cast<double>(N);
                if (!(position < StereoVector(kFastLimit)).all()) {
                    return StereoVector(readOutside(x.left()), readOutside(x.right()));
                }
                const StereoVector whole = truncate(position);
                StereoVector mu;
                if constexpr (kStepIsPowerOfTwo) {
                    mu = position - whole;
                } else {
                    mu = remainderInsideRange(a) / kStep;
                }
                // The negative side's segments follow the positive ones':
                // the side is added while still in double (exact), so each
                // lane needs one conversion and no mask arithmetic.
                const StereoVector index =
                    min(whole, StereoVector(N - 1)) + select(negative, StereoVector(N), StereoVector(0.0));
                y = evaluate<Mode>(coefficients, static_cast<int>(index.left()), static_cast<int>(index.right()), mu);
                if constexpr (!kStepIsPowerOfTwo && (Mode == 3)) {
                    // The end of a segment is its next point exactly; only a
                    // remainder a hair below the step rounds mu up to 1.
                    if ((mu == StereoVector(1.0)).any()) y = select(mu == StereoVector(1.0), nextPoint(x), y);
                }
            }
            return select(x == zero, zero, select(x == x, y, x));  // 0 reads 0; NaN passes
        }

        // One lane of a frame with a magnitude of 2^20 steps or more, infinite or NaN.
        double readOutside(double x) const {
            if (std::isnan(x)) return x;
            if (std::fabs(x) * N < kFastLimit) return (*this)(Dsp::StereoVector(x)).left();
            // Past the table the index holds at N-1 while mu keeps following
            // the remainder; an infinity has no remainder: mu 0.
            const double a = std::fabs(x);
            const double mu = std::isinf(a) ? 0.0 : std::fmod(a, kStep) / kStep;
            const int segment = (N - 1) + (x < 0.0 ? N : 0);
            return evaluate<Mode>(coefficients, segment, segment, Dsp::StereoVector(mu)).left();
        }

        // The signed point after each lane's segment, for mu == 1 (cubic).
        Dsp::StereoVector nextPoint(Dsp::StereoVector x) const {
            const double* nearest = coefficients - kCubicOffset + kNearestOffset;
            const auto point = [nearest](double v) {
                const int i = static_cast<int>(std::fabs(v) * N);
                return nearest[above(i < N ? i : N - 1, 1) + (v < 0.0 ? N + 1 : 0)];
            };
            return Dsp::StereoVector(point(x.left()), point(x.right()));
        }
    };

    template <int Mode>
    Reader<Mode> reader() const {
        constexpr int offset = Mode == 0   ? kNearestOffset
                               : Mode == 1 ? kLinearOffset
                               : Mode == 2 ? kLinearOffset
                               : Mode == 4 ? kHermiteOffset
                                           : kCubicOffset;
        return {polynomials_ + offset};
    }

    // A segment's index from a whole number below 2^31 and its side.
    [[gnu::always_inline]] static int lane(double whole, bool negative, int sideSize) {
        return static_cast<int>(whole) + static_cast<int>(negative) * sideSize;
    }

    // Evaluates the segments `left` and `right` (signed indices) at mu, one per lane.
    template <int Mode>
    [[gnu::always_inline]] static Dsp::StereoVector evaluate(const double* coefficients, int left, int right,
                                                             Dsp::StereoVector mu) {
        using Dsp::StereoVector;
        if constexpr (Mode == 1 || Mode == 2) {
            const double* l = coefficients + 2 * left;
            const double* r = coefficients + 2 * right;
            StereoVector w = mu;
            if constexpr (Mode == 2) {
                // The raised cosine (1 - cos(mu pi)) / 2 as 1/2 + sin((mu - 1/2) pi) / 2,
                // whose argument lies within +-pi/2 (no reduction; within 2.3e-16).
                // A segment's start stays its point exactly.
                w = 0.5 + 0.5 * Dsp::FastMath::sinWithinHalfPi((mu - 0.5) * 3.141592653589793);
                w = select(mu == StereoVector(0.0), mu, w);
            }
            return StereoVector::load(l, r, 0) + w * StereoVector::load(l, r, 1);
        } else {
            const double* l = coefficients + 4 * left;
            const double* r = coefficients + 4 * right;
            const StereoVector c3 = StereoVector::load(l, r, 3), c2 = StereoVector::load(l, r, 2);
            const StereoVector c1 = StereoVector::load(l, r, 1), c0 = StereoVector::load(l, r, 0);
            return ((c3 * mu + c2) * mu + c1) * mu + c0;
        }
    }

    static constexpr double kStep = 1.0 / N;
    // Magnitudes below this many steps read branch-free (the exact remainder
    // below holds up to 2^20 steps; the whole part fits an int).
    static constexpr double kFastLimit = 0x1p20;
    // With a step of 1/2^k, a * N and its fraction are exact, so the fraction
    // equals fmod(a, step) / step bit for bit at a fraction of its cost.
    static constexpr bool kStepIsPowerOfTwo = (N & (N - 1)) == 0;

    // trunc(p) for 0 <= p < 2^51: the nearest integer (by the shift through
    // the mantissa of 2^52), one back where rounding went up.
    [[gnu::always_inline]] static Dsp::StereoVector truncate(Dsp::StereoVector p) {
        using Dsp::StereoVector;
        constexpr double kShifter = 0x1p52;
        const StereoVector nearest = (p + kShifter) - kShifter;
        return nearest - select(nearest > p, StereoVector(1.0), StereoVector(0.0));
    }

    // For other steps, fmod(a, step) = a - q step exactly, q = floor(a / step),
    // computed without fmod: step = high + low with `high` the step rounded
    // up to 26 significant bits and `low` = step - high (exact, at most 27
    // bits, <= 0). For q < 2^20 both q high and q low are exact products;
    // with the right q, a - q high is exact (a and q high lie within a factor
    // 2 of each other), and the real value a - q step is representable (a
    // remainder always is), so the last subtraction rounds nothing: the same
    // bits as fmod.
    static constexpr std::uint64_t kLow27Bits = (std::uint64_t{1} << 27) - 1;
    static constexpr double kStepHigh =
        std::bit_cast<double>((std::bit_cast<std::uint64_t>(kStep) + kLow27Bits) & ~kLow27Bits);
    static constexpr double kStepLow = kStep - kStepHigh;
    // a * N (1 + 2^-45) truncated is floor(a / step) or one more: the factor
    // outweighs every rounding of a * N and of the step (N + N 2^-45 is exact
    // for N < 2^8), and adds less than 1 for a * N below 2^44.
    static constexpr double kQuotientCeiling = N + N * 0x1p-45;
    static_assert(kStepIsPowerOfTwo || N < 256, "kQuotientCeiling must be exact");

    // fmod(a, step) bit for bit, for 0 <= a with a * N < 2^20, lane by lane.
    [[gnu::always_inline]] static Dsp::StereoVector remainderInsideRange(Dsp::StereoVector a) {
        using Dsp::StereoVector;
        const StereoVector q = truncate(a * kQuotientCeiling);
        const StereoVector r = (a - q * kStepHigh) - q * kStepLow;
        const auto oneTooMany = r < StereoVector(0.0);
        if (!oneTooMany.any()) return r;
        const StereoVector fewer = q - select(oneTooMany, StereoVector(1.0), StereoVector(0.0));
        return (a - fewer * kStepHigh) - fewer * kStepLow;
    }

    // Neighbour indices, held inside the table.
    static int below(int i) { return i > 0 ? i - 1 : 0; }
    static int above(int i, int by) { return i + by < N ? i + by : N - 1; }

    std::unique_ptr<double[]> polynomialStorage_;
    const double* polynomials_;  // the shared ramp's until updateReadPolynomials, then polynomialStorage_'s
};

}  // namespace Graumholt

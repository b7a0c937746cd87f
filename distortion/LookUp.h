#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/dsp/FastMath.h"
#include "platform/dsp/StereoVector.h"

namespace Graumholt {

// One sampled transfer curve of N points over the input magnitudes 0..1, with
// separate tables for positive inputs and for negative ones (stored as
// magnitudes, negated on reading), read with one of five interpolation modes:
// 0 nearest lower point, 1 linear, 2 cosine, 3 cubic, 4 Hermite; any other
// mode reads as cubic.
template <int N>
class LookUp {
    static_assert(N >= 2, "a curve needs at least two points");

public:
    static constexpr int kPoints = N;

    LookUp()
        : step(1.0 / N), positiveTable(std::make_unique<double[]>(N)), negativeTable(std::make_unique<double[]>(N)) {
        for (int i = 0; i < N; ++i) {
            positiveTable[i] = static_cast<double>(i) / N;
            negativeTable[i] = static_cast<double>(i) / N;
        }
    }
    virtual ~LookUp() = default;
    LookUp(const LookUp&) = delete;
    LookUp& operator=(const LookUp&) = delete;

    std::string name;
    std::int32_t mode = 3;
    double step;
    std::unique_ptr<double[]> positiveTable;
    std::unique_ptr<double[]> negativeTable;

    // Loads `mode` once, so a concurrent mode change applies from the next read.
    double read(double x) const { return readWith(x, mode); }

    // The curve as `mode` would read it; touches nothing but the two arrays,
    // which are constant once the curve is built.
    double readWith(double x, int interpolationMode) const {
        return withMode(interpolationMode, [x](auto reader) { return reader(x); });
    }

    // Hands `visit` a callable that reads the curve in `interpolationMode`,
    // for one value (double) or both lanes of a frame (Dsp::StereoVector):
    // the mode is resolved once, so a block of reads runs without a
    // per-sample dispatch. The callable holds the two arrays' addresses by
    // value, so a loop keeps them in registers.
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

    // Reads both sides in one mode. Inlined always: it runs per sample,
    // inside the unit's block loops.
    template <int Mode>
    struct Reader {
        const double* positive;
        const double* negative;

        [[gnu::always_inline]] double operator()(double x) const {
            if (x == 0.0) return 0.0;
            if (std::isnan(x)) return x;  // NaN passes, as through every other stage
            const bool isPositive = x > 0.0;
            const double y = readMagnitude<Mode>(isPositive ? positive : negative, std::fabs(x));
            return isPositive ? y : -y;
        }

        // Lanes inside the table share the arithmetic; a frame with a lane
        // at zero, past the table or not a number reads lane by lane.
        [[gnu::always_inline]] Dsp::StereoVector operator()(Dsp::StereoVector x) const {
            using Dsp::StereoVector;
            const StereoVector a = abs(x);
            const StereoVector position = a * static_cast<double>(Mode == 0 ? N - 1 : N);
            if (!((position < StereoVector(N)) & (a > StereoVector(0.0))).all()) {
                return StereoVector((*this)(x.left()), (*this)(x.right()));
            }
            const double* left = x.left() > 0.0 ? positive : negative;
            const double* right = x.right() > 0.0 ? positive : negative;
            const int i = static_cast<int>(position.left());
            const int k = static_cast<int>(position.right());
            StereoVector y;
            if constexpr (Mode == 0) {
                y = StereoVector(left[i], right[k]);
            } else {
                StereoVector mu;
                if constexpr (kStepIsPowerOfTwo) {
                    mu = position - StereoVector(i, k);
                } else {
                    mu = remainderInsideTable(a) / kStep;
                }
                y = interpolate<Mode>(StereoVector(left[below(i)], right[below(k)]), StereoVector(left[i], right[k]),
                                      StereoVector(left[above(i, 1)], right[above(k, 1)]),
                                      StereoVector(left[above(i, 2)], right[above(k, 2)]), mu);
            }
            return select(x > StereoVector(0.0), y, -y);
        }
    };

    template <int Mode>
    Reader<Mode> reader() const {
        return {positiveTable.get(), negativeTable.get()};
    }

    static constexpr double kStep = 1.0 / N;
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // With a step of 1/2^k, a * N and its fraction are exact, so the fraction
    // equals fmod(a, step) / step bit for bit at a fraction of its cost.
    static constexpr bool kStepIsPowerOfTwo = (N & (N - 1)) == 0;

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
    // for N < 2^8), and adds far less than 1 for a below 1.
    static constexpr double kQuotientCeiling = N + N * 0x1p-45;
    static_assert(kStepIsPowerOfTwo || N < 256, "kQuotientCeiling must be exact");

    [[gnu::always_inline]] static double remainderFor(double a, int q) {
        const double quotient = q;
        return (a - quotient * kStepHigh) - quotient * kStepLow;
    }

    // fmod(a, step) bit for bit, for 0 < a with a * N < N.
    [[gnu::always_inline]] static double remainderInsideTable(double a) {
        const int q = static_cast<int>(a * kQuotientCeiling);
        const double r = remainderFor(a, q);
        return r < 0.0 ? remainderFor(a, q - 1) : r;  // q was one too many
    }

    [[gnu::always_inline]] static Dsp::StereoVector remainderInsideTable(Dsp::StereoVector a) {
        using Dsp::StereoVector;
        const StereoVector scaled = a * kQuotientCeiling;
        const StereoVector q(static_cast<int>(scaled.left()), static_cast<int>(scaled.right()));
        const StereoVector r = (a - q * kStepHigh) - q * kStepLow;
        const auto oneTooMany = r < StereoVector(0.0);
        if (!oneTooMany.any()) return r;
        const StereoVector fewer = q - select(oneTooMany, StereoVector(1.0), StereoVector(0.0));
        return (a - fewer * kStepHigh) - fewer * kStepLow;
    }

    // Neighbour indices, held inside the table.
    static int below(int i) { return i > 0 ? i - 1 : 0; }
    static int above(int i, int by) { return i + by < N ? i + by : N - 1; }

    // Reads one side at magnitude a > 0 (possibly infinite).
    template <int Mode>
    [[gnu::always_inline]] static double readMagnitude(const double* table, double a) {
        if constexpr (Mode == 0) {
            // Index scaled by N-1; magnitudes at or beyond N/(N-1) read 0.
            const double scaled = a * (N - 1);
            if (!(scaled < N)) return 0.0;
            return table[static_cast<int>(scaled)];
        } else {
            const double position = a * N;
            int i = N - 1;
            double mu = 0.0;
            if (position < N) {
                i = static_cast<int>(position);
                if constexpr (kStepIsPowerOfTwo) {
                    mu = position - i;
                } else {
                    mu = remainderInsideTable(a) / kStep;
                }
            } else if (kStepIsPowerOfTwo && position < kInfinity) {
                // Past the last point the index holds at N-1 while mu keeps
                // following the remainder.
                mu = position - std::floor(position);
            } else if (!std::isinf(a)) {
                mu = std::fmod(a, kStep) / kStep;  // an infinity has no remainder: mu 0
            }
            return interpolate<Mode>(table[below(i)], table[i], table[above(i, 1)], table[above(i, 2)], mu);
        }
    }

    // Modes 1 to 4 between points y1 and y2 (y0 before, y3 after), at the
    // fraction mu; written once for one value and for a stereo pair.
    template <int Mode, class T>
    [[gnu::always_inline]] static T interpolate(T y0, T y1, T y2, T y3, T mu) {
        if constexpr (Mode == 1) {
            return (1.0 - mu) * y1 + mu * y2;
        } else if constexpr (Mode == 2) {
            // The fast cosine lies within 2.3e-16 of the standard one.
            const T w = (1.0 - Dsp::FastMath::cos(mu * 3.141592653589793)) * 0.5;
            return (1.0 - w) * y1 + w * y2;
        } else if constexpr (Mode == 4) {
            // Hermite with tension 0 and bias 0: the factors (1 + b)(1 - t)/2
            // are exactly 1/2, so this is the general form bit for bit.
            const T m0 = (y1 - y0) * 0.5 + (y2 - y1) * 0.5;
            const T m1 = (y2 - y1) * 0.5 + (y3 - y2) * 0.5;
            const T mu2 = mu * mu;
            const T mu3 = mu2 * mu;
            return (2.0 * mu3 - 3.0 * mu2 + 1.0) * y1 + (mu3 - 2.0 * mu2 + mu) * m0 + (mu3 - mu2) * m1 +
                   (3.0 * mu2 - 2.0 * mu3) * y2;
        } else {
            const T c3 = y3 - y2 - y0 + y1;
            const T c2 = y0 - y1 - c3;
            const T c1 = y2 - y0;
            const T cubic = c3 * (mu * mu * mu) + c2 * (mu * mu) + c1 * mu + y1;
            // The ends of a segment are its points exactly.
            return pick(mu == T(1.0), y2, pick(mu == T(0.0), y1, cubic));
        }
    }

    static double pick(bool condition, double ifTrue, double ifFalse) { return condition ? ifTrue : ifFalse; }
    static Dsp::StereoVector pick(Dsp::StereoMask condition, Dsp::StereoVector ifTrue, Dsp::StereoVector ifFalse) {
        return select(condition, ifTrue, ifFalse);
    }
};

}  // namespace Graumholt

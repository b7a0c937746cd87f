#pragma once
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>

#include "distortion/AntiderivativeMean.h"
#include "dsp/FastMath.h"
#include "dsp/StereoVector.h"

namespace Graumholt {

// The shell's saturation stage: y = atan(s) / atan(1) * k * 10.777, limited to
// [-1, 1], with k = drive but never below 1/10.777, so the gain never drops
// below 1. NaN passes unchanged; infinities map to +-1.
//
// Most of a driven signal lies where the result is exactly +-1, so the
// magnitude from which std::atan(s) * gain reaches 1 is found once per drive
// and frames wholly at or above it skip the arctangent (measured: cheaper on
// noisy material than taking both forms every frame, the branch's misses
// included). Below it the fast arctangent (within 1.3 ulp of std::atan)
// serves, held strictly inside +-1 there: a sample is +-1 exactly where the
// std::atan form gives +-1, and otherwise lies within a few ulp of it, so a
// quantizer or gate after the stage sees no full-scale value appear or vanish.
class Saturation {
public:
    // Any thread: the stage at `drive` (> 0).
    explicit Saturation(double drive)
        : gain_(gainFor(drive)),
          fullScaleFrom_(fullScaleThreshold(gain_)),
          drive_(drive),
          atFullScale_(integralsAtFullScale(fullScaleFrom_, gain_)) {}

    // Audio thread (between blocks): the stage at `drive` (> 0); the
    // threshold is searched again only when the drive changed. The
    // antiderivative form's last inputs stay.
    void setDrive(double drive) {
        if (drive == drive_) return;
        const Saturation changed(drive);
        gain_ = changed.gain_;
        fullScaleFrom_ = changed.fullScaleFrom_;
        drive_ = drive;
        atFullScale_ = changed.atFullScale_;
    }

    // Audio thread: process() in the second-order antiderivative form, for
    // the oversampled chain: each output is the stage f averaged under a
    // triangle over the last three inputs (SecondOrderMean), from its first
    // and second antiderivatives F(s) = gain I(a) and F2(s) = sign(s) gain J(a),
    // a = |s|, I(a) = a atan a - ln(1 + a^2) / 2 and
    // J(a) = a I(a) - ((1 + a^2) atan a - a) / 2 below the full-scale
    // magnitude T; from T on, where f is 1, F goes on as F(T) + (a - T) and
    // F2 as F2(T) + F(T)(a - T) + (a - T)^2 / 2. One sample of delay. An
    // input that is not finite or lies past 2^10 is read plainly (a NaN
    // passes) and the channel goes on as from silence, so no state holds it.
    //
    // The antiderivatives take fast kernels: below T atan's integrals in
    // polynomials while T <= tan(pi/8) (drives from about 0.19 on), else
    // the arctangent and a logarithm (T <= 1 for every drive, inside the
    // logarithm's unreduced range), and inputs at or above T the lines
    // without them. Where the input and the two before it lie at full scale
    // on one side, most frames of a driven signal, the output is that
    // side's 1 exactly, with no division, as process() gives. Both
    // channels' F2 and that test run in one register, the averages per
    // channel (measured: 2.4 us per 512 frames at the factory programs'
    // drive, 6.5 at a low one, against 6.8 and 16 one channel at a time).
    void processAntiderivative(double* left, double* right, int n) {
        if (!(fullScaleFrom_ * fullScaleFrom_ <= Dsp::FastMath::kLog1pUnreducedHigh)) {
            process(left, right, n);  // no threshold found: a gain past every setting
            return;
        }
        if (fullScaleFrom_ <= Dsp::FastMath::kAtanUnreducedLimit) {
            averageChannels<Kernel::kSeries>(left, right, n);
        } else {
            averageChannels<Kernel::kArctangentAndLogarithm>(left, right, n);
        }
    }
    // Audio thread (between blocks): the antiderivative form starts from silence.
    void resetAntiderivative() { state_[0] = state_[1] = {}; }

    // Any thread: F and F2 as the antiderivative form computes them (finite
    // s below 2^10, a threshold found).
    double firstAntiderivative(double s) const {
        const Dsp::StereoVector v(s);
        return (fullScaleFrom_ <= Dsp::FastMath::kAtanUnreducedLimit ? integral<Kernel::kSeries>(v)
                                                                     : integral<Kernel::kArctangentAndLogarithm>(v))
            .left();
    }
    double secondAntiderivative(double s) const {
        const Dsp::StereoVector v(s);
        return (fullScaleFrom_ <= Dsp::FastMath::kAtanUnreducedLimit ? secondIntegral<Kernel::kSeries>(v)
                                                                     : secondIntegral<Kernel::kArctangentAndLogarithm>(v))
            .left();
    }

    double gain() const { return gain_; }
    // Smallest magnitude that leaves as +-1 (infinity when none was found).
    double fullScaleFrom() const { return fullScaleFrom_; }

    // Audio thread: both channels of n frames, in place.
    void process(double* left, double* right, int n) const {
        using Dsp::StereoVector;
        if (!(fullScaleFrom_ < kInfinity)) {
            processWithStandardArctangent(left, n);
            processWithStandardArctangent(right, n);
            return;
        }
        // Every magnitude below the threshold lies in the arctangent's
        // unreduced range once the drive is past about 0.19: no division.
        if (fullScaleFrom_ <= Dsp::FastMath::kAtanUnreducedLimit) {
            processBelowFullScale(left, right, n, [](StereoVector s) { return Dsp::FastMath::atanWithinTanEighthPi(s); });
        } else {
            processBelowFullScale(left, right, n, [](StereoVector s) { return Dsp::FastMath::atan(s); });
        }
    }

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    static constexpr double kAntiderivativeLimit = 1024.0;

    // How the antiderivative form computes atan's integrals from 0 to a,
    // I(a) = a atan a - ln(1 + a^2) / 2 and J(a) = a I(a) - ((1 + a^2) atan a - a) / 2.
    enum class Kernel { kSeries, kArctangentAndLogarithm };
    // I(a) and J(a) for 0 <= a <= T (a lane past T computes a value, for
    // a < 2^10, that the caller drops). Below tan(pi/8) the polynomials,
    // which keep J's precision near 0 where the written-out form cancels.
    template <Kernel Form>
    [[gnu::always_inline]] static Dsp::StereoVector curveIntegral(Dsp::StereoVector a) {
        namespace FastMath = Dsp::FastMath;
        const Dsp::StereoVector series = FastMath::atanIntegralWithinTanEighthPi(a);
        if (Form == Kernel::kSeries) return series;
        const auto small = a <= Dsp::StereoVector(FastMath::kAtanUnreducedLimit);
        if (small.all()) return series;
        return select(small, series, a * FastMath::atan(a) - 0.5 * FastMath::log1pUnreduced(a * a));
    }
    template <Kernel Form>
    [[gnu::always_inline]] static Dsp::StereoVector curveSecondIntegral(Dsp::StereoVector a) {
        namespace FastMath = Dsp::FastMath;
        using Dsp::StereoVector;
        const auto small = a <= StereoVector(FastMath::kAtanUnreducedLimit);
        if (Form == Kernel::kSeries || small.all()) return FastMath::atanSecondIntegralWithinTanEighthPi(a);
        const StereoVector arctangent = FastMath::atan(a), square = a * a;
        const StereoVector first = a * arctangent - 0.5 * FastMath::log1pUnreduced(square);
        const StereoVector written = a * first - 0.5 * ((1.0 + square) * arctangent - a);
        if (!small.any()) return written;
        return select(small, FastMath::atanSecondIntegralWithinTanEighthPi(a), written);
    }
    struct Integrals {
        double first, second;
    };
    // F(T) and F2(T), with the kernel the form runs at this T, so that the
    // lines from T on continue the curves without a step.
    static Integrals integralsAtFullScale(double fullScaleFrom, double gain) {
        if (!(fullScaleFrom * fullScaleFrom <= Dsp::FastMath::kLog1pUnreducedHigh)) return {0.0, 0.0};  // unused
        const Dsp::StereoVector t(fullScaleFrom);
        if (fullScaleFrom <= Dsp::FastMath::kAtanUnreducedLimit) {
            return {gain * curveIntegral<Kernel::kSeries>(t).left(), gain * curveSecondIntegral<Kernel::kSeries>(t).left()};
        }
        return {gain * curveIntegral<Kernel::kArctangentAndLogarithm>(t).left(),
                gain * curveSecondIntegral<Kernel::kArctangentAndLogarithm>(t).left()};
    }
    // F(s) and F2(s) of both channels, for |s| < 2^10: the lines from T on.
    template <Kernel Form>
    [[gnu::always_inline]] Dsp::StereoVector integral(Dsp::StereoVector s) const {
        using Dsp::StereoVector;
        const StereoVector a = abs(s), fullScaleFrom(fullScaleFrom_);
        const auto full = a >= fullScaleFrom;
        const StereoVector line = StereoVector(atFullScale_.first) + (a - fullScaleFrom);
        if (full.all()) return line;
        return select(full, line, gain_ * curveIntegral<Form>(a));
    }
    template <Kernel Form>
    [[gnu::always_inline]] Dsp::StereoVector secondIntegral(Dsp::StereoVector s) const {
        using Dsp::StereoVector;
        const StereoVector a = abs(s), fullScaleFrom(fullScaleFrom_), past = a - fullScaleFrom;
        const auto full = a >= fullScaleFrom;
        const StereoVector line = StereoVector(atFullScale_.second) + (StereoVector(atFullScale_.first) + 0.5 * past) * past;
        if (full.all()) return copySign(line, s);
        return copySign(select(full, line, gain_ * curveSecondIntegral<Form>(a)), s);
    }
    double plain(double s) const {
        if (std::fabs(s) >= fullScaleFrom_) return s > 0.0 ? 1.0 : -1.0;
        const double y = std::atan(s) * gain_;
        return y > kBelowOne ? kBelowOne : (y < -kBelowOne ? -kBelowOne : y);
    }
    // Both channels' F2 in one register, each channel's average on its own.
    template <Kernel Form>
    void averageChannels(double* left, double* right, int n) {
        using Dsp::StereoVector;
        const auto plainOf = [this](double s) { return plain(s); };  // a NaN passes
        const auto first = [this](double s) { return integral<Form>(StereoVector(s)).left(); };
        const auto second = [this](double s) { return secondIntegral<Form>(StereoVector(s)).left(); };
        SecondOrderMean leftMean(state_[0], kAntiderivativeLimit, plainOf, first, second);
        SecondOrderMean rightMean(state_[1], kAntiderivativeLimit, plainOf, first, second);
        // Where the input and the two before it lie at full scale on one
        // side, the average is that side's 1: found for both channels at once.
        const StereoVector fullScaleFrom(fullScaleFrom_), limit(kAntiderivativeLimit), zero(0.0), one(1.0);
        StereoVector s1(state_[0].x1, state_[1].x1), s2(state_[0].x2, state_[1].x2);
        auto full1 = abs(s1) >= fullScaleFrom, full2 = abs(s2) >= fullScaleFrom;
        auto sameSide = s1 * s2 > zero;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const StereoVector s0 = StereoVector::load(left, right, i);
            const StereoVector a0 = abs(s0);
            const auto full0 = (a0 >= fullScaleFrom) & (a0 < limit);
            const auto sameSideNow = s0 * s1 > zero;
            const auto held = full0 & full1 & full2 & sameSideNow & sameSide;
            const StereoVector second0 = secondIntegral<Form>(s0);
            if (held.all()) {
                leftMean.skip(s0.left(), second0.left());
                rightMean.skip(s0.right(), second0.right());
                copySign(one, s0).store(left, right, i);
            } else {
                const double l = s0.left(), r = s0.right();
                const StereoVector fullScale = copySign(one, s0);
                left[i] = held.left() ? (leftMean.skip(l, second0.left()), fullScale.left()) : leftMean(l, second0.left());
                right[i] = held.right() ? (rightMean.skip(r, second0.right()), fullScale.right())
                                        : rightMean(r, second0.right());
            }
            // As the steps: an input read plainly restarts its channel from silence.
            const auto usable = a0 < limit;
            s2 = select(usable, s1, zero);
            s1 = select(usable, s0, zero);
            full2 = full1 & usable;
            full1 = full0;
            sameSide = sameSideNow & usable;
        }
        leftMean.store(state_[0]);
        rightMean.store(state_[1]);
    }
    static constexpr double kBelowOne = 1.0 - 0x1p-53;  // the largest double below 1

    static double gainFor(double drive) {
        constexpr double kScale = 10.777;
        constexpr double kMinimumDrive = 0.09279020135473695;  // 1 / 10.777
        constexpr double kQuarterPi = 0.78539816339744828;     // atan(1)
        return (drive < kMinimumDrive ? kMinimumDrive : drive) * kScale / kQuarterPi;
    }

    static bool reachesOne(double s, double gain) { return std::atan(s) * gain >= 1.0; }

    // The smallest s >= 0 with std::atan(s) * gain >= 1: tan(1 / gain) lies
    // within a few ulp of it, and std::atan is monotonic, so a short walk
    // over neighbouring doubles finds it. Infinity when the walk does not end
    // (a gain beyond any real setting), which sends the block the slow way.
    static double fullScaleThreshold(double gain) {
        constexpr int kMaxSteps = 64;
        double s = std::tan(1.0 / gain);
        if (!(s > 0.0 && s < kInfinity)) return kInfinity;
        for (int k = 0; reachesOne(s, gain); ++k) {
            if (k == kMaxSteps) return kInfinity;
            s = std::nextafter(s, 0.0);
        }
        for (int k = 0; !reachesOne(s, gain); ++k) {
            if (k == kMaxSteps) return kInfinity;
            s = std::nextafter(s, kInfinity);
        }
        return s;
    }

    // Frames at or above the threshold are +-1; the rest take `arctangent`,
    // which needs to serve magnitudes below the threshold only.
    template <class Arctangent>
    [[gnu::always_inline]] void processBelowFullScale(double* left, double* right, int n, Arctangent arctangent) const {
        using Dsp::StereoVector;
        const StereoVector gain(gain_), fullScaleFrom(fullScaleFrom_), one(1.0), belowOne(kBelowOne);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const StereoVector s = StereoVector::load(left, right, i);
            const StereoVector a = abs(s);
            const auto full = a >= fullScaleFrom;
            // The form is odd: the magnitude's result takes the sign of s
            // (NaN passes the limit: min hands on its second operand's NaN).
            StereoVector magnitude = one;
            if (!full.all()) magnitude = select(full, one, min(belowOne, arctangent(a) * gain));
            copySign(magnitude, s).store(left, right, i);
        }
    }

    void processWithStandardArctangent(double* channel, int n) const {
        for (int i = 0; i < n; ++i) {
            const double y = std::atan(channel[i]) * gain_;
            channel[i] = y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y);
        }
    }

    double gain_;
    double fullScaleFrom_;
    double drive_;
    Integrals atFullScale_;        // F and F2 at fullScaleFrom_
    SecondOrderState state_[2];    // the antiderivative form's last inputs, per channel
};

// Audio thread: every sample of both channels limited to [-1, 1]; NaN passes.
// Each channel goes two samples per register, straight from memory.
inline void hardLimit(double* left, double* right, int n) {
    using Dsp::StereoVector;
    const StereoVector one(1.0);
    for (double* channel : {left, right}) {
        int i = 0;
        for (; i + 1 < n; i += 2) clamp(StereoVector::loadPair(channel + i), -one, one).storePair(channel + i);
        if (i < n) channel[i] = clamp(StereoVector(channel[i]), -one, one).left();
    }
}

}  // namespace Graumholt

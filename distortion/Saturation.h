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
          antiderivativeAtFullScale_(integralAtFullScale(fullScaleFrom_, gain_)) {}

    // Audio thread (between blocks): the stage at `drive` (> 0); the
    // threshold is searched again only when the drive changed. The
    // antiderivative form's last inputs stay.
    void setDrive(double drive) {
        if (drive == drive_) return;
        const Saturation changed(drive);
        gain_ = changed.gain_;
        fullScaleFrom_ = changed.fullScaleFrom_;
        drive_ = drive;
        antiderivativeAtFullScale_ = changed.antiderivativeAtFullScale_;
    }

    // Audio thread: process() in the first-order antiderivative form, for the
    // oversampled chain: each output is the stage's mean between the
    // previous input and this one, (A(s1) - A(s0)) / (s1 - s0), with
    // A(s) = gain (|s| atan|s| - ln(1 + s^2) / 2) below the full-scale
    // magnitude T and A(T) + |s| - T from it on; two inputs too close for the
    // difference read the stage at their midpoint. Half a sample of delay.
    // An input that is not finite or lies past 2^10 is read plainly (a NaN
    // passes) and the channel goes on as from silence, so no state holds it.
    //
    // Both channels run in one register with fast kernels: below T the
    // integral of the arctangent in one polynomial while T <= tan(pi/8)
    // (drives from about 0.19 on), else the arctangent and a logarithm
    // (T <= 1 for every drive, inside the logarithm's unreduced range).
    // Frames at or above T take the line without them, and a frame whose
    // input stays at full scale on one side gives that side's 1 exactly,
    // with no division, as process() does. A gain past every setting (T
    // beyond those ranges) takes the standard library one channel at a time.
    void processAntiderivative(double* left, double* right, int n) {
        if (!(fullScaleFrom_ < kInfinity)) {
            process(left, right, n);
            return;
        }
        if (fullScaleFrom_ <= Dsp::FastMath::kAtanUnreducedLimit) {
            antiderivativeStereo<Kernel::kSeries>(left, right, n);
        } else if (fullScaleFrom_ * fullScaleFrom_ <= Dsp::FastMath::kLog1pUnreducedHigh) {
            antiderivativeStereo<Kernel::kArctangentAndLogarithm>(left, right, n);
        } else {
            antiderivativeChannel(left, n, previousInput_[0]);
            antiderivativeChannel(right, n, previousInput_[1]);
        }
    }
    // Audio thread (between blocks): the antiderivative form starts from silence.
    void resetAntiderivative() { previousInput_[0] = previousInput_[1] = 0.0; }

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

    // gain (a atan a - ln(1 + a^2) / 2) for a magnitude a (0 when a is infinite: unused then).
    static double belowFullScaleIntegral(double a, double gain) {
        if (!(a < kInfinity)) return 0.0;
        return gain * (a * std::atan(a) - 0.5 * std::log1p(a * a));
    }
    // How the two-channel antiderivative form computes a atan a - ln(1 + a^2) / 2.
    enum class Kernel { kSeries, kArctangentAndLogarithm };
    // For 0 <= a <= T (a lane past T computes a finite value, for a < 2^10, that the caller drops).
    template <Kernel Form>
    [[gnu::always_inline]] static Dsp::StereoVector curveIntegral(Dsp::StereoVector a) {
        if constexpr (Form == Kernel::kSeries) {
            return Dsp::FastMath::atanIntegralWithinTanEighthPi(a);
        } else {
            return a * Dsp::FastMath::atan(a) - 0.5 * Dsp::FastMath::log1pUnreduced(a * a);
        }
    }
    // A(T), with the kernel the two-channel form runs at this T, so that the
    // line from T on continues its curve without a step.
    static double integralAtFullScale(double fullScaleFrom, double gain) {
        const Dsp::StereoVector t(fullScaleFrom);
        if (fullScaleFrom <= Dsp::FastMath::kAtanUnreducedLimit) return gain * curveIntegral<Kernel::kSeries>(t).left();
        if (fullScaleFrom * fullScaleFrom <= Dsp::FastMath::kLog1pUnreducedHigh) {
            return gain * curveIntegral<Kernel::kArctangentAndLogarithm>(t).left();
        }
        return belowFullScaleIntegral(fullScaleFrom, gain);
    }
    double antiderivative(double s) const {
        const double a = std::fabs(s);
        return a < fullScaleFrom_ ? belowFullScaleIntegral(a, gain_) : antiderivativeAtFullScale_ + (a - fullScaleFrom_);
    }
    double plain(double s) const {
        if (std::fabs(s) >= fullScaleFrom_) return s > 0.0 ? 1.0 : -1.0;
        const double y = std::atan(s) * gain_;
        return y > kBelowOne ? kBelowOne : (y < -kBelowOne ? -kBelowOne : y);
    }
    void antiderivativeChannel(double* channel, int n, double& previous) const {
        double s0 = previous, a0 = antiderivative(s0);
        const auto plainOf = [this](double s) { return plain(s); };  // a NaN passes
        const auto integralOf = [this](double s) { return antiderivative(s); };
        for (int i = 0; i < n; ++i) {
            channel[i] = antiderivativeMean(channel[i], s0, a0, kAntiderivativeLimit, plainOf, integralOf);
        }
        previous = s0;
    }
    static constexpr double kBelowOne = 1.0 - 0x1p-53;  // the largest double below 1

    // A(s) of magnitudes a < 2^10 (the line's value where a >= T), both channels.
    template <Kernel Form>
    [[gnu::always_inline]] Dsp::StereoVector integralOf(Dsp::StereoVector a) const {
        using Dsp::StereoVector;
        const StereoVector fullScaleFrom(fullScaleFrom_);
        const auto full = a >= fullScaleFrom;
        const StereoVector line = StereoVector(antiderivativeAtFullScale_) + (a - fullScaleFrom);
        if (full.all()) return line;
        return select(full, line, gain_ * curveIntegral<Form>(a));
    }
    // The plain stage as process() reads it, both channels (a NaN passes).
    Dsp::StereoVector plainOf(Dsp::StereoVector s) const {
        using Dsp::StereoVector;
        const StereoVector a = abs(s), one(1.0);
        return copySign(select(a >= StereoVector(fullScaleFrom_), one, min(StereoVector(kBelowOne), Dsp::FastMath::atan(a) * gain_)), s);
    }
    template <Kernel Form>
    void antiderivativeStereo(double* left, double* right, int n) {
        using Dsp::StereoVector;
        // As antiderivativeMean: closer inputs read the stage at their midpoint.
        const StereoVector closeValues(0x1p-30), limit(kAntiderivativeLimit), fullScaleFrom(fullScaleFrom_), zero(0.0),
            one(1.0), half(0.5);
        StereoVector s0 = StereoVector::loadPair(previousInput_);
        StereoVector integral0 = integralOf<Form>(abs(s0));
        auto full0 = abs(s0) >= fullScaleFrom;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const StereoVector s1 = StereoVector::load(left, right, i);
            const StereoVector a1 = abs(s1);
            const auto full1 = a1 >= fullScaleFrom;
            const auto usable = a1 < limit;  // false for NaN, infinities and huge inputs
            // Held at full scale on one side, most frames of a driven signal:
            // the mean is exactly that side's 1.
            if ((full0 & full1 & usable & (s0 * s1 > zero)).all()) {
                copySign(one, s1).store(left, right, i);
                integral0 = StereoVector(antiderivativeAtFullScale_) + (a1 - fullScaleFrom);
                s0 = s1;
                continue;
            }
            const StereoVector integral1 = integralOf<Form>(a1);
            const StereoVector difference = s1 - s0;
            StereoVector mean = (integral1 - integral0) / difference;
            const auto nearlyEqual = abs(difference) <= closeValues;
            if (nearlyEqual.any()) mean = select(nearlyEqual, plainOf(half * (s0 + s1)), mean);
            mean = select(full0 & full1 & (s0 * s1 > zero), copySign(one, s1), mean);
            if (usable.all()) {
                s0 = s1;
                integral0 = integral1;
                full0 = full1;
            } else {
                mean = select(usable, mean, plainOf(s1));
                s0 = select(usable, s1, zero);
                integral0 = select(usable, integral1, zero);
                full0 = full1 & usable;
            }
            mean.store(left, right, i);
        }
        s0.storePair(previousInput_);
    }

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
    double antiderivativeAtFullScale_;          // A(fullScaleFrom_)
    double previousInput_[2] = {0.0, 0.0};  // the antiderivative form's last inputs (finite)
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

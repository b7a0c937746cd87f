#include "distortion/Distortion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "distortion/AntiderivativeMean.h"
#include "distortion/CurveCatalogue.h"
#include "distortion/LimitedCurveIntegral.h"
#include "parameters/ParameterTable.h"
#include "dsp/FastMath.h"
#include "dsp/StereoVector.h"

namespace Graumholt {
namespace {

// Limits to [-1, 1]; a NaN passes.
double limitToUnit(double y) {
    if (y > 1.0) return 1.0;
    if (y < -1.0) return -1.0;
    return y;
}
Dsp::StereoVector limitToUnit(Dsp::StereoVector y) { return clamp(y, Dsp::StereoVector(-1.0), Dsp::StereoVector(1.0)); }
// Inputs the antiderivative form serves (past them a curve reads plainly).
constexpr double kAntiderivativeLimit = LimitedCurveIntegral::kLimit;
double select(bool condition, double ifTrue, double ifFalse) { return condition ? ifTrue : ifFalse; }

// Where the tables' interpolation mode comes from: the mode stored in each
// table (the audio thread's view), or a mode given by the caller.
struct StoredMode {
    template <class Table>
    int of(const Table& table) const {
        return table.mode;
    }
};

struct GivenMode {
    int mode;
    template <class Table>
    int of(const Table&) const {
        return mode;
    }
};

// The waveshaper with its settings resolved once: the drive gain and the
// knee of "Hard-Overload", which sharpens with the drive.
class Shaper {
public:
    Shaper(int curveType, double driveValue, double range)
        : off_(driveValue == 0.0),
          hardOverload_(curveType == CurveCatalogue::kHardOverload),
          invertAndDrive_(curveType == CurveCatalogue::kInvertAndDrive),
          gain_(range * driveValue + 1.0),
          knee_(kneeFor(driveValue, range)) {}

    // The curve read times the gain and limited, with nothing else to
    // decide: the block loop then runs free of per-sample settings.
    bool plain() const { return !off_ && !hardOverload_ && !invertAndDrive_; }

    // One sample or both lanes of a frame (the frame as two one-value
    // calls), given the raw curve of the shaper's type (inlined always: it
    // runs per sample in the block loop).
    template <class Value, class Curve>
    [[gnu::always_inline]] Value operator()(Value x, const Curve& curveOfX) const {
        if (off_) return x;
        if (hardOverload_) return limitToUnit(CurveCatalogue::hardOverload(x, knee_));
        if (invertAndDrive_) return limitToUnit(select(x == Value(0.0), Value(0.0), curveOfX(x) * Value(gain_)));
        return scaled(x, curveOfX);
    }

    template <class Value, class Curve>
    [[gnu::always_inline]] Value scaled(Value x, const Curve& curveOfX) const {
        return limitToUnit(curveOfX(x) * Value(gain_));
    }

    static double kneeFor(double driveValue, double range) {
        const double d = driveValue >= 1.0 ? 0.99 : driveValue;  // a drive of 1 would divide by zero
        return range * d / (1.0 - d);
    }

private:

    bool off_, hardOverload_, invertAndDrive_;
    double gain_, knee_;
};

// A curve given by a formula of one value, applied lane by lane to a frame.
template <class Formula>
struct FormulaCurve {
    Formula formula;
    double operator()(double x) const { return formula(x); }
    Dsp::StereoVector operator()(Dsp::StereoVector x) const {
        return Dsp::StereoVector(formula(x.left()), formula(x.right()));
    }
};
template <class Formula>
FormulaCurve(Formula) -> FormulaCurve<Formula>;

// The two curve displays: shaped over -0.5..0.488, raw over -1..0.98.
template <class Curve>
void fillPreview(const Shaper& shaper, const Curve& curveOfX, double* full, double* raw) {
    for (int i = 0; i < Distortion::kPreviewFullSize; ++i) full[i] = shaper(i / 86.0 - 0.5, curveOfX);
    for (int j = 0; j < Distortion::kPreviewRawSize; ++j) raw[j] = curveOfX((j / 99.0 - 0.5) * 2.0);
}

// The loudness stage, 2 sin(y pi/2), with the fast sine (within 1 ulp of
// std::sin). The shaper limits y to [-1, 1], so the argument lies within
// +-pi/2 and the sine needs no reduction. A full-scale y, which the
// shaper's limit makes of most of a driven signal, lifts to exactly +-2 as
// with std::sin, and needs no sine.
[[gnu::always_inline]] inline Dsp::StereoVector loudness(Dsp::StereoVector y) {
    using Dsp::StereoVector;
    const auto fullScale = abs(y) == StereoVector(1.0);
    const StereoVector lifted = 2.0 * y;
    if (fullScale.all()) return lifted;
    return select(fullScale, lifted, 2.0 * Dsp::FastMath::sinWithinHalfPi(y * 1.5707963267948966));
}

// Second-order antiderivative anti-aliasing of one channel's shaper: each
// output is the limited curve f(x) = limitToUnit(gain curve(x)) averaged
// under a triangle over the last three inputs, from F and F2, the first
// and second antiderivatives of f itself (the limit's corners are smoothed
// with the curve's own steps, in one average: one sample of delay).
template <class Limited, class First, class Second>
[[gnu::always_inline]] inline void antiderivativeBlock(double* channel, int count, SecondOrderState& state,
                                                       const Limited& limited, const First& first,
                                                       const Second& second, bool loud) {
    SecondOrderMean mean(state, kAntiderivativeLimit, limited, first, second);
    for (int i = 0; i < count; ++i) {
        const double y = mean(channel[i]);
        channel[i] = loud ? loudness(Dsp::StereoVector(y)).left() : y;
    }
    mean.store(state);
}

// trunc(v) lane by lane, from plain arithmetic: below 2^52 in magnitude the
// nearest integer, one step back toward zero where rounding went away from
// it; larger magnitudes, infinities and NaN are their own truncation. The
// sign is copied back, so -0.3 truncates to -0 as std::trunc does.
Dsp::StereoVector truncate(Dsp::StereoVector v) {
    using Dsp::StereoVector;
    constexpr double kShifter = 0x1p52;  // m + 2^52 rounds m < 2^52 to an integer
    const StereoVector magnitude = abs(v);
    const StereoVector nearest = (magnitude + kShifter) - kShifter;
    const StereoVector truncated = nearest - select(nearest > magnitude, StereoVector(1.0), StereoVector(0.0));
    return copySign(select(magnitude < StereoVector(0x1p52), truncated, magnitude), v);
}

// The shaper with its curve, for the block loop: the plain form, or every
// type's (inlined always, as a lambda might not be).
template <class Curve>
struct PlainShape {
    Curve curveOfX;
    Shaper shaper;
    [[gnu::always_inline]] Dsp::StereoVector operator()(Dsp::StereoVector x) const { return shaper.scaled(x, curveOfX); }
};

template <class Curve>
struct FullShape {
    Curve curveOfX;
    Shaper shaper;
    [[gnu::always_inline]] Dsp::StereoVector operator()(Dsp::StereoVector x) const { return shaper(x, curveOfX); }
};

// Shapes every frame of a block, then the loudness stage when Loud. The
// shape is taken by value and the pointers are locals: the vector stores may
// alias any memory, so values read through a reference would be reloaded on
// every frame.
template <bool Loud, class Shape>
void shapeBlock(double* const left, double* const right, int count, const Shape shape) {
    const auto frames = static_cast<std::size_t>(count);
    for (std::size_t n = 0; n < frames; ++n) {
        Dsp::StereoVector y = shape(Dsp::StereoVector::load(left, right, n));
        if constexpr (Loud) y = loudness(y);
        y.store(left, right, n);
    }
}

}  // namespace

Distortion::Distortion() {
    CurveCatalogue::buildClosedFormCurves(tables_);
    CurveCatalogue::buildIrregularCurves(tables_);
    tables_.forEach([](auto& table) { table.updateReadPolynomials(); });
}

Distortion::~Distortion() = default;

int Distortion::curveIndexFor(double value) { return curveEntry(value); }

void Distortion::setType(double value) { type_ = curveIndexFor(value); }

void Distortion::setInterpolation(double value) {
    const int mode = interpolationModeFor(value);
    interpolation_ = mode;
    tables_.forEach([mode](auto& table) { table.mode = mode; });
}

const char* Distortion::interpolationName() const { return interpolationNameOf(interpolation_); }

const char* Distortion::typeName(double value) { return choiceName(kDistortionType, value); }

int Distortion::typeIndex(const char* name) { return CurveCatalogue::indexOf(name); }

int Distortion::interpolationModeFor(double value) { return interpolationEntry(value); }

const char* Distortion::interpolationNameOf(int mode) { return interpolationModeName(mode); }

void Distortion::reduceSampleRate(double* left, double* right, int count) {
    if (disabled_ || count <= 0) return;
    const std::int32_t period = holdPeriod();
    const auto countOn = [this](int samples) {
        sampleCounter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(sampleCounter_) +
                                                  static_cast<std::uint32_t>(samples));
    };
    if (sampleRateAmount_ == 1.0 || period == 0) {
        // Every sample is taken: the block passes, the held pair and the count move on.
        heldLeft_ = left[count - 1];
        heldRight_ = right[count - 1];
        countOn(count);
        return;
    }
    if (period < 0) {
        // No sample is ever taken: the held pair repeats.
        std::fill_n(left, count, heldLeft_);
        std::fill_n(right, count, heldRight_);
        countOn(count);
        return;
    }
    // A sample is taken where the counter is a multiple of the period; the
    // counter's distance past the last multiple is followed instead of
    // divided out per sample, and found afresh where the counter wraps.
    const auto sincePeriodStart = [period](std::int32_t counter) {
        const std::int32_t r = counter % period;
        return r < 0 ? r + period : r;
    };
    std::int32_t since = sincePeriodStart(sampleCounter_);
    for (int n = 0; n < count; ++n) {
        if (since == 0) {
            heldLeft_ = left[n];
            heldRight_ = right[n];
        }
        left[n] = heldLeft_;
        right[n] = heldRight_;
        countOn(1);
        since = sampleCounter_ == std::numeric_limits<std::int32_t>::min() ? sincePeriodStart(sampleCounter_)
                                                                          : (since + 1 == period ? 0 : since + 1);
    }
}

std::int32_t Distortion::holdPeriod() const {
    const double length = (1.0 - sampleRateAmount_) * (sampleRate_ / 44100.0) * 64.0;
    if (length >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (length <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    if (std::isnan(length)) return 0;
    return static_cast<std::int32_t>(length);
}

void Distortion::quantize(double* left, double* right, int count) {
    if (disabled_ || quantizationAmount_ == 1.0 || count <= 0) return;
    if (!(quantizationAmount_ < 1.0)) return;  // every sample would be skipped
    // Settings reach the unit only between blocks, so the number of levels is
    // the same for every sample of the block: one power per block.
    if (quantizationAmount_ < 0.001) quantizationAmount_ = 0.001;
    quantizationLevels_ = std::pow(2.0, quantizationAmount_ * 15.0);
    if (quantizationLevels_ < 2.0) quantizationLevels_ = 2.0;
    const Dsp::StereoVector levels(quantizationLevels_);
    for (int n = 0; n < count; ++n) {
        // Truncation toward zero, in double so it holds past the 32-bit range.
        const auto frame = Dsp::StereoVector::load(left, right, static_cast<std::size_t>(n));
        (truncate(levels * frame) / levels).store(left, right, static_cast<std::size_t>(n));
    }
}

void Distortion::applyGate(double* left, double* right, int count) {
    const double threshold = std::pow(gateLevel_, 4.0);
    if (!(threshold > 0.0)) return;  // no magnitude lies below 0: nothing to close
    const Dsp::StereoVector limit(threshold);
    const Dsp::StereoVector silence(0.0);
    for (int n = 0; n < count; ++n) {
        const auto frame = Dsp::StereoVector::load(left, right, static_cast<std::size_t>(n));
        select(abs(frame) < limit, silence, frame).store(left, right, static_cast<std::size_t>(n));
    }
}

template <bool Tables, class Modes, class Visit>
auto Distortion::withCurve(int curveType, Modes modes, Visit visit) const {
    const auto table = [&visit, modes](const auto& lookUp) {
        if constexpr (Tables) {
            (void)modes;  // the tables' own antiderivatives need no read mode
            return visit(lookUp);
        } else {
            return lookUp.withMode(modes.of(lookUp), visit);
        }
    };
    switch (curveType) {
        case 1: return table(tables_.compressorTable);
        case 2:
            return visit(FormulaCurve{[](double x) { return CurveCatalogue::hardOverloadRaw(x); }});
        case 3: return table(tables_.ghSigmoid1Table);
        case 4: return table(tables_.ghSigmoid2Table);
        case 5: return table(tables_.ghSigmoid3Table);
        case 6: return table(tables_.typhoonFuzzTable);
        case 7: return table(tables_.varnFuzzTable);
        case 8: return table(tables_.vuzFuzz1Table);
        case 9: return table(tables_.vuzFuzz2Table);
        case 10: return table(tables_.softTubeDistortTable);
        case 11: return table(tables_.tubeDistortTable);
        case 12: return table(tables_.transistor1Table);
        case 13:
            return visit(FormulaCurve{[](double x) { return CurveCatalogue::fullClip(x); }});
        case 14: return table(tables_.fuzzDriveTable);
        case 15: return table(tables_.hardcoreFuzz1Table);
        case 16: return table(tables_.hardcoreFuzz2Table);
        case 17: return table(tables_.hardcoreFuzz3Table);
        case 18: return table(tables_.hardcoreFuzz4Table);
        case 19: return table(tables_.industrialFuzz1Table);
        case 20: return table(tables_.graumholtDrive1Table);
        case 21: return table(tables_.graumholtDrive2Table);
        case 22: return table(tables_.graumholtDrive3Table);
        case 23: return table(tables_.graumholtDrive4Table);
        case 24: return table(tables_.dezuzIvaviFuzz1Table);
        case 25: return table(tables_.dezuzIvaviFuzz2Table);
        case 26: return table(tables_.dezuzIvaviFuzz3Table);
        case 27:
            return visit(FormulaCurve{[](double x) { return CurveCatalogue::invertAndDrive(x); }});
        case 28: return table(tables_.bigBadDriveTable);
        case 29: return table(tables_.bigFatDriveTable);
        case 30: return table(tables_.viciousViperTable);
        case 31: return table(tables_.assKickingTable);
        case 32: return table(tables_.tigersBloodTable);
        case 33: return table(tables_.madDogTable);
        case 34: return table(tables_.noiseGate1Table);
        default:  // 0 "Linear"
            return visit(FormulaCurve{[](double x) { return x; }});
    }
}

void Distortion::process(double* left, double* right, int count) noexcept {
    processLoFi(left, right, count);
    processShaping(left, right, count);
}

void Distortion::processLoFi(double* left, double* right, int count) noexcept {
    if (disabled_) return;
    reduceSampleRate(left, right, count);
    quantize(left, right, count);
}

void Distortion::processShaping(double* left, double* right, int count) noexcept {
    if (disabled_) return;
    if (gateLevel_ != 0.0) applyGate(left, right, count);
    if (drive_ == 0.0) return;
    const Shaper shaper(type_, drive_, driveRange_);
    withCurve(type_, StoredMode{}, [&](const auto& curveOfX) {
        // The settings are resolved here, once per block, so the loop holds
        // no per-sample decision but the data's own.
        if (shaper.plain()) {
            const PlainShape<std::decay_t<decltype(curveOfX)>> shape{curveOfX, shaper};
            loud_ ? shapeBlock<true>(left, right, count, shape) : shapeBlock<false>(left, right, count, shape);
        } else {
            const FullShape<std::decay_t<decltype(curveOfX)>> shape{curveOfX, shaper};
            loud_ ? shapeBlock<true>(left, right, count, shape) : shapeBlock<false>(left, right, count, shape);
        }
    });
}

void Distortion::processShapingAntiderivative(double* left, double* right, int count) noexcept {
    if (disabled_) return;
    if (gateLevel_ != 0.0) applyGate(left, right, count);
    const double gain = driveRange_ * drive_ + 1.0;
    if (drive_ == 0.0 || !(gain >= 1.0 && gain <= kLargestAntiderivativeGain)) {
        // Off, or a drive outside the knob's range: the plain reads.
        resetAntiderivative();
        processShaping(left, right, count);
        return;
    }
    const auto run = [&](const auto& limited, const auto& first, const auto& second) {
        antiderivativeBlock(left, count, antiderivativeState_[0], limited, first, second, loud_);
        antiderivativeBlock(right, count, antiderivativeState_[1], limited, first, second, loud_);
    };
    using namespace CurveCatalogue;
    switch (type_) {
        case kHardOverload: {
            // The knee sharpens with the drive: the curve of this block's knee, no gain.
            const double k = Shaper::kneeFor(drive_, driveRange_);
            run([k](double x) { return limitToUnit(hardOverload(x, k)); },
                [k](double x) { return limitedHardOverloadIntegral(x, k); },
                [k](double x) { return limitedHardOverloadSecondIntegral(x, k); });
            return;
        }
        case kLinear:
            run([gain](double x) { return limitToUnit(gain * x); },
                [gain](double x) { return limitedLinearIntegral(x, gain); },
                [gain](double x) { return limitedLinearSecondIntegral(x, gain); });
            return;
        case kFullClip:
            run([gain](double x) { return limitToUnit(gain * fullClip(x)); },
                [gain](double x) { return limitedFullClipIntegral(x, gain); },
                [gain](double x) { return limitedFullClipSecondIntegral(x, gain); });
            return;
        case kInvertAndDrive:
            run([gain](double x) { return limitToUnit(gain * invertAndDrive(x)); },
                [gain](double x) { return limitedInvertAndDriveIntegral(x, gain); },
                [gain](double x) { return limitedInvertAndDriveSecondIntegral(x, gain); });
            return;
        default: break;
    }
    withCurve<true>(type_, StoredMode{}, [&](const auto& table) {
        if constexpr (requires { table.kPoints; }) {
            // Rebuilt between blocks when the curve, mode or drive changed since the last block.
            if (!(limitedBuilt_.type == type_ && limitedBuilt_.mode == table.mode && limitedBuilt_.gain == gain)) {
                limitedCurve_.build(table, table.mode, gain);
                limitedBuilt_ = {type_, table.mode, gain};
            }
            table.withMode(table.mode, [&](const auto& reader) {
                run([&reader, gain](double x) { return limitToUnit(gain * reader(x)); },
                    [this](double x) { return limitedCurve_(x); },
                    [this](double x) { return limitedCurve_.second(x); });
            });
        }
    });
}

double Distortion::shape(double x) const {
    const Shaper shaper(type_, drive_, driveRange_);
    return withCurve(type_, StoredMode{}, [&](const auto& curveOfX) { return shaper(x, curveOfX); });
}

double Distortion::curve(double x) const {
    return withCurve(type_, StoredMode{}, [x](const auto& curveOfX) { return curveOfX(x); });
}

void Distortion::preview(double* full, double* raw) const {
    const Shaper shaper(type_, drive_, driveRange_);
    withCurve(type_, StoredMode{}, [&](const auto& curveOfX) { fillPreview(shaper, curveOfX, full, raw); });
}

void Distortion::previewFor(int curveType, double driveValue, int interpolationMode, double* full,
                            double* raw) const {
    const Shaper shaper(curveType, driveValue, kDriveRange);
    withCurve(curveType, GivenMode{interpolationMode},
              [&](const auto& curveOfX) { fillPreview(shaper, curveOfX, full, raw); });
}

void Distortion::resetRateReducer() {
    heldLeft_ = heldRight_ = 0.0;
    sampleCounter_ = 0;
}

void Distortion::applyParameter(int index, double v) noexcept {
    switch (index) {
        case kQuantization: setQuantizationAmount(v); break;
        case kSampleRate: setSampleRateAmount(v); break;
        case kGate: setGateLevel(v); break;
        case kDistortion: setDrive(v); break;
        case kDistortionType: setType(v); break;
        case kDistortionLoudness: setLoud(v > 0.5); break;
        case kDistortionInterpMode: setInterpolation(v); break;
        case kDistortionOnOff: setDisabled(v == 0.0); break;
        default: break;
    }
}

}  // namespace Graumholt

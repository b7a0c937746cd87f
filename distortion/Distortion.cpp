#include "distortion/Distortion.h"

#include <cmath>
#include <limits>

#include "distortion/CurveCatalogue.h"
#include "engine/ParameterTable.h"

namespace Graumholt {
namespace {

double limitToUnit(double y) {
    if (y > 1.0) return 1.0;
    if (y < -1.0) return -1.0;
    return y;
}

// Reads a table with the mode stored in it (the audio thread's view).
struct StoredModeReader {
    template <class Table>
    double operator()(const Table& table, double x) const {
        return table.read(x);
    }
};

// Reads a table with a given mode, never touching the table's `mode`.
struct ExplicitModeReader {
    int mode;
    template <class Table>
    double operator()(const Table& table, double x) const {
        return table.readWith(x, mode);
    }
};

// The waveshaper for one sample, given the raw curve of `curveType`.
template <class Curve>
double shapeSample(int curveType, double driveValue, double range, double x, Curve curveOfX) {
    if (driveValue == 0.0) return x;
    const double gain = range * driveValue + 1.0;
    double y = 0.0;
    if (curveType == CurveCatalogue::kHardOverload) {
        // The knee sharpens with the drive; a drive of 1 would divide by zero.
        const double d = driveValue >= 1.0 ? 0.99 : driveValue;
        y = CurveCatalogue::hardOverload(x, range * d / (1.0 - d));
    } else if (curveType == CurveCatalogue::kInvertAndDrive && x == 0.0) {
        y = 0.0;
    } else {
        y = curveOfX(x) * gain;
    }
    return limitToUnit(y);
}

// The two curve displays: shaped over -0.5..0.488, raw over -1..0.98.
template <class Curve>
void fillPreview(int curveType, double driveValue, double range, Curve curveOfX, double* full, double* raw) {
    for (int i = 0; i < Distortion::kPreviewFullSize; ++i) {
        full[i] = shapeSample(curveType, driveValue, range, i / 86.0 - 0.5, curveOfX);
    }
    for (int j = 0; j < Distortion::kPreviewRawSize; ++j) raw[j] = curveOfX((j / 99.0 - 0.5) * 2.0);
}

}  // namespace

Distortion::Distortion() {
    CurveCatalogue::buildClosedFormCurves(tables_);
    CurveCatalogue::buildIrregularCurves(tables_);
}

Distortion::~Distortion() = default;

int Distortion::curveIndexFor(double value) { return curveEntry(value); }

void Distortion::setType(double value) { type_ = curveIndexFor(value); }

void Distortion::setInterpolation(double value) {
    const int mode = interpolationModeFor(value);
    interpolation_ = mode;
    tables_.compressorTable.mode = mode;
    tables_.softTubeDistortTable.mode = mode;
    tables_.tubeDistortTable.mode = mode;
    tables_.varnFuzzTable.mode = mode;
    tables_.vuzFuzz1Table.mode = mode;
    tables_.vuzFuzz2Table.mode = mode;
    tables_.fuzzDriveTable.mode = mode;
    tables_.ghSigmoid1Table.mode = mode;
    tables_.ghSigmoid2Table.mode = mode;
    tables_.ghSigmoid3Table.mode = mode;
    tables_.typhoonFuzzTable.mode = mode;
    tables_.dezuzIvaviFuzz1Table.mode = mode;
    tables_.dezuzIvaviFuzz2Table.mode = mode;
    tables_.dezuzIvaviFuzz3Table.mode = mode;
    tables_.bigBadDriveTable.mode = mode;
    tables_.bigFatDriveTable.mode = mode;
    tables_.viciousViperTable.mode = mode;
    tables_.assKickingTable.mode = mode;
    tables_.tigersBloodTable.mode = mode;
    tables_.madDogTable.mode = mode;
    tables_.noiseGate1Table.mode = mode;
    tables_.transistor1Table.mode = mode;
    tables_.hardcoreFuzz1Table.mode = mode;
    tables_.hardcoreFuzz2Table.mode = mode;
    tables_.hardcoreFuzz3Table.mode = mode;
    tables_.hardcoreFuzz4Table.mode = mode;
    tables_.graumholtDrive1Table.mode = mode;
    tables_.graumholtDrive2Table.mode = mode;
    tables_.graumholtDrive3Table.mode = mode;
    tables_.graumholtDrive4Table.mode = mode;
    tables_.industrialFuzz1Table.mode = mode;
}

const char* Distortion::interpolationName() const { return interpolationNameOf(interpolation_); }

const char* Distortion::typeName(double value) { return choiceName(kDistortionType, value); }

int Distortion::typeIndex(const char* name) { return CurveCatalogue::indexOf(name); }

int Distortion::interpolationModeFor(double value) { return interpolationEntry(value); }

const char* Distortion::interpolationNameOf(int mode) { return interpolationModeName(mode); }

void Distortion::reduceSampleRate(double* left, double* right, int count) {
    if (disabled_) return;
    if (sampleRateAmount_ == 1.0) {
        // Every sample is taken: only the held pair and the count move on.
        if (count > 0) {
            heldLeft_ = left[count - 1];
            heldRight_ = right[count - 1];
            sampleCounter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(sampleCounter_) +
                                                      static_cast<std::uint32_t>(count));
        }
        return;
    }
    const double ratio = sampleRate_ / 44100.0;
    for (int n = 0; n < count; ++n) {
        const double length = (1.0 - sampleRateAmount_) * ratio * 64.0;
        std::int32_t period = 0;
        if (length >= 2147483647.0) {
            period = std::numeric_limits<std::int32_t>::max();
        } else if (length <= -2147483648.0) {
            period = std::numeric_limits<std::int32_t>::min();
        } else if (!std::isnan(length)) {
            period = static_cast<std::int32_t>(length);
        }
        if (period == 0 || sampleRateAmount_ == 1.0 || (period > 0 && sampleCounter_ % period == 0)) {
            heldLeft_ = left[n];
            heldRight_ = right[n];
        }
        left[n] = heldLeft_;
        right[n] = heldRight_;
        sampleCounter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(sampleCounter_) + 1u);
    }
}

void Distortion::quantize(double* left, double* right, int count) {
    if (disabled_ || quantizationAmount_ == 1.0 || count <= 0) return;
    if (!(quantizationAmount_ < 1.0)) return;  // every sample would be skipped
    // Settings reach the unit only between blocks, so the number of levels is
    // the same for every sample of the block: one power per block.
    if (quantizationAmount_ < 0.001) quantizationAmount_ = 0.001;
    quantizationLevels_ = std::pow(2.0, quantizationAmount_ * 15.0);
    if (quantizationLevels_ < 2.0) quantizationLevels_ = 2.0;
    for (int n = 0; n < count; ++n) {
        // Truncation toward zero, in double so it holds past the 32-bit range.
        left[n] = std::trunc(quantizationLevels_ * left[n]) / quantizationLevels_;
        right[n] = std::trunc(quantizationLevels_ * right[n]) / quantizationLevels_;
    }
}

void Distortion::applyGate(double* left, double* right, int count) {
    const double threshold = std::pow(gateLevel_, 4.0);
    for (int n = 0; n < count; ++n) {
        if (std::fabs(left[n]) < threshold) left[n] = 0.0;
    }
    for (int n = 0; n < count; ++n) {
        if (std::fabs(right[n]) < threshold) right[n] = 0.0;
    }
}

template <class Reader, class Visit>
auto Distortion::withCurve(int curveType, Reader read, Visit visit) const {
    const auto table = [&visit, read](const auto& lookUp) {
        return visit([&lookUp, read](double x) { return read(lookUp, x); });
    };
    switch (curveType) {
        case 1: return table(tables_.compressorTable);
        case 2: return visit([](double x) { return CurveCatalogue::hardOverloadRaw(x); });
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
        case 13: return visit([](double x) { return CurveCatalogue::fullClip(x); });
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
        case 27: return visit([](double x) { return CurveCatalogue::invertAndDrive(x); });
        case 28: return table(tables_.bigBadDriveTable);
        case 29: return table(tables_.bigFatDriveTable);
        case 30: return table(tables_.viciousViperTable);
        case 31: return table(tables_.assKickingTable);
        case 32: return table(tables_.tigersBloodTable);
        case 33: return table(tables_.madDogTable);
        case 34: return table(tables_.noiseGate1Table);
        default: return visit([](double x) { return x; });  // 0 "Linear"
    }
}

void Distortion::process(double* left, double* right, int count) noexcept {
    if (disabled_) return;
    reduceSampleRate(left, right, count);
    quantize(left, right, count);
    if (gateLevel_ != 0.0) applyGate(left, right, count);
    if (drive_ == 0.0) return;
    withCurve(type_, StoredModeReader{}, [&](auto curveOfX) {
        for (int n = 0; n < count; ++n) {
            double l = shapeSample(type_, drive_, driveRange_, left[n], curveOfX);
            double r = shapeSample(type_, drive_, driveRange_, right[n], curveOfX);
            if (loud_) {
                l = 2.0 * std::sin(l * 1.5707963267948966);
                r = 2.0 * std::sin(r * 1.5707963267948966);
            }
            left[n] = l;
            right[n] = r;
        }
    });
}

double Distortion::shape(double x) const {
    return withCurve(type_, StoredModeReader{}, [&](auto curveOfX) {
        return shapeSample(type_, drive_, driveRange_, x, curveOfX);
    });
}

double Distortion::curve(double x) const {
    return withCurve(type_, StoredModeReader{}, [x](auto curveOfX) { return curveOfX(x); });
}

void Distortion::preview(double* full, double* raw) const {
    withCurve(type_, StoredModeReader{}, [&](auto curveOfX) {
        fillPreview(type_, drive_, driveRange_, curveOfX, full, raw);
    });
}

void Distortion::previewFor(int curveType, double driveValue, int interpolationMode, double* full,
                            double* raw) const {
    withCurve(curveType, ExplicitModeReader{interpolationMode}, [&](auto curveOfX) {
        fillPreview(curveType, driveValue, kDriveRange, curveOfX, full, raw);
    });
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

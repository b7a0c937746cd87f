#include "distortion/Distortion.h"

#include <cmath>
#include <cstring>

namespace Graumholt {

Distortion::Distortion() = default;
Distortion::~Distortion() = default;

void Distortion::setType(double value) {
    double v = value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
    type = static_cast<std::int32_t>(std::floor(34.0 * v + 0.5));
}
void Distortion::setInterpolation(double value) { interpolation = interpolationModeFor(value); }
const char* Distortion::interpolationName() const { return interpolationNameOf(interpolation); }
namespace {
const char* const kCurveNames[Distortion::kCurveCount] = {
    "Linear", "Compressor", "Hard-Overload", "GHSigmoid1-Drive", "GHSigmoid2-Drive", "GHSigmoid3-Drive",
    "Typhoon-Fuzz", "Varn-Fuzz", "VUZ-Fuzz 1", "VUZ-Fuzz 2", "Soft-Tube-Distort", "Tube-Distort",
    "Transistor 1", "Full-Clip", "Fuzz-Drive", "Hardcore-Fuzz1", "Hardcore-Fuzz2", "Hardcore-Fuzz3",
    "Hardcore-Fuzz4", "Industrial-Fuzz1", "Graumholt-Drive1", "Graumholt-Drive2", "Graumholt-Drive3",
    "Graumholt-Drive4", "DezuzIvavi-Fuzz 1", "DezuzIvavi-Fuzz 2", "DezuzIvavi-Fuzz 3", "Invert-and-Drive",
    "Big-Bad-Drive", "Big-Fat-Drive", "ViciousViper", "AssKicking", "TigersBlood", "MadDog", "Noise-Gate 1"};
}  // namespace

const char* Distortion::typeName(double value) {
    double v = value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
    return kCurveNames[static_cast<int>(std::floor(34.0 * v + 0.5))];
}
int Distortion::typeIndex(const char* name) {
    if (name == nullptr) return 0;
    if (std::strcmp(name, "Graumholt-Drive") == 0) return 20;
    for (int i = 0; i < kCurveCount; ++i) {
        if (std::strcmp(kCurveNames[i], name) == 0) return i;
    }
    return 0;
}
int Distortion::interpolationModeFor(double value) {
    float m = std::floor(4.0f * static_cast<float>(value) + 0.5f);
    return std::isfinite(m) && std::fabs(m) < 1e6f ? static_cast<int>(m) : 5;
}
const char* Distortion::interpolationNameOf(int mode) {
    static const char* const names[] = {"no interp.", "linear", "cosine", "cubic", "hermite"};
    return mode >= 0 && mode <= 4 ? names[mode] : "unknown";
}
void Distortion::process(double*, double*, int) {}
void Distortion::reduceSampleRate(double*, double*, int) {}
void Distortion::quantize(double*, double*, int) {}
void Distortion::applyGate(double*, double*, int) {}
double Distortion::shape(double x) const { return x; }
double Distortion::curve(double x) const { return x; }
void Distortion::preview(double* full, double* raw) const { previewFor(type, drive, interpolation, full, raw); }
void Distortion::previewFor(int, double, int, double* full, double* raw) const {
    std::memset(full, 0, sizeof(double) * kPreviewFullSize);
    std::memset(raw, 0, sizeof(double) * kPreviewRawSize);
}
void Distortion::resetRateReducer() {
    heldLeft = heldRight = 0.0;
    sampleCounter = 0;
}

}  // namespace Graumholt

#include "distortion/CurveCatalogue.h"

#include <cstring>

#include "distortion/Distortion.h"

namespace Graumholt::CurveCatalogue {
namespace {
const char* const kNames[Distortion::kCurveCount] = {
    "Linear", "Compressor", "Hard-Overload", "GHSigmoid1-Drive", "GHSigmoid2-Drive", "GHSigmoid3-Drive",
    "Typhoon-Fuzz", "Varn-Fuzz", "VUZ-Fuzz 1", "VUZ-Fuzz 2", "Soft-Tube-Distort", "Tube-Distort",
    "Transistor 1", "Full-Clip", "Fuzz-Drive", "Hardcore-Fuzz1", "Hardcore-Fuzz2", "Hardcore-Fuzz3",
    "Hardcore-Fuzz4", "Industrial-Fuzz1", "Graumholt-Drive1", "Graumholt-Drive2", "Graumholt-Drive3",
    "Graumholt-Drive4", "DezuzIvavi-Fuzz 1", "DezuzIvavi-Fuzz 2", "DezuzIvavi-Fuzz 3", "Invert-and-Drive",
    "Big-Bad-Drive", "Big-Fat-Drive", "ViciousViper", "AssKicking", "TigersBlood", "MadDog", "Noise-Gate 1"};
}  // namespace

const char* nameOf(int index) {
    return index >= 0 && index < Distortion::kCurveCount ? kNames[index] : kNames[kLinear];
}

int indexOf(const char* name) {
    if (name == nullptr) return kLinear;
    if (std::strcmp(name, "Graumholt-Drive") == 0) return 20;
    for (int i = 0; i < Distortion::kCurveCount; ++i) {
        if (std::strcmp(kNames[i], name) == 0) return i;
    }
    return kLinear;
}

}  // namespace Graumholt::CurveCatalogue

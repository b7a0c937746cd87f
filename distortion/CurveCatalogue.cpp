/*
 * Translates between curve indices and names; an index out of range, a null name or an unmatched
 * one falls back to kLinear in either direction.
 */
#include "distortion/CurveCatalogue.h"

#include "distortion/Distortion.h"

namespace Graumholt::CurveCatalogue {

const char* nameOf(int index) {
    return index >= 0 && index < Distortion::kCurveCount ? kCurveNames[static_cast<std::size_t>(index)] : kCurveNames[kLinear];
}

int indexOf(const char* name) {
    if (name == nullptr) return kLinear;
    const int index = choiceIndex(kParameters[kDistortionType], name);
    return index >= 0 ? index : kLinear;
}

}  // namespace Graumholt::CurveCatalogue

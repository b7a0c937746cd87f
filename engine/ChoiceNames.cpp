#include "engine/ChoiceNames.h"

#include "distortion/Distortion.h"
#include "engine/ParameterTable.h"
#include "filters/FilterUnit.h"

namespace Graumholt {

const char* choiceName(int index, double value) {
    switch (index) {
        case kDistortionType: return Distortion::typeName(value);
        case kDistortionInterpMode: return Distortion::interpolationNameOf(Distortion::interpolationModeFor(value));
        case kFilterMode1: return FilterUnit::rbjModeName(value);
        case kFilterMode2: return FilterUnit::chebyshevModeName(value);
        default: return "";
    }
}

}  // namespace Graumholt

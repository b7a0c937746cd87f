#pragma once
#include "parameters/ParameterTable.h"
#include "pluginterfaces/vst/vsttypes.h"

// The VST3 parameter IDs: the 29 effect parameters keep their VST 2 indices
// (so migrated automation finds them), then two host-facing parameters of
// this format only.
namespace Graumholt::Vst3 {

// Selects one of the factory programs (the host lists them by name).
inline constexpr Steinberg::Vst::ParamID kProgramChangeId = 1000;
// The host's bypass: the effect fades to the dry input and back without a
// click (unlike "BypassFX", which skips the effect's stages).
inline constexpr Steinberg::Vst::ParamID kHostBypassId = 1001;

inline constexpr int kParameterCount = kNumParameters + 2;
inline constexpr Steinberg::Vst::ProgramListID kFactoryProgramListId = 1;
inline constexpr int kProgramSteps = kNumPrograms - 1;

// The parameter ID at a position of the controller's list.
constexpr Steinberg::Vst::ParamID parameterIdAt(int position) {
    return position < kNumParameters ? static_cast<Steinberg::Vst::ParamID>(position)
                                     : (position == kNumParameters ? kProgramChangeId : kHostBypassId);
}
// The list position of a parameter ID, -1 for an unknown ID.
constexpr int positionOfId(Steinberg::Vst::ParamID id) {
    if (id < static_cast<Steinberg::Vst::ParamID>(kNumParameters)) return static_cast<int>(id);
    if (id == kProgramChangeId) return kNumParameters;
    if (id == kHostBypassId) return kNumParameters + 1;
    return -1;
}

// The program a normalized program-change value selects.
inline int programOfValue(double normalized) {
    const double limited = normalized > 0.0 ? (normalized < 1.0 ? normalized : 1.0) : 0.0;
    return static_cast<int>(limited * kProgramSteps + 0.5);
}
inline double valueOfProgram(int program) { return program / static_cast<double>(kProgramSteps); }

}  // namespace Graumholt::Vst3

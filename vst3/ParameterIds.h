#pragma once
#include "oversampling/OversamplingFactors.h"
#include "parameters/ParameterTable.h"
#include "pluginterfaces/vst/vsttypes.h"

// The VST3 parameter IDs: the 29 effect parameters keep their VST 2 indices
// (so migrated automation finds them), then two host-facing parameters of
// this format only, and the oversampling factor.
namespace Graumholt::Vst3 {

// Selects one of the factory programs (the host lists them by name).
inline constexpr Steinberg::Vst::ParamID kProgramChangeId = 1000;
// The host's bypass: the effect fades to the dry input and back without a
// click (unlike "BypassFX", which skips the effect's stages).
inline constexpr Steinberg::Vst::ParamID kHostBypassId = 1001;

// The oversampling factor, 1x to 16x: a setting, not automated (a change
// moves the latency the host compensates).
inline constexpr Steinberg::Vst::ParamID kOversamplingId = 1002;

inline constexpr int kParameterCount = kNumParameters + 3;
inline constexpr Steinberg::Vst::ProgramListID kFactoryProgramListId = 1;
inline constexpr int kProgramSteps = kNumPrograms - 1;

// The parameter ID at a position of the controller's list.
constexpr Steinberg::Vst::ParamID parameterIdAt(int position) {
    if (position < kNumParameters) return static_cast<Steinberg::Vst::ParamID>(position);
    if (position == kNumParameters) return kProgramChangeId;
    return position == kNumParameters + 1 ? kHostBypassId : kOversamplingId;
}
// The list position of a parameter ID, -1 for an unknown ID.
constexpr int positionOfId(Steinberg::Vst::ParamID id) {
    if (id < static_cast<Steinberg::Vst::ParamID>(kNumParameters)) return static_cast<int>(id);
    if (id == kProgramChangeId) return kNumParameters;
    if (id == kHostBypassId) return kNumParameters + 1;
    if (id == kOversamplingId) return kNumParameters + 2;
    return -1;
}

// A normalized value held to 0..1.
constexpr double limitToUnit(double x) { return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; }

// The program a normalized program-change value selects.
inline int programOfValue(double normalized) {
    return static_cast<int>(limitToUnit(normalized) * kProgramSteps + 0.5);
}
inline double valueOfProgram(int program) { return program / static_cast<double>(kProgramSteps); }

// The oversampling list's entries are the offered factors in order.
inline constexpr int kOversamplingSteps = oversampling::kOfferedCount - 1;
inline int oversamplingOfValue(double normalized) {
    return oversampling::factorAt(static_cast<int>(limitToUnit(normalized) * kOversamplingSteps + 0.5));
}
// A factor outside the list reads as 1x, as the engine takes it.
inline double valueOfOversampling(int factor) {
    const int position = oversampling::positionOfFactor(factor);
    return position >= 0 ? position / static_cast<double>(kOversamplingSteps) : 0.0;
}

}  // namespace Graumholt::Vst3

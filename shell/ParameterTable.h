#pragma once

namespace Graumholt {

constexpr int kNumParameters = 29;
constexpr int kNumPrograms = 56;

// Host parameter indices (also the editor's control tags and the line order
// of a program file).
enum ParameterIndex : int {
    kInputVolume = 0,
    kInputSaturation,
    kQuantization,
    kSampleRate,
    kGate,
    kDistortion,
    kDistortionType,
    kDistortionLoudness,
    kDistortionInterpMode,
    kDistortionOnOff,
    kFilterType,
    kFilterCutoff,
    kFilterResonance,
    kFilterMode1,
    kFilterMode2,
    kFilterOnOff,
    kRingModulationAmount,
    kRingModulationFrequency,
    kPhaserDepth,
    kPhaserFeedback,
    kPhaserRate,
    kModulationOnOff,
    kBassAmount,
    kMidAmount,
    kHighAmount,
    kDumpExpand,
    kBypassFX,
    kSaturation,
    kVolume,
};

struct ParameterInfo {
    const char* name;      // full name; hosts see the first 8 characters
    const char* fileKey;   // key of the program file line
    int storageSlot;       // position in the live values and a program record
    const char* label;
    double factoryBase;    // what every factory program starts from
};

// The one table of the 29 parameters, by host index.
extern const ParameterInfo kParameters[kNumParameters];

inline bool isParameterIndex(int index) { return index >= 0 && index < kNumParameters; }

}  // namespace Graumholt

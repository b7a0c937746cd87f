#include "shell/ParameterTable.h"

namespace Graumholt {

const ParameterInfo kParameters[kNumParameters] = {
    {"Input volume", "InputVolume", 0, "dB", 1.0},
    {"Input saturation", "InputSaturation", 1, "", 0.0},
    {"Quantization", "Quantization", 5, "", 1.0},
    {"Sample Rate", "SampleRate", 6, "Hz", 1.0},
    {"Gate", "Gate", 7, "dB", 0.0},
    {"Distortion", "Distortion", 14, "", 0.0},
    {"Dist.Type", "DistortionType", 15, "", 0.0},
    {"Dist.Loud", "DistortionLoudness", 16, "", 0.0},
    {"Dist.Interpolation", "DistortionInterpMode", 17, "", 0.25},
    {"Dist.On-Off", "DistortionOnOff", 18, "", 1.0},
    {"FilterType", "FilterType", 8, "", 1.0},
    {"Cutoff", "FilterCutoff", 9, "", 0.0},
    {"Rezo", "FilterResonance", 10, "", 0.0},
    {"FilMode1", "FilterMode1", 11, "", 0.0},
    {"FilMode2", "FilterMode2", 12, "", 0.0},
    {"Fil.On-Off", "FilterOnOff", 13, "", 1.0},
    {"RM Amt", "RingModulationAmount", 19, "", 0.0},
    {"RM Freq.", "RingModulationFrequency", 20, "Hz", 0.51},
    {"Phaser Amt", "PhaserDepth", 21, "", 0.0},
    {"Phaser FB", "PhaserFeedback", 22, "", 0.25},
    {"Phaser Rate", "PhaserRate", 23, "", 0.5},
    {"Mod.On-Off", "ModulationOnOff", 24, "", 1.0},
    {"Bass Amount", "BassAmount", 2, "", 0.0},
    {"Mid Amount", "MidAmount", 3, "", 0.0},
    {"High Amount", "HighAmount", 4, "", 0.0},
    {"Dump/Expand", "DumpExpand", 25, "", 0.5},
    {"BypassFX", "BypassFX", 26, "", 0.0},
    {"Saturation", "Saturation", 27, "", 0.0},
    {"Volume", "Volume", 28, "dB", 0.842},
};

}  // namespace Graumholt

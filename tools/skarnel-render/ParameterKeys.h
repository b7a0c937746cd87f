#pragma once
// The names a program file and the command line use for the 29 parameters and
// for the values of the selector parameters. The tool talks to the plug-in
// only through its effect record, which shows curve names cut to 8
// characters, so it keeps the full names itself.
#include <array>
#include <cmath>
#include <string_view>

namespace render {

inline constexpr int kParameterCount = 29;

// Program file keys by host parameter index (also the file's line order).
inline constexpr std::array<std::string_view, kParameterCount> kFileKeys = {
    "InputVolume",          "InputSaturation",      "Quantization",
    "SampleRate",           "Gate",                 "Distortion",
    "DistortionType",       "DistortionLoudness",   "DistortionInterpMode",
    "DistortionOnOff",      "FilterType",           "FilterCutoff",
    "FilterResonance",      "FilterMode1",          "FilterMode2",
    "FilterOnOff",          "RingModulationAmount", "RingModulationFrequency",
    "PhaserDepth",          "PhaserFeedback",       "PhaserRate",
    "ModulationOnOff",      "BassAmount",           "MidAmount",
    "HighAmount",           "DumpExpand",           "BypassFX",
    "Saturation",           "Volume"};

inline constexpr int kDistortionTypeIndex = 6;
inline constexpr int kDistortionInterpModeIndex = 8;
inline constexpr int kFilterMode1Index = 13;
inline constexpr int kFilterMode2Index = 14;

// Parameters that switch something on or off; "on" and "off" stand for 1 and 0.
inline constexpr std::array<int, 5> kSwitchIndices = {7, 9, 15, 21, 26};

inline constexpr std::array<std::string_view, 35> kCurveNames = {
    "Linear",           "Compressor",        "Hard-Overload",     "GHSigmoid1-Drive", "GHSigmoid2-Drive",
    "GHSigmoid3-Drive", "Typhoon-Fuzz",      "Varn-Fuzz",         "VUZ-Fuzz 1",       "VUZ-Fuzz 2",
    "Soft-Tube-Distort", "Tube-Distort",     "Transistor 1",      "Full-Clip",        "Fuzz-Drive",
    "Hardcore-Fuzz1",   "Hardcore-Fuzz2",    "Hardcore-Fuzz3",    "Hardcore-Fuzz4",   "Industrial-Fuzz1",
    "Graumholt-Drive1", "Graumholt-Drive2",  "Graumholt-Drive3",  "Graumholt-Drive4", "DezuzIvavi-Fuzz 1",
    "DezuzIvavi-Fuzz 2", "DezuzIvavi-Fuzz 3", "Invert-and-Drive", "Big-Bad-Drive",    "Big-Fat-Drive",
    "ViciousViper",     "AssKicking",        "TigersBlood",       "MadDog",           "Noise-Gate 1"};
// Older program files name curve 20 without its digit.
inline constexpr std::string_view kCurveAlias = "Graumholt-Drive";
inline constexpr int kCurveAliasIndex = 20;

inline constexpr std::array<std::string_view, 4> kRbjModeNames = {"RBJ-LP", "RBJ-HP", "RBJ-BP", "RBJ-BS"};
inline constexpr std::array<std::string_view, 4> kChebyshevModeNames = {"HP 12dB", "HP 24dB", "LP 12dB", "LP 24dB"};
inline constexpr std::array<std::string_view, 5> kInterpolationNames = {"no interp.", "linear", "cosine", "cubic",
                                                                        "hermite"};

// Host parameter index of a file key, -1 if there is none.
inline int fileKeyIndex(std::string_view key) {
    for (int i = 0; i < kParameterCount; ++i) {
        if (kFileKeys[static_cast<std::size_t>(i)] == key) return i;
    }
    return -1;
}

// Position of an exact name in a list, -1 if absent.
template <std::size_t N>
int nameIndex(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// Curve index of an exact curve name (the alias included), -1 if unknown.
inline int curveIndex(std::string_view name) {
    if (name == kCurveAlias) return kCurveAliasIndex;
    return nameIndex(kCurveNames, name);
}

// Entry a selector value picks among k + 1: floor(k v + 0.5), -1 outside 0..k.
inline int selectorEntry(double value, int k) {
    double entry = std::floor(k * value + 0.5);
    return entry >= 0.0 && entry <= k ? static_cast<int>(entry) : -1;
}

// The curve a "DistortionType" value selects; the value is limited to 0..1.
inline std::string_view curveNameFor(double value) {
    double v = value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
    return kCurveNames[static_cast<std::size_t>(selectorEntry(v, 34))];
}

// Filter mode names of "FilterMode1" / "FilterMode2" values; empty outside 0..3.
inline std::string_view rbjModeNameFor(double value) {
    int entry = selectorEntry(value, 3);
    return entry < 0 ? std::string_view{} : kRbjModeNames[static_cast<std::size_t>(entry)];
}
inline std::string_view chebyshevModeNameFor(double value) {
    int entry = selectorEntry(value, 3);
    return entry < 0 ? std::string_view{} : kChebyshevModeNames[static_cast<std::size_t>(entry)];
}

// Values the named entries stand for: curves as k / 34 in double precision,
// filter modes as k / 3 in single precision widened, as the editor sets them.
inline double curveValue(int index) { return index / 34.0; }
inline double filterModeValue(int index) { return static_cast<double>(static_cast<float>(index) / 3.0f); }
inline double interpolationValue(int index) { return index / 4.0; }

}  // namespace render

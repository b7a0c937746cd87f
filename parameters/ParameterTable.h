#pragma once
// The one table of the effect's parameters: one row per parameter, by host
// index. Everything else that knows a parameter fact (display texts, program
// file keys and selector names, record defaults, the settings mailbox's set of
// bits, the editor's tags, the renderer's key table, plug-in port lists) reads
// it from here. Header-only and constexpr, so tools may include it without
// linking the plug-in.
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace Graumholt {

inline constexpr int kNumParameters = 29;
inline constexpr int kNumPrograms = 56;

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

// ----- the named entries of the selector parameters ------------------------------

inline constexpr int kNumCurves = 35;
inline constexpr int kNumInterpolationModes = 5;
inline constexpr int kNumFilterModes = 4;

inline constexpr std::array<const char*, kNumCurves> kCurveNames = {
    "Linear",            "Compressor",        "Hard-Overload",    "GHSigmoid1-Drive", "GHSigmoid2-Drive",
    "GHSigmoid3-Drive",  "Typhoon-Fuzz",      "Varn-Fuzz",        "VUZ-Fuzz 1",       "VUZ-Fuzz 2",
    "Soft-Tube-Distort", "Tube-Distort",      "Transistor 1",     "Full-Clip",        "Fuzz-Drive",
    "Hardcore-Fuzz1",    "Hardcore-Fuzz2",    "Hardcore-Fuzz3",   "Hardcore-Fuzz4",   "Industrial-Fuzz1",
    "Graumholt-Drive1",  "Graumholt-Drive2",  "Graumholt-Drive3", "Graumholt-Drive4", "DezuzIvavi-Fuzz 1",
    "DezuzIvavi-Fuzz 2", "DezuzIvavi-Fuzz 3", "Invert-and-Drive", "Big-Bad-Drive",    "Big-Fat-Drive",
    "ViciousViper",      "AssKicking",        "TigersBlood",      "MadDog",           "Noise-Gate 1"};
// Older program files name curve 20 without its digit.
inline constexpr const char* kCurveAlias = "Graumholt-Drive";
inline constexpr int kCurveAliasIndex = 20;

inline constexpr std::array<const char*, kNumInterpolationModes> kInterpolationNames = {
    "no interp.", "linear", "cosine", "cubic", "hermite"};
inline constexpr std::array<const char*, kNumFilterModes> kRbjModeNames = {"RBJ-LP", "RBJ-HP", "RBJ-BP", "RBJ-BS"};
inline constexpr std::array<const char*, kNumFilterModes> kChebyshevModeNames = {"HP 12dB", "HP 24dB", "LP 12dB",
                                                                                 "LP 24dB"};

// A selector over n entries picks entry floor(k v + 0.5) with k = n - 1.
inline constexpr int selectorSteps(int entries) { return entries - 1; }
inline constexpr int kCurveSteps = selectorSteps(kNumCurves);  // 34

// ----- the rows -----------------------------------------------------------------

// How the host's display text of a value is made.
enum class DisplayKind : std::uint8_t {
    Number,   // the number text of v
    Decibel,  // the decibel text of v
    Hertz,    // the number text of v times the row's hertz scale
    OnOff,    // "on" when v > 0, otherwise "off"
    Choice,   // the name of the entry v selects (the row's choices)
};

// How the program file writes a value.
enum class FileForm : std::uint8_t {
    Number,  // a locale-free number
    Choice,  // the exact name of the entry v selects (the row's choices)
};

struct ParameterInfo {
    int index;                 // host index; equals the row's position
    int storageSlot;           // position in the live values and a program record
    const char* name;          // full name; VST hosts see the first 8 characters
    const char* label;         // unit label shown beside the display text
    const char* fileKey;       // key of the program file line (also a port symbol)
    double factoryBase;        // what every factory program starts from
    double recordDefault;      // what a newly constructed program record holds
    DisplayKind display;
    FileForm fileForm;
    double hertzScale;         // Hz per unit value, for DisplayKind::Hertz
    const char* const* choices;  // names of a selector's entries, or null
    int choiceCount;
    bool toggle;               // a switch: 0 is off (or quiet), 1 on (or loud)
};

namespace detail {
constexpr ParameterInfo row(int index, int slot, const char* name, const char* label, const char* key, double base,
                            double recordDefault, DisplayKind display = DisplayKind::Number,
                            FileForm file = FileForm::Number, double hertzScale = 0.0,
                            const char* const* choices = nullptr, int choiceCount = 0) {
    return {index,   slot,       name,     label,       key,
            base,    recordDefault, display, file,      hertzScale,
            choices, choiceCount, display == DisplayKind::OnOff};
}
// "Dist.Loud" switches the loudness stage (above 0.5), though hosts see its number.
constexpr ParameterInfo asToggle(ParameterInfo row) {
    row.toggle = true;
    return row;
}
}  // namespace detail

// The ring modulator's top frequency: "RM Freq." 1 is this many Hz.
inline constexpr double kRingModulatorMaxFrequency = 2000.0;

inline constexpr std::array<ParameterInfo, kNumParameters> kParameters = {{
    // clang-format off
    // index, slot, name, label, file key, factory base, record default, display, file form, Hz scale, choices
    detail::row(kInputVolume, 0, "Input volume", "dB", "InputVolume", 1.0, 1.0, DisplayKind::Decibel),
    detail::row(kInputSaturation, 1, "Input saturation", "", "InputSaturation", 0.0, 0.0),
    detail::row(kQuantization, 5, "Quantization", "", "Quantization", 1.0, 0.0),
    detail::row(kSampleRate, 6, "Sample Rate", "Hz", "SampleRate", 1.0, 1.0),
    detail::row(kGate, 7, "Gate", "dB", "Gate", 0.0, 0.0, DisplayKind::Decibel),
    detail::row(kDistortion, 14, "Distortion", "", "Distortion", 0.0, 0.0),
    detail::row(kDistortionType, 15, "Dist.Type", "", "DistortionType", 0.0, 0.0, DisplayKind::Choice,
                FileForm::Choice, 0.0, kCurveNames.data(), kNumCurves),
    detail::asToggle(detail::row(kDistortionLoudness, 16, "Dist.Loud", "", "DistortionLoudness", 0.0, 0.0)),
    detail::row(kDistortionInterpMode, 17, "Dist.Interpolation", "", "DistortionInterpMode", 0.25, 0.0,
                DisplayKind::Choice, FileForm::Number, 0.0, kInterpolationNames.data(), kNumInterpolationModes),
    detail::row(kDistortionOnOff, 18, "Dist.On-Off", "", "DistortionOnOff", 1.0, 1.0, DisplayKind::OnOff),
    detail::row(kFilterType, 8, "FilterType", "", "FilterType", 1.0, 1.0),
    detail::row(kFilterCutoff, 9, "Cutoff", "", "FilterCutoff", 0.0, 0.0),
    detail::row(kFilterResonance, 10, "Rezo", "", "FilterResonance", 0.0, 0.0),
    detail::row(kFilterMode1, 11, "FilMode1", "", "FilterMode1", 0.0, 0.0, DisplayKind::Number, FileForm::Choice,
                0.0, kRbjModeNames.data(), kNumFilterModes),
    detail::row(kFilterMode2, 12, "FilMode2", "", "FilterMode2", 0.0, 0.0, DisplayKind::Number, FileForm::Choice,
                0.0, kChebyshevModeNames.data(), kNumFilterModes),
    detail::row(kFilterOnOff, 13, "Fil.On-Off", "", "FilterOnOff", 1.0, 1.0, DisplayKind::OnOff),
    detail::row(kRingModulationAmount, 19, "RM Amt", "", "RingModulationAmount", 0.0, 0.0),
    detail::row(kRingModulationFrequency, 20, "RM Freq.", "Hz", "RingModulationFrequency", 0.51, 0.51,
                DisplayKind::Hertz, FileForm::Number, kRingModulatorMaxFrequency),
    detail::row(kPhaserDepth, 21, "Phaser Amt", "", "PhaserDepth", 0.0, 0.0),
    detail::row(kPhaserFeedback, 22, "Phaser FB", "", "PhaserFeedback", 0.25, 0.25),
    detail::row(kPhaserRate, 23, "Phaser Rate", "", "PhaserRate", 0.5, 0.5),
    detail::row(kModulationOnOff, 24, "Mod.On-Off", "", "ModulationOnOff", 1.0, 1.0, DisplayKind::OnOff),
    detail::row(kBassAmount, 2, "Bass Amount", "", "BassAmount", 0.0, 0.0),
    detail::row(kMidAmount, 3, "Mid Amount", "", "MidAmount", 0.0, 0.0),
    detail::row(kHighAmount, 4, "High Amount", "", "HighAmount", 0.0, 0.0),
    detail::row(kDumpExpand, 25, "Dump/Expand", "", "DumpExpand", 0.5, 0.5),
    detail::row(kBypassFX, 26, "BypassFX", "", "BypassFX", 0.0, 0.0, DisplayKind::OnOff),
    detail::row(kSaturation, 27, "Saturation", "", "Saturation", 0.0, 0.0),
    detail::row(kVolume, 28, "Volume", "dB", "Volume", 0.842, 0.842, DisplayKind::Decibel),
    // clang-format on
}};

// ----- what follows from the rows ---------------------------------------------

constexpr bool isParameterIndex(int index) { return index >= 0 && index < kNumParameters; }

// One bit per parameter index, for hand-overs that mark changed parameters.
inline constexpr std::uint64_t kAllParameterBits = (std::uint64_t{1} << kNumParameters) - 1;
static_assert(kNumParameters < 64, "one bit per parameter in a 64-bit word");

// The values a newly constructed program record holds, by storage slot.
constexpr std::array<double, kNumParameters> recordDefaultsBySlot() {
    std::array<double, kNumParameters> values{};
    for (const ParameterInfo& p : kParameters) values[static_cast<std::size_t>(p.storageSlot)] = p.recordDefault;
    return values;
}

// Host index of a program-file key, -1 if there is none.
constexpr int fileKeyIndex(std::string_view key) {
    for (const ParameterInfo& p : kParameters) {
        if (key == p.fileKey) return p.index;
    }
    return -1;
}

// Entry a selector value picks among k + 1: floor(k v + 0.5); -1 outside 0..k.
inline int selectorEntry(double value, int k) {
    const double entry = std::floor(k * value + 0.5);
    return entry >= 0.0 && entry <= k ? static_cast<int>(entry) : -1;
}

// ----- which entry a selector value picks, by the rule of the unit that reads it

// "Dist.Type": the value limited to 0..1 (NaN as 0), then floor(34 v + 0.5).
inline int curveEntry(double value) {
    const double limited = value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
    return static_cast<int>(std::floor(kCurveSteps * limited + 0.5));
}

// "Dist.Interpolation": floor(4 v + 0.5) counted in single precision. Modes
// outside 0..4 are unknown modes (the unit reads them as cubic); NaN reads as
// 0, and values beyond the 32-bit range as its nearer limit.
inline int interpolationEntry(double value) {
    constexpr int kLowest = -2147483647 - 1;
    constexpr int kHighest = 2147483647;
    if (std::isnan(value)) return 0;
    // Keeps the narrowing to single precision inside the float range.
    if (value > 1e30) return kHighest;
    if (value < -1e30) return kLowest;
    const float mode = std::floor(4.0f * static_cast<float>(value) + 0.5f);
    if (mode >= 2147483648.0f) return kHighest;
    if (mode < -2147483648.0f) return kLowest;
    return static_cast<int>(mode);
}

// Name of an interpolation mode; "unknown" outside the five.
inline const char* interpolationModeName(int mode) {
    return mode >= 0 && mode < kNumInterpolationModes ? kInterpolationNames[static_cast<std::size_t>(mode)]
                                                      : "unknown";
}

// "FilMode1"/"FilMode2": floor(3 v + 0.5); -1 outside 0..3.
inline int filterModeEntry(double value) { return selectorEntry(value, selectorSteps(kNumFilterModes)); }

// The name of the entry a selector value picks: "unknown" for an
// interpolation mode outside the five, "" for a filter mode outside the
// four or a parameter without named entries.
inline const char* choiceName(int index, double value) {
    switch (index) {
        case kDistortionType:
            return kCurveNames[static_cast<std::size_t>(curveEntry(value))];
        case kDistortionInterpMode:
            return interpolationModeName(interpolationEntry(value));
        case kFilterMode1:
        case kFilterMode2: {
            const int mode = filterModeEntry(value);
            const auto& names = index == kFilterMode1 ? kRbjModeNames : kChebyshevModeNames;
            return mode < 0 ? "" : names[static_cast<std::size_t>(mode)];
        }
        default:
            return "";
    }
}

// Index of an exact name among a row's choices (curve 20's older name
// included for "DistortionType"), -1 if unknown.
inline int choiceIndex(const ParameterInfo& row, std::string_view name) {
    if (row.index == kDistortionType && name == kCurveAlias) return kCurveAliasIndex;
    for (int i = 0; i < row.choiceCount; ++i) {
        if (name == row.choices[i]) return i;
    }
    return -1;
}

// The value a named entry stands for: curves as k / 34 and interpolation modes
// as k / 4 in double precision; filter modes as k / 3 in single precision,
// as the editor's switches produce them.
inline double choiceValue(const ParameterInfo& row, int entry) {
    if (row.choiceCount == kNumFilterModes) {
        return static_cast<double>(static_cast<float>(entry) / static_cast<float>(selectorSteps(kNumFilterModes)));
    }
    return entry / static_cast<double>(selectorSteps(row.choiceCount));
}

namespace detail {
constexpr bool tableIsConsistent() {
    bool slotTaken[kNumParameters] = {};
    for (int i = 0; i < kNumParameters; ++i) {
        const ParameterInfo& p = kParameters[static_cast<std::size_t>(i)];
        if (p.index != i || p.storageSlot < 0 || p.storageSlot >= kNumParameters || slotTaken[p.storageSlot]) {
            return false;
        }
        slotTaken[p.storageSlot] = true;
        // (Counts, not pointers: a sanitizer build cannot compare pointers at compile time.)
        if ((p.display == DisplayKind::Choice || p.fileForm == FileForm::Choice) && p.choiceCount < 2) return false;
        if (p.display == DisplayKind::Hertz && !(p.hertzScale > 0.0)) return false;
        if (p.choiceCount == 1 || p.choiceCount < 0) return false;
    }
    return true;
}
static_assert(tableIsConsistent(), "each row at its index, each storage slot used once, choices where named");
}  // namespace detail

}  // namespace Graumholt

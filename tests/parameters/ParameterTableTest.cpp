// The one parameter table against the published parameter list, and the
// choice names and values every reader derives from it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "parameters/ParameterTable.h"

namespace {

using namespace Graumholt;

struct PublishedRow {
    const char* name;
    const char* fileKey;
    int slot;
    const char* label;
    double factoryBase;
    double recordDefault;
};

// By host index, as the parameter list and the program record publish them.
const PublishedRow kPublished[kNumParameters] = {
    {"Input volume", "InputVolume", 0, "dB", 1, 1},
    {"Input saturation", "InputSaturation", 1, "", 0, 0},
    {"Quantization", "Quantization", 5, "", 1, 0},
    {"Sample Rate", "SampleRate", 6, "Hz", 1, 1},
    {"Gate", "Gate", 7, "dB", 0, 0},
    {"Distortion", "Distortion", 14, "", 0, 0},
    {"Dist.Type", "DistortionType", 15, "", 0, 0},
    {"Dist.Loud", "DistortionLoudness", 16, "", 0, 0},
    {"Dist.Interpolation", "DistortionInterpMode", 17, "", 0.25, 0},
    {"Dist.On-Off", "DistortionOnOff", 18, "", 1, 1},
    {"FilterType", "FilterType", 8, "", 1, 1},
    {"Cutoff", "FilterCutoff", 9, "", 0, 0},
    {"Rezo", "FilterResonance", 10, "", 0, 0},
    {"FilMode1", "FilterMode1", 11, "", 0, 0},
    {"FilMode2", "FilterMode2", 12, "", 0, 0},
    {"Fil.On-Off", "FilterOnOff", 13, "", 1, 1},
    {"RM Amt", "RingModulationAmount", 19, "", 0, 0},
    {"RM Freq.", "RingModulationFrequency", 20, "Hz", 0.51, 0.51},
    {"Phaser Amt", "PhaserDepth", 21, "", 0, 0},
    {"Phaser FB", "PhaserFeedback", 22, "", 0.25, 0.25},
    {"Phaser Rate", "PhaserRate", 23, "", 0.5, 0.5},
    {"Mod.On-Off", "ModulationOnOff", 24, "", 1, 1},
    {"Bass Amount", "BassAmount", 2, "", 0, 0},
    {"Mid Amount", "MidAmount", 3, "", 0, 0},
    {"High Amount", "HighAmount", 4, "", 0, 0},
    {"Dump/Expand", "DumpExpand", 25, "", 0.5, 0.5},
    {"BypassFX", "BypassFX", 26, "", 0, 0},
    {"Saturation", "Saturation", 27, "", 0, 0},
    {"Volume", "Volume", 28, "dB", 0.842, 0.842},
};

TEST(ParameterTable, RowsMatchThePublishedList) {
    const auto defaults = recordDefaultsBySlot();
    for (int i = 0; i < kNumParameters; ++i) {
        const ParameterInfo& row = kParameters[static_cast<std::size_t>(i)];
        const PublishedRow& published = kPublished[i];
        EXPECT_EQ(row.index, i);
        EXPECT_STREQ(row.name, published.name) << i;
        EXPECT_STREQ(row.fileKey, published.fileKey) << i;
        EXPECT_EQ(row.storageSlot, published.slot) << i;
        EXPECT_STREQ(row.label, published.label) << i;
        EXPECT_EQ(row.factoryBase, published.factoryBase) << i;
        EXPECT_EQ(defaults[static_cast<std::size_t>(published.slot)], published.recordDefault) << i;
        EXPECT_EQ(fileKeyIndex(published.fileKey), i);
    }
    EXPECT_EQ(fileKeyIndex("Name"), -1);
    EXPECT_EQ(fileKeyIndex("volume"), -1) << "keys match exactly";
}

TEST(ParameterTable, DisplayKindsAndSwitches) {
    for (int i : {kInputVolume, kGate, kVolume}) EXPECT_EQ(kParameters[i].display, DisplayKind::Decibel) << i;
    EXPECT_EQ(kParameters[kRingModulationFrequency].display, DisplayKind::Hertz);
    EXPECT_EQ(kParameters[kRingModulationFrequency].hertzScale, 2000.0);
    for (int i : {kDistortionOnOff, kFilterOnOff, kModulationOnOff, kBypassFX}) {
        EXPECT_EQ(kParameters[i].display, DisplayKind::OnOff) << i;
    }
    for (int i = 0; i < kNumParameters; ++i) {
        const bool isSwitch = i == kDistortionLoudness || kParameters[i].display == DisplayKind::OnOff;
        EXPECT_EQ(kParameters[i].toggle, isSwitch) << i;
    }
    // Filter modes show their number to the host but their name in a program file.
    EXPECT_EQ(kParameters[kFilterMode1].display, DisplayKind::Number);
    EXPECT_EQ(kParameters[kFilterMode1].fileForm, FileForm::Choice);
    EXPECT_EQ(kParameters[kDistortionInterpMode].display, DisplayKind::Choice);
    EXPECT_EQ(kParameters[kDistortionInterpMode].fileForm, FileForm::Number);
}

// Every named entry's value selects that entry again, by the rule of the
// unit that reads it: what a program file or the command line writes is
// what the plug-in then shows.
TEST(ParameterTable, EveryChoiceValueSelectsItsOwnName) {
    for (int index : {kDistortionType, kDistortionInterpMode, kFilterMode1, kFilterMode2}) {
        const ParameterInfo& row = kParameters[static_cast<std::size_t>(index)];
        ASSERT_NE(row.choices, nullptr) << index;
        for (int entry = 0; entry < row.choiceCount; ++entry) {
            const double value = choiceValue(row, entry);
            EXPECT_GE(value, 0.0);
            EXPECT_LE(value, 1.0);
            EXPECT_STREQ(choiceName(index, value), row.choices[entry]) << index << " " << entry;
            EXPECT_EQ(choiceIndex(row, row.choices[entry]), entry);
        }
    }
    EXPECT_EQ(kNumCurves, 35);
    EXPECT_EQ(kCurveSteps, 34);
    EXPECT_EQ(choiceIndex(kParameters[kDistortionType], "Graumholt-Drive"), 20) << "older files' name of curve 20";
    EXPECT_EQ(choiceIndex(kParameters[kFilterMode1], "Graumholt-Drive"), -1);
    EXPECT_EQ(choiceIndex(kParameters[kFilterMode1], "rbj-lp"), -1) << "names match exactly";
}

TEST(ParameterTable, SelectorRulesAtAndBeyondTheirEnds) {
    struct Case {
        int index;
        double value;
        const char* name;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {kDistortionType, 0.5, "Hardcore-Fuzz3"},         // floor(17.5) = 17
        {kDistortionType, 1.3, "Noise-Gate 1"},           // limited to 1
        {kDistortionType, -0.2, "Linear"},                // limited to 0
        {kDistortionType, nan, "Linear"},
        {kDistortionInterpMode, 1.0, "hermite"},
        {kDistortionInterpMode, 0.374, "linear"},         // floor(1.996) = 1
        {kDistortionInterpMode, 1.2, "unknown"},          // mode 5
        {kDistortionInterpMode, nan, "no interp."},
        {kFilterMode1, 1.0, "RBJ-BS"},
        {kFilterMode2, static_cast<double>(2.0f / 3.0f), "LP 12dB"},
        {kFilterMode1, 1.2, ""},                          // mode 4: none
        {kFilterMode2, -0.2, ""},
        {kVolume, 0.5, ""},                               // no named entries
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(choiceName(c.index, c.value), c.name) << c.index << " " << c.value;
    }
    EXPECT_EQ(interpolationEntry(1e40), 2147483647);
    EXPECT_EQ(interpolationEntry(-1e40), -2147483647 - 1);
}

}  // namespace

// Parameters, display texts and programs as the host reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "testhost/TestHost.h"

using testhost::Plugin;

namespace {

class Effect : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.ok()) << plugin.error(); }
    std::string name(int i) { return plugin.parameterText(vst::effGetParamName, i); }
    std::string label(int i) { return plugin.parameterText(vst::effGetParamLabel, i); }
    std::string display(int i) { return plugin.parameterText(vst::effGetParamDisplay, i); }
    Plugin plugin;
};

const char* const kFactoryNames[56] = {
    "Linear Distortion", "Soft Compressor", "Hard Compressor", "Hard Overload", "Sigmoid Drive 1",
    "Sigmoid Drive 2", "Sigmoid Drive 3", "Typhoon Fuzz", "Varn Fuzz", "Varn Fuzz I/O sat",
    "VUZ Kick Distortion 1", "VUZ Kick Distortion 2", "Soft Tube Drive", "Tube Drive", "Transistor 1",
    "Full Clip", "Full Clip I/O sat", "Fuzz Distortion", "Hardcore Fuzz 1", "Hardcore Fuzz 1 I/O sat",
    "Hardcore Fuzz 2", "Hardcore Fuzz 2 I/O sat", "Hardcore Fuzz 3", "Hardcore Fuzz 3 I/O sat", "Hardcore Fuzz 4",
    "Hardcore Fuzz 4 I/O sat", "Industrial", "Industrial I/O sat", "GH Distortion 1", "GH Distortion 1 I/O sat",
    "GH Distortion 2", "GH Distortion 2 I/O sat", "GH Distortion 3", "GH Distortion 3 I/O sat", "GH Distortion 4",
    "GH Distortion 4 I/O sat", "Noise Freak Fuzz 1", "Noise Freak Fuzz 2", "Noise Freak Fuzz 3", "Invert Input",
    "Invert Input I/O sat", "Big Bad Drive", "Big Bad Drive I/O sat", "Big Fat Drive", "Big Fat Drive I/O sat",
    "Vicious Viper", "Vicious Viper I/O sat", "Ass Kicking", "Ass Kicking I/O sat", "Tiger's Blood",
    "Tiger's Blood I/O sat", "Mad Dog", "Mad Dog I/O sat", "Noise-Gate 1", "400 Hz Ring Modulation", "Slow Phaser"};

TEST_F(Effect, NamesAreCutToEightCharacters) {
    const char* const full[29] = {"Input volume", "Input saturation", "Quantization", "Sample Rate", "Gate",
                                  "Distortion", "Dist.Type", "Dist.Loud", "Dist.Interpolation", "Dist.On-Off",
                                  "FilterType", "Cutoff", "Rezo", "FilMode1", "FilMode2", "Fil.On-Off", "RM Amt",
                                  "RM Freq.", "Phaser Amt", "Phaser FB", "Phaser Rate", "Mod.On-Off",
                                  "Bass Amount", "Mid Amount", "High Amount", "Dump/Expand", "BypassFX",
                                  "Saturation", "Volume"};
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(name(i), std::string(full[i]).substr(0, 8)) << i;
    }
    EXPECT_EQ(name(0), "Input vo");
}

TEST_F(Effect, OutOfRangeIndicesAreHarmless) {
    char text[64];
    std::memset(text, 'x', sizeof(text));
    text[63] = 0;
    plugin.dispatch(vst::effGetParamName, 29, 0, text);
    EXPECT_EQ(text[0], 'x') << "the host's text stays untouched";
    EXPECT_EQ(display(29), "");
    EXPECT_EQ(display(-1), "");
    EXPECT_EQ(label(-5), "");
    EXPECT_EQ(plugin.getParameter(29), 0.0f);
    EXPECT_EQ(plugin.getParameter(-1), 0.0f);
    plugin.setParameter(29, 0.5f);
    plugin.setParameter(-3, 0.5f);
    // Null text pointers are ignored rather than written through.
    for (vst::int32 op : {vst::effGetParamName, vst::effGetParamLabel, vst::effGetParamDisplay,
                          vst::effGetProgramName, vst::effSetProgramName, vst::effGetEffectName, vst::effCanDo,
                          vst::effGetVendorString, vst::effGetProductString, vst::effGetProgramNameIndexed,
                          vst::effGetOutputProperties, vst::effGetInputProperties, vst::effGetMidiProgramName,
                          vst::effGetMidiProgramCategory, vst::effGetMidiKeyName, vst::effEditGetRect}) {
        plugin.dispatch(op, 0, 0, nullptr);
    }
    EXPECT_EQ(plugin.dispatch(vst::effGetCurrentMidiProgram, 0, 0, nullptr), -1);
    float* none[2] = {nullptr, nullptr};
    plugin.process(none, none, 64);
    plugin.record()->processReplacing(plugin.record(), nullptr, nullptr, 64);
}

TEST_F(Effect, LabelsByIndex) {
    for (int i = 0; i < 29; ++i) {
        std::string expected = (i == 0 || i == 4 || i == 28) ? "dB" : (i == 3 || i == 17) ? "Hz" : "";
        EXPECT_EQ(label(i), expected) << i;
    }
}

TEST_F(Effect, DisplayTexts) {
    struct Case {
        int index;
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {28, 0.842f, "-1.49375"}, {28, 0.5f, "-6.02059"}, {28, 1.0f, "0.000000"}, {28, 0.0f, "-oo"},
        {0, -1.0f, "-oo"},        {4, 0.5f, "-6.02059"},  {17, 0.51f, "1020.000"}, {12, 0.5f, "0.500000"},
        {12, 0.51f, "0.509999"},  {12, 0.842f, "0.842000"}, {12, -0.25f, "-0.25000"}, {6, 0.5f, "Hardcore"},
        {6, 0.0f, "Linear"},      {6, 1.0f, "Noise-Ga"},  {6, 7.0f, "Noise-Ga"},  {8, 0.0f, "no inter"},
        {8, 0.875f, "hermite"},   {8, 1.5f, "unknown"},   {9, 0.0001f, "on"},     {9, 0.0f, "off"},
        {26, -1.0f, "off"},       {15, 1.0f, "on"},       {21, 0.0f, "off"},      {11, 1020.0f, "1020.000"},
        // Seven characters before the point still fit, with the point and no
        // fraction digits; eight do not. -0 is no negative value.
        {12, 1234567.0f, "1234567."}, {12, -123456.0f, "-123456."}, {12, 12345678.0f, "Huge!"},
        {12, -1234567.0f, "Huge!"},   {12, -0.0f, "0.000000"},
    };
    for (const Case& c : cases) {
        plugin.setParameter(c.index, c.value);
        EXPECT_EQ(display(c.index), c.expected) << "index " << c.index << " value " << c.value;
        EXPECT_EQ(plugin.getParameter(c.index), c.value);
    }
}

TEST_F(Effect, NonFiniteValuesDisplayWithoutHarm) {
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                              1e30f, -1e30f};
    for (int index = 0; index < 29; ++index) {
        for (float v : specials) {
            plugin.setParameter(index, v);
            EXPECT_LE(display(index).size(), 8u) << index;
        }
    }
    // A host's NaN reads as 0 and an infinity as the nearer end of 0..1, so
    // no parameter can poison the audio.
    struct Case {
        float sent;
        float kept;
    };
    plugin.start(44100.0f, 64);
    for (Case c : {Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                   Case{std::numeric_limits<float>::infinity(), 1.0f},
                   Case{-std::numeric_limits<float>::infinity(), 0.0f}}) {
        for (int index = 0; index < 29; ++index) {
            plugin.setParameter(index, c.sent);
            EXPECT_EQ(plugin.getParameter(index), c.kept) << index;
        }
        plugin.setParameter(26, 0.0f);
        float in[2][64], out[2][64];
        for (int i = 0; i < 64; ++i) in[0][i] = in[1][i] = 0.5f * std::sin(0.2f * static_cast<float>(i));
        float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {out[0], out[1]};
        plugin.process(inputs, outputs, 64);
        for (int i = 0; i < 64; ++i) ASSERT_TRUE(std::isfinite(out[0][i]) && std::isfinite(out[1][i])) << c.sent;
    }
}

TEST_F(Effect, FactoryBankAtStart) {
    EXPECT_EQ(plugin.programName(), "Linear Distortion");
    EXPECT_EQ(plugin.getParameter(28), 0.842f);
    std::set<std::string> seen;
    for (int p = 0; p < 56; ++p) {
        char text[64] = {};
        EXPECT_EQ(plugin.dispatch(vst::effGetProgramNameIndexed, p, 0, text), 1);
        EXPECT_EQ(std::string(text), kFactoryNames[p]);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 56u);
    char untouched[8] = "keep";
    EXPECT_EQ(plugin.dispatch(vst::effGetProgramNameIndexed, 56, 0, untouched), 0);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgramNameIndexed, -1, 0, untouched), 0);
    EXPECT_STREQ(untouched, "keep");
}

TEST_F(Effect, ProgramSelectionAndNames) {
    plugin.dispatch(vst::effSetProgram, 0, 55);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 55);
    plugin.dispatch(vst::effSetProgram, 0, 56);
    plugin.dispatch(vst::effSetProgram, 0, -1);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 55);
    EXPECT_EQ(plugin.programName(), "Slow Phaser");

    char longName[] = "abcdefghijklmnopqrstuvwxyz0123";
    plugin.dispatch(vst::effSetProgramName, 0, 0, longName);
    EXPECT_EQ(plugin.programName(), "abcdefghijklmnopqrstuvwx");

    char index3[64] = {};
    plugin.dispatch(vst::effGetProgramNameIndexed, 3, 0, index3);
    EXPECT_STREQ(index3, "Hard Overload");
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 55);
}

TEST_F(Effect, EditsStayInTheirProgram) {
    plugin.setParameter(22, 0.8f);
    plugin.dispatch(vst::effSetProgram, 0, 1);
    EXPECT_EQ(plugin.getParameter(22), 0.0f);
    EXPECT_EQ(plugin.getParameter(5), 0.1f);
    plugin.dispatch(vst::effSetProgram, 0, 0);
    EXPECT_EQ(plugin.getParameter(22), 0.8f);
}

TEST_F(Effect, ProgramValuesReachTheHost) {
    plugin.dispatch(vst::effSetProgram, 0, 54);
    EXPECT_EQ(plugin.getParameter(16), 1.0f);
    EXPECT_EQ(plugin.getParameter(17), 0.2f);
    EXPECT_EQ(display(17), "400.0000");
    plugin.dispatch(vst::effSetProgram, 0, 7);
    EXPECT_EQ(plugin.getParameter(13), 2.0f / 3.0f);
    EXPECT_EQ(display(6), "Typhoon-");
}

TEST_F(Effect, MidiProgramNames) {
    struct Case {
        int channel;
        int program;
        vst::intptr answer;
        const char* name;
        int parent;
    };
    const Case cases[] = {
        {0, 7, 128, "Clavi", 1},      {0, 127, 128, "Gunshot", 15}, {0, 0, 128, "Acoustic Grand Piano", 0},
        {3, 6, 128, "Harpsichord", 0}, {0, 16, 128, "Drawbar Organ", 2}, {9, 0, 1, "Standard", 0},
        {9, 127, 1, "Standard", 0},
    };
    for (const Case& c : cases) {
        vst::MidiProgramName record{};
        record.thisProgramIndex = c.program;
        EXPECT_EQ(plugin.dispatch(vst::effGetMidiProgramName, c.channel, 0, &record), c.answer);
        EXPECT_STREQ(record.name, c.name);
        EXPECT_EQ(record.parentCategoryIndex, c.parent);
        EXPECT_EQ(record.midiBankMsb, -1);
        EXPECT_EQ(record.midiBankLsb, -1);
        EXPECT_EQ(record.flags, 0);
    }
    for (int outside : {128, -1}) {
        vst::MidiProgramName record{};
        record.thisProgramIndex = outside;
        std::strcpy(record.name, "keep");
        EXPECT_EQ(plugin.dispatch(vst::effGetMidiProgramName, 0, 0, &record), 0);
        EXPECT_STREQ(record.name, "keep");
    }
}

TEST_F(Effect, CurrentMidiProgramAndCategories) {
    vst::MidiProgramName current{};
    EXPECT_EQ(plugin.dispatch(vst::effGetCurrentMidiProgram, 5, 0, &current), 5);
    EXPECT_STREQ(current.name, "Electric Piano 2");
    EXPECT_EQ(current.thisProgramIndex, 5);
    EXPECT_EQ(current.parentCategoryIndex, 0);
    EXPECT_EQ(plugin.dispatch(vst::effGetCurrentMidiProgram, 16, 0, &current), -1);
    EXPECT_EQ(plugin.dispatch(vst::effGetCurrentMidiProgram, -1, 0, &current), -1);

    struct Case {
        int channel;
        int category;
        vst::intptr answer;
        const char* name;
    };
    for (const Case& c : {Case{0, 16, 17, "DrumSets"}, Case{0, 17, 17, ""}, Case{0, 0, 17, "Piano"},
                          Case{2, 10, 17, "Synth Lead"}, Case{9, 3, 1, "Drums"}}) {
        vst::MidiProgramCategory record{};
        record.thisCategoryIndex = c.category;
        EXPECT_EQ(plugin.dispatch(vst::effGetMidiProgramCategory, c.channel, 0, &record), c.answer);
        EXPECT_STREQ(record.name, c.name);
        EXPECT_EQ(record.parentCategoryIndex, -1);
    }
    vst::MidiKeyName key{};
    std::strcpy(key.keyName, "C4");
    EXPECT_EQ(plugin.dispatch(vst::effGetMidiKeyName, 0, 0, &key), 0);
    EXPECT_STREQ(key.keyName, "");
}

TEST_F(Effect, BypassPassesAudioUnchanged) {
    plugin.start(44100.0f, 256);
    plugin.setParameter(26, 1.0f);
    plugin.setParameter(28, 1.0f);
    float in[2][256], out[2][256];
    for (int i = 0; i < 256; ++i) {
        in[0][i] = 0.8f * std::sin(0.05f * static_cast<float>(i));
        in[1][i] = -0.3f * std::cos(0.011f * static_cast<float>(i));
    }
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
    plugin.process(inputs, outputs, 256);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(out[0][i], in[0][i]) << i;
        ASSERT_EQ(out[1][i], in[1][i]) << i;
    }
}

TEST_F(Effect, ZeroAndNegativeBlocksLeaveOutputsAlone) {
    float in[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    float out[2][4] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
    plugin.process(inputs, outputs, 0);
    plugin.process(inputs, outputs, -5);
    EXPECT_EQ(out[0][0], 7.0f);
    EXPECT_EQ(out[1][3], 7.0f);
}

}  // namespace

// The plug-in as a host sees it: loaded from its file, driven only through
// the entry point and the effect record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "testhost/TestHost.h"

using testhost::Plugin;

namespace {

TEST(HostBoundary, EffectRecordDescribesTheEffect) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok()) << plugin.error();
    const vst::AEffect* e = plugin.record();
    EXPECT_EQ(e->magic, vst::kEffectMagic);
    EXPECT_EQ(e->numPrograms, 56);
    EXPECT_EQ(e->numParams, 29);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, vst::effFlagsHasEditor | vst::effFlagsCanReplacing);
    EXPECT_EQ(e->uniqueID, 0x69706332);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->processDoubleReplacing, nullptr);
}

TEST(HostBoundary, HostThatAnswersVersionZeroGetsNoEffect) {
    testhost::HostBehaviour refusing;
    refusing.version = 0;
    Plugin plugin(SKARNEL_PLUGIN_PATH, refusing);
    EXPECT_FALSE(plugin.ok());
}

TEST(HostBoundary, ConstructionAsksForVersionThenDirectory) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    auto calls = plugin.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].opcode, vst::audioMasterVersion);
    bool askedDirectory = false;
    for (const auto& call : calls) askedDirectory |= call.opcode == vst::audioMasterGetDirectory;
    EXPECT_TRUE(askedDirectory);
}

TEST(HostBoundary, DispatcherAnswers) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    struct Case {
        vst::int32 opcode;
        vst::int32 index;
        vst::intptr value;
        vst::intptr expected;
    };
    const Case cases[] = {
        {vst::effGetProgram, 0, 0, 0},
        {vst::effIdentify, 0, 0, vst::fourCharCode('N', 'v', 'E', 'f')},
        {vst::effCanBeAutomated, 0, 0, 1},
        {vst::effCanBeAutomated, 28, 0, 1},
        {vst::effCanBeAutomated, 500, 0, 1},
        {vst::effGetVendorVersion, 0, 0, 1000},
        {vst::effGetVstVersion, 0, 0, 2400},
        {vst::effSetTotalSampleToProcess, 0, 4711, 4711},
        {vst::effGetNumMidiInputChannels, 0, 0, 1},
        {vst::effGetNumMidiOutputChannels, 0, 0, 0},
        {vst::effGetPlugCategory, 0, 0, 0},
        {vst::effGetChunk, 0, 0, 0},
        {vst::effGetTailSize, 0, 0, 0},
        {vst::effHasMidiProgramsChanged, 0, 0, 0},
        {vst::effKeysRequired, 0, 0, 0},
        {vst::effGetInputProperties, 0, 0, 0},
        {vst::effSetBlockSize, 0, 4096, 0},
    };
    for (const Case& c : cases) {
        vst::VstPinProperties scratch{};
        void* ptr = c.opcode == vst::effGetInputProperties ? &scratch : nullptr;
        EXPECT_EQ(plugin.dispatch(c.opcode, c.index, c.value, ptr), c.expected) << "opcode " << c.opcode;
    }
    EXPECT_EQ(plugin.close(), 0);  // close has no answer of its own either
}

TEST(HostBoundary, IdentityStrings) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    struct Case {
        vst::int32 opcode;
        const char* expected;
    };
    for (const Case& c : {Case{vst::effGetEffectName, "Skarnel 1.0"}, Case{vst::effGetVendorString, "Graumholt"},
                          Case{vst::effGetProductString, "Skarnel 1.0"}}) {
        char text[256] = {};
        EXPECT_EQ(plugin.dispatch(c.opcode, 0, 0, text), 1);
        EXPECT_STREQ(text, c.expected);
    }
}

TEST(HostBoundary, CanDoIsExact) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    struct Case {
        const char* text;
        vst::intptr expected;
    };
    for (const Case& c : {Case{"receiveVstEvents", 1}, Case{"receiveVstMidiEvent", 1}, Case{"midiProgramNames", 1},
                          Case{"receiveVstEvent", -1}, Case{"ReceiveVstEvents", -1}, Case{"sendVstEvents", -1},
                          Case{"", -1}}) {
        std::string text = c.text;
        EXPECT_EQ(plugin.dispatch(vst::effCanDo, 0, 0, text.data()), c.expected) << c.text;
    }
}

TEST(HostBoundary, OutputPins) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    for (int index = 0; index < 2; ++index) {
        vst::VstPinProperties pin{};
        EXPECT_EQ(plugin.dispatch(vst::effGetOutputProperties, index, 0, &pin), 1);
        EXPECT_EQ(std::string(pin.label), "Diva " + std::to_string(index + 1));
        EXPECT_EQ(pin.flags, vst::kVstPinIsActive | vst::kVstPinIsStereo);
    }
    vst::VstPinProperties untouched{};
    std::strcpy(untouched.label, "keep");
    EXPECT_EQ(plugin.dispatch(vst::effGetOutputProperties, 2, 0, &untouched), 0);
    EXPECT_STREQ(untouched.label, "keep");
}

TEST(HostBoundary, EditorRectangleBeforeAnyOpen) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    vst::ERect* rect = nullptr;
    EXPECT_EQ(plugin.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 480);
    EXPECT_EQ(rect->right, 512);
}

TEST(HostBoundary, EventsAreForwardedUnchanged) {
    Plugin plugin;
    ASSERT_TRUE(plugin.ok());
    vst::VstMidiEvent note{};
    note.type = vst::kVstMidiType;
    note.byteSize = sizeof(note);
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    vst::VstEvents block{};
    block.numEvents = 1;
    block.events[0] = reinterpret_cast<vst::VstEvent*>(&note);
    plugin.clearCalls();
    EXPECT_EQ(plugin.dispatch(vst::effProcessEvents, 0, 0, &block), 1);
    auto calls = plugin.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, vst::audioMasterProcessEvents);
    EXPECT_EQ(calls[0].ptr, &block);
    EXPECT_EQ(note.midiData[1], 60);
}

}  // namespace

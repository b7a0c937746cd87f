// The controller as a host shows it: the parameters with the VST 2.4 build's
// names, labels and display texts (that build is the reference; entry names
// are shown whole rather than cut to eight characters), texts read
// back to the values they show, list parameters with their step counts, the
// program change with the factory programs by name, the host bypass, and
// the oversampling factor as a list hosts do not automate.
#include <gtest/gtest.h>

#include <string>

#include "parameters/ParameterTable.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "testhost/TestHost.h"
#include "vst3/EditRecorder.h"
#include "vst3/Vst3Host.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kProgramChange = 1000;
constexpr ParamID kHostBypass = 1001;
constexpr ParamID kOversampling = 1002;

std::string ascii(const TChar* text) {
    char out[256] = {};
    UString(const_cast<TChar*>(text), 128).toAscii(out, sizeof(out));
    return out;
}

std::string valueText(IEditController* controller, ParamID id, double value) {
    String128 text = {};
    EXPECT_EQ(controller->getParamStringByValue(id, value, text), kResultOk);
    return ascii(text);
}

TEST(Vst3Controller, ParametersAsTheVst2BuildNamesThem) {
    vst3host::Instance instance;
    ASSERT_TRUE(instance.ok());
    IEditController* controller = instance.controllerRef();
    testhost::Plugin vst2;
    ASSERT_TRUE(vst2.ok()) << vst2.error();
    ASSERT_EQ(controller->getParameterCount(), Graumholt::kNumParameters + 3);

    for (int index = 0; index < Graumholt::kNumParameters; ++index) {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(index));
        EXPECT_EQ(ascii(info.title), Graumholt::kParameters[static_cast<std::size_t>(index)].name);
        EXPECT_EQ(ascii(info.shortTitle), vst2.parameterText(vst::effGetParamName, index));
        EXPECT_EQ(ascii(info.units), vst2.parameterText(vst::effGetParamLabel, index));
        EXPECT_TRUE(info.flags & Vst::ParameterInfo::kCanAutomate);
        EXPECT_EQ(static_cast<float>(info.defaultNormalizedValue), vst2.getParameter(index)) << index;
    }
    struct Steps {
        int index;
        int32 steps;
    };
    for (const Steps s : {Steps{Graumholt::kDistortionType, 34}, Steps{Graumholt::kDistortionInterpMode, 4},
                          Steps{Graumholt::kFilterMode1, 3}, Steps{Graumholt::kFilterMode2, 3},
                          Steps{Graumholt::kDistortionOnOff, 1}, Steps{Graumholt::kBypassFX, 1},
                          Steps{Graumholt::kDistortionLoudness, 1}, Steps{Graumholt::kVolume, 0},
                          Steps{Graumholt::kFilterCutoff, 0}}) {
        Vst::ParameterInfo info{};
        controller->getParameterInfo(s.index, info);
        EXPECT_EQ(info.stepCount, s.steps) << s.index;
        EXPECT_EQ((info.flags & Vst::ParameterInfo::kIsList) != 0, s.steps > 0) << s.index;
    }

    Vst::ParameterInfo program{}, bypass{};
    controller->getParameterInfo(Graumholt::kNumParameters, program);
    controller->getParameterInfo(Graumholt::kNumParameters + 1, bypass);
    EXPECT_EQ(program.id, kProgramChange);
    EXPECT_TRUE(program.flags & Vst::ParameterInfo::kIsProgramChange);
    EXPECT_EQ(program.stepCount, Graumholt::kNumPrograms - 1);
    EXPECT_EQ(bypass.id, kHostBypass);
    EXPECT_TRUE(bypass.flags & Vst::ParameterInfo::kIsBypass);
    EXPECT_EQ(bypass.stepCount, 1);
}

TEST(Vst3Controller, OversamplingIsAListOfFactorsNotAutomated) {
    vst3host::Instance instance;
    IEditController* controller = instance.controllerRef();
    Vst::ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(Graumholt::kNumParameters + 2, info), kResultOk);
    EXPECT_EQ(info.id, kOversampling);
    EXPECT_EQ(ascii(info.title), "Oversampling");
    EXPECT_EQ(info.stepCount, 4);
    EXPECT_TRUE(info.flags & Vst::ParameterInfo::kIsList);
    EXPECT_FALSE(info.flags & Vst::ParameterInfo::kCanAutomate);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    EXPECT_EQ(controller->getParamNormalized(kOversampling), 0.0);  // no settings file: 1x

    const char* entries[] = {"1x", "2x", "4x", "8x", "16x"};
    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(valueText(controller, kOversampling, step / 4.0), entries[step]);
        String128 wide = {};
        UString(wide, 128).fromAscii(entries[step]);
        ParamValue back = -1.0;
        ASSERT_EQ(controller->getParamValueByString(kOversampling, wide, back), kResultOk) << entries[step];
        EXPECT_EQ(back, step / 4.0);
        EXPECT_EQ(controller->normalizedParamToPlain(kOversampling, back), step);
    }
    String128 three = {};
    UString(three, 128).fromAscii("3x");
    ParamValue untouched = 0.5;
    EXPECT_NE(controller->getParamValueByString(kOversampling, three, untouched), kResultOk);
}

TEST(Vst3Controller, ValueTextsAreTheVst2DisplayTextsAndReadBack) {
    vst3host::Instance instance;
    IEditController* controller = instance.controllerRef();
    testhost::Plugin vst2;
    ASSERT_TRUE(vst2.ok()) << vst2.error();
    for (int index = 0; index < Graumholt::kNumParameters; ++index) {
        for (float value : {0.0f, 0.1f, 0.25f, 0.3333333f, 0.51f, 0.842f, 1.0f}) {
            vst2.setParameter(index, value);
            const std::string shown = vst2.parameterText(vst::effGetParamDisplay, index);
            const std::string text = valueText(controller, static_cast<ParamID>(index), value);
            // VST 2.4 cuts entry names to eight characters; VST3 shows them whole.
            EXPECT_EQ(text.substr(0, 8), shown) << index << " at " << value;
            if (Graumholt::kParameters[static_cast<std::size_t>(index)].display != Graumholt::DisplayKind::Choice) {
                EXPECT_EQ(text, shown) << index << " at " << value;
            }

            // The text reads back to a value that shows the same text.
            String128 wide = {};
            UString(wide, 128).fromAscii(text.c_str());
            ParamValue back = -1.0;
            ASSERT_EQ(controller->getParamValueByString(static_cast<ParamID>(index), wide, back), kResultOk)
                << index << " '" << text << "'";
            EXPECT_EQ(valueText(controller, static_cast<ParamID>(index), back), text) << index;
        }
        String128 nonsense = {};
        UString(nonsense, 128).fromAscii("twelve");
        ParamValue untouched = 0.5;
        EXPECT_NE(controller->getParamValueByString(static_cast<ParamID>(index), nonsense, untouched), kResultOk);
        EXPECT_EQ(untouched, 0.5);
    }
}

TEST(Vst3Controller, ProgramListNamesTheFactoryPrograms) {
    vst3host::Instance instance;
    IEditController* controller = instance.controllerRef();
    IUnitInfo* units = nullptr;
    ASSERT_EQ(controller->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units)), kResultOk);
    testhost::Plugin vst2;
    ASSERT_TRUE(vst2.ok()) << vst2.error();
    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.programCount, Graumholt::kNumPrograms);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.programListId, list.id);
    for (int program = 0; program < Graumholt::kNumPrograms; ++program) {
        char expected[64] = {};
        vst2.dispatch(vst::effGetProgramNameIndexed, program, 0, expected);
        String128 name = {};
        ASSERT_EQ(units->getProgramName(list.id, program, name), kResultOk);
        EXPECT_EQ(ascii(name), expected);
        EXPECT_EQ(valueText(controller, kProgramChange, program / 55.0), expected);
    }

    // Choosing a program shows its values, as the VST 2.4 build does; the
    // host is not called back from inside its own call (the editor's timer
    // tells it later: the window tests).
    vst3host::EditRecorder recorder;
    controller->setComponentHandler(&recorder);
    ASSERT_EQ(controller->setParamNormalized(kProgramChange, 40 / 55.0), kResultOk);
    EXPECT_TRUE(recorder.restarts.empty()) << "the host was called back inside its own program change";
    vst2.dispatch(vst::effSetProgram, 0, 40);
    for (int index = 0; index < Graumholt::kNumParameters; ++index) {
        EXPECT_EQ(static_cast<float>(controller->getParamNormalized(static_cast<ParamID>(index))),
                  vst2.getParameter(index))
            << index;
    }
    EXPECT_EQ(valueText(controller, kHostBypass, 1.0), "on");
    controller->setComponentHandler(nullptr);
    units->release();
}

}  // namespace

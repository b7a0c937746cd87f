// The page and the effect in step: refreshes, host changes, edits made on
// the page, the rockers' rules, the meter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "PageFixture.h"
#include "editor/EnvelopeDataView.h"
#include "editor/PageTexts.h"
#include "platform/gui/CAnimKnob.h"

namespace {

using namespace Graumholt;

class Binding : public controlstest::OpenPage {
protected:
    // Presses and releases one half of a rocker (page coordinates of the half).
    void pressRocker(long tag, bool firstHalf) {
        const CRect& r = control(tag)->getViewSize();
        const bool vertical = r.height() > r.width();
        const int x = vertical ? r.left + r.width() / 2 : (firstHalf ? r.left + 3 : r.right - 3);
        const int y = vertical ? (firstHalf ? r.top + 3 : r.bottom - 3) : r.top + r.height() / 2;
        clickPage(x, y);
    }
    std::vector<float> controlValues() const {
        std::vector<float> values;
        for (int tag = 0; tag < kNumParameters; ++tag) {
            values.push_back(control(tag)->getValue());
        }
        return values;
    }
    std::array<double, 99> rawCurve() const {
        std::array<double, 99> copy{};
        std::copy_n(editor.getRawCurve(), 99, copy.begin());
        return copy;
    }
};

TEST_F(Binding, OpeningShowsEveryValueOfTheCurrentProgram) {
    EXPECT_EQ(text(12), "0: Linear Distortion");
    EXPECT_EQ(text(7), "1: Linear");
    EXPECT_EQ(text(8), PageTexts::interpolationText(effect->getParameter(kDistortionInterpMode)));
    EXPECT_EQ(text(3), "RBJ-LP");
    EXPECT_EQ(text(4), "HP 12dB");
    EXPECT_EQ(text(6), "1020 Hz");
    EXPECT_EQ(text(1), PageTexts::cutoffText(effect->getParameter(kFilterCutoff), 44100.0));
    EXPECT_EQ(text(9), PageTexts::volumeText(effect->getParameter(kVolume)));
    EXPECT_EQ(text(10), "Host smp. rate: 44100.0 Hz");
    EXPECT_EQ(text(11), "max. level");  // until a block reports its peaks
    for (int tag = 0; tag < kNumParameters; ++tag) {
        const bool rocker = tag == 6 || tag == 8 || tag == 13 || tag == 14;
        EXPECT_EQ(control(tag)->getValue(), rocker ? 0.0f : effect->getParameter(tag)) << tag;
    }
    EXPECT_EQ(page->fullCurveView()->points, editor.getFullCurve());
    EXPECT_EQ(page->fullCurveView()->pointCount, 86);
    EXPECT_EQ(page->rawCurveView()->points, editor.getRawCurve());
    EXPECT_EQ(page->rawCurveView()->pointCount, 99);
}

TEST_F(Binding, HostChangesMoveTheirControlsAndTexts) {
    // A value of its own for every parameter, so a control or text bound to
    // the wrong parameter shows another one's value. The expected texts are
    // worked out by hand from the display rules.
    const float values[kNumParameters] = {0.11f, 0.12f, 0.13f, 0.14f, 0.16f, 0.17f, 0.18f, 0.19f, 0.52f, 0.21f,
                                          0.22f, 0.23f, 0.24f, 0.4f,  0.9f,  0.26f, 0.27f, 0.3125f, 0.31f, 0.32f,
                                          0.33f, 0.34f, 0.35f, 0.36f, 0.38f, 0.39f, 0.42f, 0.43f, 0.44f};
    for (int index = 0; index < kNumParameters; ++index) {
        setAndShow(index, values[index]);
    }
    for (int index = 0; index < kNumParameters; ++index) {
        const bool rocker = index == 6 || index == 8 || index == 13 || index == 14;
        EXPECT_EQ(control(index)->getValue(), rocker ? 0.0f : values[index]) << index;
    }
    EXPECT_EQ(text(1), "58 Hz");            // 10 * 2204^0.23 = 58.74 Hz
    EXPECT_EQ(text(2), "0.24");             // "Rezo"
    EXPECT_EQ(text(3), "RBJ-HP");           // floor(3 * 0.4 + 0.5) = 1
    EXPECT_EQ(text(4), "LP 24dB");          // floor(3 * 0.9 + 0.5) = 3
    EXPECT_EQ(text(5), "0.27");             // "RM Amt"
    EXPECT_EQ(text(6), "625 Hz");           // 2000 * 0.3125
    EXPECT_EQ(text(7), "7: Typhoon-Fuzz");  // floor(34 * 0.18 + 0.5) = 6
    EXPECT_EQ(text(8), "cosine");           // floor(4 * 0.52 + 0.5) = 2
    EXPECT_EQ(text(9), "-7.1 dB");          // 20 log10(0.44) = -7.13
}

TEST_F(Binding, AHostChangeOfAFilterModeMovesNoControlButRewritesTheModeTexts) {
    // The names of the filter modes (k = floor(3 v + 0.5)).
    const struct {
        int index;
        float value;
        int text;
        const char* shown;
    } cases[] = {
        {kFilterMode1, 1.0f / 3.0f, 3, "RBJ-HP"}, {kFilterMode1, 1.0f, 3, "RBJ-BS"},
        {kFilterMode1, 0.0f, 3, "RBJ-LP"},        {kFilterMode1, 0.6f, 3, "RBJ-BP"},
        {kFilterMode2, 1.0f, 4, "LP 24dB"},       {kFilterMode2, 0.5f, 4, "LP 12dB"},
        {kFilterMode2, 0.2f, 4, "HP 24dB"},       {kFilterMode2, 0.0f, 4, "HP 12dB"},
    };
    const std::vector<float> before = controlValues();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        setAndShow(c.index, c.value);
        EXPECT_EQ(text(c.text), c.shown);
        EXPECT_EQ(controlValues(), before);  // the rockers stay at rest
    }
}

TEST_F(Binding, TheCutoffTextFollowsTheHostsSampleRate) {
    // 10 · 2204^v Hz, held just below half the sample rate (0.4999 · rate).
    const struct {
        float cutoff;
        float sampleRate;
        const char* shown;
    } cases[] = {
        {1.0f, 44100.0f, "22040 Hz"}, {1.0f, 8000.0f, "3999 Hz"},  {1.0f, 48000.0f, "22040 Hz"},
        {1.0f, 22050.0f, "11022 Hz"}, {0.5f, 8000.0f, "469 Hz"},   {0.5f, 44100.0f, "469 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sampleRate);
        setAndShow(kFilterCutoff, c.cutoff);
        effect->setSampleRate(c.sampleRate);
        editor.idle();
        EXPECT_EQ(text(1), c.shown);
        // Selecting the program again shows the same figure.
        effect->setProgram(effect->getProgram());
        effect->setParameter(kFilterCutoff, c.cutoff);
        editor.idle();
        EXPECT_EQ(text(1), c.shown);
    }
}

TEST_F(Binding, AHostRenameOfTheCurrentProgramRewritesTheProgramText) {
    effect->setProgram(7);
    editor.idle();
    char name[] = "\xC3\x9C" "berdrive \xC3\x84rger";  // "Überdrive Ärger"
    effect->setProgramName(name);
    editor.idle();
    EXPECT_EQ(text(12), "7: \xC3\x9C" "berdrive \xC3\x84rger");
    EXPECT_EQ(std::string(effect->currentProgram().name), name);
}

TEST_F(Binding, ALongHostNameLosesWholeCharactersOnly) {
    const std::string a22(22, 'a');
    const std::string a23(23, 'a');
    const struct {
        std::string given;
        std::string kept;
    } cases[] = {
        {a22 + "\xC3\x9C", a22 + "\xC3\x9C"},                 // 24 bytes: all of it
        {a23 + "\xC3\x9C", a23},                              // the 2-byte letter would cross byte 24
        {a22 + "\xE2\x82\xAC", a22},                           // so would the 3-byte euro sign
        {a23 + "b\xE2\x82\xAC", a23 + "b"},                    // ASCII up to the limit
        {a22 + "\xF0\x9F\x8E\xB8x", a22},                       // a 4-byte character
        {std::string(30, 'z'), std::string(24, 'z')},          // plain ASCII as before
        {a23 + "\xDC" "berdrive", a23 + "\xDC"},                // a Latin-1 byte is one character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string given = c.given;
        effect->setProgramName(given.data());
        EXPECT_EQ(std::string(effect->currentProgram().name), c.kept);
    }
}

TEST_F(Binding, AHostChangeOfTheCurveRewritesItsTextAndBothCurves) {
    const auto raw = rawCurve();
    const std::vector<double> full(editor.getFullCurve(), editor.getFullCurve() + 86);
    setAndShow(kDistortion, 0.5f);
    const std::vector<double> driven(editor.getFullCurve(), editor.getFullCurve() + 86);
    EXPECT_NE(driven, full);
    setAndShow(kDistortionType, 10.0f / 34.0f);
    EXPECT_EQ(text(7), "11: Soft-Tube-Distort");
    EXPECT_NE(rawCurve(), raw);
    EXPECT_NE(std::vector<double>(editor.getFullCurve(), editor.getFullCurve() + 86), driven);
}

TEST_F(Binding, CurveRockerStepsTheCurveByItsHalves) {
    effect->setParameter(kDistortionType, 0.5f);
    editor.idle();
    const auto before = rawCurve();
    pressRocker(kDistortionType, false);  // lower half: next curve
    EXPECT_EQ(effect->getParameter(kDistortionType), 0.5f + 0.029411765f);
    EXPECT_EQ(text(7), "19: Hardcore-Fuzz4");
    EXPECT_NE(rawCurve(), before);
    EXPECT_EQ(control(kDistortionType)->getValue(), 0.0f);  // at rest after the release
    pressRocker(kDistortionType, true);  // upper half: back
    EXPECT_FLOAT_EQ(effect->getParameter(kDistortionType), 0.5f);
    EXPECT_EQ(text(7), "18: Hardcore-Fuzz3");

    setAndShow(kDistortionType, 1.0f);
    pressRocker(kDistortionType, false);
    EXPECT_EQ(effect->getParameter(kDistortionType), 1.0f);
    setAndShow(kDistortionType, 0.0f);
    pressRocker(kDistortionType, true);
    EXPECT_EQ(effect->getParameter(kDistortionType), 0.0f);
    EXPECT_EQ(text(7), "1: Linear");
}

TEST_F(Binding, ModeRockersAdvanceOnEitherHalfAndWrap) {
    setAndShow(kDistortionInterpMode, 1.0f);
    pressRocker(kDistortionInterpMode, true);
    EXPECT_EQ(effect->getParameter(kDistortionInterpMode), 0.0f);
    EXPECT_EQ(text(8), "no interp.");
    setAndShow(kDistortionInterpMode, 0.25f);
    pressRocker(kDistortionInterpMode, false);
    EXPECT_EQ(effect->getParameter(kDistortionInterpMode), 0.5f);
    EXPECT_EQ(text(8), "cosine");

    setAndShow(kFilterMode2, 2.0f / 3.0f);
    setAndShow(kFilterMode1, 1.0f);
    EXPECT_EQ(text(3), "RBJ-BS");
    EXPECT_EQ(text(4), "LP 12dB");
    pressRocker(kFilterMode1, false);
    EXPECT_EQ(effect->getParameter(kFilterMode1), 0.0f);
    EXPECT_EQ(text(3), "RBJ-LP");
    EXPECT_EQ(text(4), "LP 12dB");  // rewritten as well, with its current name
    pressRocker(kFilterMode2, true);
    EXPECT_EQ(effect->getParameter(kFilterMode2), 1.0f);
    EXPECT_EQ(text(4), "LP 24dB");
}

TEST_F(Binding, ReleasingARockerChangesNoParameter) {
    setAndShow(kFilterMode1, 0.0f);
    const CRect& r = control(kFilterMode1)->getViewSize();
    const int x = r.right - 3 + controlstest::kPageX;
    const int y = r.top + 8 + controlstest::kPageY;
    editor.injectMouseDown(x, y, kLButton);
    editor.idle();
    EXPECT_EQ(effect->getParameter(kFilterMode1), 1.0f / 3.0f);
    EXPECT_EQ(control(kFilterMode1)->getValue(), 1.0f);
    editor.injectMouseUp(x, y, kLButton);
    editor.idle();
    EXPECT_EQ(effect->getParameter(kFilterMode1), 1.0f / 3.0f);
    EXPECT_EQ(control(kFilterMode1)->getValue(), 0.0f);
}

TEST_F(Binding, EditsOnThePageReachTheEffectWithoutAutomation) {
    controlstest::automationCalls() = 0;
    // Two buttons and a knob turned with the wheel.
    clickPage(centreOf(kBypassFX).x, centreOf(kBypassFX).y);
    EXPECT_EQ(effect->getParameter(kBypassFX), 1.0f);
    const float volume = effect->getParameter(kVolume);
    editor.injectWheel(centreOf(kVolume).x + controlstest::kPageX, centreOf(kVolume).y + controlstest::kPageY,
                       -1.0f);
    editor.idle();
    EXPECT_NE(effect->getParameter(kVolume), volume);
    EXPECT_EQ(control(kVolume)->getValue(), effect->getParameter(kVolume));
    EXPECT_EQ(text(9), PageTexts::volumeText(effect->getParameter(kVolume)));
    clickPage(centreOf(kDistortionLoudness).x, centreOf(kDistortionLoudness).y);
    EXPECT_EQ(effect->getParameter(kDistortionLoudness), 1.0f);
    // The edit lives in the current program's record too.
    EXPECT_EQ(effect->currentProgram().getValue(kDistortionLoudness), 1.0);
    EXPECT_EQ(controlstest::automationCalls(), 0);
}

TEST_F(Binding, ReportedPeaksAndVolumeShowInDecibels) {
    editor.showMaxLevel(0.5f, 0.25f);
    editor.idle();
    EXPECT_EQ(text(11), "Max. level: -6.0 dB");
    editor.showMaxLevel(0.0f, 0.0f);
    editor.idle();
    EXPECT_EQ(text(11), "Max. level: -oo dB");
    setAndShow(kVolume, 0.5f);
    EXPECT_EQ(text(9), "-6.0 dB");
    setAndShow(kVolume, 0.0f);
    EXPECT_EQ(text(9), "-oo dB");
    setAndShow(kVolume, 1.0f);
    EXPECT_EQ(text(9), "0.0 dB");
    setAndShow(kRingModulationFrequency, 0.5f);
    EXPECT_EQ(text(6), "1000 Hz");
}

TEST_F(Binding, MaxLevelFollowsTheReportedPeaksAndTheResetButton) {
    std::vector<float> left(256, 0.0f);
    std::vector<float> right(256, 0.0f);
    auto process = [&](float level) {
        std::fill(left.begin(), left.end(), level);
        std::fill(right.begin(), right.end(), level);
        float* io[2] = {left.data(), right.data()};
        effect->processReplacing(io, io, 256);
        editor.idle();
    };
    // Bypassed, the chain keeps no state: silence in is silence out.
    effect->setParameter(kBypassFX, 1.0f);
    process(0.0f);  // the start-up reset
    EXPECT_EQ(text(11), "Max. level: -oo dB");
    process(0.5f);
    const std::string loud = text(11);
    EXPECT_NE(loud, "Max. level: -oo dB");
    EXPECT_EQ(loud, PageTexts::maxLevelText(effect->peakLeftValue(), effect->peakRightValue()));

    clickPage(centreOf(ControlsGUI::kTagResetMeter).x, centreOf(ControlsGUI::kTagResetMeter).y);
    EXPECT_EQ(control(ControlsGUI::kTagResetMeter)->getValue(), 0.0f);
    process(0.0f);  // one more report still holds the old peaks
    EXPECT_EQ(text(11), loud);
    process(0.0f);
    EXPECT_EQ(text(11), "Max. level: -oo dB");
}

TEST_F(Binding, SampleRateAndProgramChangesShowAtTheNextIdle) {
    effect->setSampleRate(96000.0f);
    effect->setParameter(kFilterCutoff, 1.0f);
    editor.idle();
    EXPECT_EQ(text(10), "Host smp. rate: 96000.0 Hz");
    EXPECT_EQ(text(1), PageTexts::cutoffText(1.0f, 96000.0));
    effect->setProgram(7);
    editor.idle();
    char name[32] = {};
    effect->getProgramName(name);
    EXPECT_EQ(text(12), std::string("7: ") + name);
    EXPECT_EQ(text(7), PageTexts::curveText(effect->getParameter(kDistortionType)));
}

TEST_F(Binding, ChangesWhileClosedShowAtTheNextOpen) {
    editor.close();
    effect->setParameter(kRingModulationFrequency, 0.5f);
    effect->setParameter(kDistortionType, 1.0f);
    ASSERT_TRUE(editor.openOffscreen());
    page = editor.getControls();
    EXPECT_EQ(text(6), "1000 Hz");
    EXPECT_EQ(text(7), "35: Noise-Gate 1");
    EXPECT_EQ(control(kRingModulationFrequency)->getValue(), 0.5f);
}

}  // namespace

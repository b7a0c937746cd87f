// The rules by which the page's texts show their values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/PageTexts.h"
#include "editor/RockerSteps.h"

namespace {

using namespace PageTexts;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(PageTexts, ShowValuesAsTheirRulesSay) {
    struct Case {
        std::string shown;
        const char* expected;
    } cases[] = {
        {cutoffText(0.0f, 44100.0), "10 Hz"},
        {cutoffText(0.5f, 44100.0), "469 Hz"},  // 10 · 2204^0.5 = 469.47
        {filterMode1Text(0.0f), "RBJ-LP"},
        {filterMode1Text(1.0f / 3.0f), "RBJ-HP"},
        {filterMode1Text(1.0f), "RBJ-BS"},
        {filterMode1Text(1.5f), ""},
        {filterMode1Text(-0.5f), ""},
        {filterMode2Text(0.0f), "HP 12dB"},
        {filterMode2Text(2.0f / 3.0f), "LP 12dB"},
        {filterMode2Text(1.0f), "LP 24dB"},
        {ringModFrequencyText(0.51f), "1020 Hz"},  // the single-precision product is exactly 1020
        {ringModFrequencyText(0.5f), "1000 Hz"},
        {ringModFrequencyText(kNaN), "0 Hz"},
        {ringModFrequencyText(1e30f), "2147483647 Hz"},
        {curveText(0.0f), "1: Linear"},
        {curveText(0.5f), "18: Hardcore-Fuzz3"},
        {curveText(1.0f), "35: Noise-Gate 1"},
        {curveText(-3.0f), "1: Linear"},
        {curveText(7.0f), "35: Noise-Gate 1"},
        {curveText(kNaN), "1: Linear"},
        {interpolationText(0.0f), "no interp."},
        {interpolationText(0.25f), "linear"},
        {interpolationText(0.5f), "cosine"},
        {interpolationText(0.75f), "cubic"},
        {interpolationText(1.0f), "hermite"},
        {interpolationText(2.0f), "unknown"},
        {volumeText(0.0f), "-oo dB"},
        {volumeText(-1.0f), "-oo dB"},
        {volumeText(kNaN), "-oo dB"},
        {volumeText(1.0f), "0.0 dB"},
        {volumeText(0.5f), "-6.0 dB"},
        {volumeText(kInf), "inf dB"},
        {hostSampleRateText(44100.0), "Host smp. rate: 44100.0 Hz"},
        {hostSampleRateText(800.0), "Host smp. rate:  800.0 Hz"},
        {maxLevelText(0.5f, 0.25f), "Max. level: -6.0 dB"},
        {maxLevelText(0.25f, 0.5f), "Max. level: -6.0 dB"},
        {maxLevelText(0.0f, 0.0f), "Max. level: -oo dB"},
        {maxLevelText(kNaN, 1.0f), "Max. level: 0.0 dB"},
        {programText(0, "Linear Distortion"), "0: Linear Distortion"},
        {programText(55, nullptr), "55: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, c.expected);
    }
}

TEST(RockerSteps, CurveRockerStepsOneCurveWithinTheRange) {
    EXPECT_EQ(RockerSteps::nextCurve(1.0f, +1.0f), 1.0f);
    EXPECT_EQ(RockerSteps::nextCurve(0.0f, -1.0f), 0.0f);
    EXPECT_EQ(RockerSteps::nextCurve(0.5f, +1.0f), 0.5f + 0.029411765f);
    EXPECT_FLOAT_EQ(RockerSteps::nextCurve(0.5f, +1.0f), 0.5294118f);
    EXPECT_EQ(RockerSteps::nextCurve(0.5f, 0.0f), 0.5f);
    EXPECT_EQ(RockerSteps::nextCurve(kNaN, +1.0f), 0.0f);
    // 34 steps walk through all 35 curves and stop at the last.
    float v = 0.0f;
    for (int i = 0; i < 40; ++i) {
        v = RockerSteps::nextCurve(v, +1.0f);
    }
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(curveText(RockerSteps::nextCurve(0.5f, +1.0f)), "19: Hardcore-Fuzz4");
}

TEST(RockerSteps, ModeRockersWrapFromTheLastSelectionToTheFirst) {
    struct {
        float (*step)(float);
        float from;
        float to;
    } cases[] = {
        {RockerSteps::nextInterpolation, 1.0f, 0.0f},   {RockerSteps::nextInterpolation, 0.25f, 0.5f},
        {RockerSteps::nextInterpolation, 0.0f, 0.25f},  {RockerSteps::nextInterpolation, 0.75f, 1.0f},
        {RockerSteps::nextInterpolation, -1.0f, 0.0f},  {RockerSteps::nextInterpolation, 3.0f, 1.0f},
        {RockerSteps::nextInterpolation, kNaN, 0.0f},   {RockerSteps::nextFilterMode, 1.0f, 0.0f},
        {RockerSteps::nextFilterMode, 0.0f, 1.0f / 3.0f}, {RockerSteps::nextFilterMode, 1.0f / 3.0f, 2.0f / 3.0f},
        {RockerSteps::nextFilterMode, 2.0f / 3.0f, 1.0f}, {RockerSteps::nextFilterMode, kNaN, 0.0f},
        {RockerSteps::nextFilterMode, 2.0f, 7.0f / 3.0f},  // not limited: selects nothing, as the host's value would
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.step(c.from), c.to) << c.from;
    }
}

}  // namespace

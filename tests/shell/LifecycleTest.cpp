// Construction, sample rate, block size and the data folder of the effect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "shell/RozEDavez.h"
#include "tests/shell/EffectFixture.h"

using Graumholt::RozEDavez;
using shelltest::makeEffect;

namespace {

TEST(Lifecycle, ConstructionAppliesProgramZero) {
    auto effect = makeEffect();
    const double* live = effect->getParameterValues();
    EXPECT_DOUBLE_EQ(live[28], 0.842);
    EXPECT_DOUBLE_EQ(live[25], 0.5);
    // The Dump/Expand filters follow program 0's value of 0.5, not the
    // construction cut-offs: low-pass open at 22040 Hz, high-pass at 10 Hz.
    const auto& low = effect->dumpLowPassFilter();
    const auto& high = effect->expandHighPassFilter();
    EXPECT_NEAR(low.getParam(low.findParamId(Dsp::idFrequency)), 22040.0, 1e-6);
    EXPECT_NEAR(high.getParam(high.findParamId(Dsp::idFrequency)), 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(low.getParam(low.findParamId(Dsp::idOrder)), 2.0);
    EXPECT_DOUBLE_EQ(low.getParam(low.findParamId(Dsp::idRippleDb)), 0.01);
    EXPECT_EQ(effect->ringModulatorRef().frequency(), 0.51);
    EXPECT_NEAR(effect->ringModulatorRef().phaseIncrement(), 2 * std::numbers::pi * 1020.0 / 44100.0, 1e-15);
}

TEST(Lifecycle, BlockSizeOnlyGrowsTheBuffers) {
    auto effect = makeEffect();
    struct Step {
        int announced;
        int capacity;
    };
    for (Step step : {Step{64, 128}, Step{512, 512}, Step{256, 512}, Step{0, 512}, Step{-4, 512}}) {
        effect->setBlockSize(step.announced);
        EXPECT_EQ(effect->capacity(), step.capacity) << step.announced;
        EXPECT_GE(effect->equalizerRef().capacity(), step.capacity);
        EXPECT_GE(effect->filterUnitRef().capacity(), step.capacity);
    }
}

TEST(Lifecycle, SampleRateReachesTheUnitsButNotThePhaserIncrement) {
    auto effect = makeEffect();
    const double phaserIncrement = effect->phaserRef().lfoIncrement();
    effect->setSampleRate(48000.0f);
    EXPECT_NEAR(effect->ringModulatorRef().phaseIncrement(), 2 * std::numbers::pi * 0.51 * 2000 / 48000.0, 1e-15);
    EXPECT_EQ(effect->phaserRef().sampleRate(), 48000.0);
    EXPECT_EQ(effect->phaserRef().lfoIncrement(), phaserIncrement);
    EXPECT_EQ(effect->distortionUnit().sampleRate(), 48000.0);
    EXPECT_EQ(effect->filterUnitRef().sampleRate(), 48000.0);
    EXPECT_EQ(effect->equalizerRef().sampleRate(), 48000.0);
    EXPECT_EQ(effect->getSampleRate(), 48000.0f);
    const auto& low = effect->dumpLowPassFilter();
    EXPECT_EQ(low.getParam(low.findParamId(Dsp::idSampleRate)), 48000.0);

    // A rate no unit can work at is ignored.
    for (float bad : {0.0f, -44100.0f, std::nanf(""), INFINITY}) {
        effect->setSampleRate(bad);
        EXPECT_EQ(effect->getSampleRate(), 48000.0f);
        EXPECT_EQ(effect->distortionUnit().sampleRate(), 48000.0);
    }

    // Setting the rate parameter afterwards uses the new host rate.
    effect->setParameter(Graumholt::kPhaserRate, 0.5f);
    effect->applyPendingSettings();
    EXPECT_NEAR(effect->phaserRef().lfoIncrement(), 0.5 / 48000.0 * 2 * std::numbers::pi * 4.0, 1e-18);
}

TEST(Lifecycle, ParameterSettingsReachTheUnits) {
    auto effect = makeEffect();
    struct Case {
        int index;
        float value;
    };
    for (Case c : {Case{Graumholt::kDistortionOnOff, 0.0001f}, Case{Graumholt::kFilterOnOff, 0.0f},
                   Case{Graumholt::kModulationOnOff, 0.0f}, Case{Graumholt::kDistortionType, 0.5f},
                   Case{Graumholt::kPhaserFeedback, 1.0f}, Case{Graumholt::kBassAmount, 0.8f}}) {
        effect->setParameter(c.index, c.value);
    }
    effect->applyPendingSettings();
    EXPECT_FALSE(effect->distortionUnit().disabled());
    EXPECT_TRUE(effect->filterUnitRef().bypassed());
    EXPECT_TRUE(effect->ringModulatorRef().bypassed());
    EXPECT_TRUE(effect->phaserRef().bypassed());
    EXPECT_EQ(effect->distortionUnit().type(), 17);
    EXPECT_DOUBLE_EQ(effect->phaserRef().feedback(), 0.999);
    EXPECT_DOUBLE_EQ(effect->equalizerRef().gain(0), static_cast<double>(0.8f));
}

TEST(Lifecycle, SelectingAProgramPushesItIntoTheUnits) {
    auto effect = makeEffect();
    effect->setParameter(Graumholt::kBassAmount, 0.8f);
    effect->setProgram(1);
    effect->setProgram(0);
    effect->applyPendingSettings();
    EXPECT_DOUBLE_EQ(effect->equalizerRef().gain(0), static_cast<double>(0.8f));
    effect->setProgram(54);
    effect->applyPendingSettings();
    EXPECT_EQ(effect->ringModulatorRef().amount(), 1.0);
    EXPECT_EQ(effect->ringModulatorRef().frequency(), 0.2);
    effect->setProgram(56);
    EXPECT_EQ(effect->getProgram(), 54);
}

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("skarnel-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const char* old = std::getenv(RozEDavez::kDataFolderVariable);
        saved = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    void TearDown() override {
        if (saved) {
            ::setenv(RozEDavez::kDataFolderVariable, saved->c_str(), 1);
        } else {
            ::unsetenv(RozEDavez::kDataFolderVariable);
        }
        shelltest::hostScript().directory = nullptr;
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::optional<std::string> saved;
};

TEST_F(DataFolder, HostDirectoryThenVariableThenWorkingDirectory) {
    ::setenv(RozEDavez::kDataFolderVariable, folder.c_str(), 1);
    shelltest::hostScript().directory = "/host/plugins";
    EXPECT_STREQ(makeEffect()->dataFolder(), "/host/plugins");

    shelltest::hostScript().directory = "";
    EXPECT_EQ(std::string(makeEffect()->dataFolder()), folder.string());

    shelltest::hostScript().directory = nullptr;
    ::unsetenv(RozEDavez::kDataFolderVariable);
    EXPECT_EQ(std::string(makeEffect()->dataFolder()), std::filesystem::current_path().string());
}

}  // namespace

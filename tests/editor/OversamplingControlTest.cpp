// The oversampling selector of the VST 2.4 editor, offscreen: a press
// changes what the engine runs, the delay the host is told and the per-user
// setting new instances start from; only the keys whose state changed are
// redrawn differently; and the audio thread plays on while the user clicks.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PageFixture.h"
#include "editor/OversamplingSelector.h"
#include "filters/ScopedVariable.h"
#include "filters/TempFolder.h"
#include "settings/UserSettings.h"
#include "testhost/AllocationCounter.h"

namespace {

using namespace Graumholt;
using controlstest::kPageX;
using controlstest::kPageY;

// Where the five keys lie on the page (the skin's 24 px keys from x = 330).
constexpr int kKeysLeft = 330;
constexpr int kKeysTop = 140;
constexpr int kKeyWidth = 24;
constexpr int kKeyHeight = 16;
constexpr int kFactors[] = {1, 2, 4, 8, 16};

std::atomic<int> ioChangedCalls{0};

vst::intptr countingHost(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    if (opcode == vst::audioMasterIOChanged) ++ioChangedCalls;
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OversamplingControl : public ::testing::Test {
protected:
    // The user's configuration folder, fresh for each test, set before the
    // effect reads its starting factor.
    TempFolder configHome;
    ScopedVariable variable{"XDG_CONFIG_HOME", configHome.path().string()};
    std::unique_ptr<RozEDavez> effect;
    GHSynthEditor* editor = nullptr;

    void SetUp() override {
        ioChangedCalls = 0;
        effect = std::make_unique<RozEDavez>(&countingHost);
        editor = static_cast<GHSynthEditor*>(effect->getEditor());
        ASSERT_TRUE(editor->openOffscreen());
        editor->idle();
    }
    void TearDown() override { editor->close(); }

    OversamplingSelector* selector() const { return editor->getControls()->oversampling(); }
    void pressKey(int key) {
        editor->injectClick(kPageX + kKeysLeft + key * kKeyWidth + kKeyWidth / 2, kPageY + kKeysTop + kKeyHeight / 2,
                            kLButton);
        editor->idle();
    }
    void wheel(float distance) {
        editor->injectWheel(kPageX + kKeysLeft + 60, kPageY + kKeysTop + 8, distance);
        editor->idle();
    }
    // The window's pixels of one key.
    std::vector<std::uint32_t> keyPixels(int key) const {
        const PixelImage& window = editor->getFrame()->getBuffer();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < kKeyHeight; ++y) {
            for (int x = 0; x < kKeyWidth; ++x) {
                pixels.push_back(window.at(kPageX + kKeysLeft + key * kKeyWidth + x, kPageY + kKeysTop + y));
            }
        }
        return pixels;
    }
};

TEST_F(OversamplingControl, AFreshInstanceShowsOneTimesAndTellsNoDelay) {
    EXPECT_EQ(effect->engineRef().oversampling(), 1);
    EXPECT_EQ(selector()->factor(), 1);
    EXPECT_EQ(effect->getAeffect()->initialDelay, 0);
}

TEST_F(OversamplingControl, APressSetsTheEngineTheHostsDelayAndTheSettingNewInstancesRead) {
    const std::string path = userSettingsPath();
    UserSettings before;
    ASSERT_TRUE(before.set(UserSettings::kEditorSizeKey, "150"));
    ASSERT_TRUE(before.set("from-a-newer-version", "kept"));
    ASSERT_TRUE(before.save(path));

    int previousDelay = 0;
    for (const int key : {3, 1, 4, 0, 2}) {
        const int factor = kFactors[key];
        SCOPED_TRACE(factor);
        const int callsBefore = ioChangedCalls;
        pressKey(key);
        EXPECT_EQ(effect->engineRef().oversampling(), factor);
        EXPECT_EQ(selector()->factor(), factor);
        // The host hears of the new delay: none at 1x, some above.
        const int delay = effect->getAeffect()->initialDelay;
        EXPECT_EQ(delay, effect->engineRef().latencyFrames());
        EXPECT_EQ(delay == 0, factor == 1);
        EXPECT_EQ(ioChangedCalls - callsBefore, delay != previousDelay ? 1 : 0);
        previousDelay = delay;

        const UserSettings stored = UserSettings::load(path);
        EXPECT_EQ(stored.oversampling(), factor);
        EXPECT_EQ(stored.value(UserSettings::kEditorSizeKey), "150");
        EXPECT_EQ(stored.value("from-a-newer-version"), "kept");
        RozEDavez next(&countingHost);
        EXPECT_EQ(next.engineRef().oversampling(), factor);
        EXPECT_EQ(next.getAeffect()->initialDelay, next.engineRef().latencyFrames());
    }
    EXPECT_NE(fileText(path).find("oversampling=4\n"), std::string::npos) << fileText(path);
}

TEST_F(OversamplingControl, OnlyTheKeysWhoseStateChangedLookDifferent) {
    std::vector<std::vector<std::uint32_t>> shown;
    for (int key = 0; key < OversamplingSelector::kKeys; ++key) shown.push_back(keyPixels(key));
    for (const int key : {3, 4, 0}) {
        const int lit = OversamplingSelector::keyOfFactor(selector()->factor());
        pressKey(key);
        for (int other = 0; other < OversamplingSelector::kKeys; ++other) {
            const bool changed = key != lit && (other == key || other == lit);
            EXPECT_EQ(keyPixels(other) != shown[static_cast<std::size_t>(other)], changed)
                << "pressed " << key << ", key " << other;
            shown[static_cast<std::size_t>(other)] = keyPixels(other);
        }
    }
}

TEST_F(OversamplingControl, TheWheelStepsThroughTheKeysAndStopsAtTheEnds) {
    const struct {
        float distance;
        int factor;
    } steps[] = {{-1.0f, 1}, {1.0f, 2}, {1.0f, 4}, {1.0f, 8}, {1.0f, 16}, {1.0f, 16}, {-1.0f, 8}};
    for (const auto& step : steps) {
        wheel(step.distance);
        EXPECT_EQ(effect->engineRef().oversampling(), step.factor);
        EXPECT_EQ(selector()->factor(), step.factor);
    }
}

TEST_F(OversamplingControl, AnUnwritableSettingsFileLeavesTheChoiceToThisInstance) {
    // A plain file where the settings folder belongs: every save fails.
    std::ofstream(configHome.path() / "skarnel") << "not a folder";
    pressKey(3);
    EXPECT_EQ(effect->engineRef().oversampling(), 8);
    EXPECT_EQ(selector()->factor(), 8);
    EXPECT_EQ(fileText((configHome.path() / "skarnel").string()), "not a folder");
}

// The audio thread only reads the factor the editor requests: it plays on
// undisturbed, allocating nothing (and, under ThreadSanitizer, without a
// race), while the user clicks through the keys and the file is written.
TEST_F(OversamplingControl, TheAudioThreadPlaysOnWhileTheUserSwitches) {
    effect->setSampleRate(44100.0f);
    effect->setBlockSize(64);
    effect->resume();
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::atomic<int> allocations{0};
    std::thread audio([&] {
        std::vector<float> inLeft(64, 0.25f), inRight(64, -0.25f), outLeft(64), outRight(64);
        float* inputs[] = {inLeft.data(), inRight.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        while (!stop.load()) {
            testhost::armAllocationCounter();
            effect->processReplacing(inputs, outputs, 64);
            allocations += testhost::disarmAllocationCounter();
            for (const float sample : outLeft) {
                if (!std::isfinite(sample)) finite = false;
            }
            ++blocks;
        }
    });
    for (int round = 0; round < 20; ++round) pressKey(round % OversamplingSelector::kKeys);
    const int target = blocks.load() + 50;
    while (blocks.load() < target) std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(effect->engineRef().oversampling(), kFactors[19 % OversamplingSelector::kKeys]);
    EXPECT_EQ(UserSettings::load(userSettingsPath()).oversampling(), kFactors[19 % OversamplingSelector::kKeys]);
}

}  // namespace

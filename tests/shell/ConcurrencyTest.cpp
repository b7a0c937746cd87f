// Automation, program changes and display reads on other threads while the
// audio thread processes. Run under ThreadSanitizer (tsan preset) this shows
// the hand-over to the audio thread is race-free.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "shell/RozEDavez.h"
#include "tests/shell/EffectFixture.h"

namespace {

TEST(Concurrency, AutomationProgramsAndDisplaysWhileProcessing) {
    using namespace Graumholt;
    auto effect = shelltest::makeEffect();
    effect->setBlockSize(256);
    effect->resume();
    std::atomic<bool> running{true};

    std::thread audio([&] {
        shelltest::Block block(256);
        long frame = 0;
        while (running.load()) {
            block.sine(220.0, 44100.0, 0.8, frame);
            frame += 256;
            block.process(*effect);
            for (float s : block.left) ASSERT_TRUE(std::isfinite(s));
        }
    });
    std::thread automation([&] {
        std::mt19937 random(1);
        std::uniform_int_distribution<int> index(0, kNumParameters - 1);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        for (int i = 0; i < 20000; ++i) effect->setParameter(index(random), value(random));
    });
    std::thread programs([&] {
        char text[64];
        for (int i = 0; i < 2000; ++i) {
            effect->setProgram(i % kNumPrograms);
            for (int p = 0; p < kNumParameters; ++p) {
                effect->getParameterDisplay(p, text);
                (void)effect->getParameter(p);
            }
        }
    });
    automation.join();
    programs.join();
    running = false;
    audio.join();
}

}  // namespace

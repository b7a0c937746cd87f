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
    // The other threads go on until the audio thread has processed this many
    // blocks after they started, so the work overlaps however they are scheduled.
    // An audio thread that ended early (a failed check) lets them stop.
    constexpr long kOverlap = 16;
    std::atomic<long> blocks{0};
    std::atomic<bool> audioEnded{false};

    std::thread audio([&] {
        struct Ended {
            std::atomic<bool>& flag;
            ~Ended() { flag = true; }
        } ended{audioEnded};
        shelltest::Block block(256);
        long frame = 0;
        while (running.load()) {
            block.sine(220.0, 44100.0, 0.8, frame);
            frame += 256;
            block.process(*effect);
            blocks.fetch_add(1);
            for (std::size_t i = 0; i < block.left.size(); ++i) {
                ASSERT_TRUE(std::isfinite(block.left[i]) && std::isfinite(block.right[i]));
            }
        }
    });
    std::thread automation([&] {
        std::mt19937 random(1);
        std::uniform_int_distribution<int> index(0, kNumParameters - 1);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        const long start = blocks.load();
        for (int i = 0; i < 20000 || (blocks.load() < start + kOverlap && !audioEnded.load()); ++i) {
            effect->setParameter(index(random), value(random));
        }
    });
    std::thread programs([&] {
        char text[64];
        const long start = blocks.load();
        for (int i = 0; i < 2000 || (blocks.load() < start + kOverlap && !audioEnded.load()); ++i) {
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
    EXPECT_GE(blocks.load(), kOverlap);
}

}  // namespace

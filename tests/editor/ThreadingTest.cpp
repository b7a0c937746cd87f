// Host threads notify the editor while its page is open: the audio thread
// processes and reports peaks, an automation thread moves every parameter
// and switches programs, and the user-interface thread idles, edits on the
// page and draws. Run under ThreadSanitizer this shows that notifications
// reach the views only on the user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PageFixture.h"

namespace {

using namespace Graumholt;

class Threads : public controlstest::OpenPage {};

TEST_F(Threads, AutomationAndAudioNeverTouchTheOpenPage) {
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> left(128), right(128);
        int block = 0;
        while (!stop.load()) {
            for (int i = 0; i < 128; ++i) {
                left[static_cast<std::size_t>(i)] = static_cast<float>((i + block) % 64) / 64.0f - 0.5f;
                right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
            }
            float* io[2] = {left.data(), right.data()};
            effect->processReplacing(io, io, 128);
            // Automation played back on the audio thread.
            effect->setParameter(block % kNumParameters, static_cast<float>(block % 17) / 16.0f);
            ++block;
        }
    });
    std::thread automation([&] {
        int step = 0;
        while (!stop.load()) {
            for (int index = 0; index < kNumParameters; ++index) {
                effect->setParameter(index, static_cast<float>((step + index) % 11) / 10.0f);
            }
            if (step % 20 == 0) {
                effect->setProgram(step / 20 % kNumPrograms);
            }
            ++step;
            std::this_thread::yield();
        }
    });

    // The user-interface thread: idle, turn knobs, press rockers and buttons, reopen.
    const long tags[] = {6, 8, 13, 14, 26, 7, 9, ControlsGUI::kTagResetMeter};
    for (int round = 0; round < 200; ++round) {
        editor.idle();
        const long tag = tags[round % 8];
        const CPoint c = centreOf(tag);
        clickPage(c.x, c.y);
        editor.injectWheel(centreOf(5).x + controlstest::kPageX, centreOf(5).y + controlstest::kPageY,
                           round % 2 ? 1.0f : -1.0f);
        if (round % 50 == 49) {
            editor.close();
            ASSERT_TRUE(editor.openOffscreen());
            page = editor.getControls();
        }
        if (round % 40 == 0) {
            editor.selectTab(1);
            editor.idle();
            editor.selectTab(0);
        }
    }
    stop.store(true);
    audio.join();
    automation.join();

    // Quiet again: one idle shows the effect's final state.
    editor.idle();
    for (int index = 0; index < kNumParameters; ++index) {
        const bool rocker = index == 6 || index == 8 || index == 13 || index == 14;
        if (!rocker) {
            EXPECT_EQ(control(index)->getValue(), effect->getParameter(index)) << index;
        }
    }
}

}  // namespace

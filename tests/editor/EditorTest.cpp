/*
 * Opens the editor off screen, injects clicks and idle passes, and checks the layout, the selected
 * tab and the pixels of the frame buffer that result. Pages and tabs exist only between open and
 * close, so tests that look at them open the editor first. The notification test instead takes its
 * editor from an effect and calls it from a second thread while the main thread opens, idles and
 * closes the window. The last test runs the mailbox alone: a post marks a change, and a take hands
 * it over once and clears the mark.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "editor/GHSynthEditor.h"
#include "editor/MyTabView.h"
#include "platform/gui/CFrame.h"
#include "shell/RozEDavez.h"

namespace {

// Tab buttons in window coordinates: "Skarnel" x 176..256, "About" 256..336, y 435..460.
const CPoint kSkarnelTab(216, 447);
// Each point is the middle of its button in whole numbers: (256 + 336) / 2 = 296 and (435 + 460) /
// 2 = 447.
const CPoint kAboutTab(296, 447);

// Googletest builds a new fixture for each test, so no test sees a window or tab choice left by
// another. The editor is destroyed with the fixture, even when a test leaves it open.
class Editor : public ::testing::Test {
protected:
    GHSynthEditor editor{nullptr};
    // Runs one idle pass after the click, so the checks that follow see the state after it.
    void click(const CPoint& p, int buttons) {
        editor.injectClick(p.x, p.y, buttons);
        editor.idle();
    }
};

TEST_F(Editor, RectangleIsKnownBeforeTheWindowOpens) {
    // Starts as null so that the check below proves getRect stored a pointer. A null destination
    // makes the call return false instead.
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(editor.getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 480);
    EXPECT_EQ(rect->right, 512);
    EXPECT_FALSE(editor.isOpen());
    EXPECT_FALSE(editor.getRect(nullptr));
}

TEST_F(Editor, OpensWithTheTabViewAndBothPagesInPlace) {
    ASSERT_TRUE(editor.openOffscreen());
    MyTabView* tabs = editor.getTabView();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->getViewSize(), CRect(9, 9, 504, 460));
    // The content is the tab view's size without the button strip: 504 - 9 = 495 wide, and 460 - 9
    // = 451 less the 25 rows of the strip (435..460) gives 426 high.
    CRect content;
    tabs->getTabViewSize(content);
    EXPECT_EQ(content, CRect(0, 0, 495, 426));
    ASSERT_EQ(tabs->getNbTabs(), 2);
    EXPECT_EQ(tabs->getTabButton(0)->getName(), "Skarnel");
    EXPECT_EQ(tabs->getTabButton(1)->getName(), "About");
    EXPECT_EQ(tabs->getTabButton(0)->frameRect(), CRect(176, 435, 256, 460));
    EXPECT_EQ(tabs->getTabButton(1)->frameRect(), CRect(256, 435, 336, 460));
    EXPECT_EQ(tabs->getTabButton(1)->getTag(), 20001);
    ASSERT_NE(editor.getControlsPage(), nullptr);
    // The page lies at (14, 55) inside the tab view; adding the view's origin (9, 9) gives (23,
    // 64) in the frame.
    EXPECT_EQ(editor.getControlsPage()->frameRect(), CRect(23, 64, 487, 448));
    EXPECT_EQ(editor.selectedTab(), 0);
}

TEST_F(Editor, AboutImagesAreCentredAndTheMiddleOneOverhangsItsPage) {
    ASSERT_TRUE(editor.openOffscreen());
    auto* about = dynamic_cast<CViewContainer*>(editor.getTabView()->getTabPage(1));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getViewSize(), CRect(14, 55, 478, 439));
    ASSERT_EQ(about->getNbViews(), 3);
    // The page is 478 - 14 = 464 wide, so an image 480 wide starts at (464 - 480) / 2 = -8. The
    // next, 465 wide, would start at -0.5, which becomes 0, and the 444 wide one starts at 10.
    EXPECT_EQ(about->getView(0)->getViewSize(), CRect(-8, 100, 472, 195));
    EXPECT_EQ(about->getView(1)->getViewSize(), CRect(0, 170, 465, 301));
    EXPECT_EQ(about->getView(2)->getViewSize(), CRect(10, 7, 454, 84));
}

TEST_F(Editor, OnlyALeftClickSwitchesTabsAndPagesSurviveTheSwitch) {
    ASSERT_TRUE(editor.openOffscreen());
    editor.idle();
    // Held by value, not by reference, so that later drawing can be compared with this first
    // picture.
    const PixelImage controls = editor.getFrame()->getBuffer();
    CView* firstPage = editor.getTabView()->getTabPage(0);

    click(kAboutTab, kRButton);
    EXPECT_EQ(editor.selectedTab(), 0);
    click(kAboutTab, kRButton | kShift);  // not the right button alone: normal handling, which ignores it
    EXPECT_EQ(editor.selectedTab(), 0);
    click(CPoint(100, 447), kRButton);  // empty strip beside the buttons
    EXPECT_EQ(editor.selectedTab(), 0);
    // Equal pixels show that none of the three ignored clicks left a visible trace.
    EXPECT_EQ(editor.getFrame()->getBuffer().pixels, controls.pixels);

    click(kAboutTab, kLButton);
    EXPECT_EQ(editor.selectedTab(), 1);
    EXPECT_NE(editor.getFrame()->getBuffer().pixels, controls.pixels);
    EXPECT_FALSE(editor.getTabView()->isChild(firstPage));
    EXPECT_EQ(firstPage->getNbReference(), 1);  // kept by the tab view while hidden

    click(kSkarnelTab, kLButton);
    EXPECT_EQ(editor.selectedTab(), 0);
    EXPECT_EQ(editor.getTabView()->getTabPage(0), firstPage);
    EXPECT_EQ(editor.getFrame()->getBuffer().pixels, controls.pixels);
}

TEST_F(Editor, ReopenedWindowStartsOnTheFirstTab) {
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(editor.openOffscreen());
        EXPECT_EQ(editor.selectedTab(), 0);
        // Leaves the second tab selected before closing, so the next round would notice a
        // selection carried over.
        EXPECT_TRUE(editor.selectTab(1));
        editor.idle();
        editor.close();
        EXPECT_FALSE(editor.isOpen());
        EXPECT_EQ(editor.getControlsPage(), nullptr);
        EXPECT_EQ(editor.selectedTab(), -1);
    }
    editor.idle();  // closed: nothing to do
    ASSERT_TRUE(editor.open(nullptr));
    ASSERT_TRUE(editor.open(nullptr));  // opening again rebuilds instead of leaking a window
    EXPECT_EQ(editor.selectedTab(), 0);
}

TEST_F(Editor, ClosedEditorIgnoresInjectedInputAndRendering) {
    // These two calls return nothing to check; the test needs them to come back without a window
    // to act on.
    editor.injectClick(10, 10, kLButton);
    editor.injectWheel(10, 10, 1.0f);
    EXPECT_FALSE(editor.renderToPng(std::string(SKARNEL_TEST_OUTPUT_DIR) + "/never.png"));
    EXPECT_FALSE(editor.selectTab(1));
}

TEST_F(Editor, WritesScreenshotsOfBothTabs) {
    std::filesystem::create_directories(SKARNEL_TEST_OUTPUT_DIR);
    ASSERT_TRUE(editor.openOffscreen());
    const std::string dir = SKARNEL_TEST_OUTPUT_DIR;
    EXPECT_TRUE(editor.renderToPng(dir + "/editor_offscreen_skarnel.png"));
    editor.selectTab(1);
    EXPECT_TRUE(editor.renderToPng(dir + "/editor_offscreen_about.png"));
    // Only a lower bound on the size is checked, which catches an empty file but not a wrong
    // picture.
    EXPECT_GT(std::filesystem::file_size(dir + "/editor_offscreen_about.png"), 1000u);
}

// Notifications come from host threads (the audio thread among them) while
// the user-interface thread opens, idles and closes the window.
TEST(EditorNotifications, ArriveFromOtherThreadsWithoutDisturbingTheWindow) {
    Graumholt::RozEDavez effect(nullptr);
    auto* editor = static_cast<GHSynthEditor*>(effect.getEditor());
    ASSERT_NE(editor, nullptr);
    editor->parameterChanged(5, 0.5);  // closed: ignored
    editor->showMaxLevel(0.5f, 0.25f);
    editor->refreshAll();
    editor->showHostSampleRate();

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int i = 0;
        while (!stop.load()) {
            // Indexes run through 0..28, the range the mailbox accepts, and values through
            // 0.00..0.99: i = 130 posts 0.30 for parameter 14.
            editor->parameterChanged(i % 29, (i % 100) / 100.0);
            editor->showMaxLevel(0.1f * static_cast<float>(i % 10), 0.2f);
            if (i % 50 == 0) {
                editor->refreshAll();
                editor->showHostSampleRate();
            }
            ++i;
        }
    });
    // Twenty short window lives let notifications fall before, during and after an open window. No
    // values are checked, since their timing differs from run to run.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(editor->openOffscreen());
        for (int k = 0; k < 5; ++k) {
            editor->idle();
        }
        editor->close();
    }
    // The flag must be set before join(), or the loop would never end and join() would wait
    // forever.
    stop.store(true);
    audio.join();
}

TEST(EditorMailbox, DeliversTheLatestValueOfEachChangeOnce) {
    EditorMailbox mailbox;
    float latest[EditorMailbox::kParameters] = {};
    mailbox.postParameter(3, 0.25f);
    mailbox.postParameter(3, 0.75f);
    mailbox.postParameter(28, 1.0f);
    mailbox.postParameter(-1, 1.0f);  // out of range: dropped
    mailbox.postParameter(29, 1.0f);
    // Bit n of the result stands for parameter n. The two posts to 3 share one bit and the later
    // value wins; the posts to -1 and 29 leave no bit.
    EXPECT_EQ(mailbox.takeParameters(latest), (1u << 3) | (1u << 28));
    EXPECT_EQ(latest[3], 0.75f);
    EXPECT_EQ(mailbox.takeParameters(latest), 0u);

    float left = 0.0f;
    float right = 0.0f;
    EXPECT_FALSE(mailbox.takePeaks(left, right));
    mailbox.postPeaks(0.5f, 0.25f);
    ASSERT_TRUE(mailbox.takePeaks(left, right));
    EXPECT_EQ(left, 0.5f);
    EXPECT_EQ(right, 0.25f);
    mailbox.postRefreshAll();
    mailbox.postHostSampleRate();
    // Drops both pending requests, so the takes below find nothing.
    mailbox.clear();
    EXPECT_FALSE(mailbox.takeRefreshAll());
    EXPECT_FALSE(mailbox.takeHostSampleRate());
}

}  // namespace

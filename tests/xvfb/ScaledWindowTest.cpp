// The editor in a real X11 window on a desktop that asks for 200 %
// (GDK_SCALE=2): the window's size, real pointer input at scaled positions
// reaching the intended controls, and a size change the host accepts or
// refuses. Needs a display (Xvfb) and xdotool; skipped without them.
#include <gtest/gtest.h>

#include "testhost/WindowTestSkip.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorScalePreference.h"
#include "editor/GHSynthEditor.h"
#include "shell/RozEDavez.h"
#include "testhost/XdoTool.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include "testhost/HostWindow.h"

namespace {

// What the host answers to a window-size request, and what it was asked.
struct SizeRequests {
    bool accept = true;
    int width = 0;
    int height = 0;
};
SizeRequests& sizeRequests() {
    static SizeRequests requests;
    return requests;
}

vst::intptr resizingHost(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::intptr value, void*, float) {
    if (opcode == vst::audioMasterSizeWindow) {
        sizeRequests().width = index;
        sizeRequests().height = static_cast<int>(value);
        return sizeRequests().accept ? 1 : 0;
    }
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// Nobody chose a size: the desktop decides.
struct NoChoice final : EditorScalePreference {
    int chosenPercent() const override { return 0; }
    void choose(int) override {}
};

class ScaledWindow : public ::testing::Test {
protected:
    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<Graumholt::RozEDavez> effect;
    GHSynthEditor* editor = nullptr;
    NoChoice noChoice;
    std::unique_ptr<testhost::PointerSession> session;  // owns the display

    void SetUp() override {
        session = std::make_unique<testhost::PointerSession>(std::string(SKARNEL_TEST_OUTPUT_DIR) +
                                                             "/../xvfb-pointer.lock");
        if (!session->skipReason.empty()) {
            SKIP_WINDOW_TEST(session->skipReason);
        }
        display = session->display;
        sizeRequests() = SizeRequests{};
        setenv("GDK_SCALE", "2", 1);
        effect = std::make_unique<Graumholt::RozEDavez>(&resizingHost);
        editor = static_cast<GHSynthEditor*>(effect->getEditor());
        editor->setScalePreference(&noChoice);
        vst::ERect* rect = nullptr;
        ASSERT_EQ(effect->dispatcher(vst::effEditGetRect, 0, 0, &rect, 0.0f), 1);
        parent = testhost::mappedHostWindow(display, 0, 0, static_cast<unsigned>(rect->right),
                                            static_cast<unsigned>(rect->bottom));
        ASSERT_TRUE(editor->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))));
        ASSERT_NE(editor->windowHandle(), 0u);
        for (int index = 0; index < Graumholt::kNumParameters; ++index) {
            effect->setParameter(index, 0.5f);
        }
        pump(std::chrono::milliseconds(200));
    }

    void TearDown() override {
        unsetenv("GDK_SCALE");
        if (editor != nullptr) {
            editor->close();
        }
        if (display != nullptr && parent != 0) {
            XDestroyWindow(display, parent);
        }
        session.reset();
    }

    void pump(std::chrono::milliseconds duration) {
        testhost::idleFor(duration, [&] { editor->idle(); });
    }

    void xdotool(std::vector<std::string> args) {
        const std::string failure = testhost::runXdotool(std::move(args), [&] { editor->idle(); });
        ASSERT_TRUE(failure.empty()) << failure;
        pump(std::chrono::milliseconds(150));
    }

    // A click of a button (1 left, 4 wheel up) at a device position of the editor's window.
    void click(int x, int y, int button) {
        xdotool({"mousemove", "--window", std::to_string(editor->windowHandle()), std::to_string(x), std::to_string(y),
                 "click", std::to_string(button)});
    }

    CPoint windowSize() {
        XWindowAttributes attributes{};
        XSync(display, False);
        XGetWindowAttributes(display, static_cast<Window>(editor->windowHandle()), &attributes);
        return CPoint(attributes.width, attributes.height);
    }

    // Presses in the middle of each control (page rectangles, the page at
    // (23, 64) in the window) at the editor's size; each must change its
    // own parameter and no other.
    void pressEachControl(int percent) {
        const struct {
            int tag;
            CRect page;
            int button;
        } cases[] = {
            {15, {23, 19, 39, 35}, 1},   {9, {23, 119, 39, 135}, 1},  {21, {242, 19, 258, 35}, 1},
            {26, {249, 241, 315, 257}, 1}, {7, {145, 159, 189, 175}, 1}, {8, {145, 141, 189, 157}, 1},
            {28, {398, 292, 443, 337}, 4}, {12, {124, 49, 164, 89}, 4},   {19, {349, 74, 374, 99}, 4},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.tag);
            std::vector<float> before;
            for (int index = 0; index < Graumholt::kNumParameters; ++index) {
                before.push_back(effect->getParameter(index));
            }
            const int x = ((c.page.left + c.page.right) / 2 + 23) * percent / 100;
            const int y = ((c.page.top + c.page.bottom) / 2 + 64) * percent / 100;
            click(x, y, c.button);
            // A busy machine may deliver the press late: wait for the change.
            testhost::idleUntil([&] { return effect->getParameter(c.tag) != before[static_cast<std::size_t>(c.tag)]; },
                                [&] { editor->idle(); });
            for (int index = 0; index < Graumholt::kNumParameters; ++index) {
                const float now = effect->getParameter(index);
                if (index == c.tag) {
                    EXPECT_NE(now, before[static_cast<std::size_t>(index)]);
                } else {
                    EXPECT_EQ(now, before[static_cast<std::size_t>(index)]) << index;
                }
            }
        }
    }
};

TEST_F(ScaledWindow, TheDesktopsTwoHundredPercentGivesADoubleSizedWindowWhoseControlsAnswerAtScaledPoints) {
    EXPECT_EQ(editor->getScalePercent(), 200);
    EXPECT_EQ(windowSize(), CPoint(1024, 960));
    pressEachControl(200);
}

TEST_F(ScaledWindow, ASizeTheHostAcceptsResizesTheWindowAndARefusedOneKeepsItUsable) {
    sizeRequests().accept = false;
    EXPECT_FALSE(editor->setScalePercent(150));
    EXPECT_EQ(sizeRequests().width, 768);
    EXPECT_EQ(sizeRequests().height, 720);
    EXPECT_EQ(editor->getScalePercent(), 200);
    EXPECT_EQ(windowSize(), CPoint(1024, 960));
    pressEachControl(200);

    sizeRequests().accept = true;
    XResizeWindow(display, parent, 768, 720);
    ASSERT_TRUE(editor->setScalePercent(150));
    vst::ERect* rect = nullptr;
    ASSERT_EQ(effect->dispatcher(vst::effEditGetRect, 0, 0, &rect, 0.0f), 1);
    EXPECT_EQ(rect->right, 768);
    EXPECT_EQ(rect->bottom, 720);
    ASSERT_NE(editor->windowHandle(), 0u);
    pump(std::chrono::milliseconds(200));
    EXPECT_EQ(windowSize(), CPoint(768, 720));
    pressEachControl(150);
}

}  // namespace

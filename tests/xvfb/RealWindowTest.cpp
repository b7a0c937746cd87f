// The editor embedded in a real X11 window, driven by real input events
// (xdotool sends them through the XTEST extension). Needs a display, e.g.
// Xvfb; skipped without one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testhost/WindowTestSkip.h"
#include "editor/GHSynthEditor.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/PngCodec.h"

#include "testhost/XdoTool.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include "testhost/HostWindow.h"
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class RealWindow : public ::testing::Test {
protected:
    Display* display = nullptr;
    Window parent = 0;
    GHSynthEditor editor{nullptr};
    GHSynthEditor reference{nullptr};  // the same tree offscreen: what the window must show

    std::unique_ptr<testhost::PointerSession> session;  // owns the display

    void SetUp() override {
        session = std::make_unique<testhost::PointerSession>(std::string(SKARNEL_TEST_OUTPUT_DIR) +
                                                             "/../xvfb-pointer.lock");
        if (!session->skipReason.empty()) {
            SKIP_WINDOW_TEST(session->skipReason);
        }
        display = session->display;
        parent = testhost::mappedHostWindow(display, 0, 0, 512, 480);
        ASSERT_TRUE(editor.open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))));
        ASSERT_NE(editor.windowHandle(), 0u) << "the editor made no child window";
        ASSERT_TRUE(reference.openOffscreen());
        pump(std::chrono::milliseconds(200));
    }

    void TearDown() override {
        editor.close();
        if (display != nullptr && parent != 0) {
            XDestroyWindow(display, parent);
        }
        session.reset();
    }

    // Runs the host's idle loop for a while.
    void pump(std::chrono::milliseconds duration) {
        testhost::idleFor(duration, [&] { editor.idle(); });
    }

    // Runs xdotool while idling, as a host keeps calling idle.
    void xdotool(std::vector<std::string> args) {
        const std::string failure = testhost::runXdotool(std::move(args), [&] { editor.idle(); });
        ASSERT_TRUE(failure.empty()) << failure;
        XSync(display, False);  // its events are handled when this returns
        editor.idle();
    }
    // Idles until `done` holds (a generous while at most).
    bool idleUntil(const std::function<bool()>& done) {
        return testhost::idleUntil(done, [&] { editor.idle(); });
    }

    void click(int x, int y, int button) {
        const std::string window = std::to_string(editor.windowHandle());
        // No --sync: it would wait forever when the pointer is already there.
        xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
                 std::to_string(button)});
    }

    // What the X server shows in the editor's window.
    PixelImage screenshot() {
        XSync(display, False);
        PixelImage shot;
        XImage* image = XGetImage(display, static_cast<Window>(editor.windowHandle()), 0, 0, 512, 480, AllPlanes,
                                  ZPixmap);
        if (image == nullptr) {
            return shot;
        }
        shot.resize(512, 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 512; ++x) {
                shot.row(y)[x] = 0xff000000u | (static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffffu);
            }
        }
        XDestroyImage(image);
        return shot;
    }

    // Waits until the window shows what the offscreen editor renders with that tab.
    bool windowShows(int tab, PixelImage& shot) {
        reference.selectTab(tab);
        reference.idle();
        const PixelImage& expected = reference.getFrame()->getBuffer();
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        do {
            pump(std::chrono::milliseconds(20));
            shot = screenshot();
            if (shot.pixels == expected.pixels) {
                return true;
            }
        } while (Clock::now() < deadline);
        return false;
    }

    void save(const PixelImage& shot, const char* name) {
        std::filesystem::create_directories(SKARNEL_TEST_OUTPUT_DIR);
        EXPECT_TRUE(writePng(shot, std::string(SKARNEL_TEST_OUTPUT_DIR) + "/" + name));
    }
};

TEST_F(RealWindow, TabButtonsSwitchPagesOnlyWithTheLeftButton) {
    PixelImage shot;
    ASSERT_TRUE(windowShows(0, shot)) << "the window does not show the controls page";
    save(shot, "window_skarnel.png");
    const PixelImage controls = shot;

    click(296, 447, 3);  // right button on "About": nothing happens
    EXPECT_EQ(editor.selectedTab(), 0);
    ASSERT_TRUE(windowShows(0, shot));

    click(296, 447, 1);
    EXPECT_TRUE(idleUntil([&] { return editor.selectedTab() == 1; }));
    ASSERT_TRUE(windowShows(1, shot)) << "the window does not show the About page";
    EXPECT_NE(shot.pixels, controls.pixels);
    save(shot, "window_about.png");

    click(216, 447, 1);
    EXPECT_TRUE(idleUntil([&] { return editor.selectedTab() == 0; }));
    ASSERT_TRUE(windowShows(0, shot)) << "the controls page did not come back";
    EXPECT_EQ(shot.pixels, controls.pixels);
}

TEST_F(RealWindow, ClosingAndReopeningInTheSameParentLeavesOneWorkingWindow) {
    for (int round = 0; round < 5; ++round) {
        editor.close();
        ASSERT_TRUE(editor.open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))));
    }
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XSync(display, False);
    ASSERT_NE(XQueryTree(display, parent, &root, &up, &children, &count), 0);
    XFree(children);
    EXPECT_EQ(count, 1u);
    PixelImage shot;
    EXPECT_TRUE(windowShows(0, shot));
}

TEST_F(RealWindow, HostDestroyingItsWindowFirstDoesNotEndTheProcess) {
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = 0;
    pump(std::chrono::milliseconds(100));
    editor.getFrame()->setDirty();
    pump(std::chrono::milliseconds(50));
    editor.close();
    SUCCEED();
}

TEST_F(RealWindow, BadParentWindowFallsBackToOffscreen) {
    GHSynthEditor other(nullptr);
    EXPECT_TRUE(other.open(reinterpret_cast<void*>(std::uintptr_t{0x7fffff01})));
    EXPECT_EQ(other.windowHandle(), 0u);
    other.idle();
    other.close();
}

}  // namespace

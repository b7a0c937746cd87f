// The controls page in a real X11 window, driven by real input events
// (xdotool through the XTEST extension). Needs a display, e.g. Xvfb;
// skipped without one.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testhost/WindowTestSkip.h"
#include "PageFixture.h"
#include "PrivateDisplay.h"
#include "editor/OversamplingSelector.h"
#include "editor/PageTexts.h"
#include "filters/ScopedVariable.h"
#include "filters/TempFolder.h"
#include "settings/UserSettings.h"

#include "testhost/XdoTool.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include "testhost/HostWindow.h"
#include <X11/Xutil.h>

extern char** environ;

namespace {

using namespace Graumholt;
using controlstest::kPageX;
using controlstest::kPageY;

// Real input goes to whatever window lies on top at the pointer, and a held
// button sends all motion to its window: these tests run on an X server of
// their own, so test programs running in parallel cannot steal their input.
constexpr int kWindowX = 0;
constexpr int kWindowY = 0;

class RealWindowPage : public ::testing::Test {
protected:
    std::unique_ptr<controlstest::PrivateDisplay> server;
    std::string savedDisplay;
    std::unique_ptr<RozEDavez> effect;
    GHSynthEditor* editor = nullptr;
    Display* display = nullptr;
    Window parent = 0;

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            SKIP_WINDOW_TEST("no DISPLAY");
        }
        savedDisplay = std::getenv("DISPLAY");
        if (testhost::onPath("Xvfb")) {
            server = std::make_unique<controlstest::PrivateDisplay>();
            if (!server->displayName().empty()) {
                setenv("DISPLAY", server->displayName().c_str(), 1);
            }
        }
        display = testhost::openDisplayPatiently();
        if (display == nullptr) {
            SKIP_WINDOW_TEST("cannot open the display");
        }
        if (!testhost::onPath("xdotool")) {
            SKIP_WINDOW_TEST("xdotool is not installed");
        }
        effect = std::make_unique<RozEDavez>(&controlstest::quietHost);
        editor = static_cast<GHSynthEditor*>(effect->getEditor());
        parent = testhost::mappedHostWindow(display, kWindowX, kWindowY, 512, 480);
        ASSERT_TRUE(editor->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))));
        ASSERT_NE(editor->windowHandle(), 0u) << "the editor made no child window";
        CControl::setKnobMode(2);  // linear: up drags increase
        pump(std::chrono::milliseconds(200));
    }

    void TearDown() override {
        if (editor != nullptr) {
            editor->close();
        }
        if (display != nullptr) {
            if (parent != 0) {
                XDestroyWindow(display, parent);
            }
            XCloseDisplay(display);
        }
        effect.reset();
        server.reset();
        if (!savedDisplay.empty()) {
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        }
    }

    void pump(std::chrono::milliseconds duration) {
        testhost::idleFor(duration, [&] { editor->idle(); });
    }

    // Runs xdotool while idling, as a host keeps calling idle; its events are
    // handled when this returns.
    void xdotool(std::vector<std::string> args) {
        const std::string failure = testhost::runXdotool(std::move(args), [&] { editor->idle(); });
        ASSERT_TRUE(failure.empty()) << failure;
        XSync(display, False);
        editor->idle();
    }
    // Idles until `done` holds (a generous while at most).
    bool idleUntil(const std::function<bool()>& done) {
        return testhost::idleUntil(done, [&] { editor->idle(); });
    }

    std::string window() const { return std::to_string(editor->windowHandle()); }
    std::string text(int number) const { return editor->getControls()->text(number)->displayText(); }

    // What the X server shows of a page rectangle.
    std::vector<unsigned long> pixelsOf(const CRect& pageRect) {
        XSync(display, False);
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display, static_cast<Window>(editor->windowHandle()), pageRect.left + kPageX,
                                  pageRect.top + kPageY, static_cast<unsigned>(pageRect.width()),
                                  static_cast<unsigned>(pageRect.height()), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int y = 0; y < pageRect.height(); ++y) {
            for (int x = 0; x < pageRect.width(); ++x) {
                pixels.push_back(XGetPixel(image, x, y));
            }
        }
        XDestroyImage(image);
        return pixels;
    }
};

TEST_F(RealWindowPage, DraggingTheCutoffKnobChangesItsParameterAndText) {
    const float before = effect->getParameter(kFilterCutoff);
    const std::string textBefore = text(1);
    const int x = (77 + 117) / 2 + kPageX;
    const int y = (49 + 89) / 2 + kPageY;
    xdotool({"mousemove", "--window", window(), std::to_string(x), std::to_string(y), "mousedown", "1"});
    for (int dy : {10, 20, 30, 40}) {
        xdotool({"mousemove", "--window", window(), std::to_string(x), std::to_string(y - dy)});
    }
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(
        idleUntil([&] { return effect->getParameter(kFilterCutoff) > before + 0.1f && text(1) != textBefore; }));
    const float after = effect->getParameter(kFilterCutoff);
    EXPECT_GT(after, before + 0.1f);
    EXPECT_EQ(editor->getControls()->controlForTag(kFilterCutoff)->getValue(), after);
    EXPECT_NE(text(1), textBefore);
    EXPECT_EQ(text(1), PageTexts::cutoffText(after, 44100.0));
}

TEST_F(RealWindowPage, AQuickDragAndReleaseInOneIdleStillMovesTheKnob) {
    // Press, moves and release reach the window together; the moves must not
    // be merged with the motion after the release.
    const int x = (124 + 164) / 2 + kPageX;
    const int y = (49 + 89) / 2 + kPageY;
    for (int round = 0; round < 3; ++round) {
        effect->setParameter(kFilterResonance, 0.0f);
        pump(std::chrono::milliseconds(50));
        xdotool({"mousemove", "--window", window(), std::to_string(x), std::to_string(y), "mousedown", "1",
                 "mousemove", "--window", window(), std::to_string(x), std::to_string(y - 40), "mouseup", "1",
                 "mousemove", "--window", window(), std::to_string(x + 30), std::to_string(y + 30)});
        EXPECT_TRUE(idleUntil([&] { return effect->getParameter(kFilterResonance) > 0.1f; })) << round;
    }
}

TEST_F(RealWindowPage, ALowerHalfClickOnTheCurveRockerAdvancesTheCurveAndBothViews) {
    // From "Compressor" to "Hard-Overload", whose curves differ in both views.
    effect->setParameter(kDistortion, 0.3f);
    effect->setParameter(kDistortionType, 1.0f / 34.0f);
    pump(std::chrono::milliseconds(100));
    const CRect e1(22, 141, 108, 165);
    const CRect e2(204, 140, 303, 214);
    const auto smallBefore = pixelsOf(e1);
    const auto largeBefore = pixelsOf(e2);
    ASSERT_EQ(text(7), "2: Compressor");
    xdotool({"mousemove", "--window", window(), std::to_string(120 + kPageX), std::to_string(161 + kPageY), "click",
             "1"});
    EXPECT_TRUE(idleUntil([&] { return text(7) == "3: Hard-Overload"; })) << text(7);
    EXPECT_FLOAT_EQ(effect->getParameter(kDistortionType), 2.0f / 34.0f);
    EXPECT_TRUE(idleUntil([&] { return pixelsOf(e1) != smallBefore && pixelsOf(e2) != largeBefore; }));
}

TEST_F(RealWindowPage, AClickOnTheEightTimesKeyOversamplesAndKeepsTheSettingForNewInstances) {
    // The write goes to a configuration folder of this test's own.
    TempFolder configHome;
    const ScopedVariable variable("XDG_CONFIG_HOME", configHome.path().string());
    const CRect keys(330, 140, 450, 156);
    const auto atOne = pixelsOf(keys);
    ASSERT_EQ(effect->engineRef().oversampling(), 1);
    xdotool({"mousemove", "--window", window(), std::to_string(330 + 3 * 24 + 12 + kPageX),
             std::to_string(148 + kPageY), "click", "1"});
    EXPECT_TRUE(idleUntil([&] { return effect->engineRef().oversampling() == 8; }));
    EXPECT_EQ(editor->getControls()->oversampling()->factor(), 8);
    EXPECT_EQ(UserSettings::load(userSettingsPath()).oversampling(), 8);
    EXPECT_TRUE(idleUntil([&] { return pixelsOf(keys) != atOne; })) << "the lit key did not move";
}

TEST_F(RealWindowPage, TheWindowLivesOnWhileTheFileDialogIsOpenAndDropsItsClicks) {
    // A stand-in dialog program clicks "BypassFX" in the editor's window, as a
    // user would while the dialog is open, then stays open until the test
    // lets it cancel.
    const std::string xdotoolPath = [] {
        std::string path;
        for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
            if (access((std::string(folder) + "/xdotool").c_str(), X_OK) == 0) {
                return std::string(folder) + "/xdotool";
            }
        }
        return path;
    }();
    if (xdotoolPath.empty()) {
        SKIP_WINDOW_TEST("xdotool not found in the usual folders");
    }
    const std::filesystem::path bin =
        std::filesystem::path(SKARNEL_TEST_OUTPUT_DIR) / "controls_modal_dialog";
    std::filesystem::create_directories(bin);
    std::filesystem::remove(bin / "clicked");
    std::filesystem::remove(bin / "cancel");
    const CRect bypass(249 + kPageX, 241 + kPageY, 315 + kPageX, 257 + kPageY);
    {
        std::ofstream script(bin / "zenity");
        script << "#!/bin/sh\n"
               << xdotoolPath << " mousemove --window " << window() << ' ' << (bypass.left + 10) << ' '
               << (bypass.top + 8) << " click 1\n"
               << ": > '" << (bin / "clicked").string() << "'\n"
               << "while [ ! -e '" << (bin / "cancel").string() << "' ]; do /bin/sleep 0.02; done\n"
               << "exit 1\n";
    }
    chmod((bin / "zenity").c_str(), 0755);
    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);

    const CRect loadButton(23, 241, 67, 257);
    const CRect volumeText(394, 337, 448, 351);
    const auto released = pixelsOf(loadButton);
    const float before = effect->getParameter(kBypassFX);
    editor->injectClick(45 + kPageX, 249 + kPageY, kLButton);  // the load button; returns at once
    setenv("PATH", savedPath.c_str(), 1);
    // The host keeps idling the editor.
    ASSERT_TRUE(idleUntil([&] { return std::filesystem::exists(bin / "clicked"); }));
    // The dialog's xdotool had ended before it wrote the marker: its click
    // is delivered and handled here.
    XSync(display, False);
    editor->idle();
    ASSERT_TRUE(editor->fileCommandRunning());
    // While the dialog is open the window shows the pressed button and
    // follows the host: a change of "Volume" is drawn.
    EXPECT_NE(pixelsOf(loadButton), released);
    const auto volumeBefore = pixelsOf(volumeText);
    effect->setParameter(kVolume, effect->getParameter(kVolume) > 0.5f ? 0.25f : 0.75f);
    EXPECT_TRUE(idleUntil([&] { return pixelsOf(volumeText) != volumeBefore; }));
    EXPECT_EQ(effect->getParameter(kBypassFX), before) << "a click made during the dialog acted";

    std::ofstream(bin / "cancel").close();
    EXPECT_TRUE(idleUntil([&] { return !editor->fileCommandRunning() && pixelsOf(loadButton) == released; }));
    EXPECT_EQ(effect->getParameter(kBypassFX), before) << "a click made during the dialog acted afterwards";
    EXPECT_EQ(editor->getControls()->controlForTag(ControlsGUI::kTagLoadProgram)->getValue(), 0.0f);
    EXPECT_EQ(pixelsOf(loadButton), released);

    // The window takes input again.
    xdotool({"mousemove", "--window", window(), std::to_string(bypass.left + 10), std::to_string(bypass.top + 8),
             "click", "1"});
    EXPECT_TRUE(idleUntil([&] { return effect->getParameter(kBypassFX) != before; }));
}

}  // namespace

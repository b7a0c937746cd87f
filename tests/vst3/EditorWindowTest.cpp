// The editor as a VST3 view in a real X window, on an X server of the test's
// own and driven by real input (xdotool): it opens as a fixed-size child of
// the host's window, runs only from the host's run loop, sends knob moves
// to the host as begin/perform/end edits, follows host changes without
// echoing them, and leaves nothing behind when removed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "editor/PrivateDisplay.h"
#include "parameters/ParameterTable.h"
#include "pluginterfaces/gui/iplugview.h"
#include "testhost/XdoTool.h"
#include "vst3/EditRecorder.h"
#include "vst3/HostFrame.h"
#include "vst3/Vst3Host.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include "testhost/HostWindow.h"
#include <X11/Xutil.h>

namespace {

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

constexpr int kPageX = 23;  // where the controls page lies in the window
constexpr int kPageY = 64;

class EditorWindow : public ::testing::Test {
protected:
    std::unique_ptr<controlstest::PrivateDisplay> server;
    std::string savedDisplay;
    Display* display = nullptr;
    Window parent = 0;
    std::unique_ptr<vst3host::Instance> instance;
    vst3host::EditRecorder recorder;
    vst3host::HostFrame frame;
    IPlugView* view = nullptr;

    void SetUp() override {
        if (std::getenv("DISPLAY") != nullptr) savedDisplay = std::getenv("DISPLAY");
        if (!testhost::onPath("Xvfb") || !testhost::onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        server = std::make_unique<controlstest::PrivateDisplay>();
        if (server->displayName().empty()) GTEST_SKIP() << "no X server could be started";
        setenv("DISPLAY", server->displayName().c_str(), 1);
        display = testhost::openDisplayPatiently();
        ASSERT_NE(display, nullptr);
        parent = testhost::mappedHostWindow(display, 0, 0, 512, 480);

        instance = std::make_unique<vst3host::Instance>();
        ASSERT_TRUE(instance->ok());
        instance->controllerRef()->setComponentHandler(&recorder);
        view = instance->controllerRef()->createView(Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->setFrame(&frame), kResultOk);
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                                 kPlatformTypeX11EmbedWindowID),
                  kResultOk);
        ASSERT_NE(child(), 0u);
        pump(std::chrono::milliseconds(200));
    }

    void TearDown() override {
        if (view != nullptr) {
            view->removed();
            view->release();
        }
        instance.reset();
        if (display != nullptr) {
            if (parent != 0) XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        server.reset();
        if (!savedDisplay.empty()) {
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }

    // The editor's window: the host window's only child.
    Window child() const {
        XSync(display, False);
        Window root = 0, up = 0, found = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, parent, &root, &up, &children, &count) != 0 && count == 1) found = children[0];
        if (children != nullptr) XFree(children);
        return found;
    }
    void pump(std::chrono::milliseconds duration) {
        const auto end = Clock::now() + duration;
        while (Clock::now() < end) {
            frame.runOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void xdotool(std::vector<std::string> args) {
        const std::string failure = testhost::runXdotool(std::move(args), [&] { frame.runOnce(); });
        ASSERT_TRUE(failure.empty()) << failure;
        pump(std::chrono::milliseconds(150));
    }
    std::vector<unsigned long> pixelsOf(int left, int top, int right, int bottom) {
        XSync(display, False);
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display, child(), left + kPageX, top + kPageY, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
        if (image == nullptr) return pixels;
        for (int y = 0; y < bottom - top; ++y) {
            for (int x = 0; x < right - left; ++x) pixels.push_back(XGetPixel(image, x, y));
        }
        XDestroyImage(image);
        return pixels;
    }
};

TEST_F(EditorWindow, OpensAsAFixedSizeChildRunByTheHostsLoop) {
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_NE(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 512);
    EXPECT_EQ(size.getHeight(), 480);
    EXPECT_EQ(view->canResize(), kResultFalse);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, child(), &attributes), 0);
    EXPECT_EQ(attributes.width, 512);
    EXPECT_EQ(attributes.height, 480);
    ASSERT_EQ(frame.timers().size(), 1u);
    EXPECT_GT(frame.timers()[0].milliseconds, 0u);
    EXPECT_TRUE(recorder.edits.empty()) << "opening the window changed a parameter";

    // Removed: the timer and the window go; attached again, both come back.
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.timers().empty());
    EXPECT_EQ(child(), 0u);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                             kPlatformTypeX11EmbedWindowID),
              kResultOk);
    EXPECT_NE(child(), 0u);
    EXPECT_EQ(frame.timers().size(), 1u);
}

TEST_F(EditorWindow, DraggingAKnobSendsEditsTheHostRecords) {
    // The "Cutoff" knob (page 77,49 to 117,89), circular mode: press on the
    // knob and drag round to its right.
    const int x = 97 + kPageX;
    const int y = 69 + kPageY;
    xdotool({"mousemove", "--window", std::to_string(child()), std::to_string(x), std::to_string(y - 12),
             "mousedown", "1"});
    for (const auto& [dx, dy] : {std::pair{6, -10}, std::pair{12, -4}, std::pair{14, 4}, std::pair{12, 10}}) {
        xdotool({"mousemove", "--window", std::to_string(child()), std::to_string(x + dx), std::to_string(y + dy)});
    }
    xdotool({"mouseup", "1"});
    // A busy machine may deliver the release late: wait for the closing edit.
    EXPECT_TRUE(testhost::idleUntil(
        [&] { return !recorder.edits.empty() && recorder.edits.back().kind == vst3host::EditRecorder::Kind::End; },
        [&] { frame.runOnce(); }));
    ASSERT_FALSE(recorder.edits.empty()) << "the drag reached no edit";
    int open = 0;
    for (const auto& edit : recorder.edits) {
        EXPECT_EQ(edit.id, static_cast<Vst::ParamID>(Graumholt::kFilterCutoff));
        if (edit.kind == vst3host::EditRecorder::Kind::Begin) ++open;
        if (edit.kind == vst3host::EditRecorder::Kind::Perform) {
            EXPECT_EQ(open, 1) << "a perform outside begin/end";
        }
        if (edit.kind == vst3host::EditRecorder::Kind::End) --open;
    }
    EXPECT_EQ(open, 0);
    const double last = recorder.edits[recorder.edits.size() - 2].value;
    EXPECT_GT(last, 0.3);
    EXPECT_LE(last, 1.0);
    EXPECT_EQ(instance->controllerRef()->getParamNormalized(Graumholt::kFilterCutoff), last);
}

TEST_F(EditorWindow, AHostChangeMovesTheKnobAndSendsNothingBack) {
    const auto atZero = pixelsOf(77, 49, 117, 89);
    instance->controllerRef()->setParamNormalized(Graumholt::kFilterCutoff, 0.8);
    const auto idle = [&] { frame.runOnce(); };
    EXPECT_TRUE(testhost::idleUntil([&] { return pixelsOf(77, 49, 117, 89) != atZero; }, idle))
        << "the knob did not move";
    instance->controllerRef()->setParamNormalized(Graumholt::kFilterCutoff, 0.0);
    EXPECT_TRUE(testhost::idleUntil([&] { return pixelsOf(77, 49, 117, 89) == atZero; }, idle))
        << "the knob did not come back";
    EXPECT_TRUE(recorder.edits.empty()) << "a host change was echoed as an edit";
}

// The oversampling selector's keys (page 330,140 to 450,156, 24 px each):
// a press is one begin/perform/end edit of the list parameter, and a host
// change of it lights its key without an edit back.
TEST_F(EditorWindow, TheOversamplingSelectorEditsItsListParameterAndFollowsTheHost) {
    constexpr Vst::ParamID kOversampling = 1002;
    auto* controller = instance->controllerRef();
    const auto keys = [&] { return pixelsOf(330, 140, 450, 156); };
    const auto idle = [&] { frame.runOnce(); };
    const auto atOne = keys();
    xdotool({"mousemove", "--window", std::to_string(child()), std::to_string(330 + 2 * 24 + 12 + kPageX),
             std::to_string(148 + kPageY), "click", "1"});
    EXPECT_TRUE(testhost::idleUntil([&] { return recorder.edits.size() >= 3; }, idle));
    ASSERT_EQ(recorder.edits.size(), 3u);
    using Kind = vst3host::EditRecorder::Kind;
    EXPECT_EQ(recorder.edits[0].kind, Kind::Begin);
    EXPECT_EQ(recorder.edits[1].kind, Kind::Perform);
    EXPECT_EQ(recorder.edits[2].kind, Kind::End);
    for (const auto& edit : recorder.edits) EXPECT_EQ(edit.id, kOversampling);
    EXPECT_EQ(recorder.edits[1].value, 0.5);  // 4x: entry 2 of 0..4
    EXPECT_EQ(controller->getParamNormalized(kOversampling), 0.5);
    EXPECT_TRUE(testhost::idleUntil([&] { return keys() != atOne; }, idle)) << "the 4x key did not light";

    controller->setParamNormalized(kOversampling, 0.0);
    EXPECT_TRUE(testhost::idleUntil([&] { return keys() == atOne; }, idle)) << "the host's 1x did not reach the selector";
    EXPECT_EQ(recorder.edits.size(), 3u) << "a host change was echoed as an edit";
}

}  // namespace

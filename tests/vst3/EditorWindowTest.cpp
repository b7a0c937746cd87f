// The editor as a VST3 view in a real X window, on an X server of the test's
// own and driven by real input (xdotool): it opens as a child of the host's
// window, runs only from the host's run loop (input through the X connection
// the loop watches, the meter on its timer), sends knob moves to the host as
// begin/perform/end edits, follows host changes without echoing them, takes
// the host's content scale by asking the frame for its size, shows the
// processor's rate and peaks, hands a LOAD's program name to the processor's
// state, and leaves nothing behind when removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "editor/PrivateDisplay.h"
#include "parameters/ParameterTable.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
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
        testhost::idleFor(duration, [&] { frame.runOnce(); });
    }
    void xdotool(std::vector<std::string> args) {
        const std::string failure = testhost::runXdotool(std::move(args), [&] { frame.runOnce(); });
        ASSERT_TRUE(failure.empty()) << failure;
        pump(std::chrono::milliseconds(150));
    }
    void clickPage(int x, int y) {
        xdotool({"mousemove", "--window", std::to_string(child()), std::to_string(x + kPageX),
                 std::to_string(y + kPageY), "click", "1"});
    }
    ViewRect viewSize() const {
        ViewRect size;
        view->getSize(&size);
        return size;
    }
    std::pair<int, int> childSize() const {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, child(), &attributes) == 0) return {0, 0};
        return {attributes.width, attributes.height};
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
    ASSERT_EQ(frame.eventHandlerCount(), 1u) << "the window's X connection is not watched";
    EXPECT_GE(frame.watchedDescriptors()[0], 0);
    EXPECT_TRUE(recorder.edits.empty()) << "opening the window changed a parameter";

    // Removed: the timer, the watch and the window go; attached again, all come back.
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.timers().empty());
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_EQ(child(), 0u);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                             kPlatformTypeX11EmbedWindowID),
              kResultOk);
    EXPECT_NE(child(), 0u);
    EXPECT_EQ(frame.timers().size(), 1u);
    EXPECT_EQ(frame.eventHandlerCount(), 1u);
}

// Input is handled as it arrives on the watched connection: a drag on the
// "Cutoff" knob reaches the host with no timer run at all.
TEST_F(EditorWindow, InputIsHandledFromTheWatchedConnectionWithoutTheTimer) {
    const auto onlyEvents = [&] { frame.runEventHandlers(); };
    const std::string failure = testhost::runXdotool(
        {"mousemove", "--window", std::to_string(child()), std::to_string(97 + kPageX), std::to_string(57 + kPageY),
         "mousedown", "1", "mousemove", "--window", std::to_string(child()), std::to_string(111 + kPageX),
         std::to_string(65 + kPageY), "mouseup", "1"},
        onlyEvents);
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_TRUE(testhost::idleUntil(
        [&] { return !recorder.edits.empty() && recorder.edits.back().kind == vst3host::EditRecorder::Kind::End; },
        onlyEvents))
        << "the drag reached the host only with the timer";
}

TEST_F(EditorWindow, TheHostsContentScaleSizesTheEditorThroughTheFrame) {
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)), kResultOk);
    const auto descriptorBefore = frame.watchedDescriptors();

    // 150 %: the view asks the frame for 768 × 720, answers it, and its window has it.
    ASSERT_EQ(scaling->setContentScaleFactor(1.5f), kResultOk);
    ASSERT_EQ(frame.resizeRequests.size(), 1u);
    EXPECT_EQ(frame.resizeRequests[0].getWidth(), 768);
    EXPECT_EQ(frame.resizeRequests[0].getHeight(), 720);
    EXPECT_EQ(viewSize().getWidth(), 768);
    EXPECT_EQ(viewSize().getHeight(), 720);
    ViewRect asked(0, 0, 800, 800);
    EXPECT_EQ(view->checkSizeConstraint(&asked), kResultOk);
    EXPECT_EQ(asked.getWidth(), 768);
    EXPECT_EQ(asked.getHeight(), 720);
    ViewRect same(0, 0, 768, 720);
    EXPECT_EQ(view->onSize(&same), kResultOk);
    ViewRect other(0, 0, 512, 480);
    EXPECT_NE(view->onSize(&other), kResultOk);
    pump(std::chrono::milliseconds(100));
    EXPECT_EQ(childSize(), (std::pair{768, 720}));
    // The window was made again: its new connection is the one watched.
    ASSERT_EQ(frame.eventHandlerCount(), 1u);
    EXPECT_EQ(frame.timers().size(), 1u);

    // A factor rounds to the nearest offered size; the same size asks nothing.
    EXPECT_EQ(scaling->setContentScaleFactor(1.49f), kResultOk);
    EXPECT_EQ(frame.resizeRequests.size(), 1u);

    // A frame that refuses leaves the size as it is.
    frame.refuseResize = true;
    EXPECT_NE(scaling->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(frame.resizeRequests.size(), 2u);
    EXPECT_EQ(viewSize().getWidth(), 768);
    EXPECT_EQ(childSize(), (std::pair{768, 720}));
    EXPECT_NE(scaling->setContentScaleFactor(0.0f), kResultOk);
    EXPECT_TRUE(recorder.edits.empty()) << "scaling changed a parameter";
    scaling->release();
}

// A view made after the host said its scale opens at that size.
TEST_F(EditorWindow, AScaleSaidBeforeOpeningSizesTheFirstWindow) {
    IPlugView* second = instance->controllerRef()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(second, nullptr);
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(second->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)),
              kResultOk);
    EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
    ViewRect size;
    ASSERT_EQ(second->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 1024);
    EXPECT_EQ(size.getHeight(), 960);
    EXPECT_TRUE(frame.resizeRequests.empty()) << "a view not yet open asked to be resized";
    scaling->release();
    second->release();
}

// The processor's rate reaches the "Host info" text, its peaks the
// "max. level" text (held until the reset button), by messages and the link.
TEST_F(EditorWindow, ShowsTheProcessorsRateAndPeaks) {
    const auto hostInfo = [&] { return pixelsOf(87, 340, 217, 354); };
    const auto meter = [&] { return pixelsOf(286, 340, 386, 354); };
    const auto idle = [&] { frame.runOnce(); };
    const auto infoBefore = hostInfo();
    const auto meterBefore = meter();
    ASSERT_TRUE(instance->start(96000.0, 256));
    EXPECT_TRUE(testhost::idleUntil([&] { return hostInfo() != infoBefore; }, idle)) << "the rate did not show";

    const auto play = [&](float level) {
        const vst3host::Stereo input = vst3host::testSignal(256, 96000.0, level);
        vst3host::Stereo output(256);
        for (int block = 0; block < 8; ++block) instance->process(input, output, 0, 256);
    };
    play(0.5f);
    EXPECT_TRUE(testhost::idleUntil([&] { return meter() != meterBefore; }, idle)) << "the peaks did not show";
    pump(std::chrono::milliseconds(100));
    const auto loud = meter();
    play(0.01f);  // quieter blocks leave the held peaks
    pump(std::chrono::milliseconds(100));
    EXPECT_EQ(meter(), loud);
    clickPage(257, 347);  // reset
    play(0.01f);
    EXPECT_TRUE(testhost::idleUntil([&] { return meter() != loud; }, idle)) << "the reset did not restart the peaks";
    EXPECT_TRUE(recorder.edits.empty()) << "the meter changed a parameter";
}

// The audio thread posts peaks while the host's loop polls them and the
// editor asks for restarts (ThreadSanitizer checks the hand-over in the tsan preset).
TEST_F(EditorWindow, PeaksReachTheMeterWhileTheAudioThreadRuns) {
    const auto meter = [&] { return pixelsOf(286, 340, 386, 354); };
    const auto meterBefore = meter();
    ASSERT_TRUE(instance->start(44100.0, 128));
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        const vst3host::Stereo input = vst3host::testSignal(128, 44100.0);
        vst3host::Stereo output(128);
        while (!stop.load()) instance->process(input, output, 0, 128);
    });
    const bool shown = testhost::idleUntil([&] { return meter() != meterBefore; }, [&] { frame.runOnce(); });
    for (int round = 0; round < 3; ++round) {
        clickPage(257, 347);  // reset, while blocks run
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(shown) << "the peaks did not show";
}

// A program file loaded in the editor: its name goes into the processor's
// state, which a reloaded project restores.
TEST_F(EditorWindow, ALoadedProgramsNameGoesIntoTheProcessorsState) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SKARNEL_TEST_OUTPUT_DIR) / "vst3_editor_load";
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    const fs::path file = dir / "named.bgp";
    {
        std::ofstream out(file);
        out << "Name = Loaded By Name;\nVolume = 0.6;\n";
    }
    {
        std::ofstream dialog(dir / "bin" / "zenity");
        dialog << "#!/bin/sh\necho '" << file.string() << "'\n";
    }
    chmod((dir / "bin" / "zenity").c_str(), 0755);
    const auto contains = [](const std::vector<std::uint8_t>& bytes, const std::string& text) {
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    };

    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", ((dir / "bin").string() + ":" + savedPath).c_str(), 1);
    clickPage(45, 249);  // LOAD
    const bool named = testhost::idleUntil(
        [&] {
            const auto state = instance->processorState();
            return state.has_value() && contains(*state, "Loaded By Name");
        },
        [&] { frame.runOnce(); });
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(named) << "the processor's state does not carry the loaded name";

    vst3host::Instance reloaded;
    ASSERT_EQ(reloaded.setProcessorState(*instance->processorState()), kResultOk);
    const auto again = reloaded.processorState();
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(contains(*again, "Loaded By Name"));
}

TEST_F(EditorWindow, DraggingAKnobSendsEditsTheHostRecords) {
    for (const auto& call : testhost::cutoffKnobDragRight(child(), kPageX, kPageY)) xdotool(call);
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

// A program the host chooses: the host hears that every value changed at
// the editor's next timer, outside its own call.
TEST_F(EditorWindow, AHostsProgramChangeIsAnnouncedFromTheTimer) {
    ASSERT_EQ(instance->controllerRef()->setParamNormalized(1000, 7 / 55.0), kResultOk);
    EXPECT_TRUE(recorder.restarts.empty());
    frame.runOnce();
    ASSERT_EQ(recorder.restarts.size(), 1u);
    EXPECT_TRUE(recorder.restarts[0] & Vst::kParamValuesChanged);
    frame.runOnce();
    EXPECT_EQ(recorder.restarts.size(), 1u) << "announced twice";
    EXPECT_TRUE(recorder.edits.empty());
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

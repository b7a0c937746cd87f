// The LV2 UI in a real X window, loaded through suil as LV2 hosts load UIs,
// on an X server of the test's own and driven by real input (xdotool): an
// edit reaches the host as a port write, a host port change moves the
// control, and LOAD and SAVE of a program file write and read all 29 ports.
#include <gtest/gtest.h>
#include <suil/suil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "testhost/WindowTestSkip.h"
#include "editor/PrivateDisplay.h"
#include "lv2/Lv2TestWorld.h"
#include "lv2/ui/ui.h"
#include "testhost/XdoTool.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include "testhost/HostWindow.h"
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

constexpr int kPageX = 23;  // where the controls page lies in the window
constexpr int kPageY = 64;
constexpr std::uint32_t kFirstControl = 4;
constexpr std::uint32_t kCutoffPort = kFirstControl + 11;
constexpr std::uint32_t kOversamplingPort = kFirstControl + 29 + 2;  // after the two peak outputs

struct PortWrite {
    std::uint32_t port;
    float value;
};

class UiWindow : public ::testing::Test {
protected:
    std::unique_ptr<controlstest::PrivateDisplay> server;
    std::string savedDisplay;
    Display* display = nullptr;
    Window parent = 0;
    lv2test::UridMap urids;
    SuilHost* host = nullptr;
    SuilInstance* instance = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    std::vector<PortWrite> writes;
    int askedWidth = 0;
    int askedHeight = 0;

    static void writePort(SuilController controller, uint32_t port, uint32_t size, uint32_t protocol,
                          const void* buffer) {
        auto* self = static_cast<UiWindow*>(controller);
        if (protocol == 0 && size == sizeof(float)) {
            self->writes.push_back({port, *static_cast<const float*>(buffer)});
        }
    }
    static int resize(LV2UI_Feature_Handle handle, int width, int height) {
        auto* self = static_cast<UiWindow*>(handle);
        self->askedWidth = width;
        self->askedHeight = height;
        return 0;
    }

    void SetUp() override {
        if (std::getenv("DISPLAY") != nullptr) {
            savedDisplay = std::getenv("DISPLAY");
        }
        if (!testhost::onPath("Xvfb") || !testhost::onPath("xdotool")) {
            SKIP_WINDOW_TEST("needs Xvfb and xdotool");
        }
        server = std::make_unique<controlstest::PrivateDisplay>();
        if (server->displayName().empty()) {
            SKIP_WINDOW_TEST("no X server could be started");
        }
        setenv("DISPLAY", server->displayName().c_str(), 1);
        display = testhost::openDisplayPatiently();
        ASSERT_NE(display, nullptr);
        parent = testhost::mappedHostWindow(display, 0, 0, 512, 480);

        host = suil_host_new(writePort, nullptr, nullptr, nullptr);
        LV2UI_Resize resizeFeature{this, resize};
        const LV2_Feature parentEntry{LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))};
        const LV2_Feature idleEntry{LV2_UI__idleInterface, nullptr};
        const LV2_Feature resizeEntry{LV2_UI__resize, &resizeFeature};
        const LV2_Feature* features[] = {&parentEntry, &idleEntry, &resizeEntry, urids.mapFeature(), nullptr};
        instance = suil_instance_new(host, this, LV2_UI__X11UI, "urn:graumholt:skarnel", "urn:graumholt:skarnel#ui",
                                     LV2_UI__X11UI, SKARNEL_LV2_BUNDLE "/", SKARNEL_LV2_UI_BINARY, features);
        ASSERT_NE(instance, nullptr) << "suil could not instantiate the UI";
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(
            suil_instance_extension_data(instance, LV2_UI__idleInterface));
        ASSERT_NE(idleInterface, nullptr);
        ASSERT_NE(child(), 0u);
        pump(std::chrono::milliseconds(200));
    }

    void TearDown() override {
        if (instance != nullptr) {
            suil_instance_free(instance);
        }
        if (host != nullptr) {
            suil_host_free(host);
        }
        if (display != nullptr) {
            if (parent != 0) {
                XDestroyWindow(display, parent);
            }
            XCloseDisplay(display);
        }
        server.reset();
        if (!savedDisplay.empty()) {
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }

    unsigned long child() const {
        return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(suil_instance_get_widget(instance)));
    }
    void idle() { idleInterface->idle(suil_instance_get_handle(instance)); }
    void pump(std::chrono::milliseconds duration) {
        testhost::idleFor(duration, [&] { idle(); });
    }
    void xdotool(std::vector<std::string> args) {
        const std::string failure = testhost::runXdotool(std::move(args), [&] { idle(); });
        ASSERT_TRUE(failure.empty()) << failure;
        XSync(display, False);  // its events are handled when this returns
        idle();
    }
    // Idles until `done` holds (a generous while at most).
    bool idleUntil(const std::function<bool()>& done) {
        return testhost::idleUntil(done, [&] { idle(); });
    }
    void send(std::uint32_t port, float value) { suil_instance_port_event(instance, port, sizeof value, 0, &value); }
    void clickPage(int x, int y) {
        xdotool({"mousemove", "--window", std::to_string(child()), std::to_string(x + kPageX),
                 std::to_string(y + kPageY), "click", "1"});
    }

    // What the X server shows of a page rectangle.
    std::vector<unsigned long> pixelsOf(int left, int top, int right, int bottom) {
        XSync(display, False);
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display, static_cast<Window>(child()), left + kPageX, top + kPageY,
                                  static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), AllPlanes,
                                  ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int y = 0; y < bottom - top; ++y) {
            for (int x = 0; x < right - left; ++x) {
                pixels.push_back(XGetPixel(image, x, y));
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // A stand-in for the desktop's file dialog that answers `path`.
    void answerFileDialogWith(const fs::path& path) {
        const fs::path bin = fs::path(SKARNEL_TEST_OUTPUT_DIR) / "lv2_ui_dialog";
        fs::create_directories(bin);
        {
            std::ofstream script(bin / "zenity");
            script << "#!/bin/sh\necho '" << path.string() << "'\n";
        }
        chmod((bin / "zenity").c_str(), 0755);
        dialogPath = bin;
    }
    // Runs `action` with the stand-in dialog first on the search path.
    template <class Action>
    void withStandInDialog(Action action) {
        const std::string saved = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        setenv("PATH", (dialogPath.string() + ":" + saved).c_str(), 1);
        action();
        setenv("PATH", saved.c_str(), 1);
    }

    // The latest value written to each port.
    std::map<std::uint32_t, float> latestWrites() const {
        std::map<std::uint32_t, float> latest;
        for (const PortWrite& w : writes) latest[w.port] = w.value;
        return latest;
    }

private:
    fs::path dialogPath;
};

TEST_F(UiWindow, OpensAsAFixedSizeChildOfTheHostWindow) {
    EXPECT_EQ(askedWidth, 512);
    EXPECT_EQ(askedHeight, 480);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, static_cast<Window>(child()), &attributes), 0);
    EXPECT_EQ(attributes.width, 512);
    EXPECT_EQ(attributes.height, 480);
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, static_cast<Window>(child()), &root, &up, &children, &count);
    XFree(children);
    EXPECT_EQ(up, parent);
    EXPECT_TRUE(writes.empty()) << "opening the window changed a parameter";
}

TEST_F(UiWindow, DraggingAKnobWritesItsPortToTheHost) {
    for (const auto& call : testhost::cutoffKnobDragRight(child(), kPageX, kPageY)) xdotool(call);
    EXPECT_TRUE(idleUntil([&] { return !writes.empty() && writes.back().value > 0.3f; }));
    ASSERT_FALSE(writes.empty()) << "the drag reached no port";
    for (const PortWrite& w : writes) {
        EXPECT_EQ(w.port, kCutoffPort);
    }
    EXPECT_GT(writes.back().value, 0.3f);
    EXPECT_LE(writes.back().value, 1.0f);
}

TEST_F(UiWindow, AHostPortChangeMovesTheKnobAndWritesNothingBack) {
    const auto atZero = pixelsOf(77, 49, 117, 89);
    send(kCutoffPort, 0.8f);
    pump(std::chrono::milliseconds(150));
    const auto atHigh = pixelsOf(77, 49, 117, 89);
    EXPECT_NE(atHigh, atZero) << "the knob did not move";
    send(kCutoffPort, 0.0f);
    pump(std::chrono::milliseconds(150));
    EXPECT_EQ(pixelsOf(77, 49, 117, 89), atZero) << "the knob did not come back";
    EXPECT_TRUE(writes.empty()) << "a host change was echoed as an edit";
}

// The selector's keys (page 330,140 to 450,156, 24 px each): a press writes
// the Oversampling port, which the host keeps with its session; a host
// change of the port lights its key without a write back.
TEST_F(UiWindow, TheOversamplingSelectorWritesItsPortAndFollowsTheHost) {
    const auto keys = [&] { return pixelsOf(330, 140, 450, 156); };
    const auto atOne = keys();
    clickPage(330 + 3 * 24 + 12, 148);
    EXPECT_TRUE(idleUntil([&] { return latestWrites().count(kOversamplingPort) == 1; }));
    ASSERT_EQ(writes.size(), 1u) << "the press wrote more than its port";
    EXPECT_EQ(writes[0].port, kOversamplingPort);
    EXPECT_EQ(writes[0].value, 8.0f);
    EXPECT_TRUE(idleUntil([&] { return keys() != atOne; })) << "the 8x key did not light";
    const auto atEight = keys();

    send(kOversamplingPort, 1.0f);
    EXPECT_TRUE(idleUntil([&] { return keys() == atOne; })) << "the host's 1x did not reach the selector";
    send(kOversamplingPort, 8.0f);
    EXPECT_TRUE(idleUntil([&] { return keys() == atEight; })) << "the host's 8x did not reach the selector";
    EXPECT_EQ(writes.size(), 1u) << "a host change was echoed as an edit";
}

TEST_F(UiWindow, TheMeterHoldsThePeakPortsUntilItsResetButton) {
    // The "max. level" text (page 286,340 to 386,354) and its reset button.
    const auto meter = [&] { return pixelsOf(286, 340, 386, 354); };
    const auto before = meter();
    send(33, 0.5f);
    send(34, 0.25f);
    pump(std::chrono::milliseconds(100));
    const auto half = meter();
    EXPECT_NE(half, before) << "the peaks did not reach the meter";
    send(33, 0.125f);  // quieter runs leave the held peaks
    send(34, 0.125f);
    pump(std::chrono::milliseconds(100));
    EXPECT_EQ(meter(), half);
    clickPage(257, 347);  // reset
    send(33, 0.125f);
    send(34, 0.125f);
    EXPECT_TRUE(idleUntil([&] { return meter() != half; }));
    const auto low = meter();
    EXPECT_NE(low, half) << "the reset did not restart the held peaks";
    EXPECT_NE(low, before);
    EXPECT_TRUE(writes.empty()) << "the meter changed a parameter";
}

TEST_F(UiWindow, LoadingAProgramFileWritesAll29Ports) {
    const fs::path dir = fs::path(SKARNEL_TEST_OUTPUT_DIR) / "lv2_ui_load";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "custom.bgp";
    // Every value differs from program 0 where the range allows it.
    const char* lines[] = {"InputVolume = 0.5", "InputSaturation = 0.1", "Quantization = 0.9",
                           "SampleRate = 0.8", "Gate = 0.05", "Distortion = 0.7", "DistortionType = Big-Bad-Drive",
                           "DistortionLoudness = 1", "DistortionInterpMode = 1", "DistortionOnOff = 0",
                           "FilterType = 0.3", "FilterCutoff = 0.4", "FilterResonance = 0.2",
                           "FilterMode1 = RBJ-BS", "FilterMode2 = LP 12dB", "FilterOnOff = 0",
                           "RingModulationAmount = 0.6", "RingModulationFrequency = 0.1", "PhaserDepth = 0.3",
                           "PhaserFeedback = 0.7", "PhaserRate = 0.9", "ModulationOnOff = 0", "BassAmount = 0.2",
                           "MidAmount = 0.3", "HighAmount = 0.4", "DumpExpand = 0.6", "BypassFX = 1",
                           "Saturation = 0.15", "Volume = 0.6"};
    {
        std::ofstream out(file);
        out << "Name = My Own Crunch;\n";
        for (const char* line : lines) out << line << ";\n";
    }
    const float expected[29] = {0.5f, 0.1f, 0.9f, 0.8f, 0.05f, 0.7f, static_cast<float>(28.0 / 34.0), 1.0f, 1.0f, 0.0f,
                                0.3f, 0.4f, 0.2f, 1.0f, 2.0f / 3.0f, 0.0f, 0.6f, 0.1f, 0.3f, 0.7f, 0.9f, 0.0f,
                                0.2f, 0.3f, 0.4f, 0.6f, 1.0f, 0.15f, 0.6f};
    answerFileDialogWith(file);
    const auto programTextBefore = pixelsOf(23, 264, 168, 278);
    withStandInDialog([&] { clickPage(45, 249); });  // LOAD
    EXPECT_TRUE(idleUntil(
        [&] { return latestWrites().size() == 29u && pixelsOf(23, 264, 168, 278) != programTextBefore; }));
    const auto latest = latestWrites();
    ASSERT_EQ(latest.size(), 29u) << "not every parameter port was written";
    for (int i = 0; i < 29; ++i) {
        const auto found = latest.find(kFirstControl + static_cast<std::uint32_t>(i));
        ASSERT_NE(found, latest.end()) << "port of parameter " << i;
        EXPECT_EQ(found->second, expected[i]) << "parameter " << i;
    }
    EXPECT_NE(pixelsOf(23, 264, 168, 278), programTextBefore) << "the program name box did not change";
}

TEST_F(UiWindow, SavingWritesTheHostsPortValuesAndTheRecognisedPresetName) {
    // The host applies "Typhoon Fuzz" (program 7), one port at a time.
    lv2test::World world;
    const auto presets = world.presets();
    ASSERT_EQ(presets.size(), 56u);
    for (const auto& [symbol, value] : presets[7].values) {
        send(static_cast<std::uint32_t>(world.portIndex(symbol)), value);
    }
    pump(std::chrono::milliseconds(100));
    const fs::path dir = fs::path(SKARNEL_TEST_OUTPUT_DIR) / "lv2_ui_save";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "saved.bgp";
    answerFileDialogWith(file);
    withStandInDialog([&] { clickPage(90, 249); });  // SAVE
    EXPECT_TRUE(idleUntil([&] { return fs::exists(file) && fs::file_size(file) > 0; }));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string saved = text.str();
    for (const char* line : {"Name = Typhoon Fuzz;", "InputVolume = 0.7;", "InputSaturation = 0.3;",
                             "DistortionType = Typhoon-Fuzz;", "DistortionInterpMode = 0.75;", "FilterCutoff = 0.25;",
                             "FilterMode1 = RBJ-BP;", "FilterMode2 = HP 12dB;", "Saturation = 0.3;", "Volume = 0.842;"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line << " missing in\n" << saved;
    }
    EXPECT_TRUE(writes.empty()) << "saving changed a parameter";
}

}  // namespace

// The built plug-in's editor as a host drives it: rectangle, open into a real
// X11 window, idle while the audio thread processes and automation arrives,
// close and reopen.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "testhost/WindowTestSkip.h"
#include "testhost/TestHost.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>

namespace {

unsigned childCount(Display* display, Window window) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XSync(display, False);
    if (XQueryTree(display, window, &root, &up, &children, &count) == 0) {
        return 0;
    }
    XFree(children);
    return count;
}

TEST(PluginWindow, OpensIdlesAndClosesWhileAudioAndAutomationRun) {
    if (std::getenv("DISPLAY") == nullptr) {
        SKIP_WINDOW_TEST("no DISPLAY");
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        SKIP_WINDOW_TEST("cannot open the display");
    }
    testhost::Plugin plugin;
    ASSERT_TRUE(plugin.ok()) << plugin.error();

    vst::ERect* rect = nullptr;
    ASSERT_EQ(plugin.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 512);
    EXPECT_EQ(rect->bottom - rect->top, 480);

    const int screen = DefaultScreen(display);
    const Window parent =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 512, 480, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    plugin.start(44100.0f, 256);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> inL(256, 0.25f), inR(256, -0.5f), outL(256), outR(256);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        int i = 0;
        while (!stop.load()) {
            plugin.setParameter(i % 29, static_cast<float>(i % 7) / 7.0f);  // automation on the audio thread
            plugin.process(in, out, 256);
            ++i;
        }
    });

    void* parentHandle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, parentHandle), 1);
        EXPECT_EQ(childCount(display, parent), 1u);
        for (int k = 0; k < 20; ++k) {
            plugin.dispatch(vst::effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        plugin.dispatch(vst::effEditClose);
        EXPECT_EQ(childCount(display, parent), 0u);
        plugin.dispatch(vst::effEditIdle);  // closed: nothing happens
    }
    stop.store(true);
    audio.join();
    plugin.close();
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

}  // namespace

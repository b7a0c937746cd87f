#pragma once
// A mapped top-level window standing in for the host's window that a
// plug-in editor opens into. Include it last: Xlib's macros would break
// headers that follow.
#include "testhost/PointerTurn.h"
#include "testhost/XdoTool.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace testhost {

// Opens the display of DISPLAY, retrying for up to two seconds: a server
// busy closing the last test's connections may refuse for a moment.
inline Display* openDisplayPatiently() {
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            return display;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

// Creates, maps and raises the window and returns once the server shows it.
inline Window mappedHostWindow(Display* display, int x, int y, unsigned width, unsigned height) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XSelectInput(display, window, StructureNotifyMask);
    XMapRaised(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    return window;
}

// What a window test that moves the pointer needs: the display of DISPLAY,
// opened once this process has its turn with the pointer, and xdotool.
// Closes the display when it goes.
class PointerSession {
public:
    explicit PointerSession(const std::string& lockPath) {
        if (std::getenv("DISPLAY") == nullptr) {
            skipReason = "no DISPLAY";
            return;
        }
        turn = std::make_unique<PointerTurn>(lockPath);
        display = openDisplayPatiently();
        if (display == nullptr) {
            skipReason = "cannot open the display";
        } else if (!onPath("xdotool")) {
            skipReason = "xdotool is not installed";
        }
    }
    ~PointerSession() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    PointerSession(const PointerSession&) = delete;
    PointerSession& operator=(const PointerSession&) = delete;

    std::string skipReason;  // empty when the test can run
    Display* display = nullptr;

private:
    std::unique_ptr<PointerTurn> turn;
};

}  // namespace testhost

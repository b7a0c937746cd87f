// The frame's window on X11: a child of the host's window on a display
// connection of its own, so the host's event loop never sees our events and
// ours are read only in idle, on the user-interface thread.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <thread>
#include <cstdint>

#include "platform/gui/CFrame.h"
#include "platform/gui/PlatformWindow.h"

namespace {

// Xlib reports errors through one handler for the whole process, and the
// default one ends it. While our connection is read, errors (a bad parent
// id, a window the host destroyed under us) are counted instead.
int trappedErrors = 0;
int countError(Display*, XErrorEvent*) {
    ++trappedErrors;
    return 0;
}

class ErrorTrap {
public:
    ErrorTrap() : previous(XSetErrorHandler(countError)) {}
    ~ErrorTrap() { XSetErrorHandler(previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    XErrorHandler previous;
};

int modifiersOf(unsigned int state) {
    int buttons = 0;
    if (state & ShiftMask) buttons |= kShift;
    if (state & ControlMask) buttons |= kControl;
    if (state & Mod1Mask) buttons |= kAlt;
    return buttons;
}

int buttonsOf(unsigned int state) {
    int buttons = modifiersOf(state);
    if (state & Button1Mask) buttons |= kLButton;
    if (state & Button2Mask) buttons |= kMButton;
    if (state & Button3Mask) buttons |= kRButton;
    return buttons;
}

int buttonBit(unsigned int button) {
    switch (button) {
        case Button1: return kLButton;
        case Button2: return kMButton;
        case Button3: return kRButton;
        default: return 0;
    }
}

class X11Window final : public PlatformWindow {
public:
    X11Window(Display* d, ::Window w, XImage* i, CFrame& f) : display(d), window(w), image(i), frame(f) {
        gc = XCreateGC(display, window, 0, nullptr);
    }

    ~X11Window() override {
        ErrorTrap trap;
        image->data = nullptr;  // the pixels belong to the frame
        XDestroyImage(image);
        XFreeGC(display, gc);
        if (!destroyed) {
            XDestroyWindow(display, window);
        }
        XSync(display, False);
        XCloseDisplay(display);
    }

    void pumpEvents() override {
        ErrorTrap trap;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
    }

    void present(const CRect& area) override {
        if (destroyed) {
            return;
        }
        CRect r = area;
        r.bound(CRect(0, 0, image->width, image->height));
        if (r.isEmpty()) {
            return;
        }
        XPutImage(display, window, gc, image, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.width()),
                  static_cast<unsigned>(r.height()));
        XFlush(display);
    }

    unsigned long nativeHandle() const override { return window; }
    int eventDescriptor() const override { return ConnectionNumber(display); }

private:
    void handle(XEvent& event) {
        switch (event.type) {
            case DestroyNotify:
                if (event.xdestroywindow.window == window) {
                    destroyed = true;  // the host destroyed its window (and so ours) first
                }
                break;
            case Expose:
                present(CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                              event.xexpose.y + event.xexpose.height));
                break;
            case ButtonPress: {
                const XButtonEvent& b = event.xbutton;
                const CPoint where = frame.logicalPoint(CPoint(b.x, b.y));
                if (b.button == Button4 || b.button == Button5) {
                    frame.mouseWheel(where, b.button == Button4 ? 1.0f : -1.0f, buttonsOf(b.state));
                } else if (const int bit = buttonBit(b.button)) {
                    // The state lists the buttons held before this one; a new press is of this button alone.
                    frame.mouseDown(where, bit | modifiersOf(b.state));
                }
                break;
            }
            case ButtonRelease: {
                const XButtonEvent& b = event.xbutton;
                if (const int bit = buttonBit(b.button)) {
                    frame.mouseUp(frame.logicalPoint(CPoint(b.x, b.y)), bit | modifiersOf(b.state));
                }
                break;
            }
            case MotionNotify: {
                // Only the latest position matters, but never skip past a
                // press or release: the buttons held belong to each motion.
                while (XPending(display) > 0) {
                    XEvent next;
                    XPeekEvent(display, &next);
                    if (next.type != MotionNotify || next.xmotion.window != window) {
                        break;
                    }
                    XNextEvent(display, &event);
                }
                frame.mouseMoved(frame.logicalPoint(CPoint(event.xmotion.x, event.xmotion.y)),
                                 buttonsOf(event.xmotion.state));
                break;
            }
            default:
                break;
        }
    }

    Display* display;
    ::Window window;
    XImage* image;
    CFrame& frame;
    GC gc;
    bool destroyed = false;
};

}  // namespace

std::unique_ptr<PlatformWindow> PlatformWindow::create(void* parentWindow, CFrame& frame) {
    // A busy server can refuse a connection for a moment; try briefly before
    // giving up on showing the window.
    Display* display = nullptr;
    for (int attempt = 0; attempt < 5 && display == nullptr; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr) {
        return nullptr;
    }
    const auto parent = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
    const PixelImage& buffer = frame.getBuffer();

    // A bad parent id must not end the host: collect errors while creating.
    XSync(display, False);
    ErrorTrap trap;
    trappedErrors = 0;
    XWindowAttributes parentAttributes{};
    const bool parentOk = XGetWindowAttributes(display, parent, &parentAttributes) != 0;
    ::Window window = 0;
    if (parentOk) {
        XSetWindowAttributes attributes{};
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        attributes.colormap = parentAttributes.colormap;
        window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(buffer.width),
                               static_cast<unsigned>(buffer.height), 0, parentAttributes.depth, InputOutput,
                               parentAttributes.visual, CWEventMask | CWBackPixel | CWBorderPixel | CWColormap,
                               &attributes);
    }
    XSync(display, False);

    const Visual* visual = parentAttributes.visual;
    const bool pixelsFit = visual != nullptr && (parentAttributes.depth == 24 || parentAttributes.depth == 32) &&
                           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    if (!parentOk || window == 0 || trappedErrors != 0 || !pixelsFit) {
        if (window != 0 && trappedErrors == 0) {
            XDestroyWindow(display, window);
        }
        XCloseDisplay(display);
        return nullptr;
    }
    XImage* image = XCreateImage(display, parentAttributes.visual, static_cast<unsigned>(parentAttributes.depth),
                                 ZPixmap, 0, reinterpret_cast<char*>(const_cast<std::uint32_t*>(buffer.pixels.data())),
                                 static_cast<unsigned>(buffer.width), static_cast<unsigned>(buffer.height), 32,
                                 buffer.width * 4);
    if (image == nullptr) {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        return nullptr;
    }
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;  // our words
    XMapWindow(display, window);
    XFlush(display);
    return std::make_unique<X11Window>(display, window, image, frame);
}

#pragma once
#include <memory>

#include "platform/gui/GuiTypes.h"

class CFrame;

// The window-system side of a frame: a child window inside the host's
// window that shows the frame buffer and feeds input back to the frame.
// Each platform provides create() in its own subfolder.
class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;
    // Handles every pending window-system event (input goes to the frame).
    virtual void pumpEvents() = 0;
    // Copies this part of the frame buffer (device pixels) to the screen.
    virtual void present(const CRect& area) = 0;
    // The native handle of the child window.
    virtual unsigned long nativeHandle() const = 0;
    // The file descriptor that becomes readable when window-system events
    // arrive, for hosts that watch it in their own loop; -1 when there is none.
    virtual int eventDescriptor() const { return -1; }

    // Null when no window can be made (no display): the frame then works offscreen.
    static std::unique_ptr<PlatformWindow> create(void* parentWindow, CFrame& frame);
};

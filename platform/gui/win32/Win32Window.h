#pragma once
// The editor's window on Windows: a child of the host's window that shows a
// frame buffer drawn in software and reports mouse input. It lives from the
// editor's open to its close, on the host's user-interface thread, and holds
// OLE for that thread while it exists. Messages reach it through the host's
// own message loop. The window is per-monitor DPI aware (made under that
// thread context; the host's process keeps its own awareness) and reports
// when the monitor's DPI changes under it.
#include <cstdint>
#include <functional>
#include <memory>

#include <windows.h>

class Win32Window {
public:
    // Mouse state bits, the same values the editor kit uses.
    static constexpr int kLeft = 1 << 0;
    static constexpr int kMiddle = 1 << 1;
    static constexpr int kRight = 1 << 2;
    static constexpr int kShift = 1 << 3;
    static constexpr int kControl = 1 << 4;
    static constexpr int kAlt = 1 << 5;

    // Positions are in window pixels. A press or release reports the one
    // button that changed plus the modifier keys; a move reports every held
    // button plus the modifiers; the wheel reports notches (+1 away from the
    // user) plus the held buttons and modifiers.
    struct Callbacks {
        std::function<void(int x, int y, int buttons)> mouseDown;
        std::function<void(int x, int y, int buttons)> mouseMoved;
        std::function<void(int x, int y, int buttons)> mouseUp;
        std::function<void(int x, int y, float notches, int buttons)> mouseWheel;
        // The window now shows on a monitor of this DPI (96 is 100 %): it was
        // moved to another monitor, or that monitor's size changed.
        std::function<void(unsigned dpi)> dpiChanged;
    };

    // The frame buffer: rows top to bottom, 32-bit words 0xAARRGGBB (alpha
    // ignored), owned by the caller and kept alive while the window exists.
    struct FrameBuffer {
        const std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
    };

    // Null when the parent is not a window or the child cannot be made.
    static std::unique_ptr<Win32Window> create(void* parentWindow, FrameBuffer buffer, Callbacks callbacks);
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Copies this part of the frame buffer to the screen now.
    void present(int left, int top, int right, int bottom);
    // Dispatches messages waiting for this window, for callers without a
    // message loop of their own; a Windows host's loop normally does it.
    void pumpEvents();
    HWND handle() const { return window; }
    // UI thread: the DPI the window is drawn at, as Windows sees it (96 is 100 %).
    unsigned dpi() const;

private:
    Win32Window(FrameBuffer buffer, Callbacks callbacks);
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void blit(HDC dc, const RECT& area);
    void pressed(int x, int y, int button, WPARAM keys);
    void released(int x, int y, int button, WPARAM keys);
    void followDpi(unsigned newDpi);

    FrameBuffer buffer;
    Callbacks callbacks;
    HWND window = nullptr;
    HRESULT oleState = E_FAIL;
    int heldButtons = 0;
};

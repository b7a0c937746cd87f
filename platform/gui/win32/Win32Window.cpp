#include "platform/gui/win32/Win32Window.h"

#include <ole2.h>
#include <windowsx.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/gui/win32/DpiAwareness.h"
#include "platform/gui/win32/ModuleHandle.h"

namespace {

// The window class belongs to this DLL. It is registered while at least one
// editor window exists and unregistered with the last one, so a host that
// unloads and reloads the DLL never meets a class whose procedure is gone.
std::mutex classMutex;
int classUsers = 0;

std::wstring className() {
    // Unique per loaded copy of the DLL: two copies in one process must not share a class.
    return L"SkarnelEditor" + std::to_wstring(reinterpret_cast<std::uintptr_t>(Graumholt::pluginModule()));
}

bool acquireClass(WNDPROC procedure) {
    std::lock_guard<std::mutex> lock(classMutex);
    if (classUsers == 0) {
        const std::wstring name = className();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = 0;  // no CS_DBLCLKS: a second click is a second press
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = Graumholt::pluginModule();
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpszClassName = name.c_str();
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            return false;
        }
    }
    ++classUsers;
    return true;
}

void releaseClass() {
    std::lock_guard<std::mutex> lock(classMutex);
    if (--classUsers == 0) {
        UnregisterClassW(className().c_str(), Graumholt::pluginModule());
    }
}

int modifiersOf(WPARAM keys) {
    int bits = 0;
    if (keys & MK_SHIFT) bits |= Win32Window::kShift;
    if (keys & MK_CONTROL) bits |= Win32Window::kControl;
    if (GetKeyState(VK_MENU) < 0) bits |= Win32Window::kAlt;  // mouse messages do not carry Alt
    return bits;
}

int buttonsOf(WPARAM keys) {
    int bits = modifiersOf(keys);
    if (keys & MK_LBUTTON) bits |= Win32Window::kLeft;
    if (keys & MK_MBUTTON) bits |= Win32Window::kMiddle;
    if (keys & MK_RBUTTON) bits |= Win32Window::kRight;
    return bits;
}

}  // namespace

Win32Window::Win32Window(FrameBuffer frameBuffer, Callbacks handlers)
    : buffer(frameBuffer), callbacks(std::move(handlers)) {}

std::unique_ptr<Win32Window> Win32Window::create(void* parentWindow, FrameBuffer buffer, Callbacks callbacks) {
    HWND parent = static_cast<HWND>(parentWindow);
    if (parent == nullptr || !IsWindow(parent) || buffer.pixels == nullptr || buffer.width <= 0 ||
        buffer.height <= 0) {
        return nullptr;
    }
    std::unique_ptr<Win32Window> self(new Win32Window(buffer, std::move(callbacks)));
    // The editor's thread gets OLE for as long as the window is open.
    self->oleState = OleInitialize(nullptr);
    if (!acquireClass(&Win32Window::windowProcedure)) {
        return nullptr;
    }
    const std::wstring name = className();
    // The window takes the thread's awareness at its creation; the thread
    // gets the host's back at once. Windows switches to the window's
    // awareness by itself while it runs the window procedure.
    const DpiAwareness::PerMonitorScope aware;
    self->window = CreateWindowExW(0, name.c_str(), L"Skarnel", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                   buffer.width, buffer.height, parent, nullptr, Graumholt::pluginModule(),
                                   self.get());
    if (self->window == nullptr) {
        releaseClass();
        return nullptr;  // the destructor undoes OLE
    }
    return self;
}

Win32Window::~Win32Window() {
    if (window != nullptr) {
        if (GetCapture() == window) {
            ReleaseCapture();
        }
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // no more callbacks into this object
        DestroyWindow(window);
        releaseClass();
    }
    if (SUCCEEDED(oleState)) {
        OleUninitialize();
    }
}

void Win32Window::present(int left, int top, int right, int bottom) {
    if (window == nullptr) {
        return;
    }
    RECT area{std::max(left, 0), std::max(top, 0), std::min(right, buffer.width), std::min(bottom, buffer.height)};
    if (area.left >= area.right || area.top >= area.bottom) {
        return;
    }
    const DpiAwareness::PerMonitorScope aware;  // called from the host's idle, in the host's context
    if (HDC dc = GetDC(window)) {
        blit(dc, area);
        ReleaseDC(window, dc);
    }
    ValidateRect(window, &area);  // already shown: no paint message for it
}

unsigned Win32Window::dpi() const {
    const DpiAwareness::PerMonitorScope aware;
    return DpiAwareness::dpiOfWindow(window);
}

void Win32Window::followDpi(unsigned newDpi) {
    if (newDpi > 0 && callbacks.dpiChanged) callbacks.dpiChanged(newDpi);
}

void Win32Window::pumpEvents() {
    MSG message;
    while (window != nullptr && PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Window::blit(HDC dc, const RECT& area) {
    // The rows of the area as a DIB of their own (top-down, full buffer width),
    // so the source's row numbering is never in question.
    const int rows = area.bottom - area.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = buffer.width;
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;  // memory order B, G, R, X: the words 0xAARRGGBB
    const std::uint32_t* first = buffer.pixels + static_cast<std::size_t>(area.top) * static_cast<std::size_t>(buffer.width);
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(area.right - area.left), static_cast<DWORD>(rows),
                      area.left, 0, 0, static_cast<UINT>(rows), first, &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && self->window == nullptr) {
        self->window = window;  // messages sent during CreateWindowExW
    }
    return self != nullptr ? self->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

void Win32Window::pressed(int x, int y, int button, WPARAM keys) {
    if (heldButtons == 0) {
        SetCapture(window);  // a drag keeps reporting outside the window
    }
    heldButtons |= button;
    if (callbacks.mouseDown) callbacks.mouseDown(x, y, button | modifiersOf(keys));
}

void Win32Window::released(int x, int y, int button, WPARAM keys) {
    heldButtons &= ~button;
    if (heldButtons == 0 && GetCapture() == window) {
        ReleaseCapture();
    }
    if (callbacks.mouseUp) callbacks.mouseUp(x, y, button | modifiersOf(keys));
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (HDC dc = BeginPaint(window, &paint)) {
                RECT area = paint.rcPaint;
                area.right = std::min<LONG>(area.right, buffer.width);
                area.bottom = std::min<LONG>(area.bottom, buffer.height);
                if (area.left < area.right && area.top < area.bottom) {
                    blit(dc, area);
                }
                EndPaint(window, &paint);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the paint covers everything: no flicker
        case WM_LBUTTONDOWN: pressed(x, y, kLeft, wParam); return 0;
        case WM_MBUTTONDOWN: pressed(x, y, kMiddle, wParam); return 0;
        case WM_RBUTTONDOWN: pressed(x, y, kRight, wParam); return 0;
        case WM_LBUTTONUP: released(x, y, kLeft, wParam); return 0;
        case WM_MBUTTONUP: released(x, y, kMiddle, wParam); return 0;
        case WM_RBUTTONUP: released(x, y, kRight, wParam); return 0;
        case WM_MOUSEMOVE:
            if (callbacks.mouseMoved) callbacks.mouseMoved(x, y, buttonsOf(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            POINT where{x, y};  // the wheel message carries screen coordinates
            ScreenToClient(window, &where);
            const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
            if (callbacks.mouseWheel) callbacks.mouseWheel(where.x, where.y, notches, buttonsOf(GET_KEYSTATE_WPARAM(wParam)));
            return 0;
        }
        // Windows proposes a rectangle with the new DPI, but this window's size
        // is the owner's to set: it changes only once the host agrees to it.
        case WM_DPICHANGED:  // sent to top-level windows (and passed on by some hosts)
            followDpi(LOWORD(wParam));
            return 0;
        case DpiAwareness::kDpiChangedAfterParent:  // a child, once the host's window has followed
            followDpi(dpi());
            return 0;
        case WM_CAPTURECHANGED:
            heldButtons = 0;  // capture taken away (e.g. a dialog opened): the drag is over
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The desktop's size on Windows: the DPI of the monitor the parent window is
// on (the window is per-monitor DPI aware), else the system DPI.
#if __has_include("platform/gui/DesktopScale.h")
#include <windows.h>

#include "platform/gui/DesktopScale.h"

double desktopScaleFactor(void* parentWindow) {
    // GetDpiForWindow exists from Windows 10 1607; found at run time so older systems still load us.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    const auto dpiForWindow =
        user != nullptr ? reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))
                        : nullptr;
    HWND parent = static_cast<HWND>(parentWindow);
    if (dpiForWindow != nullptr && parent != nullptr && IsWindow(parent)) {
        if (const UINT dpi = dpiForWindow(parent); dpi > 0) {
            return dpi / 96.0;
        }
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 0.0;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / 96.0 : 0.0;
}
#endif

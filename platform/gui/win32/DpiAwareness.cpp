#include "platform/gui/win32/DpiAwareness.h"

namespace DpiAwareness {

namespace {

// DPI_AWARENESS_CONTEXT values (handles with fixed values).
const auto kPerMonitorV2 = reinterpret_cast<void*>(static_cast<INT_PTR>(-4));
const auto kPerMonitor = reinterpret_cast<void*>(static_cast<INT_PTR>(-3));

using SetThreadContext = void*(WINAPI*)(void*);
using DpiForWindow = UINT(WINAPI*)(HWND);

template <typename Function>
Function user32Function(const char* name) {
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    return user != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

SetThreadContext setThreadContext() {
    static const SetThreadContext function = user32Function<SetThreadContext>("SetThreadDpiAwarenessContext");
    return function;
}

}  // namespace

PerMonitorScope::PerMonitorScope() {
    if (const SetThreadContext set = setThreadContext()) {
        // Version 2 needs Windows 10 1703; before it, version 1.
        previous = set(kPerMonitorV2);
        if (previous == nullptr) {
            previous = set(kPerMonitor);
        }
    }
}

PerMonitorScope::~PerMonitorScope() {
    if (previous != nullptr) {
        setThreadContext()(previous);
    }
}

UINT dpiOfWindow(HWND window) {
    static const DpiForWindow dpiForWindow = user32Function<DpiForWindow>("GetDpiForWindow");
    if (dpiForWindow != nullptr && window != nullptr && IsWindow(window)) {
        if (const UINT dpi = dpiForWindow(window); dpi > 0) {
            return dpi;
        }
    }
    return systemDpi();
}

UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 0;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

}  // namespace DpiAwareness

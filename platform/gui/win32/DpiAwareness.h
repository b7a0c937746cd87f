#pragma once
// Per-monitor DPI on Windows without changing the host's process: the
// editor's window is made under a per-monitor-aware thread context, and the
// calls that need Windows 10 are looked up at run time, so the DLL still
// loads on older systems (they get the system DPI instead).
#include <windows.h>

namespace DpiAwareness {

constexpr UINT kBaseDpi = 96;  // 100 %

// Sent to child windows when the monitor's DPI changed (Windows 10 1703);
// not in the SDK headers for the Windows version we build against.
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// For its scope, the calling thread is per-monitor DPI aware (version 2
// where Windows has it); the thread's previous context comes back at its
// end. Does nothing where Windows has no thread contexts. UI thread.
class PerMonitorScope {
public:
    PerMonitorScope();
    ~PerMonitorScope();
    PerMonitorScope(const PerMonitorScope&) = delete;
    PerMonitorScope& operator=(const PerMonitorScope&) = delete;

private:
    void* previous = nullptr;
};

// The DPI a window is drawn at (GetDpiForWindow), else the system's
// (LOGPIXELSX of the screen); 0 when neither answers. UI thread.
UINT dpiOfWindow(HWND window);

// Any thread: the system's DPI (LOGPIXELSX of the screen), 0 when it does not answer.
UINT systemDpi();

}  // namespace DpiAwareness

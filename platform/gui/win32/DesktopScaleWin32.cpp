// The desktop's size on Windows: the DPI of the monitor the parent window is
// on, as that window sees it, else the system DPI. Asked under a
// per-monitor-aware thread context, so a DPI-aware host's real DPI comes
// back, while an unaware host's window answers 96 (the system stretches it).
#if __has_include("platform/gui/DesktopScale.h")
#include "platform/gui/DesktopScale.h"
#include "platform/gui/win32/DpiAwareness.h"

double desktopScaleFactor(void* parentWindow) {
    const DpiAwareness::PerMonitorScope aware;
    const UINT dpi = DpiAwareness::dpiOfWindow(static_cast<HWND>(parentWindow));
    return dpi > 0 ? static_cast<double>(dpi) / DpiAwareness::kBaseDpi : 0.0;
}
#endif

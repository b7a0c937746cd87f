// The desktop's size on X11: GDK_SCALE, else the Xft.dpi resource the
// desktop publishes on the root window.
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "platform/gui/DesktopScale.h"

double desktopScaleFactor(void*) {
    const char* gdkScale = std::getenv("GDK_SCALE");
    if (const double scale = desktopScaleFromSettings(gdkScale, nullptr); scale > 0.0) {
        return scale;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0.0;
    }
    const char* resources = XResourceManagerString(display);
    const std::string copy = resources != nullptr ? resources : "";
    XCloseDisplay(display);
    return desktopScaleFromSettings(nullptr, copy.c_str());
}

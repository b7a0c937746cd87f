#pragma once

// How large the desktop draws its user interface, as a factor (2.0 for
// 200 %), or 0 when it does not say. UI thread.
// X11: GDK_SCALE when set, else the Xft.dpi resource over 96 dpi.
// Windows: the DPI of the monitor that shows the parent window over 96 dpi.
double desktopScaleFactor(void* parentWindow);

// The X11 rule on its inputs: the GDK_SCALE variable's text (or null) and the
// server's resource string (or null).
double desktopScaleFromSettings(const char* gdkScale, const char* xResources);

#include "platform/gui/DesktopScale.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr double kBaseDpi = 96.0;

// A positive, finite number that fills the whole text (after blanks), else 0.
double numberIn(const char* text, const char* end) {
    char* stop = nullptr;
    const double value = std::strtod(text, &stop);
    while (stop != nullptr && stop < end && (*stop == ' ' || *stop == '\t' || *stop == '\r')) {
        ++stop;
    }
    return stop != text && stop == end && value > 0.0 && value < 1e6 ? value : 0.0;
}

}  // namespace

double desktopScaleFromSettings(const char* gdkScale, const char* xResources) {
    if (gdkScale != nullptr && *gdkScale != 0) {
        if (const double scale = numberIn(gdkScale, gdkScale + std::strlen(gdkScale)); scale > 0.0) {
            return scale;
        }
    }
    if (xResources == nullptr) {
        return 0.0;
    }
    // One "name:\tvalue" per line.
    static constexpr char kKey[] = "Xft.dpi:";
    for (const char* line = xResources; *line != 0;) {
        const char* end = std::strchr(line, '\n');
        if (end == nullptr) {
            end = line + std::strlen(line);
        }
        if (std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
            const char* value = line + sizeof kKey - 1;
            while (value < end && (*value == ' ' || *value == '\t')) {
                ++value;
            }
            const double dpi = numberIn(value, end);
            return dpi > 0.0 ? dpi / kBaseDpi : 0.0;
        }
        line = *end != 0 ? end + 1 : end;
    }
    return 0.0;
}

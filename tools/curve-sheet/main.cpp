// skarnel-curve-sheet: draws all 35 distortion curves into one PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CurveSheet.h"

namespace {

// The whole text must be a number: end == text means nothing was read, and leftover characters as
// in "0.5x" fail too. value is overwritten even on failure.
bool parseNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

int usage(int code) {
    std::fprintf(code == 0 ? stdout : stderr,
                 "Usage: skarnel-curve-sheet OUT.png [--drive 0..1] [--interpolation 0..4]\n"
                 "Draws the 35 distortion curves (bare, and as applied at the drive, default 0.1)\n"
                 "with the names that DistortionType takes.\n");
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    curvesheet::SheetSettings settings;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        double value = 0.0;
        if (arg == "--help" || arg == "-h") return usage(0);
        // An option with no value after it skips this branch, is no path either because it starts
        // with '-', and ends in usage(2).
        if ((arg == "--drive" || arg == "--interpolation") && i + 1 < argc) {
            if (!parseNumber(argv[++i], value)) return usage(2);
            // "nan" parses but fails these comparisons and is reported as out of range. For the
            // interpolation the range is tested before the cast to int, which is undefined for
            // values that do not fit; 2.5 fails because the cast gives 2.
            if (arg == "--drive" && value >= 0.0 && value <= 1.0) {
                settings.drive = value;
            } else if (arg == "--interpolation" && value >= 0.0 && value <= 4.0 && value == static_cast<int>(value)) {
                settings.interpolationMode = static_cast<int>(value);
            } else {
                std::fprintf(stderr, "skarnel-curve-sheet: %s %s is out of range\n", arg.c_str(), argv[i]);
                return 2;
            }
        } else if (path.empty() && !arg.empty() && arg[0] != '-') {
            // Only one path is taken; a second one lands in usage(2).
            path = arg;
        } else {
            return usage(2);
        }
    }
    if (path.empty()) return usage(2);
    std::string error = curvesheet::writeCurveSheet(path, settings);
    if (!error.empty()) {
        std::fprintf(stderr, "skarnel-curve-sheet: cannot write %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::printf("wrote %s: the 35 distortion curves\n", path.c_str());
    return 0;
}

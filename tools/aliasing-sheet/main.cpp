// skarnel-aliasing-sheet: draws the spectrograms of a sine sweep through a
// hard and a stepped distortion curve at 1x and 8x into one PNG.
#include <cstdio>
#include <string>

#include "AliasingSheet.h"

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc != 2 || first == "--help" || first == "-h" || first.empty() || first[0] == '-') {
        const bool asked = first == "--help" || first == "-h";
        std::fprintf(asked ? stdout : stderr,
                     "Usage: skarnel-aliasing-sheet OUT.png\n"
                     "Draws spectrograms of a 20 Hz-20 kHz sine sweep through \"Hard Overload\" and \"Full Clip\"\n"
                     "at 1x and 8x oversampling, where the aliasing oversampling removes is plain to see.\n");
        return asked ? 0 : 2;
    }
    const std::string error = aliasingsheet::writeAliasingSheet(first);
    if (!error.empty()) {
        std::fprintf(stderr, "skarnel-aliasing-sheet: cannot write %s: %s\n", first.c_str(), error.c_str());
        return 1;
    }
    std::printf("wrote %s: a sine sweep's spectrograms at 1x and 8x\n", first.c_str());
    return 0;
}

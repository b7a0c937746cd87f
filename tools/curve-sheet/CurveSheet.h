#pragma once
// One picture of all 35 transfer curves of the distortion unit, so a user can
// choose a curve by eye: per curve the bare curve and the curve as the
// shaper applies it at a chosen drive.
#include <string>

namespace curvesheet {

struct SheetSettings {
    double drive = 0.1;         // "Distortion" value of the driven curve (gain 3)
    int interpolationMode = 1;  // 0 none, 1 linear, 2 cosine, 3 cubic, 4 hermite
};

// Draws the sheet into a PNG file; returns an error text, empty on success.
std::string writeCurveSheet(const std::string& path, const SheetSettings& settings);

}  // namespace curvesheet

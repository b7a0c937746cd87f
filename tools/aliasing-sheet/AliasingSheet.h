#pragma once
// One picture of what oversampling does: the spectrogram of a 20 Hz to
// 20 kHz sine sweep through a hard-clipping and a stepped distortion curve,
// each at 1x and 8x, side by side. The tone and its harmonics rise with the
// sweep; what falls, or bends back at the top, is aliasing.
#include <string>

namespace aliasingsheet {

// Draws the sheet into a PNG file; returns an error text, empty on success.
std::string writeAliasingSheet(const std::string& path);

}  // namespace aliasingsheet

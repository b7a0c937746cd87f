#pragma once
// The short-time power spectrum of a signal, one column per time step, for
// drawing: Blackman-Harris windowed, in dB.
#include <vector>

namespace aliasingsheet {

struct Spectrogram {
    int columns = 0;
    int bins = 0;                // per column: 0 Hz to the Nyquist frequency
    std::vector<double> levels;  // dB, column-major: levels[column * bins + bin]
    double level(int column, int bin) const { return levels[static_cast<std::size_t>(column) * bins + bin]; }
};

// `columns` windows of `windowSize` (a power of two) frames centred at even
// steps through `signal`.
Spectrogram spectrogramOf(const std::vector<double>& signal, int windowSize, int columns);

}  // namespace aliasingsheet

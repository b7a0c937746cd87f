/*
 * Moves a Blackman-Harris window over the signal in even steps and stores the level of each bin in
 * dB. One frame buffer is refilled and transformed in place for each column, so its levels are
 * read before the next column starts.
 */
#include "Spectrogram.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "dsp/SpectrumAnalysis.h"

namespace aliasingsheet {

Spectrogram spectrogramOf(const std::vector<double>& signal, int windowSize, int columns) {
    Spectrogram result;
    result.columns = columns;
    result.bins = windowSize / 2 + 1;
    result.levels.resize(static_cast<std::size_t>(columns) * result.bins);
    const auto n = static_cast<std::size_t>(windowSize);
    std::vector<double> window(n);
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) windowSum += window[i] = Dsp::blackmanHarris(i, n);
    std::vector<std::complex<double>> frame(n);
    const double step = static_cast<double>(signal.size()) / columns;
    for (int column = 0; column < columns; ++column) {
        const auto centre = static_cast<long>((column + 0.5) * step);
        for (std::size_t i = 0; i < n; ++i) {
            // Windows near the ends reach past the signal and read zeros there: with 264600 frames
            // in 560 columns the first centre is 236, so 788 of its 2048 samples are zero.
            const long at = centre - windowSize / 2 + static_cast<long>(i);
            const double sample = at >= 0 && at < static_cast<long>(signal.size()) ? signal[at] : 0.0;
            frame[i] = sample * window[i];
        }
        Dsp::fourierTransform(frame);
        for (int bin = 0; bin < result.bins; ++bin) {
            // A full-scale sine reads 0 dB at its bin.
            const double amplitude = 2.0 * std::abs(frame[static_cast<std::size_t>(bin)]) / windowSum;
            // The lower limit of 1e-12 holds silence at -240 dB, since the logarithm of 0 is minus
            // infinity.
            result.levels[static_cast<std::size_t>(column) * result.bins + bin] =
                20.0 * std::log10(std::max(amplitude, 1e-12));
        }
    }
    return result;
}

}  // namespace aliasingsheet

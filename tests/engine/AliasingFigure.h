#pragma once
// The audible-band aliasing figure of a rendering of one pure tone: the
// energy between 20 Hz and 20 kHz that lies on no harmonic of the tone, over
// the total energy, in dB. Energy folded back from above the Nyquist
// frequency lands between the harmonics (unless the tone divides the rate),
// so this figure rises with aliasing; a program that adds non-harmonic
// content on purpose (ring modulator, phaser, rate reducer) scores high too.
#include <vector>

namespace aliasing {

struct ToneSpectrum {
    double harmonicEnergy = 0.0;     // on the tone's harmonics below 20 kHz
    double nonHarmonicEnergy = 0.0;  // elsewhere between 20 Hz and 20 kHz
    double totalEnergy = 0.0;        // everywhere, DC to Nyquist
    std::vector<double> harmonics;   // the energy on each harmonic below 20 kHz, the tone first
    // The figure: non-harmonic over total, in dB (-300 for silence).
    double figure() const;
};

// Splits the Blackman-Harris windowed power spectrum of `signal` (its length
// a power of two) into the three energies, for a tone of `toneHz` at `rate`.
ToneSpectrum analyseTone(const std::vector<double>& signal, double toneHz, double rate);

// The figure for one factory program of the engine at 44.1 kHz: a sine of
// amplitude 0.5 (-6 dBFS) at `toneHz` into both channels, the first half
// second left to settle, the next 2^15 frames of the left output analysed,
// with the engine oversampling at `factor` from the start.
double programFigure(int program, double toneHz, int factor = 1);
// The same rendering's three energies.
ToneSpectrum programSpectrum(int program, double toneHz, int factor = 1);

}  // namespace aliasing

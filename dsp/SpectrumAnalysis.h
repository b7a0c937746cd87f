#pragma once
// Spectrum analysis for measurements and pictures (the aliasing tests, the
// demo's spectrogram sheet): an in-place radix-2 Fourier transform and the
// four-term Blackman-Harris window, whose side lobes (-92 dB) stay below the
// aliasing these measurements look for. Not used on the audio thread.
#include <complex>
#include <cstddef>
#include <vector>

namespace Dsp {

// Any thread: the discrete Fourier transform of `x` in place (forward,
// unscaled); its size is a power of two.
void fourierTransform(std::vector<std::complex<double>>& x);

// Sample `i` of an `n`-point Blackman-Harris window (periodic form).
double blackmanHarris(std::size_t i, std::size_t n);

}  // namespace Dsp

#include "engine/AliasingFigure.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>

#include "dsp/SpectrumAnalysis.h"
#include "engine/Engine.h"

namespace aliasing {
namespace {

constexpr double kLowEdgeHz = 20.0;
constexpr double kHighEdgeHz = 20000.0;
// Half the width of a Blackman-Harris main lobe is 4 bins; 6 keeps the
// lobe's skirt with its harmonic.
constexpr std::size_t kHarmonicHalfWidth = 6;

}  // namespace

double ToneSpectrum::figure() const {
    if (!(totalEnergy > 0.0)) return -300.0;
    return 10.0 * std::log10(std::max(nonHarmonicEnergy / totalEnergy, 1e-30));
}

ToneSpectrum analyseTone(const std::vector<double>& signal, double toneHz, double rate) {
    const std::size_t n = signal.size();
    std::vector<std::complex<double>> bins(n);
    for (std::size_t i = 0; i < n; ++i) bins[i] = signal[i] * Dsp::blackmanHarris(i, n);
    Dsp::fourierTransform(bins);

    const double binHz = rate / static_cast<double>(n);
    std::vector<bool> onHarmonic(n / 2 + 1, false);
    ToneSpectrum spectrum;
    for (double harmonic = toneHz; harmonic < kHighEdgeHz; harmonic += toneHz) {
        const auto centre = static_cast<std::size_t>(std::lround(harmonic / binHz));
        double energy = 0.0;
        for (std::size_t k = centre - std::min(centre, kHarmonicHalfWidth); k <= centre + kHarmonicHalfWidth; ++k) {
            if (k < onHarmonic.size()) {
                onHarmonic[k] = true;
                energy += std::norm(bins[k]);
            }
        }
        spectrum.harmonics.push_back(energy);
    }
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double energy = std::norm(bins[k]);
        const double hz = static_cast<double>(k) * binHz;
        spectrum.totalEnergy += energy;
        if (onHarmonic[k]) {
            spectrum.harmonicEnergy += energy;
        } else if (hz >= kLowEdgeHz && hz <= kHighEdgeHz) {
            spectrum.nonHarmonicEnergy += energy;
        }
    }
    return spectrum;
}

double programFigure(int program, double toneHz, int factor) {
    return programSpectrum(program, toneHz, factor).figure();
}

ToneSpectrum programSpectrum(int program, double toneHz, int factor) {
    constexpr double kRate = 44100.0;
    constexpr int kBlock = 512;
    constexpr std::size_t kSettleFrames = 22050;
    constexpr std::size_t kAnalysedFrames = std::size_t{1} << 15;
    Graumholt::Engine engine;
    engine.setSampleRate(kRate);
    engine.setMaxBlock(kBlock);
    engine.selectProgram(program);
    engine.setOversampling(factor);

    std::vector<double> analysed;
    analysed.reserve(kAnalysedFrames);
    std::vector<float> left(kBlock), right(kBlock);
    for (std::size_t frame = 0; analysed.size() < kAnalysedFrames; frame += kBlock) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            const double t = static_cast<double>(frame + i) / kRate;
            left[i] = right[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * toneHz * t));
        }
        engine.process(left.data(), right.data(), left.data(), right.data(), kBlock);
        for (std::size_t i = 0; i < kBlock && analysed.size() < kAnalysedFrames; ++i) {
            if (frame + i >= kSettleFrames) analysed.push_back(left[i]);
        }
    }
    return analyseTone(analysed, toneHz, kRate);
}

}  // namespace aliasing

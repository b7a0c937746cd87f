#include "filters/Equalizer.h"

#include <algorithm>

#include "filters/WorkBuffers.h"
#include "dsp/SmoothedFilterDesign.h"
#include "dsp/StereoCascade.h"
#include "dsp/StereoVector.h"
#include "parameters/ParameterTable.h"

namespace Graumholt {

namespace {
constexpr int transitionSamples = 1024;
constexpr double bandOrder = 2.0;

template <class Design>
std::unique_ptr<Dsp::Filter> makeBandFilter() {
    return std::make_unique<Dsp::SmoothedFilterDesign<Design, 2>>(transitionSamples);
}
}  // namespace

Equalizer::Equalizer(double lowHz, double midHz, double highHz)
    : bands_{Band{lowHz, makeBandFilter<Dsp::Butterworth::Design::LowPass<4>>(), {}},
            Band{midHz, makeBandFilter<Dsp::Butterworth::Design::BandPass<4>>(), {}},
            Band{highHz, makeBandFilter<Dsp::Butterworth::Design::HighPass<4>>(), {}}} {
    for (Band& band : bands_) {
        Dsp::Filter& filter = *band.filter;
        band.parameters = filter.getDefaultParams();
        if (int position = filter.findParamId(Dsp::idFrequency); position >= 0) {
            band.parameters[position] = band.frequency;
        }
        if (int position = filter.findParamId(Dsp::idOrder); position >= 0) {
            band.parameters[position] = bandOrder;
        }
        filter.setParams(band.parameters);
        filter.reset();
    }
    allocateBuffers();
}

Equalizer::~Equalizer() = default;

void Equalizer::allocateBuffers() {
    adoptWorkBuffers(buffers_, allocateWorkBuffers(buffers_, capacity_));
}

void Equalizer::setSampleRate(double hz) {
    sampleRate_ = hz;
    for (Band& band : bands_) {
        band.parameters[0] = hz;  // "Fs" leads every band design
        band.filter->setParams(band.parameters);
    }
}

void Equalizer::ensureCapacity(int n) {
    if (n > capacity_) {
        // Allocate first, commit after: a failure keeps the old buffers and capacity.
        adoptWorkBuffers(buffers_, allocateWorkBuffers(buffers_, n));
        capacity_ = n;
    }
}

void Equalizer::resetState() {
    for (Band& band : bands_) band.filter->reset();
}

void Equalizer::jumpToTargets() noexcept {
    for (Band& band : bands_) band.filter->jumpToTarget();
}

void Equalizer::process(double* left, double* right, int n) noexcept {
    if (n > capacity_ || n <= 0) return;
    if (!(gains_[0] > 0.0 || gains_[1] > 0.0 || gains_[2] > 0.0)) return;  // nothing to add
    // Every band that runs is steady: all of them side by side in one pass,
    // their recursions overlapping.
    const bool steady = withSteadyBands(n, [&](auto& bands) {
        Dsp::processStereoFrames(left, right, n, [&](auto x) { return bands(x); });
    });
    if (steady) return;
    // A band at gain 0 is neither copied nor run: its filter keeps its state
    // until the gain is raised again.
    for (int b = 0; b < numBands; ++b) {
        if (gains_[b] > 0.0) {
            double* const channels[2] = {buffers_[2 * b].get(), buffers_[2 * b + 1].get()};
            std::copy(left, left + n, channels[0]);
            std::copy(right, right + n, channels[1]);
            bands_[b].filter->process(n, channels);
        }
    }
    for (int b = 0; b < numBands; ++b) {
        if (!(gains_[b] > 0.0)) continue;
        const double gain = gains_[b];
        const double* bandLeft = buffers_[2 * b].get();
        const double* bandRight = buffers_[2 * b + 1].get();
        for (int i = 0; i < n; ++i) {
            left[i] += gain * bandLeft[i];
            right[i] += gain * bandRight[i];
        }
    }
}

void Equalizer::applyParameter(int index, double v) noexcept {
    switch (index) {
        case kBassAmount: setGain(0, v); break;
        case kMidAmount: setGain(1, v); break;
        case kHighAmount: setGain(2, v); break;
        default: break;
    }
}

bool Equalizer::steadyBandViews(Dsp::StereoCascadeView (&views)[numBands], int (&counts)[numBands]) noexcept {
    for (int b = 0; b < numBands; ++b) {
        counts[b] = 0;
        if (!(gains_[b] > 0.0)) continue;
        counts[b] = Dsp::steadySectionCount(bands_[b].filter->steadyStereoView(views[b]), views[b]);
        if (counts[b] <= 0) return false;  // gliding or another shape: the bands' own passes
    }
    return true;
}

}  // namespace Graumholt

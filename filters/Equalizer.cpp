#include "filters/Equalizer.h"

#include <algorithm>

#include "filters/WorkBuffers.h"
#include "platform/dsp/SmoothedFilterDesign.h"
#include "platform/dsp/StereoCascade.h"
#include "platform/dsp/StereoVector.h"
#include "engine/ParameterTable.h"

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

namespace {
// The bands that run, side by side in one pass (a count of 0 is a band at
// gain 0): their recursions overlap, and each is added to the frame as it
// comes out, in band order as the separate passes would add it.
template <int LowSections, int MidSections, int HighSections>
void processSteady(const Dsp::StereoCascadeView (&views)[Equalizer::numBands], const double (&gains)[Equalizer::numBands],
                   double* left, double* right, int n) {
    Dsp::SteadyCascade<LowSections> low(views[0]);
    Dsp::SteadyCascade<MidSections> mid(views[1]);
    Dsp::SteadyCascade<HighSections> high(views[2]);
    const Dsp::StereoVector lowGain(gains[0]);
    const Dsp::StereoVector midGain(gains[1]);
    const Dsp::StereoVector highGain(gains[2]);
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const Dsp::StereoVector x = Dsp::StereoVector::load(left, right, at);
        Dsp::StereoVector y = x;
        if constexpr (LowSections > 0) y = y + lowGain * low(x);
        if constexpr (MidSections > 0) y = y + midGain * mid(x);
        if constexpr (HighSections > 0) y = y + highGain * high(x);
        y.store(left, right, at);
    }
    low.writeBack();
    mid.writeBack();
    high.writeBack();
}
}  // namespace

void Equalizer::process(double* left, double* right, int n) noexcept {
    if (n > capacity_ || n <= 0) return;
    if (processSteadyBands(left, right, n)) return;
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

bool Equalizer::processSteadyBands(double* left, double* right, int n) noexcept {
    Dsp::StereoCascadeView views[numBands];
    int counts[numBands];
    bool anyOn = false;
    for (int b = 0; b < numBands; ++b) {
        if (!(gains_[b] > 0.0)) {
            counts[b] = 0;
            continue;
        }
        anyOn = true;
        counts[b] = Dsp::steadySectionCount(bands_[b].filter->steadyStereoView(views[b]), views[b]);
        if (counts[b] <= 0) return false;  // gliding or another shape: the bands' own passes
    }
    if (!anyOn) return true;  // nothing to add
    bool done = false;
    Dsp::withSectionCount(counts[0], [&](auto low) {
        Dsp::withSectionCount(counts[1], [&](auto mid) {
            Dsp::withSectionCount(counts[2], [&](auto high) {
                processSteady<low(), mid(), high()>(views, gains_, left, right, n);
                done = true;
            });
        });
    });
    return done;
}

}  // namespace Graumholt

#include "filters/FilterUnit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "parameters/ParameterTable.h"
#include "filters/WorkBuffers.h"
#include "dsp/Designs.h"
#include "dsp/GlideCascade.h"
#include "dsp/SmoothedFilterDesign.h"
#include "dsp/StereoCascade.h"
#include "dsp/StereoVector.h"
#include "dsp/WithConstant.h"

namespace Graumholt {
namespace {
constexpr int transitionSamples = 1024;

// Selector index -> storage slot.
const int kRbjSlots[] = {FilterUnit::rbjLowPass, FilterUnit::rbjHighPass, FilterUnit::rbjBandPass,
                         FilterUnit::rbjBandStop};
const int kChebyshevSlots[] = {FilterUnit::chebyshevHighPass2, FilterUnit::chebyshevHighPass4,
                               FilterUnit::chebyshevLowPass2, FilterUnit::chebyshevLowPass4};

// Selector index of an exact mode name; anything unknown (or null) gives 0.
int indexOfName(const ParameterInfo& row, const char* text) {
    const int index = text != nullptr ? choiceIndex(row, text) : -1;
    return index >= 0 ? index : 0;
}

template <class Design>
std::unique_ptr<Dsp::Filter> makeFilter() {
    return std::make_unique<Dsp::SmoothedFilterDesign<Design, 2>>(transitionSamples);
}
}  // namespace

FilterUnit::FilterUnit()
    : rbjFilters_{makeFilter<Dsp::RBJ::Design::HighPass>(), makeFilter<Dsp::RBJ::Design::LowPass>(),
                 makeFilter<Dsp::RBJ::Design::BandPass1>(), makeFilter<Dsp::RBJ::Design::BandStop>()},
      chebyshevFilters_{makeFilter<Dsp::ChebyshevI::Design::HighPass<4>>(),
                       makeFilter<Dsp::ChebyshevI::Design::LowPass<4>>(),
                       makeFilter<Dsp::ChebyshevI::Design::HighPass<4>>(),
                       makeFilter<Dsp::ChebyshevI::Design::LowPass<4>>()} {
    for (auto& filter : rbjFilters_) filter->setParams(filter->getDefaultParams());
    for (auto& filter : chebyshevFilters_) filter->setParams(filter->getDefaultParams());
    // The orders arrive as a second set, so the 24 dB filters glide from the
    // default order over the first samples they process.
    const double orders[] = {2.0, 2.0, 4.0, 4.0};
    for (int i = 0; i < bankSize; ++i) {
        Dsp::Filter& filter = *chebyshevFilters_[i];
        if (int position = filter.findParamId(Dsp::idOrder); position >= 0) {
            scratch_ = filter.getParams();
            scratch_[position] = orders[i];
            filter.setParams(scratch_);
        }
    }
    allocateBuffers();
}

// Members go in reverse order: Chebyshev filters, RBJ filters, buffers.
FilterUnit::~FilterUnit() = default;

void FilterUnit::allocateBuffers() {
    adoptWorkBuffers(buffers_, allocateWorkBuffers(buffers_, capacity_));
}

void FilterUnit::setEachFilter(std::initializer_list<int> paramIds, double value, bool mapped) {
    auto apply = [&](Dsp::Filter& filter) {
        for (int id : paramIds) {
            const int position = filter.findParamId(id);
            if (position < 0) continue;
            scratch_ = filter.getParams();
            scratch_[position] = mapped ? filter.getParamInfo(position).toNativeValue(value) : value;
            filter.setParams(scratch_);
            return;
        }
    };
    for (auto& filter : rbjFilters_) apply(*filter);
    for (auto& filter : chebyshevFilters_) apply(*filter);
}

void FilterUnit::setSampleRate(double hz) {
    sampleRate_ = hz;
    setEachFilter({Dsp::idSampleRate}, hz, false);
}

void FilterUnit::setCutoff(double v) {
    cutoff_ = v;
    setEachFilter({Dsp::idFrequency}, v, true);
}

void FilterUnit::setResonance(double v) {
    resonance_ = v;
    setEachFilter({Dsp::idQ, Dsp::idRippleDb, Dsp::idBandwidth}, v, true);
}

void FilterUnit::ensureCapacity(int n) {
    if (n > capacity_) {
        // Allocate first, commit after: a failure keeps the old buffers and capacity.
        adoptWorkBuffers(buffers_, allocateWorkBuffers(buffers_, n));
        capacity_ = n;
    }
}

void FilterUnit::resetState() {
    for (auto& filter : rbjFilters_) filter->reset();
    for (auto& filter : chebyshevFilters_) filter->reset();
}

void FilterUnit::jumpToTargets() noexcept {
    for (auto& filter : rbjFilters_) filter->jumpToTarget();
    for (auto& filter : chebyshevFilters_) filter->jumpToTarget();
}

namespace {
// Every RBJ cookbook design is one section: the side-by-side loops are
// compiled for that count alone.
constexpr int kRbjSections = Dsp::RBJ::Design::LowPass::maxStages;

// Both chosen filters side by side in one pass, mixed as they come out:
// their recursions overlap, and the block is read and written once.
template <int RbjSections, int ChebyshevSections>
void processSteady(const Dsp::StereoCascadeView& rbjView, const Dsp::StereoCascadeView& chebyshevView, double rbjWeight,
                   double chebyshevWeight, double* left, double* right, int n) {
    Dsp::SteadyCascade<RbjSections> rbj(rbjView);
    Dsp::SteadyCascade<ChebyshevSections> chebyshev(chebyshevView);
    const Dsp::StereoVector rbjGain(rbjWeight);
    const Dsp::StereoVector chebyshevGain(chebyshevWeight);
    Dsp::processStereoFrames(left, right, n, [&](auto x) { return rbjGain * rbj(x) + chebyshevGain * chebyshev(x); });
    rbj.writeBack();
    chebyshev.writeBack();
}

// True when both filters are steady and ran the block side by side.
bool processSteadyTogether(Dsp::Filter& rbjFilter, Dsp::Filter& chebyshevFilter, double rbjWeight,
                           double chebyshevWeight, double* left, double* right, int n) {
    Dsp::StereoCascadeView rbjView;
    Dsp::StereoCascadeView chebyshevView;
    const int rbjSections = Dsp::steadySectionCount(rbjFilter.steadyStereoView(rbjView), rbjView);
    const int chebyshevSections =
        Dsp::steadySectionCount(chebyshevFilter.steadyStereoView(chebyshevView), chebyshevView);
    if (rbjSections <= 0 || chebyshevSections <= 0) return false;
    bool done = false;
    Dsp::withCountOf<kRbjSections>(rbjSections, [&](auto r) {
        Dsp::withSectionCount(chebyshevSections, [&](auto c) {
            if constexpr (r() > 0 && c() > 0) {
                processSteady<r(), c()>(rbjView, chebyshevView, rbjWeight, chebyshevWeight, left, right, n);
                done = true;
            }
        });
    });
    return done;
}

// The glide runs of both filters side by side, as processSteady() runs
// steady blocks: each frame's two designs come from coefficient tracks made ahead, so the
// two recursions are all that waits from frame to frame, and they overlap.
template <int RbjSections, bool RbjFalls, int ChebyshevSections, bool ChebyshevFalls, bool SteadyWeights>
void processGlideRun(const Dsp::StereoGlideView& rbjView, const Dsp::StereoGlideView& chebyshevView, double rbjWeight,
                     double chebyshevWeight, double* left, double* right, int n) {
    using Dsp::StereoVector;
    Dsp::GlideCascade<StereoVector, RbjSections, false, RbjFalls, SteadyWeights> rbj(rbjView.track, rbjView.memories,
                                                                                     1);
    Dsp::GlideCascade<StereoVector, ChebyshevSections, false, ChebyshevFalls, SteadyWeights> chebyshev(
        chebyshevView.track, chebyshevView.memories, 1);
    const StereoVector rbjGain(rbjWeight);
    const StereoVector chebyshevGain(chebyshevWeight);
    for (int j = 0; j < n; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const StereoVector x = StereoVector::load(left, right, at);
        (rbjGain * rbj(x, j) + chebyshevGain * chebyshev(x, j)).store(left, right, at);
    }
    rbj.writeBack();
    chebyshev.writeBack();
}

// The frames of the next glide run both filters share, run side by side;
// 0 (nothing done) unless both glide with second-order sections only.
int processGlideTogether(Dsp::Filter& rbjFilter, Dsp::Filter& chebyshevFilter, double rbjWeight, double chebyshevWeight,
                         double* left, double* right, int n) {
    const int run = std::min(rbjFilter.stereoGlideRun(n), chebyshevFilter.stereoGlideRun(n));
    if (run <= 0) return 0;
    Dsp::StereoGlideView rbjView;
    Dsp::StereoGlideView chebyshevView;
    rbjFilter.beginStereoGlideRun(run, rbjView);
    chebyshevFilter.beginStereoGlideRun(run, chebyshevView);
    if (rbjView.lastFirstOrder || chebyshevView.lastFirstOrder) return 0;
    bool done = false;
    Dsp::withCountOf<kRbjSections>(rbjView.count, [&](auto r) {
        Dsp::withSectionCount(chebyshevView.count, [&](auto c) {
            if constexpr (r() > 0 && c() > 0) {
                // Both glide their cut-offs, or neither: one flag for the mixes.
                Dsp::withFlag(rbjView.falls, [&](auto rf) {
                    Dsp::withFlag(chebyshevView.falls, [&](auto cf) {
                        Dsp::withFlag(rbjView.steadyWeights && chebyshevView.steadyWeights, [&](auto steady) {
                            processGlideRun<r(), rf(), c(), cf(), steady()>(rbjView, chebyshevView, rbjWeight,
                                                                            chebyshevWeight, left, right, run);
                        });
                    });
                });
                done = true;
            }
        });
    });
    if (!done) return 0;
    rbjFilter.endStereoGlideRun(run);
    chebyshevFilter.endStereoGlideRun(run);
    return run;
}
}  // namespace

void FilterUnit::process(double* left, double* right, int n) noexcept {
    if (bypassed_ || n > capacity_ || n <= 0) return;
    Dsp::Filter& rbjFilter = *rbjFilters_[rbjSlotFor(rbjMode_)];
    Dsp::Filter& chebyshevFilter = *chebyshevFilters_[chebyshevSlotFor(chebyshevMode_)];
    const double chebyshevWeight = mix_;  // the Mix knob blends the RBJ filter into the Chebyshev one
    const double rbjWeight = 1.0 - mix_;
    // Side by side while both filters allow it (a glide may end mid-block),
    // then each on its own copy for the rest.
    int i = 0;
    while (i < n) {
        if (processSteadyTogether(rbjFilter, chebyshevFilter, rbjWeight, chebyshevWeight, left + i, right + i, n - i))
            return;
        const int run =
            processGlideTogether(rbjFilter, chebyshevFilter, rbjWeight, chebyshevWeight, left + i, right + i, n - i);
        if (run == 0) break;
        i += run;
    }
    left += i;
    right += i;
    n -= i;
    double* const rbj[2] = {buffers_[0].get(), buffers_[1].get()};
    double* const chebyshev[2] = {buffers_[2].get(), buffers_[3].get()};
    std::copy(left, left + n, rbj[0]);
    std::copy(left, left + n, chebyshev[0]);
    std::copy(right, right + n, rbj[1]);
    std::copy(right, right + n, chebyshev[1]);
    rbjFilter.process(n, rbj);
    chebyshevFilter.process(n, chebyshev);
    for (int k = 0; k < n; ++k) {
        left[k] = rbjWeight * rbj[0][k] + chebyshevWeight * chebyshev[0][k];
        right[k] = rbjWeight * rbj[1][k] + chebyshevWeight * chebyshev[1][k];
    }
}

double FilterUnit::cutoffHz() const {
    const Dsp::Filter& filter = *chebyshevFilters_[chebyshevHighPass2];
    const int frequency = filter.findParamId(Dsp::idFrequency);
    const int rate = filter.findParamId(Dsp::idSampleRate);
    if (frequency < 0 || rate < 0) return 0.0;
    return Dsp::limitFrequency(filter.getParam(frequency), filter.getParam(rate));
}

double FilterUnit::cutoffHzFor(double v, double sampleRate) {
    return Dsp::limitFrequency(Dsp::detail::frequencyInfo.toNativeValue(v), sampleRate);
}

int FilterUnit::modeIndex(double v) { return filterModeEntry(v); }
const char* FilterUnit::rbjModeName(double v) { return choiceName(kFilterMode1, v); }
const char* FilterUnit::chebyshevModeName(double v) { return choiceName(kFilterMode2, v); }
int FilterUnit::rbjModeFromName(const char* text) { return indexOfName(kParameters[kFilterMode1], text); }
int FilterUnit::chebyshevModeFromName(const char* text) { return indexOfName(kParameters[kFilterMode2], text); }
int FilterUnit::rbjSlotFor(double v) {
    const int k = modeIndex(v);
    return kRbjSlots[k < 0 ? 0 : k];
}
int FilterUnit::chebyshevSlotFor(double v) {
    const int k = modeIndex(v);
    return kChebyshevSlots[k < 0 ? 0 : k];
}
void FilterUnit::applyParameter(int index, double v) noexcept {
    switch (index) {
        case kFilterType: setMix(v); break;
        case kFilterCutoff: setCutoff(v); break;
        case kFilterResonance: setResonance(v); break;
        case kFilterMode1: setRbjMode(v); break;
        case kFilterMode2: setChebyshevMode(v); break;
        case kFilterOnOff: setBypassed(v == 0.0); break;
        default: break;
    }
}

}  // namespace Graumholt

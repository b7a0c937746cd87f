#include "platform/dsp/Designs.h"

#include <cmath>

namespace Dsp {

double ParamInfo::toControlValue(double nativeValue) const { return nativeValue; }
double ParamInfo::toNativeValue(double controlValue) const {
    switch (id) {
        case idFrequency:
        case idBandwidthHz:
            return 10.0 * std::pow(2204.0, controlValue);
        case idQ:
        case idBandwidth:
            return std::pow(2.0, 8.0 * controlValue - 4.0);
        case idRippleDb:
            return 0.001 + 11.999 * controlValue;
        default:
            return controlValue;
    }
}

int Filter::findParamId(int paramId) const {
    for (int i = getNumParams() - 1; i >= 0; --i) {
        if (getParamInfo(i).id == paramId) return i;
    }
    return -1;
}

namespace detail {
const ParamInfo kSampleRateInfo{idSampleRate, "Fs", "Sample Rate", 44100.0};
const ParamInfo kFrequencyInfo{idFrequency, "Fc", "Frequency", 2000.0};
const ParamInfo kQInfo{idQ, "Q", "Resonance", 1.0};
const ParamInfo kBandwidthInfo{idBandwidth, "BW", "Bandwidth (octaves)", 1.0};
const ParamInfo kBandwidthHzInfo{idBandwidthHz, "BW", "Bandwidth (Hz)", 1720.0};
const ParamInfo kOrderInfo{idOrder, "Order", "Order", 2.0};
const ParamInfo kRippleInfo{idRippleDb, "Ripple", "Ripple (dB)", 0.01};

namespace {
const ParamInfo kOrderedPass[] = {kSampleRateInfo, kOrderInfo, kFrequencyInfo};
const ParamInfo kOrderedBand[] = {kSampleRateInfo, kOrderInfo, kFrequencyInfo, kBandwidthHzInfo};
const ParamInfo kChebyshev[] = {kSampleRateInfo, kOrderInfo, kFrequencyInfo, kRippleInfo};
const ParamInfo kRbjQ[] = {kSampleRateInfo, kFrequencyInfo, kQInfo};
const ParamInfo kRbjBw[] = {kSampleRateInfo, kFrequencyInfo, kBandwidthInfo};
}  // namespace
}  // namespace detail

template <> detail::DesignTraits Butterworth::Design::LowPass<4>::traits() { return {detail::kOrderedPass, 3}; }
template <> detail::DesignTraits Butterworth::Design::HighPass<4>::traits() { return {detail::kOrderedPass, 3}; }
template <> detail::DesignTraits Butterworth::Design::BandPass<4>::traits() { return {detail::kOrderedBand, 4}; }
template <> detail::DesignTraits ChebyshevI::Design::LowPass<4>::traits() { return {detail::kChebyshev, 4}; }
template <> detail::DesignTraits ChebyshevI::Design::HighPass<4>::traits() { return {detail::kChebyshev, 4}; }
detail::DesignTraits RBJ::Design::LowPass::traits() { return {detail::kRbjQ, 3}; }
detail::DesignTraits RBJ::Design::HighPass::traits() { return {detail::kRbjQ, 3}; }
detail::DesignTraits RBJ::Design::BandPass1::traits() { return {detail::kRbjBw, 3}; }
detail::DesignTraits RBJ::Design::BandStop::traits() { return {detail::kRbjBw, 3}; }

}  // namespace Dsp

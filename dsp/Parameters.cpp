#include <cmath>

#include "dsp/Dsp.h"

namespace Dsp {

namespace {
constexpr double lowestFrequency = 10.0;
constexpr double frequencySpan = 2204.0;  // 10 Hz .. 22040 Hz
constexpr double rippleFloor = 0.001;
constexpr double rippleSpan = 11.999;
}  // namespace

double ParamInfo::toControlValue(double nativeValue) const {
    switch (id) {
        case idFrequency:
        case idBandwidthHz:
            return std::log(nativeValue / lowestFrequency) / std::log(frequencySpan);
        case idQ:
        case idBandwidth:
            return (std::log2(nativeValue) + 4.0) / 8.0;
        case idRippleDb:
            return (nativeValue - rippleFloor) / rippleSpan;
        default:
            return nativeValue;
    }
}

double ParamInfo::toNativeValue(double controlValue) const {
    switch (id) {
        case idFrequency:
        case idBandwidthHz:
            return lowestFrequency * std::pow(frequencySpan, controlValue);
        case idQ:
        case idBandwidth:
            return std::exp2(8.0 * controlValue - 4.0);
        case idRippleDb:
            return rippleFloor + rippleSpan * controlValue;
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

}  // namespace Dsp

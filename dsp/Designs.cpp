#include "dsp/Designs.h"

#include <cmath>

namespace Dsp {

namespace detail {
const ParamInfo sampleRateInfo{idSampleRate, "Fs", "Sample Rate", 44100.0};
const ParamInfo frequencyInfo{idFrequency, "Fc", "Frequency", 2000.0};
const ParamInfo qInfo{idQ, "Q", "Resonance", 1.0};
const ParamInfo bandwidthInfo{idBandwidth, "BW", "Bandwidth (octaves)", 1.0};
const ParamInfo bandwidthHzInfo{idBandwidthHz, "BW", "Bandwidth (Hz)", 1720.0};
const ParamInfo orderInfo{idOrder, "Order", "Order", 2.0};
const ParamInfo rippleInfo{idRippleDb, "Ripple", "Ripple (dB)", 0.01};

int roundOrder(double order, int maxOrder) {
    if (!(order >= 1.5)) return 1;  // also NaN
    if (order >= maxOrder) return maxOrder;
    return static_cast<int>(order + 0.5);
}

double limitBandwidthHz(double hz, double sampleRate) { return std::fmax(hz, 1e-5 * sampleRate); }
}  // namespace detail

namespace RBJ::Design::detail {

// The bilinear transforms, prewarped at the centre, of the analog
// sections over s^2 + s / Q + 1.
Section cookbook(Kind kind, double g, double q) {
    const Numerator shape = numerator(kind);
    return Section::secondOrder(g, 1.0 / Dsp::detail::limitQ(q), shape.high, shape.band, shape.low);
}

}  // namespace RBJ::Design::detail

}  // namespace Dsp

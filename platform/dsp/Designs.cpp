#include "platform/dsp/Designs.h"

#include <cmath>
#include <numbers>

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

// Limits keep every design finite and stable for any input; the control
// ranges (Q 1/16..16, ripple 0.001..12 dB) lie well inside them.
double limitQ(double q) { return std::fmin(std::fmax(q, 1e-3), 1e3); }
double limitRipple(double rippleDb) { return std::fmin(std::fmax(rippleDb, 1e-4), 40.0); }
double limitBandwidthHz(double hz, double sampleRate) { return std::fmax(hz, 1e-5 * sampleRate); }
}  // namespace detail

namespace RBJ::Design::detail {

Biquad cookbook(Kind kind, const Params& p) {
    const double rate = sanitizeSampleRate(p[0]);
    const double q = Dsp::detail::limitQ(p[2]);
    // cos w0 and sin w0 from t = tan(w0 / 2): one transcendental call.
    const double t = prewarp(limitFrequency(p[1], rate), rate);
    const double t2 = t * t;
    const double inverse = 1.0 / (1.0 + t2);
    const double cosW = (1.0 - t2) * inverse;
    const double sinW = 2.0 * t * inverse;
    const double alpha = sinW / (2.0 * q);
    const double a0 = 1.0 / (1.0 + alpha);
    const double a1 = -2.0 * cosW * a0;
    const double a2 = (1.0 - alpha) * a0;
    switch (kind) {
        case Kind::lowPass: {
            const double b = t2 * inverse * a0;  // (1 - cos w0) / 2
            return Biquad{b, 2.0 * b, b, a1, a2};
        }
        case Kind::highPass: {
            const double b = inverse * a0;  // (1 + cos w0) / 2
            return Biquad{b, -2.0 * b, b, a1, a2};
        }
        case Kind::bandPass1: {
            const double b = 0.5 * sinW * a0;  // peak gain Q
            return Biquad{b, 0.0, -b, a1, a2};
        }
        case Kind::bandStop:
        default:
            return Biquad{a0, a1, a0, a1, a2};
    }
}

}  // namespace RBJ::Design::detail

}  // namespace Dsp

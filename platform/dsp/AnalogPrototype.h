#pragma once
// Analog low-pass prototypes normalised to a cut-off of 1 rad/s, and their
// bilinear transforms (prewarped to the wanted cut-off) into second-order
// sections. The prototypes change only with order and ripple, so a design
// keeps one and recomputes it only then; the per-sample work of a glide is
// one tan() and a division per section.
#include "platform/dsp/Biquad.h"

namespace Dsp {

struct AnalogPrototype {
    static constexpr int maxOrder = 8;

    int order = 0;
    double rippleDb = -1.0;  // Chebyshev only
    int pairs = 0;
    bool hasRealPole = false;
    // Pole pair k: pairReal[k] +- i pairImag[k], with pairNorm[k] = |p|^2.
    double pairReal[maxOrder / 2] = {};
    double pairImag[maxOrder / 2] = {};
    double pairNorm[maxOrder / 2] = {};
    double realPole = 0.0;
    // Pass-band gain at DC: 1, or the ripple floor for even Chebyshev orders.
    double gain = 1.0;

    void setButterworth(int n);
    // Pass-band ripple in dB; the cut-off lies at the edge of the ripple band.
    void setChebyshevI(int n, double ripple);
};

// Prewarp factor of the bilinear transform for a cut-off at `hz`.
double prewarp(double hz, double sampleRate);

// Low-pass sections at prewarped cut-off k; returns the number of sections.
inline int lowPassSections(const AnalogPrototype& p, double k, Biquad* out) {
    int n = 0;
    for (int i = 0; i < p.pairs; ++i, ++n) {
        // H(s) = |p|^2 / (s^2 - 2 Re(p) s + |p|^2), s -> (z - 1) / (k (z + 1))
        const double m = k * k * p.pairNorm[i];
        const double twoKs = 2.0 * k * p.pairReal[i];
        const double scale = 1.0 / (1.0 - twoKs + m);
        const double b = m * scale;
        out[n] = Biquad{b, 2.0 * b, b, 2.0 * (m - 1.0) * scale, (1.0 + twoKs + m) * scale};
    }
    if (p.hasRealPole) {
        const double ks = k * p.realPole;
        const double scale = 1.0 / (1.0 - ks);
        const double b = -ks * scale;
        out[n++] = Biquad{b, b, 0.0, (-1.0 - ks) * scale, 0.0};
    }
    out[0].b0 *= p.gain;
    out[0].b1 *= p.gain;
    out[0].b2 *= p.gain;
    return n;
}

// High-pass sections (s -> k / s of the prototype); the gain is unity at
// Nyquist (times the prototype's pass-band gain).
inline int highPassSections(const AnalogPrototype& p, double k, Biquad* out) {
    int n = 0;
    const double k2 = k * k;
    for (int i = 0; i < p.pairs; ++i, ++n) {
        const double m = p.pairNorm[i];
        const double twoKs = 2.0 * k * p.pairReal[i];
        const double scale = 1.0 / (k2 - twoKs + m);
        const double b = m * scale;
        out[n] = Biquad{b, -2.0 * b, b, 2.0 * (k2 - m) * scale, (k2 + twoKs + m) * scale};
    }
    if (p.hasRealPole) {
        const double s = p.realPole;
        const double scale = 1.0 / (k - s);
        const double b = -s * scale;
        out[n++] = Biquad{b, -b, 0.0, (k + s) * scale, 0.0};
    }
    out[0].b0 *= p.gain;
    out[0].b1 *= p.gain;
    out[0].b2 *= p.gain;
    return n;
}

// Band-pass sections by the low-pass to band-pass transform between the
// band edges low < high (Hz); unity gain at the (prewarped) centre, one
// section per prototype pole.
int bandPassSections(const AnalogPrototype& p, double lowHz, double highHz, double sampleRate, Biquad* out);

}  // namespace Dsp

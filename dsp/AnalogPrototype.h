#pragma once
// Analog low-pass prototypes normalised to a cut-off of 1 rad/s, and the
// sections of their bilinear transforms (prewarped to the wanted cut-off).
// The prototypes change only with order and ripple, so a design keeps one
// and recomputes it only then; the per-sample work of a cut-off glide is one
// tan() and a division per section; a glide of the ripple alone takes its
// own path (ChebyshevRippleGlide.h).
#include <numbers>

#include "dsp/Section.h"

namespace Dsp {

// The ripple (dB) every Chebyshev design is limited to: finite and stable
// for any input; the control range (0.001..12 dB) lies well inside.
constexpr double lowestRippleDb = 1e-4;
constexpr double highestRippleDb = 40.0;

// r^(1/n): square roots for the orders 1, 2, 4 and 8.
double nthRoot(double r, int n);
constexpr bool rootIsSquareRoots(int n) { return n == 1 || n == 2 || n == 4 || n == 8; }
// Pole angle of pair k of an order-n prototype, from the imaginary axis.
inline double poleAngle(int k, int n) { return std::numbers::pi * (2.0 * k + 1.0) / (2.0 * n); }

struct AnalogPrototype {
    static constexpr int maxOrder = 8;

    int order = 0;
    double rippleDb = -1.0;  // Chebyshev only
    int pairs = 0;
    bool hasRealPole = false;
    // Pole pair k: pairReal[k] +- i pairImag[k], of radius pairRadius[k]
    // and damping pairDamping[k] = -2 Re(p) / |p| (the k of its section).
    double pairReal[maxOrder / 2] = {};
    double pairImag[maxOrder / 2] = {};
    double pairRadius[maxOrder / 2] = {};
    double pairDamping[maxOrder / 2] = {};
    double realPole = 0.0;
    // Pass-band gain at DC: 1, or the ripple floor for even Chebyshev orders.
    double gain = 1.0;
    // Sine and cosine of each pair's angle from the imaginary axis, for
    // the order `angleOrder` (they depend on nothing else).
    int angleOrder = 0;
    double angleSin[maxOrder / 2] = {};
    double angleCos[maxOrder / 2] = {};

    void setButterworth(int n);
    // Pass-band ripple in dB; the cut-off lies at the edge of the ripple band.
    void setChebyshevI(int n, double ripple);
    // Two prototypes of one order at once (two samples of a ripple glide),
    // each the same bit for bit as setChebyshevI() makes it.
    static void setChebyshevIPair(AnalogPrototype& first, AnalogPrototype& second, int n, double rippleFirst,
                                  double rippleSecond);

private:
    void setAngles(int n);
};

// Prewarp factor of the bilinear transform for a cut-off at `hz`: the tan()
// of FastMath (within 2.3 ulp of the standard library), as a glide needs one
// per sample.
double prewarp(double hz, double sampleRate);
// Its angle: prewarp() is the tan() of this.
inline double prewarpAngle(double hz, double sampleRate) { return std::numbers::pi * hz / sampleRate; }

// prewarp() of the last frequency and rate asked again: a glide of another
// parameter (Q, ripple) keeps the cut-off and needs no tan() per sample.
class PrewarpMemo {
public:
    double operator()(double hz, double sampleRate) {
        if (hz != lastHz || sampleRate != lastRate) {
            lastHz = hz;
            lastRate = sampleRate;
            value = prewarp(hz, sampleRate);
        }
        return value;
    }

private:
    double lastHz = -1.0;  // no frequency a design uses
    double lastRate = -1.0;
    double value = 0.0;
};

// Low-pass sections at prewarped cut-off k (s -> s / k of the prototype):
// each pole lands at k times its prototype radius. Returns the count, at
// most `capacity` (the design's own limit, which its order keeps to).
inline int lowPassSections(const AnalogPrototype& p, double k, Section* out, int capacity) {
    int n = 0;
    for (int i = 0; i < p.pairs && n < capacity; ++i) {
        out[n++] = Section::secondOrder(k * p.pairRadius[i], p.pairDamping[i], 0.0, 0.0, 1.0);
    }
    if (p.hasRealPole && n < capacity) out[n++] = Section::firstOrderOf(-k * p.realPole, 0.0, 1.0);
    out[0].scaleGain(p.gain);
    return n;
}

// High-pass sections (s -> k / s of the prototype): each pole lands at k
// over its prototype radius; the gain is unity at Nyquist (times the
// prototype's pass-band gain).
inline int highPassSections(const AnalogPrototype& p, double k, Section* out, int capacity) {
    int n = 0;
    for (int i = 0; i < p.pairs && n < capacity; ++i) {
        out[n++] = Section::secondOrder(k / p.pairRadius[i], p.pairDamping[i], 1.0, 0.0, 0.0);
    }
    if (p.hasRealPole && n < capacity) out[n++] = Section::firstOrderOf(-k / p.realPole, 1.0, 0.0);
    out[0].scaleGain(p.gain);
    return n;
}

// Band-pass sections by the low-pass to band-pass transform between the
// band edges low < high (Hz); unity gain at the (prewarped) centre, one
// section per prototype pole.
int bandPassSections(const AnalogPrototype& p, double lowHz, double highHz, double sampleRate, Section* out);

}  // namespace Dsp

#include "platform/dsp/AnalogPrototype.h"

#include "platform/dsp/FastMath.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace Dsp {

namespace {
// Pole angle of pair k of an order-n prototype, from the imaginary axis.
double poleAngle(int k, int n) { return std::numbers::pi * (2.0 * k + 1.0) / (2.0 * n); }

// r^(1/n): square roots for the orders 1, 2, 4 and 8.
double nthRoot(double r, int n) {
    switch (n) {
        case 1: return r;
        case 2: return std::sqrt(r);
        case 4: return std::sqrt(std::sqrt(r));
        case 8: return std::sqrt(std::sqrt(std::sqrt(r)));
        case 3: return std::cbrt(r);
        default: return std::pow(r, 1.0 / n);
    }
}
}  // namespace

void AnalogPrototype::setAngles(int n) {
    if (n == angleOrder) return;
    for (int k = 0; k < n / 2; ++k) {
        const double angle = poleAngle(k, n);
        angleSin[k] = std::sin(angle);
        angleCos[k] = std::cos(angle);
    }
    angleOrder = n;
}

void AnalogPrototype::setButterworth(int n) {
    setAngles(n);
    order = n;
    pairs = n / 2;
    hasRealPole = (n % 2) != 0;
    for (int k = 0; k < pairs; ++k) {
        pairReal[k] = -angleSin[k];
        pairImag[k] = angleCos[k];
        pairRadius[k] = 1.0;
        pairDamping[k] = 2.0 * angleSin[k];
    }
    realPole = -1.0;
    gain = 1.0;
}

void AnalogPrototype::setChebyshevI(int n, double ripple) {
    setAngles(n);
    order = n;
    rippleDb = ripple;
    pairs = n / 2;
    hasRealPole = (n % 2) != 0;
    // epsilon^2 = 10^(ripple / 10) - 1 and mu = asinh(1 / epsilon) / n. With
    // y = 1 / epsilon, e^(n mu) = R = y + sqrt(y^2 + 1), so e^mu = R^(1/n):
    // square roots for the usual orders where asinh and exp would cost a
    // glide most of its time per sample. sinh needs e^mu - 1 without the
    // cancellation of e^mu - e^-mu for the small mu of a large ripple:
    // e^mu - 1 = (R - 1) / (1 + e^mu + ... + e^((n-1) mu)), where
    // R - 1 = y + y^2 / (sqrt(y^2 + 1) + 1) adds positive terms only.
    const double epsilonSquared = std::expm1(ripple * std::numbers::ln10 / 10.0);
    const double y = 1.0 / std::sqrt(epsilonSquared);
    const double root = std::sqrt(y * y + 1.0);
    const double growth = nthRoot(y + root, n);  // e^mu
    double powers = 1.0;
    double power = 1.0;
    for (int i = 1; i < n; ++i) {
        power *= growth;
        powers += power;
    }
    const double grown = (y + y * y / (root + 1.0)) / powers;  // e^mu - 1
    const double sinhMu = grown * (grown + 2.0) / (2.0 * growth);
    const double coshMu = sinhMu + 1.0 / growth;
    for (int k = 0; k < pairs; ++k) {
        pairReal[k] = -sinhMu * angleSin[k];
        pairImag[k] = coshMu * angleCos[k];
        // Within the ripple limits both parts stay far from overflow and
        // underflow, so the plain square root serves (hypot is dearer).
        pairRadius[k] = std::sqrt(pairReal[k] * pairReal[k] + pairImag[k] * pairImag[k]);
        pairDamping[k] = -2.0 * pairReal[k] / pairRadius[k];
    }
    realPole = -sinhMu;
    // Even orders start the ripple band at its floor.
    gain = hasRealPole ? 1.0 : 1.0 / std::sqrt(1.0 + epsilonSquared);
}

double prewarp(double hz, double sampleRate) { return FastMath::tan(prewarpAngle(hz, sampleRate)); }

int bandPassSections(const AnalogPrototype& p, double lowHz, double highHz, double sampleRate, Section* out) {
    using Complex = std::complex<double>;
    const double low = prewarp(lowHz, sampleRate);
    const double high = prewarp(highHz, sampleRate);
    const double centre = std::sqrt(low * high);
    const double width = high - low;

    // A section with the pole pair s, conj(s) and zeros at 0 and infinity,
    // scaled to unity gain at the (prewarped) centre.
    auto section = [&](double g, double k) {
        const double w = centre / g;
        return Section::secondOrder(g, k, 0.0, std::abs(Complex(1.0 - w * w, k * w)) / w, 0.0);
    };
    // Each prototype pole q becomes the roots of s^2 - q width s + centre^2.
    auto transformed = [&](Complex q, Complex& s1, Complex& s2) {
        const Complex qw = q * width;
        const Complex root = std::sqrt(qw * qw - 4.0 * centre * centre);
        s1 = 0.5 * (qw + root);
        s2 = 0.5 * (qw - root);
    };

    int n = 0;
    for (int k = 0; k < p.pairs; ++k) {
        Complex s1;
        Complex s2;
        transformed(Complex(p.pairReal[k], p.pairImag[k]), s1, s2);
        // The conjugate prototype pole gives the conjugates of s1 and s2.
        for (Complex s : {s1, s2}) out[n++] = section(std::abs(s), -2.0 * s.real() / std::abs(s));
    }
    if (p.hasRealPole) {
        // The real pole's two roots: sum q width, product centre^2.
        out[n++] = section(centre, -p.realPole * width / centre);
    }
    out[0].scaleGain(p.gain);
    return n;
}

}  // namespace Dsp

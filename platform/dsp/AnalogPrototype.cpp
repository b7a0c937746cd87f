#include "platform/dsp/AnalogPrototype.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace Dsp {

namespace {
// Pole angle of pair k of an order-n prototype, from the imaginary axis.
double poleAngle(int k, int n) { return std::numbers::pi * (2.0 * k + 1.0) / (2.0 * n); }
}  // namespace

void AnalogPrototype::setButterworth(int n) {
    order = n;
    pairs = n / 2;
    hasRealPole = (n % 2) != 0;
    for (int k = 0; k < pairs; ++k) {
        const double angle = poleAngle(k, n);
        pairReal[k] = -std::sin(angle);
        pairImag[k] = std::cos(angle);
        pairNorm[k] = 1.0;
    }
    realPole = -1.0;
    gain = 1.0;
}

void AnalogPrototype::setChebyshevI(int n, double ripple) {
    order = n;
    rippleDb = ripple;
    pairs = n / 2;
    hasRealPole = (n % 2) != 0;
    const double epsilon = std::sqrt(std::expm1(ripple * std::numbers::ln10 / 10.0));
    const double mu = std::asinh(1.0 / epsilon) / n;
    const double sinhMu = std::sinh(mu);
    const double coshMu = std::cosh(mu);
    for (int k = 0; k < pairs; ++k) {
        const double angle = poleAngle(k, n);
        pairReal[k] = -sinhMu * std::sin(angle);
        pairImag[k] = coshMu * std::cos(angle);
        pairNorm[k] = pairReal[k] * pairReal[k] + pairImag[k] * pairImag[k];
    }
    realPole = -sinhMu;
    // Even orders start the ripple band at its floor.
    gain = hasRealPole ? 1.0 : 1.0 / std::sqrt(1.0 + epsilon * epsilon);
}

double prewarp(double hz, double sampleRate) { return std::tan(std::numbers::pi * hz / sampleRate); }

int bandPassSections(const AnalogPrototype& p, double lowHz, double highHz, double sampleRate, Biquad* out) {
    using Complex = std::complex<double>;
    const double low = prewarp(lowHz, sampleRate);
    const double high = prewarp(highHz, sampleRate);
    const double centre2 = low * high;
    const double width = high - low;
    // The analog centre i*sqrt(centre2) lands on the unit circle here.
    const Complex centreZ = (1.0 + Complex(0.0, std::sqrt(centre2))) / (1.0 - Complex(0.0, std::sqrt(centre2)));
    const Complex centreZ2 = centreZ * centreZ;
    const Complex zerosAtCentre = centreZ2 - 1.0;  // zeros at z = 1 and z = -1

    auto bilinear = [](Complex s) { return (1.0 + s) / (1.0 - s); };
    auto section = [&](double a1, double a2) {
        const double scale = std::abs(centreZ2 + a1 * centreZ + a2) / std::abs(zerosAtCentre);
        return Biquad{scale, 0.0, -scale, a1, a2};
    };
    // Each prototype pole q becomes the roots of s^2 - q w s + w0^2.
    auto transformed = [&](Complex q, Complex& s1, Complex& s2) {
        const Complex qw = q * width;
        const Complex root = std::sqrt(qw * qw - 4.0 * centre2);
        s1 = 0.5 * (qw + root);
        s2 = 0.5 * (qw - root);
    };

    int n = 0;
    for (int k = 0; k < p.pairs; ++k) {
        Complex s1;
        Complex s2;
        transformed(Complex(p.pairReal[k], p.pairImag[k]), s1, s2);
        // The conjugate prototype pole gives the conjugates of s1 and s2.
        for (Complex s : {s1, s2}) {
            const Complex z = bilinear(s);
            out[n++] = section(-2.0 * z.real(), std::norm(z));
        }
    }
    if (p.hasRealPole) {
        Complex s1;
        Complex s2;
        transformed(Complex(p.realPole, 0.0), s1, s2);
        const Complex z1 = bilinear(s1);
        const Complex z2 = bilinear(s2);
        out[n++] = section(-(z1 + z2).real(), (z1 * z2).real());
    }
    for (int i = 0; i < n; ++i) {
        out[i].b0 *= (i == 0 ? p.gain : 1.0);
        out[i].b2 *= (i == 0 ? p.gain : 1.0);
    }
    return n;
}

}  // namespace Dsp

#include "dsp/AnalogPrototype.h"

#include "dsp/ChebyshevPoleTerms.h"
#include "dsp/FastMath.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/StereoVector.h"

namespace Dsp {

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

namespace {
// What the Chebyshev poles of order n share: sinh and cosh of mu, and the
// pass-band gain of an even order. T is a double, or a StereoVector holding
// two prototypes' values, which rounds exactly as the double code does.
template <class T>
struct ChebyshevShape {
    T sinhMu, coshMu, gain;
};

// sinh and cosh of mu and the gain from the ripple's h = 10^(ripple / 20) - 1
// (ChebyshevPoleTerms.h); rootOf(w, n) gives t = w^(1 / 2n).
template <class T, class Root>
ChebyshevShape<T> chebyshevShape(int n, T h, Root rootOf) {
    const ChebyshevExcessTerms<T> terms = chebyshevExcessTerms(h, n);
    const T t = rootOf(terms.w, n);  // e^-mu
    const T sinhMu = terms.shrink / chebyshevSinhDivisor(t, n);
    return {sinhMu, sinhMu + t, terms.gain};
}

double rippleExcess(double ripple) { return std::expm1(rippleExcessExponent(ripple)); }

// Pole pair k: -sinh(mu) sin(angle) +- i cosh(mu) cos(angle).
template <class T>
struct PolePair {
    T real, imag, radius, damping;
};

template <class T>
PolePair<T> chebyshevPolePair(const ChebyshevShape<T>& shape, double angleSin, double angleCos) {
    using std::sqrt;
    PolePair<T> pole;
    pole.real = -shape.sinhMu * T(angleSin);
    pole.imag = shape.coshMu * T(angleCos);
    // Within the ripple limits both parts stay far from overflow and
    // underflow, so the plain square root serves (hypot is dearer).
    pole.radius = sqrt(pole.real * pole.real + pole.imag * pole.imag);
    pole.damping = T(-2.0) * pole.real / pole.radius;
    return pole;
}

void storePolePair(AnalogPrototype& p, int k, const PolePair<double>& pole) {
    p.pairReal[k] = pole.real;
    p.pairImag[k] = pole.imag;
    p.pairRadius[k] = pole.radius;
    p.pairDamping[k] = pole.damping;
}

// Everything but the pole pairs.
void storeChebyshevShape(AnalogPrototype& p, int n, double ripple, double sinhMu, double gain) {
    p.order = n;
    p.rippleDb = ripple;
    p.pairs = n / 2;
    p.hasRealPole = (n % 2) != 0;
    p.realPole = -sinhMu;
    p.gain = gain;
}
}  // namespace

void AnalogPrototype::setChebyshevI(int n, double ripple) {
    setAngles(n);
    auto root = [](double w, int order) { return nthRoot(std::sqrt(w), order); };
    const ChebyshevShape<double> shape = chebyshevShape(n, rippleExcess(ripple), root);
    storeChebyshevShape(*this, n, ripple, shape.sinhMu, shape.gain);
    for (int k = 0; k < pairs; ++k) storePolePair(*this, k, chebyshevPolePair(shape, angleSin[k], angleCos[k]));
}

void AnalogPrototype::setChebyshevIPair(AnalogPrototype& first, AnalogPrototype& second, int n, double rippleFirst,
                                        double rippleSecond) {
    if (!rootIsSquareRoots(n)) {
        first.setChebyshevI(n, rippleFirst);
        second.setChebyshevI(n, rippleSecond);
        return;
    }
    first.setAngles(n);
    second.setAngles(n);
    const StereoVector h(rippleExcess(rippleFirst), rippleExcess(rippleSecond));
    // Both lanes take the square roots of sqrt(w) and nthRoot, one sqrtpd for two.
    auto squareRoots = [](StereoVector w, int order) {
        for (int halving = 2 * order; halving > 1; halving /= 2) w = sqrt(w);
        return w;
    };
    const ChebyshevShape<StereoVector> shape = chebyshevShape(n, h, squareRoots);
    storeChebyshevShape(first, n, rippleFirst, shape.sinhMu.left(), shape.gain.left());
    storeChebyshevShape(second, n, rippleSecond, shape.sinhMu.right(), shape.gain.right());
    for (int k = 0; k < first.pairs; ++k) {
        const PolePair<StereoVector> pole = chebyshevPolePair(shape, first.angleSin[k], first.angleCos[k]);
        storePolePair(first, k, {pole.real.left(), pole.imag.left(), pole.radius.left(), pole.damping.left()});
        storePolePair(second, k, {pole.real.right(), pole.imag.right(), pole.radius.right(), pole.damping.right()});
    }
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

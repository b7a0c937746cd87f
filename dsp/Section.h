#pragma once
// Filter sections as the analog sections the designs come from, and their
// cascade. Every design of the kit is a bilinear transform, so each section
// is kept in the analog domain, in units of its own pole frequency:
//   second order: H(s) = (high s^2 + band s + low) / (s^2 + k s + 1)
//   first order:  H(s) = (high s + low) / (s + 1)
// with s = (z - 1) / (g (z + 1)), where g is the prewarped pole frequency
// (tan(w / 2) of the digital frequency it lands on) and k the damping. The
// state of a section (StateVariableSection.h) integrates these directly, so
// its memories stay bounded when g and k move from one sample to the next.
#include <cmath>
#include <complex>
#include <numbers>

namespace Dsp {

struct Section {
    double g = 1.0;
    double k = 0.0;
    double high = 1.0;
    double band = 0.0;
    double low = 1.0;
    bool firstOrder = true;  // the default section passes its input unchanged
    // What the integration needs per sample (StateVariableSection.h): the
    // gains a1 = 1 / (1 + g (g + k)), a2 = g a1, a3 = g a2 of the
    // state-variable filter, and the output weights m0, m1, m2 of its input,
    // band- and low-pass outputs (m0 = high, m1 = band - k high,
    // m2 = low - high). First order: a1 = g / (1 + g), the one-pole's gain,
    // m0 = high, m2 = low - high.
    double a1 = 0.5;
    double a2 = 0.0;
    double a3 = 0.0;
    double m0 = 1.0;
    double m1 = 0.0;
    double m2 = 0.0;

    // a1, a2 and a3 of a second-order section at pole frequency g and
    // damping k; T is a double, or a StereoVector holding two glide samples.
    template <class T>
    struct Gains {
        T a1, a2, a3;
    };
    template <class T>
    static Gains<T> secondOrderGains(T g, T k) {
        return gainsOfA1(g, T(1.0) / (T(1.0) + g * (g + k)));
    }
    // The gains given a1 = 1 / (1 + g (g + k)).
    template <class T>
    static Gains<T> gainsOfA1(T g, T a1) {
        return {a1, g * a1, g * g * a1};
    }
    // The same at g = u / cosine, where u = factor * sine (a prewarp given
    // as the sine and cosine of its angle), with no division for the
    // prewarp itself: the gains are products of `inverse`, the reciprocal
    // of the denominator below, which a caller may take together with
    // others in one division.
    template <class T>
    static T secondOrderDenominator(T u, T cosine, T k) {
        return cosine * cosine + u * (u + k * cosine);
    }
    template <class T>
    static Gains<T> secondOrderGains(T u, T cosine, T inverse) {
        return {cosine * cosine * inverse, u * cosine * inverse, u * u * inverse};
    }
    // First order: a1 = u * inverse, inverse the reciprocal of this.
    template <class T>
    static T firstOrderDenominator(T u, T cosine) {
        return cosine + u;
    }
    // a1 of a first-order section at pole frequency g.
    template <class T>
    static T firstOrderGain(T g) {
        return g / (T(1.0) + g);
    }

    static Section secondOrder(double g, double k, double high, double band, double low) {
        const Gains<double> a = secondOrderGains(g, k);
        return Section{g, k, high, band, low, false, a.a1, a.a2, a.a3, high, band - k * high, low - high};
    }
    static Section firstOrderOf(double g, double high, double low) {
        return Section{g, 0.0, high, 0.0, low, true, firstOrderGain(g), 0.0, 0.0, high, 0.0, low - high};
    }

    // This section with its pole frequency multiplied by `factor`: only g
    // and the gains that follow from it change.
    Section withFrequencyTimes(double factor) const {
        Section moved = *this;
        moved.g = factor * g;
        if (firstOrder) {
            moved.a1 = firstOrderGain(moved.g);
        } else {
            const Gains<double> a = secondOrderGains(moved.g, k);
            moved.a1 = a.a1;
            moved.a2 = a.a2;
            moved.a3 = a.a3;
        }
        return moved;
    }

    // Multiplies the whole response by `factor`.
    void scaleGain(double factor) {
        high *= factor;
        band *= factor;
        low *= factor;
        m0 *= factor;
        m1 *= factor;
        m2 *= factor;
    }

    // Complex response where s = i * tanHalf / g, i.e. at the digital
    // frequency w with tanHalf = tan(w / 2).
    std::complex<double> response(double tanHalf) const {
        const std::complex<double> s(0.0, tanHalf / g);
        if (firstOrder) return (high * s + low) / (s + 1.0);
        return ((high * s + band) * s + low) / ((s + k) * s + 1.0);
    }
};

template <int MaxStages>
struct Cascade {
    Section stages[MaxStages];
    int count = 0;

    std::complex<double> response(double normalizedFrequency) const {
        const double tanHalf = std::tan(std::numbers::pi * normalizedFrequency);
        std::complex<double> h(1.0, 0.0);
        for (int i = 0; i < count; ++i) h *= stages[i].response(tanHalf);
        return h;
    }
};

}  // namespace Dsp

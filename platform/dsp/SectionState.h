#pragma once
// Memories of one section for one channel: the trapezoidal integration
// (topology-preserving transform) of the analog section. A second-order
// section runs as a state-variable filter whose high-, band- and low-pass
// outputs are mixed by the numerator; a first-order one as a one-pole
// low-pass and its complement. The memories are the integrators' states,
// which hold the signal's own level whatever g and k are, so a section
// redesigned on every sample cannot pump energy into them.
#include "platform/dsp/Section.h"

namespace Dsp {

struct SectionState {
    double s1 = 0.0;  // band-pass integrator (the low-pass one, first order)
    double s2 = 0.0;  // low-pass integrator

    // The section's pole frequency fell by `ratio` (< 1). The integrators
    // keep the signal's level, which a falling frequency would leave behind
    // as a held copy of the input: a high-pass swept down would output the
    // input minus that copy, up to twice the input, for its slow new time
    // constant. Scaled with the frequency instead (band by the ratio, low by
    // its square) they keep the filter's internal, unscaled state, in which a
    // falling frequency stores nothing. A rising frequency keeps them as they
    // are. So no change of frequency grows the memories in either scale.
    void followFallingFrequency(double ratio) {
        s1 *= ratio;
        s2 *= ratio * ratio;
    }

    double process(double x, const Section& c) {
        return c.firstOrder ? processFirstOrder(x, c) : processSecondOrder(x, c);
    }

    double processFirstOrder(double x, const Section& c) {
        const double lowPass = s1 + c.a1 * (x - s1);
        s1 = 2.0 * lowPass - s1;
        return c.m0 * x + c.m2 * lowPass;
    }

    // The band and low outputs both follow from the memories and the input
    // directly, which keeps the recursion short.
    double processSecondOrder(double x, const Section& c) {
        const double v3 = x - s2;
        const double bandPass = c.a1 * s1 + c.a2 * v3;
        const double lowPass = s2 + c.a2 * s1 + c.a3 * v3;
        s1 = 2.0 * bandPass - s1;
        s2 = 2.0 * lowPass - s2;
        return c.m0 * x + c.m1 * bandPass + c.m2 * lowPass;
    }
};

}  // namespace Dsp

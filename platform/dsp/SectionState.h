#pragma once
// Memories of one section: the trapezoidal integration (topology-preserving
// transform) of the analog section. A second-order section runs as a
// state-variable filter whose high-, band- and low-pass outputs are mixed by
// the numerator; a first-order one as a one-pole low-pass and its
// complement. The memories are the integrators' states, which hold the
// signal's own level whatever g and k are, so a section redesigned on every
// sample cannot pump energy into them.
//
// One template serves one channel (double) and both channels of a frame in
// one register (StereoVector, which rounds exactly as the double code), so
// the stereo path gives the same samples bit for bit.
#include "platform/dsp/Section.h"
#include "platform/dsp/StereoVector.h"

namespace Dsp {

// The per-sample coefficients of a section with every value in both lanes,
// so a stereo loop loads them once per block, not once per sample.
struct StereoSection {
    StereoVector a1, a2, a3, m0, m1, m2;
    bool firstOrder = true;

    StereoSection() = default;
    explicit StereoSection(const Section& c)
        : a1(c.a1), a2(c.a2), a3(c.a3), m0(c.m0), m1(c.m1), m2(c.m2), firstOrder(c.firstOrder) {}
};

// A second-order section's coefficients for blocks in which it stays put.
// They advance the same memories as process() does, written out from the
// memories and the input directly:
//   u   = x - s2
//   y   = cx x + c1 s1 + c2 s2      (the mix of input, band and low)
//   s1' = (p1 s1 + d1 s1) + e1 u    p1 + d1 = 2 a1 - 1, e1 = 2 a2
//   s2' = (s2 + e1 s1) + e2 u       e2 = 2 a3
// Each memory now waits on one product and two sums per sample, where
// process() chains six operations; the results differ only in rounding.
// p1 is +1 or -1 (exact), whichever leaves d1 the smaller: a low pole
// frequency (a1 near 1) takes d1 = 2 a1 - 2, formed from g and k, a high one
// (a1 near 0) d1 = 2 a1, so the band memory's pole keeps its precision at
// both ends. The memories keep their meaning, so a glide that follows
// continues from them.
template <class Value>
struct SteadySecondOrderOf {
    // The default passes nothing through and holds nothing.
    Value p1 = Value(1.0), d1 = Value(0.0), e1 = Value(0.0), e2 = Value(0.0);
    Value cx = Value(0.0), c1 = Value(0.0), c2 = Value(0.0);

    SteadySecondOrderOf() = default;
    explicit SteadySecondOrderOf(const Section& c)
        : p1(c.a1 >= 0.5 ? 1.0 : -1.0),
          d1(c.a1 >= 0.5 ? -2.0 * (c.g * (c.g + c.k)) * c.a1 : 2.0 * c.a1),
          e1(2.0 * c.a2),
          e2(2.0 * c.a3),
          cx(c.m0 + c.m1 * c.a2 + c.m2 * c.a3),
          c1(c.m1 * c.a1 + c.m2 * c.a2),
          c2(c.m2 * ((1.0 + c.g * c.k) * c.a1) - c.m1 * c.a2) {}
};

// The same section two samples per step, for the body of a steady block:
// with the one-sample update written s' = A s + B x, y = C s + D x,
//   s''  = s + M s + N0 x0 + N1 x1      M = A A - I, N0 = A B, N1 = B
//   y0   = C s + D x0
//   y1   = F s + Fx0 x0 + D x1           F = C A, Fx0 = C B
// so each memory waits on one product and two sums per two samples. A A
// lies near the identity at both ends of the band (A near I or near -I),
// so M is formed as (A - I)(A + I) from the entries that are small there,
// keeping the poles' precision as the one-sample form does. `one` takes an
// odd frame at the end of a block.
template <class Value>
struct SteadyPairOf {
    SteadySecondOrderOf<Value> one;
    Value m11, m12, m21, m22;
    Value n01, n02, n11, n12;  // N0 and N1, first and second memory
    Value f1, f2, fx0;

    SteadyPairOf() = default;
    explicit SteadyPairOf(const Section& c) : one(c) {
        const SteadySecondOrderOf<double> o(c);
        const bool nearOne = o.p1 > 0.0;
        const double a11 = o.p1 + o.d1;
        const double a22 = 1.0 - o.e2;
        const double a11Minus1 = nearOne ? o.d1 : o.d1 - 2.0;
        const double a11Plus1 = nearOne ? o.d1 + 2.0 : o.d1;
        const double a22Plus1 = 2.0 * ((1.0 + c.g * c.k) * c.a1);  // 2 - e2, without the cancellation
        m11 = Value(a11Minus1 * a11Plus1 - o.e1 * o.e1);
        m12 = Value(-o.e1 * (a11Minus1 + a22Plus1));
        m21 = Value(o.e1 * (a11Plus1 - o.e2));
        m22 = Value(-(o.e1 * o.e1) - o.e2 * a22Plus1);
        n01 = Value(o.e1 * (a11 - o.e2));
        n02 = Value(o.e1 * o.e1 + a22 * o.e2);
        n11 = Value(o.e1);
        n12 = Value(o.e2);
        f1 = Value(o.c1 * a11 + o.c2 * o.e1);
        f2 = Value(o.c2 * a22 - o.c1 * o.e1);
        fx0 = Value(o.c1 * o.e1 + o.c2 * o.e2);
    }
};

using SteadySecondOrder = SteadySecondOrderOf<double>;
using SteadyPair = SteadyPairOf<double>;
using StereoSteadySecondOrder = SteadySecondOrderOf<StereoVector>;
using StereoSteadyPair = SteadyPairOf<StereoVector>;

template <class Value>
struct SectionStateOf {
    Value s1 = Value(0.0);  // band-pass integrator (the low-pass one, first order)
    Value s2 = Value(0.0);  // low-pass integrator

    // The section's pole frequency fell by `ratio` (< 1). The integrators
    // keep the signal's level, which a falling frequency would leave behind
    // as a held copy of the input: a high-pass swept down would output the
    // input minus that copy, up to twice the input, for its slow new time
    // constant. Scaled with the frequency instead (band by the ratio, low by
    // its square) they keep the filter's internal, unscaled state, in which a
    // falling frequency stores nothing. A rising frequency keeps them as they
    // are. So no change of frequency grows the memories in either scale.
    void followFallingFrequency(double ratio) {
        s1 = s1 * ratio;
        s2 = s2 * (ratio * ratio);
    }

    // Coefficients: a Section (double) or a StereoSection.
    template <class Coefficients>
    Value process(Value x, const Coefficients& c) {
        return c.firstOrder ? processFirstOrder(x, c) : processSecondOrder(x, c);
    }

    template <class Coefficients>
    Value processFirstOrder(Value x, const Coefficients& c) {
        const Value lowPass = s1 + c.a1 * (x - s1);
        s1 = 2.0 * lowPass - s1;
        return c.m0 * x + c.m2 * lowPass;
    }

    // The band and low outputs both follow from the memories and the input
    // directly, which keeps the recursion short.
    template <class Coefficients>
    Value processSecondOrder(Value x, const Coefficients& c) {
        const Value v3 = x - s2;
        const Value bandPass = c.a1 * s1 + c.a2 * v3;
        const Value lowPass = s2 + c.a2 * s1 + c.a3 * v3;
        s1 = 2.0 * bandPass - s1;
        s2 = 2.0 * lowPass - s2;
        return c.m0 * x + c.m1 * bandPass + c.m2 * lowPass;
    }

    // The same section in its steady form (SteadySecondOrderOf above).
    [[gnu::always_inline]] Value processSteadySecondOrder(Value x, const SteadySecondOrderOf<Value>& c) {
        const Value y = (c.cx * x + c.c2 * s2) + c.c1 * s1;
        advanceSteadySecondOrder(x, c);
        return y;
    }

    // The memories' step alone, for a caller that forms the output itself.
    [[gnu::always_inline]] void advanceSteadySecondOrder(Value x, const SteadySecondOrderOf<Value>& c) {
        const Value u = x - s2;
        const Value band = (c.p1 * s1 + c.d1 * s1) + c.e1 * u;
        s2 = (s2 + c.e1 * s1) + c.e2 * u;
        s1 = band;
    }

    // Two samples of the section in its steady form (SteadyPairOf above),
    // in place.
    [[gnu::always_inline]] void processSteadyPair(Value& x0, Value& x1, const SteadyPairOf<Value>& c) {
        const Value y0 = (c.one.cx * x0 + c.one.c2 * s2) + c.one.c1 * s1;
        const Value y1 = ((c.one.cx * x1 + c.fx0 * x0) + c.f2 * s2) + c.f1 * s1;
        advanceSteadyPair(x0, x1, c);
        x0 = y0;
        x1 = y1;
    }

    // The memories' two steps alone.
    [[gnu::always_inline]] void advanceSteadyPair(Value x0, Value x1, const SteadyPairOf<Value>& c) {
        const Value band = (s1 + (c.n01 * x0 + c.n11 * x1)) + (c.m11 * s1 + c.m12 * s2);
        s2 = (s2 + (c.n02 * x0 + c.n12 * x1)) + (c.m21 * s1 + c.m22 * s2);
        s1 = band;
    }
};

using SectionState = SectionStateOf<double>;
using StereoSectionState = SectionStateOf<StereoVector>;

}  // namespace Dsp

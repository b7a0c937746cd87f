#pragma once
// The one filter section of the kit: the trapezoidal (topology-preserving)
// integration of the analog section of Section.h, a state-variable filter
// for second order and a one-pole for first order. Every path runs it:
// steady cascades, glides, the equalizer bands and the output stage. One
// template serves one channel (double) and both channels of a frame in one
// register (StereoVector, which rounds exactly as the double code), so the
// stereo path gives the same samples bit for bit.
//
// In the usual names, with g the prewarped pole frequency, k the damping and
// the memories ic1eq (band integrator) and ic2eq (low integrator):
//   a1 = 1 / (1 + g (g + k)),  a2 = g a1,  a3 = g a2
//   v3 = v0 - ic2eq
//   v1 = a1 ic1eq + a2 v3              band-pass output
//   v2 = ic2eq + a2 ic1eq + a3 v3      low-pass output
//   ic1eq' = 2 v1 - ic1eq,  ic2eq' = 2 v2 - ic2eq
//   y  = m0 v0 + m1 v1 + m2 v2         (m0, m1, m2: Section.h)
// The kernel below writes each memory's next value straight from the
// memories, so from one sample to the next each memory waits on one product
// and two sums, where forming v1 and v2 first chains five operations:
//   ic1eq' = (2 a1 - 1) ic1eq + 2 a2 v3
//   ic2eq' = (ic2eq + 2 a2 ic1eq) + 2 a3 v3
//   y      = m0 v0 + (m1 / 2) (ic1eq + ic1eq') + (m2 / 2) (ic2eq + ic2eq')
// (v1 and v2 are the means of the old and new memories). The one-pole:
//   v1 = ic1eq + a1 (v0 - ic1eq),  ic1eq' = 2 v1 - ic1eq,  y = m0 v0 + m2 v1
// written the same way:
//   ic1eq' = ic1eq + 2 a1 (v0 - ic1eq),  y = m0 v0 + (m2 / 2) (ic1eq + ic1eq')
//
// The memories hold the signal's own level whatever g and k are, so a
// section redesigned on every sample cannot pump energy into them.
#include "dsp/Section.h"
#include "dsp/StereoVector.h"

namespace Dsp {

// The memories of one section (one channel, or both lanes of a StereoVector).
template <class Value>
struct SectionMemoryOf {
    Value ic1eq = Value(0.0);  // band-pass integrator (the low-pass one, first order)
    Value ic2eq = Value(0.0);  // low-pass integrator

    // The section's pole frequency fell by `ratio` (< 1). The integrators
    // keep the signal's level, which a falling frequency would leave behind
    // as a held copy of the input: a high-pass swept down would output the
    // input minus that copy, up to twice the input, for its slow new time
    // constant. Scaled with the frequency instead (band by the ratio, low by
    // its square) they keep the filter's internal, unscaled state, in which a
    // falling frequency stores nothing. A rising frequency keeps them as they
    // are. So no change of frequency grows the memories in either scale.
    void followFallingFrequency(double ratio) {
        ic1eq = ic1eq * ratio;
        ic2eq = ic2eq * (ratio * ratio);
    }
};

using SectionMemory = SectionMemoryOf<double>;
using StereoSectionMemory = SectionMemoryOf<StereoVector>;

// What the kernel multiplies by for one sample of one section. A glide
// builds these ahead into a coefficient track (CoefficientTrack.h); a steady
// block holds one set in registers.
template <class Value>
struct SectionStepOf {
    Value twoA1MinusOne = Value(1.0);  // 2 a1 - 1 (unused by a one-pole)
    Value twoA2 = Value(0.0);          // 2 a2; a one-pole's 2 a1
    Value twoA3 = Value(0.0);          // 2 a3 (unused by a one-pole)
    Value m0 = Value(1.0);
    Value halfM1 = Value(0.0);  // m1 / 2 (0 for a one-pole)
    Value halfM2 = Value(0.0);  // m2 / 2

    SectionStepOf() = default;
    SectionStepOf(Value twoA1MinusOne_, Value twoA2_, Value twoA3_, Value m0_, Value halfM1_, Value halfM2_)
        : twoA1MinusOne(twoA1MinusOne_), twoA2(twoA2_), twoA3(twoA3_), m0(m0_), halfM1(halfM1_), halfM2(halfM2_) {}
    // The doubling is exact, and so is 2 a1 - 1 for a1 >= 1/4 (low pole
    // frequencies, where the pole lies near 1); below it rounds in the last
    // place of 1, as the textbook form's 2 v1 - ic1eq does.
    explicit SectionStepOf(const Section& c)
        : twoA1MinusOne((c.a1 + c.a1) - 1.0),
          twoA2(c.firstOrder ? c.a1 + c.a1 : c.a2 + c.a2),
          twoA3(c.a3 + c.a3),
          m0(c.m0),
          halfM1(0.5 * c.m1),
          halfM2(0.5 * c.m2) {}
};

using SectionStep = SectionStepOf<double>;
using StereoSectionStep = SectionStepOf<StereoVector>;

// One sample of a second-order section (the kernel above).
template <class Value>
[[gnu::always_inline]] inline Value secondOrderStep(SectionMemoryOf<Value>& m, Value v0,
                                                    const SectionStepOf<Value>& c) {
    const Value v3 = v0 - m.ic2eq;
    const Value ic1eq = c.twoA1MinusOne * m.ic1eq + c.twoA2 * v3;              // 2 v1 - ic1eq
    const Value ic2eq = (m.ic2eq + c.twoA2 * m.ic1eq) + c.twoA3 * v3;          // 2 v2 - ic2eq
    const Value y = c.m0 * v0 + c.halfM1 * (m.ic1eq + ic1eq) + c.halfM2 * (m.ic2eq + ic2eq);  // m0 v0 + m1 v1 + m2 v2
    m.ic1eq = ic1eq;
    m.ic2eq = ic2eq;
    return y;
}

// One sample of a one-pole section.
template <class Value>
[[gnu::always_inline]] inline Value firstOrderStep(SectionMemoryOf<Value>& m, Value v0,
                                                   const SectionStepOf<Value>& c) {
    const Value ic1eq = m.ic1eq + c.twoA2 * (v0 - m.ic1eq);  // 2 v1 - ic1eq
    const Value y = c.m0 * v0 + c.halfM2 * (m.ic1eq + ic1eq);  // m0 v0 + m2 v1
    m.ic1eq = ic1eq;
    return y;
}

// One sample of either kind, for paths whose section kinds vary at run time.
template <class Value>
inline Value sectionStep(SectionMemoryOf<Value>& m, Value v0, const Section& c) {
    const SectionStepOf<Value> step(c);
    return c.firstOrder ? firstOrderStep(m, v0, step) : secondOrderStep(m, v0, step);
}

// The same second-order section two samples per step, for the body of a
// steady block. With the one-sample step written as the state-space system
//   s' = A s + B x,  y = C s + D x,  s = (ic1eq, ic2eq),
//   A = [2 a1 - 1, -2 a2; 2 a2, 1 - 2 a3],  B = (2 a2, 2 a3),
//   C = (m1 a1 + m2 a2, m2 (1 + g k) a1 - m1 a2),  D = m0 + m1 a2 + m2 a3,
// two samples are
//   s''  = s + M s + N0 x0 + N1 x1      M = A A - I, N0 = A B, N1 = B
//   y0   = C s + D x0
//   y1   = F s + Fx0 x0 + D x1           F = C A, Fx0 = C B
// so each memory waits on one product and two sums per two samples. A A
// lies near the identity at both ends of the band (A near I or near -I), so
// M is formed as (A - I)(A + I) from the entries that are small there: a
// low pole frequency takes A11 - 1 = -2 g (g + k) a1 from g and k, a high
// one A11 + 1 = 2 a1, so the poles keep their precision at both ends. The
// memories keep their meaning, so a glide that follows continues from them;
// a block's odd last frame takes `one`, the one-sample step.
template <class Value>
struct SectionPairStepOf {
    // The default passes nothing through and holds nothing.
    SectionStepOf<Value> one{Value(1.0), Value(0.0), Value(0.0), Value(0.0), Value(0.0), Value(0.0)};
    Value m11 = Value(0.0), m12 = Value(0.0), m21 = Value(0.0), m22 = Value(0.0);
    Value n01 = Value(0.0), n02 = Value(0.0), n11 = Value(0.0), n12 = Value(0.0);  // N0, N1 by memory
    Value c1 = Value(0.0), c2 = Value(0.0), d = Value(0.0);                        // C and D
    Value f1 = Value(0.0), f2 = Value(0.0), fx0 = Value(0.0);

    SectionPairStepOf() = default;
    explicit SectionPairStepOf(const Section& c) : one(c) {
        const bool lowPole = c.a1 >= 0.5;  // A11 = 2 a1 - 1 >= 0: the pole near +1
        const double a11Minus1 = lowPole ? -2.0 * (c.g * (c.g + c.k)) * c.a1 : (c.a1 + c.a1) - 2.0;
        const double a11Plus1 = lowPole ? a11Minus1 + 2.0 : c.a1 + c.a1;
        const double a11 = lowPole ? 1.0 + a11Minus1 : a11Plus1 - 1.0;
        const double b1 = 2.0 * c.a2;
        const double b2 = 2.0 * c.a3;
        const double a22 = 1.0 - b2;
        const double a22Plus1 = 2.0 * ((1.0 + c.g * c.k) * c.a1);  // 2 - 2 a3, without the cancellation
        const double cx = c.m0 + c.m1 * c.a2 + c.m2 * c.a3;
        const double cs1 = c.m1 * c.a1 + c.m2 * c.a2;
        const double cs2 = c.m2 * ((1.0 + c.g * c.k) * c.a1) - c.m1 * c.a2;
        m11 = Value(a11Minus1 * a11Plus1 - b1 * b1);
        m12 = Value(-b1 * (a11Minus1 + a22Plus1));
        m21 = Value(b1 * (a11Plus1 - b2));
        m22 = Value(-(b1 * b1) - b2 * a22Plus1);
        n01 = Value(b1 * (a11 - b2));
        n02 = Value(b1 * b1 + a22 * b2);
        n11 = Value(b1);
        n12 = Value(b2);
        c1 = Value(cs1);
        c2 = Value(cs2);
        d = Value(cx);
        f1 = Value(cs1 * a11 + cs2 * b1);
        f2 = Value(cs2 * a22 - cs1 * b1);
        fx0 = Value(cs1 * b1 + cs2 * b2);
    }
};

using SectionPairStep = SectionPairStepOf<double>;
using StereoSectionPairStep = SectionPairStepOf<StereoVector>;

// The memories' two steps alone, for a caller that forms the outputs itself.
template <class Value>
[[gnu::always_inline]] inline void advanceSecondOrderPair(SectionMemoryOf<Value>& m, Value x0, Value x1,
                                                          const SectionPairStepOf<Value>& c) {
    const Value ic1eq = (m.ic1eq + (c.n01 * x0 + c.n11 * x1)) + (c.m11 * m.ic1eq + c.m12 * m.ic2eq);
    m.ic2eq = (m.ic2eq + (c.n02 * x0 + c.n12 * x1)) + (c.m21 * m.ic1eq + c.m22 * m.ic2eq);
    m.ic1eq = ic1eq;
}

// Two samples of a second-order section in its two-sample form, in place.
template <class Value>
[[gnu::always_inline]] inline void secondOrderPairStep(SectionMemoryOf<Value>& m, Value& x0, Value& x1,
                                                       const SectionPairStepOf<Value>& c) {
    const Value y0 = (c.d * x0 + c.c2 * m.ic2eq) + c.c1 * m.ic1eq;
    const Value y1 = ((c.d * x1 + c.fx0 * x0) + c.f2 * m.ic2eq) + c.f1 * m.ic1eq;
    advanceSecondOrderPair(m, x0, x1, c);
    x0 = y0;
    x1 = y1;
}

}  // namespace Dsp

#pragma once
// Angle addition for an angle that grows by a fixed step (an oscillator's
// phase, a sweep linear in its angle): one exact sine and cosine for the
// first angle a of a group of frames, and a table of the sine and cosine of
// k steps, give every later frame's at two multiplies and a sum each:
//   sin(a + k·step) = sin a·cos(k·step) + cos a·sin(k·step)
//   cos(a + k·step) = cos a·cos(k·step) − sin a·sin(k·step)
// Each result is within a few ulps of the exact one; the callers' tests
// bound how far that carries.
#include "dsp/StereoVector.h"

namespace Dsp {

template <int Count>
struct AngleSteps {
    static_assert(Count >= 2 && Count % 2 == 0, "the table is built and read two entries at a time");

    // cos(k·step) and sin(k·step), k = 0 .. Count − 1.
    alignas(16) double cosine[Count] = {1.0};
    alignas(16) double sine[Count] = {};

    // The table for `step`, from a two-lane sine and cosine of the caller's
    // range (each lane gives the bits of a one-value call). Entry 0 is
    // exactly (1, 0), so a group's first frame keeps its group start's bits.
    template <class SineOf, class CosineOf>
    void build(double step, SineOf sineOf, CosineOf cosineOf) noexcept {
        for (int k = 0; k < Count; k += 2) {
            const StereoVector angles(k * step, (k + 1) * step);
            cosineOf(angles).storePair(cosine + k);
            sineOf(angles).storePair(sine + k);
        }
        cosine[0] = 1.0;
        sine[0] = 0.0;
    }

    // Entries k and k + 1, one per lane.
    StereoVector cosinePair(int k) const noexcept { return StereoVector::loadPair(cosine + k); }
    StereoVector sinePair(int k) const noexcept { return StereoVector::loadPair(sine + k); }
};

// sin(a + b) from the sines and cosines of a and b.
inline StereoVector turnedSine(StereoVector sinA, StereoVector cosA, StereoVector cosB, StereoVector sinB) noexcept {
    return sinA * cosB + cosA * sinB;
}

// cos(a + b) from the sines and cosines of a and b.
inline StereoVector turnedCosine(StereoVector sinA, StereoVector cosA, StereoVector cosB,
                                 StereoVector sinB) noexcept {
    return cosA * cosB - sinA * sinB;
}

}  // namespace Dsp

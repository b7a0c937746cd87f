#pragma once
// What a glide that keeps the shape of its sections works on: the linear
// path of the one design value that moves (GlideLine), and the coefficient
// track of a run of glide samples, built ahead of the samples that run on
// it. The three parts of such a glide: the design gives the coefficients
// for a cut-off, Q or ripple (Designs.h, ChebyshevRippleGlide.h, the filter's
// cut-off track in SmoothedFilterDesign.h); the track holds them per sample
// (here); the cascade kernel runs the track through the sections
// (GlideCascade.h).
#include "dsp/Section.h"
#include "dsp/StereoVector.h"

namespace Dsp {

// Glide samples are designed in groups of this many, aligned to the glide
// position (not to the host's blocks), so that a value taken once per group
// gives every sample the same result whatever the block sizes.
constexpr int glideGroup = 16;

// One design value's glide: sample j (1-based) of a glide of `transition`
// samples runs at start + (target - start) * j / transition; the last runs
// exactly on the target.
struct GlideLine {
    double start = 0.0;
    double target = 0.0;
    int transition = 0;
    double inverseTransition = 0.0;

    double at(int j) const { return j >= transition ? target : along(j); }
    // The straight line through the glide, also past its end.
    double along(int j) const { return start + (target - start) * (j * inverseTransition); }
    // The value one sample further along, as the positions move between samples.
    double step() const { return (target - start) * inverseTransition; }
};

// The coefficient track of a glide run: the per-sample coefficients of a
// cascade over a run of at most glideGroup samples, built ahead of the
// audio, one lane per section (entry j of section s), and the ratio of each
// sample's pole frequency to the one before when it fell (at most 1;
// StateVariableSection.h). Each entry is what the section kernel multiplies
// by for that sample (SectionStepOf): 2 a1 - 1, 2 a2, 2 a3, m0, m1 / 2 and
// m2 / 2. The lanes hold one entry past the run: two samples share a
// register, and an odd run fills its last pair's second entry unused.
template <int MaxStages>
struct CoefficientTrack {
    alignas(16) double twoA1MinusOne[MaxStages][glideGroup];
    alignas(16) double twoA2[MaxStages][glideGroup];
    alignas(16) double twoA3[MaxStages][glideGroup];
    alignas(16) double m0[MaxStages][glideGroup];
    alignas(16) double halfM1[MaxStages][glideGroup];
    alignas(16) double halfM2[MaxStages][glideGroup];
    alignas(16) double g[MaxStages][glideGroup];
    alignas(16) double ratio[MaxStages][glideGroup];
    // The sections of the run's last sample, whole (what the filter then has in use).
    Section last[MaxStages];
};

// Entries j and j + 1 of section s from a1, a2, a3 of those two samples
// (second order), or from a1 (first order; stored as its 2 a1 in twoA2).
// The doubling is exact, and so is 2 a1 - 1 for a1 >= 1/4 (low pole
// frequencies, where the pole lies near 1); below it rounds in the last
// place of 1, as the textbook form's 2 v1 - ic1eq does.
template <int MaxStages>
[[gnu::always_inline]] inline void storeSecondOrderGains(CoefficientTrack<MaxStages>& track, int s, int j,
                                                        StereoVector a1, StereoVector a2, StereoVector a3) {
    ((a1 + a1) - StereoVector(1.0)).storePair(track.twoA1MinusOne[s] + j);
    (a2 + a2).storePair(track.twoA2[s] + j);
    (a3 + a3).storePair(track.twoA3[s] + j);
}

template <int MaxStages>
[[gnu::always_inline]] inline void storeFirstOrderGain(CoefficientTrack<MaxStages>& track, int s, int j,
                                                      StereoVector a1) {
    (a1 + a1).storePair(track.twoA2[s] + j);
}

// The output weights m0, m1, m2 of entries j and j + 1 (a first-order section's m1 is 0).
template <int MaxStages>
[[gnu::always_inline]] inline void storeOutputWeights(CoefficientTrack<MaxStages>& track, int s, int j,
                                                     StereoVector m0, StereoVector m1, StereoVector m2) {
    m0.storePair(track.m0[s] + j);
    (StereoVector(0.5) * m1).storePair(track.halfM1[s] + j);
    (StereoVector(0.5) * m2).storePair(track.halfM2[s] + j);
}

// What a shape-keeping glide of a design looks like: its section count,
// whether the last one is of first order, whether pole frequencies fall
// (they move one way over the whole glide), so memories must follow them,
// and whether the output weights stay (a glide of the cut-off alone).
// A count of 0: the design takes this glide on its general path.
struct GlideShape {
    int count = 0;
    bool lastFirstOrder = false;
    bool falls = false;
    bool steadyWeights = false;  // every entry of a section's m0, m1 / 2, m2 / 2 lanes is the same
};

}  // namespace Dsp

#pragma once
// What a glide that keeps the shape of its sections works on: the linear
// path of the one design value that moves, and the per-sample coefficients
// of a run of glide samples, designed ahead of the samples that run on them.
#include "platform/dsp/Section.h"
#include "platform/dsp/StereoVector.h"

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

// Per-sample coefficients of a cascade over a run of at most glideGroup
// samples, one row per section, and the ratio of each sample's pole
// frequency to the one before when it fell (at most 1; SectionState.h). The
// rows hold one entry past the run: two samples share a register, and an
// odd run fills its last pair's second entry unused.
//
// The rows hold what a glide frame multiplies by (GlideSections.h), made
// from a section's shares and mixes (Section.h) by the store functions
// below: each memory's next value comes straight from the memories,
//   second order: s1' = keep1 s1 + e1 v,  s2' = (s2 + e1 s1) + e2 v,  v = x - s2
//                 keep1 = 2 a1 - 1, e1 = 2 a2, e2 = 2 a3
//   first order:  s1' = s1 + e1 (x - s1),  e1 = 2 a1
// and the output from the means of the old and new memories,
//   y = m0 x + halfM1 (s1 + s1') + halfM2 (s2 + s2'),  halfM = m / 2.
template <int MaxStages>
struct GlideRows {
    alignas(16) double keep1[MaxStages][glideGroup];
    alignas(16) double e1[MaxStages][glideGroup];
    alignas(16) double e2[MaxStages][glideGroup];
    alignas(16) double m0[MaxStages][glideGroup];
    alignas(16) double halfM1[MaxStages][glideGroup];
    alignas(16) double halfM2[MaxStages][glideGroup];
    alignas(16) double g[MaxStages][glideGroup];
    alignas(16) double ratio[MaxStages][glideGroup];
    // The sections of the run's last sample, whole (what the filter then has in use).
    Section last[MaxStages];
};

// Entries j and j + 1 of section s's rows from the shares of those two
// samples: a1, a2, a3 of a second-order section, or a1 of a first-order one.
// The doubling is exact, and so is 2 a1 - 1 for a1 >= 1/4 (low pole
// frequencies, where the pole lies near 1); below it rounds in the last
// place of 1, as the section's own 2 band - s1 does.
template <int MaxStages>
[[gnu::always_inline]] inline void storeSecondOrderShares(GlideRows<MaxStages>& rows, int s, int j, StereoVector a1,
                                                         StereoVector a2, StereoVector a3) {
    ((a1 + a1) - StereoVector(1.0)).storePair(rows.keep1[s] + j);
    (a2 + a2).storePair(rows.e1[s] + j);
    (a3 + a3).storePair(rows.e2[s] + j);
}

template <int MaxStages>
[[gnu::always_inline]] inline void storeFirstOrderShare(GlideRows<MaxStages>& rows, int s, int j, StereoVector a1) {
    (a1 + a1).storePair(rows.e1[s] + j);
}

// The mixes m0, m1, m2 of entries j and j + 1 (a first-order section's m1 is 0).
template <int MaxStages>
[[gnu::always_inline]] inline void storeMixes(GlideRows<MaxStages>& rows, int s, int j, StereoVector m0,
                                             StereoVector m1, StereoVector m2) {
    m0.storePair(rows.m0[s] + j);
    (StereoVector(0.5) * m1).storePair(rows.halfM1[s] + j);
    (StereoVector(0.5) * m2).storePair(rows.halfM2[s] + j);
}

// What a shape-keeping glide of a design looks like: its section count,
// whether the last one is of first order, whether pole frequencies fall
// (they move one way over the whole glide), so memories must follow them,
// and whether the mixes stay (a glide of the cut-off alone).
// A count of 0: the design takes this glide on its general path.
struct GlideShape {
    int count = 0;
    bool lastFirstOrder = false;
    bool falls = false;
    bool steadyMixes = false;  // every entry of a section's mix rows is the same
};

}  // namespace Dsp

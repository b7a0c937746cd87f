#pragma once
// What a glide that keeps the shape of its sections works on: the linear
// path of the one design value that moves, and the per-sample coefficients
// of a run of glide samples, designed ahead of the samples that run on them.
#include <type_traits>

#include "platform/dsp/Section.h"

namespace Dsp {

// f(std::integral_constant<int, value>) for First <= value <= Last, and
// nothing for any other value: a design's loops over its sections, with
// their count a constant, unroll and keep their values in registers.
template <int First, int Last, class F>
void withConstant(int value, F&& f) {
    if constexpr (First <= Last) {
        if (value == First) return f(std::integral_constant<int, First>{});
        withConstant<First + 1, Last>(value, f);
    }
}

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
// samples, one row per section (Section.h names them), and the ratio of
// each sample's pole frequency to the one before when it fell (at most 1;
// SectionState.h). The rows hold one entry past the run: two samples share
// a register, and an odd run fills its last pair's second entry unused.
template <int MaxStages>
struct GlideRows {
    alignas(16) double a1[MaxStages][glideGroup];
    alignas(16) double a2[MaxStages][glideGroup];
    alignas(16) double a3[MaxStages][glideGroup];
    alignas(16) double m0[MaxStages][glideGroup];
    alignas(16) double m1[MaxStages][glideGroup];
    alignas(16) double m2[MaxStages][glideGroup];
    alignas(16) double g[MaxStages][glideGroup];
    alignas(16) double ratio[MaxStages][glideGroup];
    // The sections of the run's last sample, whole (what the filter then has in use).
    Section last[MaxStages];
};

// What a shape-keeping glide of a design looks like: its section count,
// whether the last one is of first order, and whether pole frequencies fall
// (they move one way over the whole glide), so memories must follow them.
// A count of 0: the design takes this glide on its general path.
struct GlideShape {
    int count = 0;
    bool lastFirstOrder = false;
    bool falls = false;
};

}  // namespace Dsp

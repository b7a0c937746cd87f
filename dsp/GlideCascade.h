#pragma once
// The cascade kernel of a glide that keeps the shape of its sections: runs
// a coefficient track (CoefficientTrack.h) through the sections frame by
// frame, each section by the one section kernel (StateVariableSection.h). A
// filter runs its own glide through this, and a unit may run a gliding
// two-channel filter inside its own frame loop, beside another filter,
// through the same code (StereoGlideView): the recursions of the two
// overlap, and every sample comes out as the filter's own process() gives it.
#include "dsp/CoefficientTrack.h"
#include "dsp/StateVariableSection.h"

namespace Dsp {

// A coefficient track, whatever the section count it was made for: entry j
// of section s lies at [s * glideGroup + j].
struct CoefficientTrackView {
    const double* twoA1MinusOne = nullptr;
    const double* twoA2 = nullptr;
    const double* twoA3 = nullptr;
    const double* m0 = nullptr;
    const double* halfM1 = nullptr;
    const double* halfM2 = nullptr;
    const double* ratio = nullptr;

    CoefficientTrackView() = default;
    template <int MaxStages>
    explicit CoefficientTrackView(const CoefficientTrack<MaxStages>& track)
        : twoA1MinusOne(&track.twoA1MinusOne[0][0]),
          twoA2(&track.twoA2[0][0]),
          twoA3(&track.twoA3[0][0]),
          m0(&track.m0[0][0]),
          halfM1(&track.halfM1[0][0]),
          halfM2(&track.halfM2[0][0]),
          ratio(&track.ratio[0][0]) {}
};

// A two-channel filter's next run of glide frames, filled by
// Filter::beginStereoGlideRun(): its track, its memories (one per section,
// in order) and its shape.
struct StereoGlideView {
    CoefficientTrackView track;
    StereoSectionMemory* memories = nullptr;
    int count = 0;
    bool lastFirstOrder = false;
    bool falls = false;          // the memories follow falling pole frequencies
    bool steadyWeights = false;  // every entry of a section's output weights is the same
};

// SecondOrders second-order sections, then a first-order one if FirstOrder,
// their memories copied in from `memories` (section s at s * stride) and
// written back by writeBack(). Falls: before each frame the memories follow
// the frame's fall of the pole frequencies (track.ratio). SteadyWeights: the
// output weights of the track's first entries serve every frame, from
// registers.
template <class Value, int SecondOrders, bool FirstOrder, bool Falls, bool SteadyWeights = false>
class GlideCascade {
public:
    static constexpr int count = SecondOrders + (FirstOrder ? 1 : 0);

    GlideCascade(const CoefficientTrackView& track, SectionMemoryOf<Value>* memories, int stride)
        : track_(track), memories_(memories), stride_(stride) {
        for (int s = 0; s < count; ++s) {
            m_[s] = memories[s * stride];
            if constexpr (SteadyWeights) weights_[s] = weightsAt(s * glideGroup);
        }
    }

    // Frame j of the run. Inlined always, and the loops over the sections
    // unrolled, so the memories stay in registers: a call per frame, or an
    // index into the memories, would make each frame's recursion wait on a
    // store and a load.
    [[gnu::always_inline]] Value operator()(Value x, int j) {
        if constexpr (Falls) {
#pragma GCC unroll 8
            for (int s = 0; s < count; ++s) m_[s].followFallingFrequency(track_.ratio[s * glideGroup + j]);
        }
#pragma GCC unroll 8
        for (int s = 0; s < SecondOrders; ++s) x = secondOrderStep(m_[s], x, stepAt(s, s * glideGroup + j));
        if constexpr (FirstOrder) {
            x = firstOrderStep(m_[SecondOrders], x, stepAt(SecondOrders, SecondOrders * glideGroup + j));
        }
        return x;
    }

    void writeBack() const {
        for (int s = 0; s < count; ++s) memories_[s * stride_] = m_[s];
    }

private:
    struct OutputWeights {
        Value m0, halfM1, halfM2;
    };

    [[gnu::always_inline]] OutputWeights weightsAt(int at) const {
        return {Value(track_.m0[at]), Value(track_.halfM1[at]), Value(track_.halfM2[at])};
    }

    // Section s's step at track entry `at`.
    [[gnu::always_inline]] SectionStepOf<Value> stepAt(int s, int at) const {
        OutputWeights w;
        if constexpr (SteadyWeights) {
            w = weights_[s];
        } else {
            w = weightsAt(at);
        }
        return {Value(track_.twoA1MinusOne[at]), Value(track_.twoA2[at]), Value(track_.twoA3[at]), w.m0, w.halfM1,
                w.halfM2};
    }

    CoefficientTrackView track_;
    SectionMemoryOf<Value>* memories_;
    int stride_;
    SectionMemoryOf<Value> m_[count > 0 ? count : 1];
    OutputWeights weights_[SteadyWeights && count > 0 ? count : 1];
};

}  // namespace Dsp

#pragma once
// The sections of a glide that keeps their shape, run frame by frame on the
// rows designed ahead for a run of glide frames (GlideRun.h). A filter runs
// its own glide through this, and a unit may run a gliding two-channel
// filter inside its own frame loop, beside another filter, through the same
// code (StereoGlideView): the recursions of the two overlap, and every
// sample comes out as the filter's own process() gives it.
#include "platform/dsp/GlideRun.h"
#include "platform/dsp/SectionState.h"

namespace Dsp {

// The rows of a run, whatever the section count they were made for: row
// entry j of section s lies at [s * glideGroup + j].
struct GlideRowsView {
    const double* keep1 = nullptr;
    const double* e1 = nullptr;
    const double* e2 = nullptr;
    const double* m0 = nullptr;
    const double* halfM1 = nullptr;
    const double* halfM2 = nullptr;
    const double* ratio = nullptr;

    GlideRowsView() = default;
    template <int MaxStages>
    explicit GlideRowsView(const GlideRows<MaxStages>& rows)
        : keep1(&rows.keep1[0][0]),
          e1(&rows.e1[0][0]),
          e2(&rows.e2[0][0]),
          m0(&rows.m0[0][0]),
          halfM1(&rows.halfM1[0][0]),
          halfM2(&rows.halfM2[0][0]),
          ratio(&rows.ratio[0][0]) {}
};

// A two-channel filter's next run of glide frames, filled by
// Filter::beginStereoGlideRun(): its rows, its memories (one per section,
// in order) and its shape.
struct StereoGlideView {
    GlideRowsView rows;
    StereoSectionState* memories = nullptr;
    int count = 0;
    bool lastFirstOrder = false;
    bool falls = false;        // the memories follow falling pole frequencies
    bool steadyMixes = false;  // every entry of a section's mix rows is the same
};

// SecondOrders second-order sections, then a first-order one if FirstOrder,
// their memories copied in from `memories` (section s at s * stride) and
// written back by writeBack(). Falls: before each frame the memories follow
// the frame's fall of the pole frequencies (rows.ratio). SteadyMixes: the
// mixes of the rows' first entries serve every frame, from registers.
template <class Value, int SecondOrders, bool FirstOrder, bool Falls, bool SteadyMixes = false>
class GlideSections {
public:
    static constexpr int count = SecondOrders + (FirstOrder ? 1 : 0);

    GlideSections(const GlideRowsView& rows, SectionStateOf<Value>* memories, int stride)
        : rows_(rows), memories_(memories), stride_(stride) {
        for (int s = 0; s < count; ++s) {
            m_[s] = memories[s * stride];
            if constexpr (SteadyMixes) mixes_[s] = mixesAt(s * glideGroup);
        }
    }

    // Frame j of the run. Inlined always, and the loops over the sections
    // unrolled: a call per frame, or an index into the memories, would keep
    // them in memory, and each frame's recursion would wait on a store and a
    // load.
    [[gnu::always_inline]] Value operator()(Value x, int j) {
        if constexpr (Falls) {
#pragma GCC unroll 8
            for (int s = 0; s < count; ++s) m_[s].followFallingFrequency(rows_.ratio[s * glideGroup + j]);
        }
#pragma GCC unroll 8
        for (int s = 0; s < SecondOrders; ++s) x = secondOrder(s, x, s * glideGroup + j);
        if constexpr (FirstOrder) x = firstOrder(SecondOrders, x, SecondOrders * glideGroup + j);
        return x;
    }

    void writeBack() const {
        for (int s = 0; s < count; ++s) memories_[s * stride_] = m_[s];
    }

private:
    // A section as SectionStateOf::processSecondOrder() and
    // processFirstOrder() run it, with each memory's step written straight
    // from the memories (GlideRun.h): from memory to memory that is one
    // product and two sums per sample, where forming the band and low
    // outputs first chains five operations. A glide, whose coefficients come
    // from rows made ahead, waits on nothing else. The results differ from
    // the other form in rounding only.
    struct Mixes {
        Value m0, halfM1, halfM2;
    };

    [[gnu::always_inline]] Mixes mixesAt(int at) const {
        return {Value(rows_.m0[at]), Value(rows_.halfM1[at]), Value(rows_.halfM2[at])};
    }

    [[gnu::always_inline]] Mixes mixes(int s, int at) const {
        if constexpr (SteadyMixes) {
            return mixes_[s];
        } else {
            return mixesAt(at);
        }
    }

    // Section s at row entry `at`.
    [[gnu::always_inline]] Value secondOrder(int s, Value x, int at) {
        SectionStateOf<Value>& m = m_[s];
        const Value v = x - m.s2;
        const Value e1(rows_.e1[at]);
        const Value s1 = Value(rows_.keep1[at]) * m.s1 + e1 * v;
        const Value s2 = (m.s2 + e1 * m.s1) + Value(rows_.e2[at]) * v;
        const Mixes c = mixes(s, at);
        const Value y = c.m0 * x + c.halfM1 * (m.s1 + s1) + c.halfM2 * (m.s2 + s2);
        m.s1 = s1;
        m.s2 = s2;
        return y;
    }

    [[gnu::always_inline]] Value firstOrder(int s, Value x, int at) {
        SectionStateOf<Value>& m = m_[s];
        const Value s1 = m.s1 + Value(rows_.e1[at]) * (x - m.s1);
        const Mixes c = mixes(s, at);
        const Value y = c.m0 * x + c.halfM2 * (m.s1 + s1);
        m.s1 = s1;
        return y;
    }

    GlideRowsView rows_;
    SectionStateOf<Value>* memories_;
    int stride_;
    SectionStateOf<Value> m_[count > 0 ? count : 1];
    Mixes mixes_[SteadyMixes && count > 0 ? count : 1];
};

}  // namespace Dsp

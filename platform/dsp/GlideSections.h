#pragma once
// The sections of a glide that keeps their shape, run frame by frame on the
// rows designed ahead for a run of glide frames (GlideRun.h). A filter runs
// its own glide through this, and a unit may run a gliding two-channel
// filter inside its own frame loop, beside another filter, through the same
// code (StereoGlideView): the recursions of the two overlap, and every
// sample comes out as the filter's own process() gives it.
#include <type_traits>

#include "platform/dsp/GlideRun.h"
#include "platform/dsp/SectionState.h"

namespace Dsp {

// The rows of a run, whatever the section count they were made for: row
// entry j of section s lies at [s * glideGroup + j].
struct GlideRowsView {
    const double* a1 = nullptr;
    const double* a2 = nullptr;
    const double* a3 = nullptr;
    const double* m0 = nullptr;
    const double* m1 = nullptr;
    const double* m2 = nullptr;
    const double* ratio = nullptr;

    GlideRowsView() = default;
    template <int MaxStages>
    explicit GlideRowsView(const GlideRows<MaxStages>& rows)
        : a1(&rows.a1[0][0]),
          a2(&rows.a2[0][0]),
          a3(&rows.a3[0][0]),
          m0(&rows.m0[0][0]),
          m1(&rows.m1[0][0]),
          m2(&rows.m2[0][0]),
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
    bool falls = false;  // the memories follow falling pole frequencies
};

// SecondOrders second-order sections, then a first-order one if FirstOrder,
// their memories copied in from `memories` (section s at s * stride) and
// written back by writeBack(). Falls: before each frame the memories follow
// the frame's fall of the pole frequencies (rows.ratio).
template <class Value, int SecondOrders, bool FirstOrder, bool Falls>
class GlideSections {
public:
    static constexpr int count = SecondOrders + (FirstOrder ? 1 : 0);

    GlideSections(const GlideRowsView& rows, SectionStateOf<Value>* memories, int stride)
        : rows_(rows), memories_(memories), stride_(stride) {
        for (int s = 0; s < count; ++s) m_[s] = memories[s * stride];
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
        for (int s = 0; s < SecondOrders; ++s) x = secondOrder(m_[s], x, coefficients<true>(s, j));
        if constexpr (FirstOrder) x = m_[SecondOrders].processFirstOrder(x, coefficients<false>(SecondOrders, j));
        return x;
    }

    void writeBack() const {
        for (int s = 0; s < count; ++s) memories_[s * stride_] = m_[s];
    }

private:
    using Coefficients = std::conditional_t<std::is_same_v<Value, double>, Section, StereoSection>;

    // A second-order section as SectionStateOf::processSecondOrder() runs
    // it, with each memory's step written straight from the memories:
    //   s1' = 2 band - s1 = (2 a1 - 1) s1 + 2 a2 v,
    //   s2' = 2 low - s2 = (s2 + 2 a2 s1) + 2 a3 v,   v = x - s2,
    // and the outputs as the means of each memory's old and new values. From
    // memory to memory that is one product and two sums per sample, where
    // forming band and low first chains five operations: a glide, whose
    // coefficients come from rows made ahead, waits on nothing else. The
    // doubled shares are exact; 2 a1 - 1 is exact for a1 >= 1/4 (low pole
    // frequencies, where the pole lies near 1) and otherwise rounds in the
    // last place of 1, as 2 band - s1 did. So the results differ from the
    // other form in rounding only.
    [[gnu::always_inline]] static Value secondOrder(SectionStateOf<Value>& m, Value x, const Coefficients& c) {
        const Value v = x - m.s2;
        const Value e1 = c.a2 + c.a2;
        const Value s1 = ((c.a1 + c.a1) - Value(1.0)) * m.s1 + e1 * v;
        const Value s2 = (m.s2 + e1 * m.s1) + (c.a3 + c.a3) * v;
        const Value band = Value(0.5) * (m.s1 + s1);
        const Value low = Value(0.5) * (m.s2 + s2);
        m.s1 = s1;
        m.s2 = s2;
        return c.m0 * x + c.m1 * band + c.m2 * low;
    }

    // Row j of section s; a first-order section reads only a1, m0 and m2.
    template <bool SecondOrder>
    [[gnu::always_inline]] Coefficients coefficients(int s, int j) const {
        const int at = s * glideGroup + j;
        Coefficients c;
        c.a1 = Value(rows_.a1[at]);
        c.m0 = Value(rows_.m0[at]);
        c.m2 = Value(rows_.m2[at]);
        if constexpr (SecondOrder) {
            c.a2 = Value(rows_.a2[at]);
            c.a3 = Value(rows_.a3[at]);
            c.m1 = Value(rows_.m1[at]);
        }
        return c;
    }

    GlideRowsView rows_;
    SectionStateOf<Value>* memories_;
    int stride_;
    SectionStateOf<Value> m_[count > 0 ? count : 1];
};

}  // namespace Dsp

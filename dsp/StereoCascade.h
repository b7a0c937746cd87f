#pragma once
// A steady two-channel cascade of second-order sections held in registers
// for a caller's own block loop, so that a unit can run several filters
// side by side on one frame (their recursions overlap) and mix them in the
// same pass. The arithmetic is the filter's own (StateVariableSection.h): the
// samples are the same bit for bit as the filter's process() gives for a
// steady block.
#include <type_traits>

#include "dsp/StateVariableSection.h"
#include "dsp/StereoFramePair.h"
#include "dsp/WithConstant.h"

namespace Dsp {

// Where a filter keeps its sections and memories; filled by
// Filter::steadyStereoView() for one block.
struct StereoCascadeView {
    const Section* stages = nullptr;
    StereoSectionMemory* memories = nullptr;
    int count = 0;
    bool secondOrderOnly = false;
};

// N second-order sections copied in (a filter's view), run per frame or per
// pair of frames, and written back with writeBack() after the block. A block
// run as processStereoFrames() runs it (pairs from its start, an odd frame
// last) gives the filter's own process() bit for bit.
template <int N>
class SteadyCascade {
public:
    explicit SteadyCascade(const StereoCascadeView& view) : view_(view) {
        for (int s = 0; s < N; ++s) {
            coefficients_[s] = StereoSectionPairStep(view.stages[s]);
            memories_[s] = view.memories[s];
        }
    }

    // Inlined always, so the memories stay in registers over the block.
    [[gnu::always_inline]] StereoVector operator()(StereoVector x) {
        for (int s = 0; s < N; ++s) x = secondOrderStep(memories_[s], x, coefficients_[s].one);
        return x;
    }

    [[gnu::always_inline]] StereoFramePair operator()(StereoFramePair x) {
        for (int s = 0; s < N; ++s) secondOrderPairStep(memories_[s], x.first, x.second, coefficients_[s]);
        return x;
    }

    void writeBack() const {
        for (int s = 0; s < N; ++s) view_.memories[s] = memories_[s];
    }

private:
    StereoCascadeView view_;
    StereoSectionPairStep coefficients_[N > 0 ? N : 1];
    StereoSectionMemory memories_[N > 0 ? N : 1];
};

// The largest cascade the side-by-side loops take as a template argument.
constexpr int maxSteadySections = 2;

// Calls f(std::integral_constant<int, count>) for a count of 0 (a filter
// that does not run) to maxSteadySections; false for any other count.
template <class F>
bool withSectionCount(int count, F&& f) {
    return withConstant<0, maxSteadySections>(count, f);
}

// f(std::integral_constant<int, 0>) for a count of 0 (a filter that does
// not run), f(std::integral_constant<int, Running>) for a count of Running;
// false for any other count. For a filter whose design always has Running
// sections when it runs: only the kernels that can run are compiled.
template <int Running, class F>
bool withCountOf(int count, F&& f) {
    static_assert(Running > 0 && Running <= maxSteadySections);
    if (count == 0) {
        f(std::integral_constant<int, 0>{});
        return true;
    }
    if (count == Running) {
        f(std::integral_constant<int, Running>{});
        return true;
    }
    return false;
}

// The section count of a filter for the side-by-side loops: its view's
// count when it has one of second-order sections only, else -1.
inline int steadySectionCount(bool available, const StereoCascadeView& view) {
    return available && view.secondOrderOnly && view.count <= maxSteadySections ? view.count : -1;
}

}  // namespace Dsp

#pragma once
// The equalizer's bands for one steady block, for a caller's own frame loop:
// each call adds the running bands' outputs, times their amounts, to the
// frame, as the equalizer's separate passes add them (to rounding). A count
// of 0 is a band at gain 0, which is neither run nor advanced.
//
// A band's output only ever enters the sum times its amount, so the amount
// is folded into its last section's output coefficients; and the direct
// terms of the bands fed by the input itself (one section) join the input's
// own, so the sum multiplies each input frame once for all of them.
#include <type_traits>

#include "dsp/StereoCascade.h"
#include "dsp/StereoFramePair.h"
#include "dsp/StereoVector.h"

namespace Graumholt {

// One running band: its sections but the last as a plain cascade, the last
// with its output weights times the band's amount.
template <int Sections>
class AmountBand {
    static_assert(Sections >= 1);

public:
    // A band of one section takes the input frame itself: the sum takes
    // its direct terms (directOfOne(), directOfPair(), directOfPrevious())
    // and operator() leaves them out.
    static constexpr bool fedByInput = Sections == 1;

    AmountBand(const Dsp::StereoCascadeView& view, double amount)
        : head_(view), last_(view.stages[Sections - 1]), memory_(view.memories[Sections - 1]), view_(view) {
        const Dsp::StereoVector a(amount);
        one_ = last_.one;
        one_.m0 = fedByInput ? Dsp::StereoVector(0.0) : a * last_.one.m0;
        one_.halfM1 = a * last_.one.halfM1;
        one_.halfM2 = a * last_.one.halfM2;
        directOfOne_ = a * last_.one.m0;
        d_ = a * last_.d;
        c1_ = a * last_.c1;
        c2_ = a * last_.c2;
        fx0_ = a * last_.fx0;
        f1_ = a * last_.f1;
        f2_ = a * last_.f2;
    }

    // The amount times the weight of the frame in its own output: a single
    // frame (the one-sample step's m0), the frames of a pair (D), and the
    // first frame of a pair in the second's output (Fx0).
    Dsp::StereoVector directOfOne() const { return directOfOne_; }
    Dsp::StereoVector directOfPair() const { return d_; }
    Dsp::StereoVector directOfPrevious() const { return fx0_; }

    // The amount times the band's output for one frame, advancing it.
    [[gnu::always_inline]] Dsp::StereoVector operator()(Dsp::StereoVector x) {
        return Dsp::secondOrderStep(memory_, head_(x), one_);
    }

    // The same for two frames (the two-sample step's outputs, C and F).
    [[gnu::always_inline]] Dsp::StereoFramePair operator()(Dsp::StereoFramePair x) {
        const Dsp::StereoFramePair in = head_(x);
        Dsp::StereoVector y0 = c2_ * memory_.ic2eq + c1_ * memory_.ic1eq;
        Dsp::StereoVector y1 = f2_ * memory_.ic2eq + f1_ * memory_.ic1eq;
        if constexpr (!fedByInput) {
            y0 = d_ * in.first + y0;
            y1 = (d_ * in.second + fx0_ * in.first) + y1;
        }
        Dsp::advanceSecondOrderPair(memory_, in.first, in.second, last_);
        return {y0, y1};
    }

    void writeBack() const {
        head_.writeBack();
        view_.memories[Sections - 1] = memory_;
    }

private:
    Dsp::SteadyCascade<Sections - 1> head_;
    Dsp::StereoSectionPairStep last_;
    Dsp::StereoSectionStep one_;  // the last section's one-sample step, output weights times the amount
    Dsp::StereoSectionMemory memory_;
    Dsp::StereoCascadeView view_;
    Dsp::StereoVector directOfOne_, d_, c1_, c2_, fx0_, f1_, f2_;
};

// A band at gain 0: nothing to add, nothing to keep.
struct MutedBand {
    static constexpr bool fedByInput = false;
    MutedBand(const Dsp::StereoCascadeView&, double) {}
    void writeBack() const {}
};

template <int LowSections, int MidSections, int HighSections>
class SteadyEqualizerBands {
    template <int Sections>
    using Band = std::conditional_t<(Sections > 0), AmountBand<Sections>, MutedBand>;
    static constexpr bool anyFedByInput =
        Band<LowSections>::fedByInput || Band<MidSections>::fedByInput || Band<HighSections>::fedByInput;

public:
    // Every band at gain 0: the sum is the frame itself.
    static constexpr bool addsNothing = LowSections == 0 && MidSections == 0 && HighSections == 0;

    SteadyEqualizerBands(const Dsp::StereoCascadeView (&views)[3], const double (&gains)[3])
        : low_(views[0], gains[0]), mid_(views[1], gains[1]), high_(views[2], gains[2]) {
        addDirectTerms(low_);
        addDirectTerms(mid_);
        addDirectTerms(high_);
    }

    // A frame (StereoVector) or two (StereoFramePair).
    [[gnu::always_inline]] Dsp::StereoVector operator()(Dsp::StereoVector x) {
        Dsp::StereoVector y = x;
        if constexpr (anyFedByInput) y = directOfOne_ * x;
        addWeightedBand(low_, x, y);
        addWeightedBand(mid_, x, y);
        addWeightedBand(high_, x, y);
        return y;
    }

    [[gnu::always_inline]] Dsp::StereoFramePair operator()(Dsp::StereoFramePair x) {
        Dsp::StereoFramePair y = x;
        if constexpr (anyFedByInput)
            y = {directOfPair_ * x.first, directOfPair_ * x.second + directOfPrevious_ * x.first};
        addWeightedBand(low_, x, y);
        addWeightedBand(mid_, x, y);
        addWeightedBand(high_, x, y);
        return y;
    }

    // After the block: the bands' memories back into their filters.
    void writeBack() const {
        low_.writeBack();
        mid_.writeBack();
        high_.writeBack();
    }

private:
    Band<LowSections> low_;
    Band<MidSections> mid_;
    Band<HighSections> high_;
    // The input's weight in the sum: 1 plus the direct terms of the bands fed by it.
    Dsp::StereoVector directOfOne_{1.0};
    Dsp::StereoVector directOfPair_{1.0};
    Dsp::StereoVector directOfPrevious_{0.0};

    template <class B>
    void addDirectTerms(const B& band) {
        if constexpr (B::fedByInput) {
            directOfOne_ = directOfOne_ + band.directOfOne();
            directOfPair_ = directOfPair_ + band.directOfPair();
            directOfPrevious_ = directOfPrevious_ + band.directOfPrevious();
        }
    }

    template <class B, class Frame>
    [[gnu::always_inline]] static void addWeightedBand(B& band, Frame x, Frame& y) {
        if constexpr (!std::is_same_v<B, MutedBand>) y = y + band(x);
    }
};

}  // namespace Graumholt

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

#include "platform/dsp/StereoCascade.h"
#include "platform/dsp/StereoFramePair.h"
#include "platform/dsp/StereoVector.h"

namespace Graumholt {

// One running band: its sections but the last as a plain cascade, the last
// with its output coefficients times the band's amount.
template <int Sections>
class AmountBand {
    static_assert(Sections >= 1);

public:
    // A band of one section takes the input frame itself: the sum takes
    // its direct terms (direct(), directOfPrevious()) and operator() leaves them out.
    static constexpr bool fedByInput = Sections == 1;

    AmountBand(const Dsp::StereoCascadeView& view, double amount)
        : head_(view), last_(view.stages[Sections - 1]), memory_(view.memories[Sections - 1]), view_(view) {
        const Dsp::StereoVector g(amount);
        cx_ = g * last_.one.cx;
        c1_ = g * last_.one.c1;
        c2_ = g * last_.one.c2;
        fx0_ = g * last_.fx0;
        f1_ = g * last_.f1;
        f2_ = g * last_.f2;
    }

    // The amount times the weight of the frame in its own output, and in the
    // next frame's output (the second frame of a pair).
    Dsp::StereoVector direct() const { return cx_; }
    Dsp::StereoVector directOfPrevious() const { return fx0_; }

    // The amount times the band's output for one frame, advancing it.
    [[gnu::always_inline]] Dsp::StereoVector operator()(Dsp::StereoVector x) {
        const Dsp::StereoVector in = head_(x);
        Dsp::StereoVector y = c2_ * memory_.s2 + c1_ * memory_.s1;
        if constexpr (!fedByInput) y = cx_ * in + y;
        memory_.advanceSteadySecondOrder(in, last_.one);
        return y;
    }

    // The same for two frames (SteadyPairOf's output rows).
    [[gnu::always_inline]] Dsp::StereoFramePair operator()(Dsp::StereoFramePair x) {
        const Dsp::StereoFramePair in = head_(x);
        Dsp::StereoVector y0 = c2_ * memory_.s2 + c1_ * memory_.s1;
        Dsp::StereoVector y1 = f2_ * memory_.s2 + f1_ * memory_.s1;
        if constexpr (!fedByInput) {
            y0 = cx_ * in.first + y0;
            y1 = (cx_ * in.second + fx0_ * in.first) + y1;
        }
        memory_.advanceSteadyPair(in.first, in.second, last_);
        return {y0, y1};
    }

    void writeBack() const {
        head_.writeBack();
        view_.memories[Sections - 1] = memory_;
    }

private:
    Dsp::SteadyCascade<Sections - 1> head_;
    Dsp::StereoSteadyPair last_;
    Dsp::StereoSectionState memory_;
    Dsp::StereoCascadeView view_;
    Dsp::StereoVector cx_, c1_, c2_, fx0_, f1_, f2_;
};

// A band at gain 0: no share, nothing to keep.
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
        if constexpr (anyFedByInput) y = direct_ * x;
        addShare(low_, x, y);
        addShare(mid_, x, y);
        addShare(high_, x, y);
        return y;
    }

    [[gnu::always_inline]] Dsp::StereoFramePair operator()(Dsp::StereoFramePair x) {
        Dsp::StereoFramePair y = x;
        if constexpr (anyFedByInput) y = {direct_ * x.first, direct_ * x.second + directOfPrevious_ * x.first};
        addShare(low_, x, y);
        addShare(mid_, x, y);
        addShare(high_, x, y);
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
    Dsp::StereoVector direct_{1.0};
    Dsp::StereoVector directOfPrevious_{0.0};

    template <class B>
    void addDirectTerms(const B& band) {
        if constexpr (B::fedByInput) {
            direct_ = direct_ + band.direct();
            directOfPrevious_ = directOfPrevious_ + band.directOfPrevious();
        }
    }

    template <class B, class Frame>
    [[gnu::always_inline]] static void addShare(B& band, Frame x, Frame& y) {
        if constexpr (!std::is_same_v<B, MutedBand>) y = y + band(x);
    }
};

}  // namespace Graumholt

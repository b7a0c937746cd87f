#pragma once
// The equalizer's bands for one steady block, for a caller's own frame loop:
// each call adds the running bands' outputs, times their amounts, to the
// frame in band order, as the equalizer's separate passes add them. A count
// of 0 is a band at gain 0, which is neither run nor advanced.
#include "platform/dsp/StereoCascade.h"
#include "platform/dsp/StereoVector.h"

namespace Graumholt {

template <int LowSections, int MidSections, int HighSections>
class SteadyEqualizerBands {
public:
    SteadyEqualizerBands(const Dsp::StereoCascadeView (&views)[3], const double (&gains)[3])
        : low_(views[0]), mid_(views[1]), high_(views[2]), lowGain_(gains[0]), midGain_(gains[1]), highGain_(gains[2]) {}

    // A frame (StereoVector) or two (StereoFramePair).
    template <class Frame>
    [[gnu::always_inline]] Frame operator()(Frame x) {
        Frame y = x;
        if constexpr (LowSections > 0) y = y + lowGain_ * low_(x);
        if constexpr (MidSections > 0) y = y + midGain_ * mid_(x);
        if constexpr (HighSections > 0) y = y + highGain_ * high_(x);
        return y;
    }

    // After the block: the bands' memories back into their filters.
    void writeBack() const {
        low_.writeBack();
        mid_.writeBack();
        high_.writeBack();
    }

private:
    Dsp::SteadyCascade<LowSections> low_;
    Dsp::SteadyCascade<MidSections> mid_;
    Dsp::SteadyCascade<HighSections> high_;
    Dsp::StereoVector lowGain_, midGain_, highGain_;
};

}  // namespace Graumholt

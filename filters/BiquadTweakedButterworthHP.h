#pragma once
#include <algorithm>
#include <cmath>
#include <numbers>

namespace Graumholt {

// Second-order high-pass (bilinear transform) with a damping of 0.8·√2, a
// little less than Butterworth, so the corner has a slight bump. The cutoff
// is a fraction of the sample rate and is glided: each call runs at the mean
// of the previous and the new cutoff.
template <typename Sample>
class BiquadTweakedButterworthHP {
public:
    virtual ~BiquadTweakedButterworthHP() = default;

    Sample cutoffScale = Sample(0.4777);
    Sample minCutoff = Sample(0.0001);
    Sample cutoff = Sample(0);
    Sample x0 = Sample(0), x1 = Sample(0), x2 = Sample(0);
    Sample y0 = Sample(0), y1 = Sample(0), y2 = Sample(0);
    Sample a0 = Sample(0), a1 = Sample(0), a2 = Sample(0);
    Sample b1 = Sample(0), b2 = Sample(0);
    Sample k = Sample(0);

    Sample process(Sample x, Sample newCutoff) {
        newCutoff = std::clamp(newCutoff, Sample(0), Sample(1));
        const Sample f = std::max((cutoff + newCutoff) * Sample(0.5) * cutoffScale, minCutoff);
        cutoff = newCutoff;

        constexpr Sample damping = Sample(1.1313708);
        k = std::tan(std::numbers::pi_v<Sample> * f);
        const Sample norm = Sample(1) / (Sample(1) + damping * k + k * k);
        a0 = norm;
        a1 = Sample(-2) * norm;
        a2 = norm;
        b1 = Sample(2) * (k * k - Sample(1)) * norm;
        b2 = (Sample(1) - damping * k + k * k) * norm;

        const Sample y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        x2 = x1;
        x1 = x;
        x0 = x;
        y2 = y1;
        y1 = y;
        y0 = y;
        return y;
    }
};

}  // namespace Graumholt

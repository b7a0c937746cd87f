#pragma once
// Delay memories of one second-order section for one channel.
#include "platform/dsp/Biquad.h"

namespace Dsp {

// Direct form I: keeps the last two inputs and outputs. Robust against
// coefficient changes, as during a glide.
struct DirectFormI {
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;

    double process(double x, const Biquad& s) {
        const double y = s.b0 * x + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Direct form II (canonical): one shared pair of delay memories.
struct DirectFormII {
    double w1 = 0.0;
    double w2 = 0.0;

    double process(double x, const Biquad& s) {
        const double w = x - s.a1 * w1 - s.a2 * w2;
        const double y = s.b0 * w + s.b1 * w1 + s.b2 * w2;
        w2 = w1;
        w1 = w;
        return y;
    }
};

}  // namespace Dsp

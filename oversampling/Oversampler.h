#pragma once
// A stereo 2x, 4x, 8x or 16x resampler round trip made of half-band steps:
// up() raises a block of host frames to the high rate, the caller processes
// the high-rate frames in place, down() brings them back. Every step is a
// polyphase IIR half-band (HalfBandStage.h), so the latency is a few host
// frames and known per factor.
//
// The steps are designed once for a 44.1 kHz host, the lowest rate served
// in full: step s (1 is the one at the host rate) passes up to 20 kHz and
// stops from 2^s * 44.1 kHz - 20 kHz on, so nothing that folds into the band
// below 20 kHz survives, with 96 dB and more to spare. At higher host rates
// the same steps leave more margin still.
//
// The internal rate never exceeds kMaxInternalRate (16 x 48 kHz): a factor
// that would pass it is halved until it fits, so a 96 kHz host runs 16x as
// 8x and a 192 kHz host 8x as 4x.
#include <memory>

#include "oversampling/GuardLowPass.h"
#include "oversampling/HalfBandStage.h"

namespace oversampling {

class Oversampler {
public:
    static constexpr int kMaxFactor = 16;
    static constexpr int kMaxSteps = 4;
    static constexpr double kMaxInternalRate = 768000.0;

    // Suspended: designs the steps; no buffers yet (factor 1 needs none).
    // `guarded`: the last decimation is followed by the guard low-pass, for
    // a round trip whose output feeds another nonlinear stage.
    explicit Oversampler(bool guarded = false);

    // Any thread: the factor that runs for a requested one at `hostRate`:
    // 1, 2, 4, 8 or 16, capped by the internal-rate rule; any other request is 1.
    static int effectiveFactor(int requested, double hostRate);
    // Any thread: the 0 Hz delay of a round trip at `factor` (1, 2, 4, 8, 16),
    // in host frames, as designed (a fraction).
    static double exactLatency(int factor, bool guarded = false);
    // Any thread: the latency to report for a round trip at `factor`: the
    // exact one rounded to the nearest frame, 0 at 1x.
    static int latencyFrames(int factor, bool guarded = false) {
        return static_cast<int>(exactLatency(factor, guarded) + 0.5);
    }

    // Suspended: room for blocks of `frames` host frames at the largest
    // factor. A failed allocation keeps the old buffers (false).
    bool reserve(int frames);
    int capacity() const { return capacityFrames; }

    // Audio thread (between blocks): runs at `factor` (1, 2, 4, 8 or 16, at
    // most what reserve() allowed) from silence: every step forgets its past.
    void setFactor(int factor);
    int factor() const { return 1 << steps; }

    // Audio thread: raises n host frames (n <= capacity) to n * factor()
    // frames in highLeft() / highRight(). With factor 1 nothing runs and
    // the high-rate buffers are not used.
    void up(const double* left, const double* right, int n);
    double* highLeft() { return top[0].get(); }
    double* highRight() { return top[1].get(); }
    // Audio thread: brings the n * factor() high-rate frames back to n host frames.
    void down(double* left, double* right, int n);

    // Suspended (not real-time): the half-band of step `step` (0 at the host rate).
    static HalfBandCoefficients stepDesign(int step);

    // Allpass coefficients per step (the one at the host rate first): each
    // step's smallest count reaching 96 dB over its stop band (106, 125, 98
    // and 129 dB; the second takes one more than 96 dB needs, so that its
    // images and the third's stay 95 dB down together). Above the first step
    // the transitions are wide, 20 kHz to 68.2 kHz in the second, and a few
    // sections reach that.
    static constexpr int kCoefficientCounts[kMaxSteps] = {10, 4, 2, 2};

private:
    template <int Count>
    struct Step {
        HalfBandUpsampler<Count> up;
        HalfBandDownsampler<Count> down;
    };
    // Calls visit(step) with step s of the cascade.
    template <class Visit>
    void withStep(int s, Visit visit);

    bool guarded;
    int steps = 0;
    int capacityFrames = 0;
    GuardLowPass guard;
    Step<kCoefficientCounts[0]> step0;
    Step<kCoefficientCounts[1]> step1;
    Step<kCoefficientCounts[2]> step2;
    Step<kCoefficientCounts[3]> step3;
    // The highest rate's frames, and the rate below it while rising.
    std::unique_ptr<double[]> top[2];
    std::unique_ptr<double[]> scratch[2];
};

}  // namespace oversampling

#pragma once
// The chain's oversampling: the stages that create new frequencies (input
// saturation; gate, curves and loudness with the output saturation; the hard
// limit) each run inside a half-band round trip at 2x-16x the host rate,
// while the linear stages between them stay at the host rate, so every
// setting in Hz sounds as at 1x. The rate reducer and the quantizer keep
// their host-rate staircase on purpose: their steps are the sound.
//
// At 1x every region calls its stage on the host-rate block itself: the
// chain is today's, bit for bit, with no delay. Above 1x every round trip
// runs whether its stage does or not, so the latency depends on the factor
// alone.
//
// A factor change while audio plays fades the output out, switches with every
// round trip starting from silence, and fades in, the round trips' inputs
// rising with the same ramp so that no filter starts on a step and rings:
// nothing rises above the settled level and nothing clicks. The round trips work in chunks of kChunkFrames host frames,
// so their buffers are taken once, at construction, for the largest factor.
#include <atomic>

#include "oversampling/Oversampler.h"

namespace Graumholt {

class OversampledRegions {
public:
    enum Region { kInputSaturation, kShaping, kHardLimit, kRegionCount };
    static constexpr int kChunkFrames = 128;
    static constexpr double kFadeSeconds = 0.005;

    // Suspended (construction): allocates the round trips' buffers.
    OversampledRegions();

    // Any thread: the factor wanted (1, 2, 4, 8, 16; anything else counts as 1).
    void request(int factor) { requested.store(factor, std::memory_order_relaxed); }
    int requestedFactor() const { return requested.load(std::memory_order_relaxed); }
    // Any thread (real-time safe: a table made at construction): the delay
    // the regions add at `factor` and `hostRate`, in whole host frames (0 at 1x).
    int latencyFrames(int factor, double hostRate) const;

    // Audio thread (or suspended): takes the requested factor as the target.
    void takeRequest() { target = requestedFactor(); }
    // Suspended, or before the first block: runs the target factor at once.
    void startAt(double hostRate);
    // Audio thread, before each slice: a fade-out that has reached silence
    // switches the round trips; a target that differs from what runs starts
    // a fade-out.
    void beginSlice(double hostRate);
    // Audio thread: the factor the round trips run at.
    int runningFactor() const { return running; }

    // Audio thread: `stage(left, right, frames)` on region `region`'s
    // samples: the block itself at 1x, else each chunk raised to the running
    // factor and brought back.
    template <class Stage>
    void run(Region region, double* left, double* right, int n, Stage&& stage) {
        if (running == 1) {
            stage(left, right, n);
            return;
        }
        oversampling::Oversampler& trip = trips[region];
        for (int at = 0; at < n; at += kChunkFrames) {
            const int frames = n - at < kChunkFrames ? n - at : kChunkFrames;
            if (sinceSwitch + at < fadeFrames) rampOnset(left + at, right + at, frames, sinceSwitch + at);
            trip.up(left + at, right + at, frames);
            stage(trip.highLeft(), trip.highRight(), frames * running);
            trip.down(left + at, right + at, frames);
        }
    }

    // Audio thread: the switching fade on a slice's output; nothing when steady.
    void applyFade(double* left, double* right, int n);

private:
    enum class Fade { kNone, kOut, kIn };
    void switchTo(int factor);
    // Frames `first`.. of a round trip's input times the rise after a switch.
    void rampOnset(double* left, double* right, int n, int first) const;

    std::atomic<int> requested{1};
    int target = 1;   // audio thread
    int running = 1;  // audio thread
    Fade fade = Fade::kNone;
    double gain = 1.0;
    double fadeStep = 1.0;
    int fadeFrames = 1;
    int sinceSwitch = 1 << 30;  // frames run since the last switch while playing
    // The first two feed further nonlinear stages: their last decimation is guarded.
    // The whole frames of delay per running factor 1, 2, 4, 8, 16.
    int latencyOfSteps[oversampling::Oversampler::kMaxSteps + 1] = {};
    oversampling::Oversampler trips[kRegionCount] = {oversampling::Oversampler(true), oversampling::Oversampler(true),
                                                     oversampling::Oversampler(false)};
};

}  // namespace Graumholt

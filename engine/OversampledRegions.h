#pragma once
// The chain's oversampling: the stages that create new frequencies (input
// saturation; gate, curves and loudness with the output saturation; the hard
// limit) each run inside a half-band round trip at 2x-16x the host rate,
// while the linear stages between them stay at the host rate, so every
// setting in Hz sounds as at 1x. The rate reducer and the quantizer keep
// their host-rate staircase on purpose: their steps are the sound.
//
// At 1x every region calls its stage on the host-rate block itself: the
// chain is today's, bit for bit, with no delay. Above 1x a region whose
// stage is idle (the input saturation at 0, the effect stages bypassed)
// skips its round trip and delays by the trip's delay in whole frames
// instead, so the latency depends on the factor alone; when the stage turns
// on or off while playing, the two paths cross-fade over kFadeSeconds (the
// trip starting from silence with its input rising), so nothing clicks.
// Each region's own factor comes from kRegionSteps, a small table per
// setting, so a region may run below the setting (e.g. where an
// antiderivative form of its curves does the rest).
//
// A factor change while audio plays fades the output out, switches with every
// round trip starting from silence, and fades in, the round trips' inputs
// rising with the same ramp so that no filter starts on a step and rings:
// nothing rises above the settled level and nothing clicks. The round trips
// work in chunks of kChunkFrames host frames, so their buffers are taken
// once, at construction, for the largest factor.
#include <atomic>

#include "oversampling/Oversampler.h"
#include "oversampling/StereoDelay.h"

namespace Graumholt {

class OversampledRegions {
public:
    enum Region { kInputSaturation, kShaping, kHardLimit, kRegionCount };
    static constexpr int kChunkFrames = 128;
    static constexpr double kFadeSeconds = 0.005;
    // The 2x steps each region runs for the steps the setting runs (1x 0, 2x
    // 1, 4x 2, 8x 3, 16x 4, after the internal-rate cap). No entry exceeds
    // its column, so the cap holds for every region.
    static constexpr int kRegionSteps[kRegionCount][oversampling::Oversampler::kMaxSteps + 1] = {
        {0, 1, 2, 3, 4},  // input saturation
        {0, 1, 2, 3, 4},  // gate, curves, loudness, output saturation
        {0, 1, 2, 3, 4},  // hard limit
    };

    // From this factor a region's saturations and curves run in their
    // antiderivative form: each second-order average over three samples it
    // takes delays by one sample of the region's rate. Below it those
    // samples would add a whole frame of delay and audible treble loss at 2x.
    static constexpr int kAntiderivativeFromFactor = 4;
    // The antiderivative forms' delay counted in the latency, in the region's
    // own samples: the input saturation's average (one sample), and in the
    // shaping region the shaper's average of its limited curve and the
    // output saturation's, one sample each: two with both on, one with
    // either alone (the output saturation stands alone when the effects are
    // bypassed, the shaper when the saturation is at 0). No single whole
    // number follows every mix of stages; one and a half keeps every mix
    // within half a sample of the region's rate, well within half a frame.
    static constexpr double kAntiderivativeDelay[kRegionCount] = {1.0, 1.5, 0.0};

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
    // Audio thread: whether region `region` runs its stages' antiderivative forms.
    bool antiderivativeIn(Region region) const {
        return running > 1 && trips[region].factor() >= kAntiderivativeFromFactor;
    }

    // Audio thread: `stage(left, right, frames)` on region `region`'s
    // samples: the block itself at 1x, else each chunk raised to the region's
    // factor and brought back. `active` false: the stage would leave the
    // samples as they are, so above 1x they only take the trip's delay.
    template <class Stage>
    void run(Region region, double* left, double* right, int n, bool active, Stage&& stage) {
        oversampling::Oversampler& trip = trips[region];
        if (running == 1 || trip.factor() == 1) {
            stage(left, right, n);
            return;
        }
        RegionPath& path = paths[region];
        if (path.settle) {
            path.mix = active ? 1.0 : 0.0;
            path.settle = false;
        } else if (active && path.mix == 0.0) {
            trip.setFactor(trip.factor());  // a cold trip starts from silence
        }
        for (int at = 0; at < n; at += kChunkFrames) {
            const int frames = n - at < kChunkFrames ? n - at : kChunkFrames;
            double* l = left + at;
            double* r = right + at;
            if (sinceSwitch + at < fadeFrames) rise(l, r, frames, (sinceSwitch + at) * fadeStep);
            if (!active && path.mix == 0.0) {
                path.delay.process(l, r, l, r, frames);
                continue;
            }
            const bool crossing = active ? path.mix < 1.0 : true;
            if (crossing) {
                path.delay.process(l, r, delayed[0], delayed[1], frames);
            } else {
                path.delay.push(l, r, frames);  // kept for when the stage turns off
            }
            if (crossing && active) rise(l, r, frames, path.mix + fadeStep);
            trip.up(l, r, frames);
            stage(trip.highLeft(), trip.highRight(), frames * trip.factor());
            trip.down(l, r, frames);
            if (crossing) path.mix = crossFade(l, r, frames, path.mix, active);
        }
    }

    // Audio thread: the switching fade on a slice's output; nothing when steady.
    void applyFade(double* left, double* right, int n);

private:
    enum class Fade { kNone, kOut, kIn };
    // A region's idle path and where its cross-fade stands (1: the trip alone).
    struct RegionPath {
        oversampling::StereoDelay delay;
        double mix = 1.0;
        bool settle = true;  // after a switch: take the stage's state without a fade
    };
    void switchTo(int factor);
    // Frames times a rise of fadeStep per frame from `start`, capped at 1:
    // a round trip's input after a switch, or when the trip turns on.
    void rise(double* left, double* right, int n, double start) const;
    // The trip's output (in left, right) with the delayed path mixed in
    // while the cross-fade moves from `mix` towards the trip (`on`) or away
    // from it; returns where it stands after the n frames.
    double crossFade(double* left, double* right, int n, double mix, bool on) const;

    std::atomic<int> requested{1};
    int target = 1;   // audio thread
    int running = 1;  // audio thread
    Fade fade = Fade::kNone;
    double gain = 1.0;
    double fadeStep = 1.0;
    int fadeFrames = 1;
    int sinceSwitch = 1 << 30;  // frames run since the last switch while playing
    // The whole frames of delay per running factor 1, 2, 4, 8, 16, and each
    // region's share of it when its stage is idle.
    int latencyOfSteps[oversampling::Oversampler::kMaxSteps + 1] = {};
    int idleDelayOfSteps[oversampling::Oversampler::kMaxSteps + 1][kRegionCount] = {};
    RegionPath paths[kRegionCount];
    double delayed[2][kChunkFrames] = {};
    // The first two feed further nonlinear stages: their last decimation is guarded.
    oversampling::Oversampler trips[kRegionCount] = {oversampling::Oversampler(true), oversampling::Oversampler(true),
                                                     oversampling::Oversampler(false)};
};

}  // namespace Graumholt

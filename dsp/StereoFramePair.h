#pragma once
// Two consecutive stereo frames, for kernels that advance their recursions
// two samples per step (SteadyCascade). The arithmetic is frame by frame, so
// a mix or limit written once for a frame (a generic lambda) rounds the same
// on a pair. processStereoFrames() runs such a step over a block.
#include <cstddef>

#include "dsp/StereoVector.h"

namespace Dsp {

struct StereoFramePair {
    StereoVector first, second;

    friend StereoFramePair operator+(StereoFramePair a, StereoFramePair b) {
        return {a.first + b.first, a.second + b.second};
    }
    friend StereoFramePair operator*(StereoVector gain, StereoFramePair a) { return {gain * a.first, gain * a.second}; }
    friend StereoFramePair clamp(StereoFramePair x, StereoVector low, StereoVector high) {
        return {clamp(x.first, low, high), clamp(x.second, low, high)};
    }
};

// Replaces each frame of the block by step(frame): pairs of frames from the
// start, then a single one when n is odd. `step` takes a StereoFramePair or
// a StereoVector and returns the same kind.
template <class Step>
void processStereoFrames(double* left, double* right, int n, Step&& step) {
    int i = 0;
    for (; i + 1 < n; i += 2) {
        const auto at = static_cast<std::size_t>(i);
        const StereoFramePair y = step(StereoFramePair{StereoVector::load(left, right, at),
                                                       StereoVector::load(left, right, at + 1)});
        y.first.store(left, right, at);
        y.second.store(left, right, at + 1);
    }
    if (i < n) step(StereoVector::load(left, right, static_cast<std::size_t>(i))).store(left, right, static_cast<std::size_t>(i));
}

}  // namespace Dsp

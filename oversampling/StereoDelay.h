#pragma once
// A whole-frame delay of up to kMaxFrames for two channels: the path that
// stands in for a round trip whose stage is idle, so the chain's delay stays
// what the host was told. No allocation; a ring of fixed size.
#include <array>
#include <cstddef>

namespace oversampling {

class StereoDelay {
public:
    static constexpr int kMaxFrames = 32;

    // Audio thread (or suspended): delays by `frames` (0..kMaxFrames) from silence.
    void reset(int frames) {
        delay = frames < 0 ? 0 : (frames > kMaxFrames ? kMaxFrames : frames);
        for (auto& channel : ring) channel.fill(0.0);
    }
    // Audio thread: n frames in, the same frames delayed out (out may be in).
    void process(const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) {
        for (int i = 0; i < n; ++i) {
            const double left = inLeft[i], right = inRight[i];
            ring[0][at] = left;
            ring[1][at] = right;
            const std::size_t from = (at - static_cast<std::size_t>(delay)) & kMask;
            outLeft[i] = ring[0][from];
            outRight[i] = ring[1][from];
            at = (at + 1) & kMask;
        }
    }

    // Audio thread: process() where nobody reads the delayed frames (the
    // round trip runs alone): only the frames the ring keeps are written.
    void push(const double* left, const double* right, int n) {
        const int kept = n < static_cast<int>(kMask + 1) ? n : static_cast<int>(kMask + 1);
        at = (at + static_cast<std::size_t>(n - kept)) & kMask;
        for (int i = n - kept; i < n; ++i) {
            ring[0][at] = left[i];
            ring[1][at] = right[i];
            at = (at + 1) & kMask;
        }
    }

private:
    static constexpr std::size_t kMask = 2 * kMaxFrames - 1;  // a power of two above kMaxFrames
    std::array<std::array<double, 2 * kMaxFrames>, 2> ring{};
    std::size_t at = 0;
    int delay = 0;
};

}  // namespace oversampling

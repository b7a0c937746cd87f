#pragma once
// One 2x step of a polyphase IIR half-band resampler, for two channels. Up:
// each input frame gives two output frames, the first from chain A0 and the
// second from chain A1, both run at the lower rate; this is the half-band
// H(z) of HalfBandDesign with a gain of 2 on the zero-stuffed signal. Down:
// frame n of the output is (A0 of input frame 2n + A1 of frame 2n - 1) / 2,
// the same H(z) followed by keeping every second frame. Either way the
// filter's 0 Hz delay is the design's delayAtZeroHz() in high-rate frames.
//
// Cost per low-rate frame and channel: one multiply and two additions per
// coefficient; no allocation, no branch on the signal.
#include <algorithm>

#include "oversampling/HalfBandDesign.h"

namespace oversampling {

// A chain of first-order allpass sections (a + z^-1) / (1 + a z^-1) for two
// channels. memory[j] holds the previous input of section j, which is also
// the previous output of section j - 1; memory[count] the chain's last output.
class StereoAllpassChain {
public:
    static constexpr int kMaxSections = HalfBandCoefficients::kMaxCount / 2;

    // Suspended: takes every second coefficient of `design` from `first` on.
    void configure(const HalfBandCoefficients& design, int first) {
        count = 0;
        for (int i = first; i < design.count; i += 2) a[count++] = design.a[i];
        clear();
    }
    // Audio thread: forgets the past (silence before the next frame).
    void clear() {
        std::fill(std::begin(memoryLeft), std::end(memoryLeft), 0.0);
        std::fill(std::begin(memoryRight), std::end(memoryRight), 0.0);
    }
    // Audio thread: one frame through the chain.
    [[gnu::always_inline]] inline void step(double& left, double& right) {
        double x = left, y = right;
        for (int j = 0; j < count; ++j) {
            const double outLeft = a[j] * (x - memoryLeft[j + 1]) + memoryLeft[j];
            const double outRight = a[j] * (y - memoryRight[j + 1]) + memoryRight[j];
            memoryLeft[j] = x;
            memoryRight[j] = y;
            x = outLeft;
            y = outRight;
        }
        memoryLeft[count] = x;
        memoryRight[count] = y;
        left = x;
        right = y;
    }

private:
    int count = 0;
    double a[kMaxSections] = {};
    double memoryLeft[kMaxSections + 1] = {};
    double memoryRight[kMaxSections + 1] = {};
};

class HalfBandUpsampler {
public:
    // Suspended.
    void configure(const HalfBandCoefficients& design) {
        even.configure(design, 0);
        odd.configure(design, 1);
    }
    // Audio thread.
    void clear() {
        even.clear();
        odd.clear();
    }
    // Audio thread: n frames in, 2n frames out (the outputs must not overlap the inputs).
    void process(const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) {
        for (int i = 0; i < n; ++i) {
            double l0 = inLeft[i], r0 = inRight[i], l1 = l0, r1 = r0;
            even.step(l0, r0);
            odd.step(l1, r1);
            outLeft[2 * i] = l0;
            outRight[2 * i] = r0;
            outLeft[2 * i + 1] = l1;
            outRight[2 * i + 1] = r1;
        }
    }

private:
    StereoAllpassChain even, odd;
};

class HalfBandDownsampler {
public:
    // Suspended.
    void configure(const HalfBandCoefficients& design) {
        even.configure(design, 0);
        odd.configure(design, 1);
        clear();
    }
    // Audio thread.
    void clear() {
        even.clear();
        odd.clear();
        oddLeft = oddRight = 0.0;
    }
    // Audio thread: 2n frames in, n frames out (the output may be the input).
    void process(const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) {
        for (int i = 0; i < n; ++i) {
            double l0 = inLeft[2 * i], r0 = inRight[2 * i];
            double l1 = inLeft[2 * i + 1], r1 = inRight[2 * i + 1];
            even.step(l0, r0);
            outLeft[i] = 0.5 * (l0 + oddLeft);
            outRight[i] = 0.5 * (r0 + oddRight);
            odd.step(l1, r1);
            oddLeft = l1;
            oddRight = r1;
        }
    }

private:
    StereoAllpassChain even, odd;
    double oddLeft = 0.0, oddRight = 0.0;  // A1 of the previous odd input frame
};

}  // namespace oversampling

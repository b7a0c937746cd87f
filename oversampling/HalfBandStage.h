#pragma once
// One 2x step of a polyphase IIR half-band resampler, for two channels. Up:
// each input frame gives two output frames, the first from chain A0 and the
// second from chain A1, both run at the lower rate; this is the half-band
// H(z) of HalfBandDesign with a gain of 2 on the zero-stuffed signal. Down:
// frame n of the output is (A0 of input frame 2n + A1 of frame 2n - 1) / 2,
// the same H(z) followed by keeping every second frame. Either way the
// filter's 0 Hz delay is the design's delayAtZeroHz() in high-rate frames.
//
// Cost per low-rate frame: one multiply and two additions per coefficient,
// both channels in one register; no allocation, no branch on the signal.
// The section counts are fixed at compile time so that a block runs with
// the filter memories in registers.
#include <array>
#include <cstddef>

#include "oversampling/HalfBandDesign.h"
#include "dsp/StereoVector.h"

namespace oversampling {

using Dsp::StereoVector;

// A chain of first-order allpass sections (a + z^-1) / (1 + a z^-1) for two
// channels. memory[j] holds the previous input of section j, which is also
// the previous output of section j - 1; memory[Sections] the chain's last output.
template <int Sections>
class StereoAllpassChain {
public:
    // Suspended: takes every second coefficient of `design` from `first` on.
    void configure(const HalfBandCoefficients& design, int first) {
        for (int j = 0; j < Sections; ++j) a[j] = first + 2 * j < design.count ? design.a[first + 2 * j] : 0.0;
    }
    // Audio thread: forgets the past (silence before the next frame).
    void clear() { memory.fill(StereoVector(0.0)); }

    // Audio thread: a block's run, with the memories held in locals.
    struct Run {
        explicit Run(StereoAllpassChain& chain) : chain(chain), memory(chain.memory) {
            for (int j = 0; j < Sections; ++j) a[j] = StereoVector(chain.a[j]);
        }
        ~Run() { chain.memory = memory; }
        [[gnu::always_inline]] StereoVector step(StereoVector x) {
            // Unrolled, so that the memories live in registers rather than on the stack.
#pragma GCC unroll 16
            for (int j = 0; j < Sections; ++j) {
                const StereoVector y = a[j] * (x - memory[j + 1]) + memory[j];
                memory[j] = x;
                x = y;
            }
            memory[Sections] = x;
            return x;
        }
        StereoAllpassChain& chain;
        std::array<StereoVector, Sections + 1> memory;
        StereoVector a[Sections];
    };

private:
    double a[Sections] = {};
    std::array<StereoVector, Sections + 1> memory{};
};

// The two branches of the half-band: A0 with the even-numbered coefficients,
// A1 with the odd-numbered ones.
template <int Count>
struct HalfBandBranches {
    using Even = StereoAllpassChain<(Count + 1) / 2>;
    using Odd = StereoAllpassChain<Count / 2>;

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
    }

    Even even;
    Odd odd;
};

template <int Count>
class HalfBandUpsampler {
public:
    // Suspended.
    void configure(const HalfBandCoefficients& design) { branches.configure(design); }
    // Audio thread.
    void clear() { branches.clear(); }
    // Audio thread: n frames in, 2n frames out (the outputs must not overlap the inputs).
    void process(const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) {
        typename HalfBandBranches<Count>::Even::Run evenRun(branches.even);
        typename HalfBandBranches<Count>::Odd::Run oddRun(branches.odd);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const StereoVector x = StereoVector::load(inLeft, inRight, i);
            evenRun.step(x).store(outLeft, outRight, 2 * i);
            oddRun.step(x).store(outLeft, outRight, 2 * i + 1);
        }
    }

private:
    HalfBandBranches<Count> branches;
};

template <int Count>
class HalfBandDownsampler {
public:
    // Suspended.
    void configure(const HalfBandCoefficients& design) {
        branches.configure(design);
        previousOdd = StereoVector(0.0);
    }
    // Audio thread.
    void clear() {
        branches.clear();
        previousOdd = StereoVector(0.0);
    }
    // Audio thread: 2n frames in, n frames out (the output may be the input).
    void process(const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) {
        typename HalfBandBranches<Count>::Even::Run evenRun(branches.even);
        typename HalfBandBranches<Count>::Odd::Run oddRun(branches.odd);
        const StereoVector half(0.5);
        StereoVector held = previousOdd;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const StereoVector x0 = StereoVector::load(inLeft, inRight, 2 * i);
            const StereoVector x1 = StereoVector::load(inLeft, inRight, 2 * i + 1);
            (half * (evenRun.step(x0) + held)).store(outLeft, outRight, i);
            held = oddRun.step(x1);
        }
        previousOdd = held;
    }

private:
    HalfBandBranches<Count> branches;
    StereoVector previousOdd{0.0};  // A1 of the previous odd input frame
};

}  // namespace oversampling

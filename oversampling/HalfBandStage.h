#pragma once
// One 2x step of a polyphase IIR half-band resampler, for two channels. Up:
// each input frame gives two output frames, the first from chain A0 and the
// second from chain A1, both run at the lower rate; this is the half-band
// H(z) of HalfBandDesign with a gain of 2 on the zero-stuffed signal. Down:
// frame n of the output is (A0 of input frame 2n + A1 of frame 2n - 1) / 2,
// the same H(z) followed by keeping every second frame. Either way the
// filter's 0 Hz delay is the design's delayAtZeroHz() in high-rate frames.
//
// Cost per low-rate frame: two multiplies and two additions per
// coefficient, both channels in one register; no allocation, no branch on
// the signal. Each section is written y = (a x + x1) - a y1, so the
// recurrence through its last output y1 is one multiply and one subtraction
// long: the chains are short, and the recurrence, not the arithmetic, sets
// their pace. The section counts are fixed at compile time so that a block
// runs with the filter memories in registers. Where the processor has AVX
// (checked once) and the two branches are equally long, both branches run
// in one four-lane register, with the same operations per lane, so the
// results are the same bits (processPortable() is the two-lane form).
#include <array>
#include <cstddef>

#include "oversampling/HalfBandDesign.h"
#include "dsp/StereoVector.h"

#if SKARNEL_STEREO_VECTOR_SSE2 && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SKARNEL_HALF_BAND_AVX 1
#include <immintrin.h>
#endif

namespace oversampling {

using Dsp::StereoVector;

// Any thread: whether the four-lane form may run (the processor and the
// system support AVX); asked once.
inline bool fourLaneFormRuns() {
#if SKARNEL_HALF_BAND_AVX
    static const bool runs = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return runs;
#else
    return false;
#endif
}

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
                const StereoVector y = (a[j] * x + memory[j]) - a[j] * memory[j + 1];  // as in FourLanes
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

    // Audio thread (the four-lane form): section j's coefficient and the memories.
    double coefficient(int j) const { return a[j]; }
    std::array<StereoVector, Sections + 1>& memories() { return memory; }

private:
    double a[Sections] = {};
    std::array<StereoVector, Sections + 1> memory{};
};

#if SKARNEL_HALF_BAND_AVX
// Both branches of a half-band with equally long chains in one register:
// lanes 0-1 the even chain's two channels, lanes 2-3 the odd chain's.
template <int Sections>
struct FourLanes {
    template <class Chain>
    [[gnu::target("avx")]] FourLanes(Chain& even, Chain& odd) {
        for (int j = 0; j < Sections; ++j) {
            a[j] = _mm256_set_m128d(_mm_set1_pd(odd.coefficient(j)), _mm_set1_pd(even.coefficient(j)));
        }
        for (int j = 0; j <= Sections; ++j) {
            memory[j] = _mm256_set_m128d(odd.memories()[j].raw(), even.memories()[j].raw());
        }
    }
    template <class Chain>
    [[gnu::target("avx")]] void keepIn(Chain& even, Chain& odd) const {
        for (int j = 0; j <= Sections; ++j) {
            even.memories()[j] = StereoVector(_mm256_castpd256_pd128(memory[j]));
            odd.memories()[j] = StereoVector(_mm256_extractf128_pd(memory[j], 1));
        }
    }
    [[gnu::target("avx"), gnu::always_inline]] __m256d step(__m256d x) {
#pragma GCC unroll 16
        for (int j = 0; j < Sections; ++j) {
            // (a x + x1) - a y1, as StereoAllpassChain::Run::step per lane.
            const __m256d y = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(a[j], x), memory[j]),
                                            _mm256_mul_pd(a[j], memory[j + 1]));
            memory[j] = x;
            x = y;
        }
        memory[Sections] = x;
        return x;
    }
    __m256d a[Sections];
    __m256d memory[Sections + 1];
};
#endif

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
#if SKARNEL_HALF_BAND_AVX
        if constexpr (Count % 2 == 0) {
            if (fourLaneFormRuns()) {
                processFourLanes(inLeft, inRight, outLeft, outRight, n);
                return;
            }
        }
#endif
        processPortable(inLeft, inRight, outLeft, outRight, n);
    }
    // Audio thread: process() in two lanes on any processor (the same bits).
    void processPortable(const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) {
        typename HalfBandBranches<Count>::Even::Run evenRun(branches.even);
        typename HalfBandBranches<Count>::Odd::Run oddRun(branches.odd);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const StereoVector x = StereoVector::load(inLeft, inRight, i);
            evenRun.step(x).store(outLeft, outRight, 2 * i);
            oddRun.step(x).store(outLeft, outRight, 2 * i + 1);
        }
    }

private:
#if SKARNEL_HALF_BAND_AVX
    [[gnu::target("avx")]] void processFourLanes(const double* inLeft, const double* inRight, double* outLeft,
                                                 double* outRight, int n) {
        FourLanes<Count / 2> lanes(branches.even, branches.odd);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const __m128d x = _mm_unpacklo_pd(_mm_load_sd(inLeft + i), _mm_load_sd(inRight + i));
            const __m256d y = lanes.step(_mm256_set_m128d(x, x));
            const __m128d even = _mm256_castpd256_pd128(y), odd = _mm256_extractf128_pd(y, 1);
            _mm_storeu_pd(outLeft + 2 * i, _mm_unpacklo_pd(even, odd));
            _mm_storeu_pd(outRight + 2 * i, _mm_unpackhi_pd(even, odd));
        }
        lanes.keepIn(branches.even, branches.odd);
    }
#endif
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
#if SKARNEL_HALF_BAND_AVX
        if constexpr (Count % 2 == 0) {
            if (fourLaneFormRuns()) {
                processFourLanes(inLeft, inRight, outLeft, outRight, n);
                return;
            }
        }
#endif
        processPortable(inLeft, inRight, outLeft, outRight, n);
    }
    // Audio thread: process() in two lanes on any processor (the same bits).
    void processPortable(const double* inLeft, const double* inRight, double* outLeft, double* outRight, int n) {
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
#if SKARNEL_HALF_BAND_AVX
    [[gnu::target("avx")]] void processFourLanes(const double* inLeft, const double* inRight, double* outLeft,
                                                 double* outRight, int n) {
        FourLanes<Count / 2> lanes(branches.even, branches.odd);
        const __m128d half = _mm_set1_pd(0.5);
        __m128d held = previousOdd.raw();
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const __m128d left = _mm_loadu_pd(inLeft + 2 * i), right = _mm_loadu_pd(inRight + 2 * i);
            // Frame 2i for the even chain, frame 2i + 1 for the odd one.
            const __m256d y = lanes.step(_mm256_set_m128d(_mm_unpackhi_pd(left, right), _mm_unpacklo_pd(left, right)));
            const __m128d out = _mm_mul_pd(half, _mm_add_pd(_mm256_castpd256_pd128(y), held));
            _mm_storel_pd(outLeft + i, out);
            _mm_storeh_pd(outRight + i, out);
            held = _mm256_extractf128_pd(y, 1);
        }
        previousOdd = StereoVector(held);
        lanes.keepIn(branches.even, branches.odd);
    }
#endif
    HalfBandBranches<Count> branches;
    StereoVector previousOdd{0.0};  // A1 of the previous odd input frame
};

}  // namespace oversampling

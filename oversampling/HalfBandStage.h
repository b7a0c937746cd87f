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
            for (int j = 0; j < Sections; ++j) {
                a[j] = StereoVector(chain.a[j]);
                aSquared[j] = a[j] * a[j];
            }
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
        // Two consecutive samples x0, x1 through the chain, in place: the
        // second output is written from the first's inputs, so the
        // recurrence through a section's output spans two samples (the
        // first output is step()'s, bit for bit; the second is rounded
        // differently). As in FourLanes.
        [[gnu::always_inline]] void stepPair(StereoVector& x0, StereoVector& x1) {
#pragma GCC unroll 16
            for (int j = 0; j < Sections; ++j) {
                const StereoVector p0 = a[j] * x0 + memory[j];
                const StereoVector y0 = p0 - a[j] * memory[j + 1];
                const StereoVector y1 = ((a[j] * x1 + x0) - a[j] * p0) + aSquared[j] * memory[j + 1];
                memory[j] = x1;
                x0 = y0;
                x1 = y1;
            }
            memory[Sections] = x1;
        }
        StereoAllpassChain& chain;
        std::array<StereoVector, Sections + 1> memory;
        StereoVector a[Sections];
        StereoVector aSquared[Sections];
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
        for (int j = 0; j < Sections; ++j) aSquared[j] = _mm256_mul_pd(a[j], a[j]);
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
    [[gnu::target("avx"), gnu::always_inline]] void stepPair(__m256d& x0, __m256d& x1) {
#pragma GCC unroll 16
        for (int j = 0; j < Sections; ++j) {
            // As StereoAllpassChain::Run::stepPair per lane.
            const __m256d p0 = _mm256_add_pd(_mm256_mul_pd(a[j], x0), memory[j]);
            const __m256d y0 = _mm256_sub_pd(p0, _mm256_mul_pd(a[j], memory[j + 1]));
            const __m256d y1 = _mm256_add_pd(
                _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(a[j], x1), x0), _mm256_mul_pd(a[j], p0)),
                _mm256_mul_pd(aSquared[j], memory[j + 1]));
            memory[j] = x1;
            x0 = y0;
            x1 = y1;
        }
        memory[Sections] = x1;
    }
    __m256d a[Sections];
    __m256d aSquared[Sections];
    __m256d memory[Sections + 1];
};
#endif

// The two branches of the half-band: A0 with the even-numbered coefficients,
// A1 with the odd-numbered ones.
template <int Count>
struct HalfBandBranches {
    // Chains this short are paced by their recurrence: they take two
    // samples at a time (stepPair), a block's odd last one alone.
    static constexpr bool kInPairs = Count % 2 == 0 && Count <= 4;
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
        std::size_t i = 0;
        if constexpr (HalfBandBranches<Count>::kInPairs) {
            for (; i + 1 < static_cast<std::size_t>(n); i += 2) {
                StereoVector even0 = StereoVector::load(inLeft, inRight, i), even1 = StereoVector::load(inLeft, inRight, i + 1);
                StereoVector odd0 = even0, odd1 = even1;
                evenRun.stepPair(even0, even1);
                oddRun.stepPair(odd0, odd1);
                even0.store(outLeft, outRight, 2 * i);
                odd0.store(outLeft, outRight, 2 * i + 1);
                even1.store(outLeft, outRight, 2 * i + 2);
                odd1.store(outLeft, outRight, 2 * i + 3);
            }
        }
        for (; i < static_cast<std::size_t>(n); ++i) {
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
        std::size_t i = 0;
        if constexpr (HalfBandBranches<Count>::kInPairs) {
            for (; i + 1 < static_cast<std::size_t>(n); i += 2) {
                const __m128d left = _mm_loadu_pd(inLeft + i), right = _mm_loadu_pd(inRight + i);
                const __m128d x0 = _mm_unpacklo_pd(left, right), x1 = _mm_unpackhi_pd(left, right);
                __m256d y0 = _mm256_set_m128d(x0, x0), y1 = _mm256_set_m128d(x1, x1);
                lanes.stepPair(y0, y1);
                const __m128d even0 = _mm256_castpd256_pd128(y0), odd0 = _mm256_extractf128_pd(y0, 1);
                const __m128d even1 = _mm256_castpd256_pd128(y1), odd1 = _mm256_extractf128_pd(y1, 1);
                _mm_storeu_pd(outLeft + 2 * i, _mm_unpacklo_pd(even0, odd0));
                _mm_storeu_pd(outRight + 2 * i, _mm_unpackhi_pd(even0, odd0));
                _mm_storeu_pd(outLeft + 2 * i + 2, _mm_unpacklo_pd(even1, odd1));
                _mm_storeu_pd(outRight + 2 * i + 2, _mm_unpackhi_pd(even1, odd1));
            }
        }
        for (; i < static_cast<std::size_t>(n); ++i) {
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
        std::size_t i = 0;
        if constexpr (HalfBandBranches<Count>::kInPairs) {
            for (; i + 1 < static_cast<std::size_t>(n); i += 2) {
                StereoVector even0 = StereoVector::load(inLeft, inRight, 2 * i);
                StereoVector odd0 = StereoVector::load(inLeft, inRight, 2 * i + 1);
                StereoVector even1 = StereoVector::load(inLeft, inRight, 2 * i + 2);
                StereoVector odd1 = StereoVector::load(inLeft, inRight, 2 * i + 3);
                evenRun.stepPair(even0, even1);
                oddRun.stepPair(odd0, odd1);
                (half * (even0 + held)).store(outLeft, outRight, i);
                (half * (even1 + odd0)).store(outLeft, outRight, i + 1);
                held = odd1;
            }
        }
        for (; i < static_cast<std::size_t>(n); ++i) {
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
        std::size_t i = 0;
        if constexpr (HalfBandBranches<Count>::kInPairs) {
            for (; i + 1 < static_cast<std::size_t>(n); i += 2) {
                const __m128d left0 = _mm_loadu_pd(inLeft + 2 * i), right0 = _mm_loadu_pd(inRight + 2 * i);
                const __m128d left1 = _mm_loadu_pd(inLeft + 2 * i + 2), right1 = _mm_loadu_pd(inRight + 2 * i + 2);
                __m256d y0 = _mm256_set_m128d(_mm_unpackhi_pd(left0, right0), _mm_unpacklo_pd(left0, right0));
                __m256d y1 = _mm256_set_m128d(_mm_unpackhi_pd(left1, right1), _mm_unpacklo_pd(left1, right1));
                lanes.stepPair(y0, y1);
                const __m128d out0 = _mm_mul_pd(half, _mm_add_pd(_mm256_castpd256_pd128(y0), held));
                const __m128d out1 = _mm_mul_pd(half, _mm_add_pd(_mm256_castpd256_pd128(y1), _mm256_extractf128_pd(y0, 1)));
                _mm_storel_pd(outLeft + i, out0);
                _mm_storeh_pd(outRight + i, out0);
                _mm_storel_pd(outLeft + i + 1, out1);
                _mm_storeh_pd(outRight + i + 1, out1);
                held = _mm256_extractf128_pd(y1, 1);
            }
        }
        for (; i < static_cast<std::size_t>(n); ++i) {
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

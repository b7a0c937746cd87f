#pragma once
// Both channels of a stereo frame in one register, for stages that treat left
// and right alike. Every operation rounds exactly as the same double
// operation written per channel does (no fused multiply-add, no reordering),
// so a stage rewritten with it gives the same samples bit for bit.
//
// x86-64 uses SSE2, which every x86-64 processor has (the Windows build shares
// this baseline); other architectures get the plain two-double version.
// Defining SKARNEL_STEREO_VECTOR_SCALAR selects the plain version everywhere
// (the tests use it to check both); each version lives in its own namespace,
// so both may be linked into one program.
#include <cmath>
#include <cstddef>

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(SKARNEL_STEREO_VECTOR_SCALAR)
#define SKARNEL_STEREO_VECTOR_SSE2 1
#include <emmintrin.h>
#endif

namespace Dsp {
#if SKARNEL_STEREO_VECTOR_SSE2
inline namespace sse2 {
#else
inline namespace scalar {
#endif

// Result of a lane-wise comparison: all bits set where true.
class StereoMask {
public:
#if SKARNEL_STEREO_VECTOR_SSE2
    explicit StereoMask(__m128d bits) : bits_(bits) {}
    bool left() const { return (_mm_movemask_pd(bits_) & 1) != 0; }
    bool right() const { return (_mm_movemask_pd(bits_) & 2) != 0; }
    bool any() const { return _mm_movemask_pd(bits_) != 0; }
    bool all() const { return _mm_movemask_pd(bits_) == 3; }
    friend StereoMask operator&(StereoMask a, StereoMask b) { return StereoMask(_mm_and_pd(a.bits_, b.bits_)); }
    friend StereoMask operator|(StereoMask a, StereoMask b) { return StereoMask(_mm_or_pd(a.bits_, b.bits_)); }
    friend StereoMask operator!(StereoMask a) {
        return StereoMask(_mm_xor_pd(a.bits_, _mm_castsi128_pd(_mm_set1_epi32(-1))));
    }
    __m128d bits() const { return bits_; }

private:
    __m128d bits_;
#else
    StereoMask(bool left, bool right) : left_(left), right_(right) {}
    bool left() const { return left_; }
    bool right() const { return right_; }
    bool any() const { return left_ || right_; }
    bool all() const { return left_ && right_; }
    friend StereoMask operator&(StereoMask a, StereoMask b) { return {a.left_ && b.left_, a.right_ && b.right_}; }
    friend StereoMask operator|(StereoMask a, StereoMask b) { return {a.left_ || b.left_, a.right_ || b.right_}; }
    friend StereoMask operator!(StereoMask a) { return {!a.left_, !a.right_}; }

private:
    bool left_, right_;
#endif
};

// A (left, right) pair of doubles.
class StereoVector {
public:
#if SKARNEL_STEREO_VECTOR_SSE2
    StereoVector() : v_(_mm_setzero_pd()) {}
    explicit StereoVector(double both) : v_(_mm_set1_pd(both)) {}
    StereoVector(double left, double right) : v_(_mm_set_pd(right, left)) {}
    explicit StereoVector(__m128d v) : v_(v) {}

    // Frame i of two channel arrays, and back.
    static StereoVector load(const double* left, const double* right, std::size_t i) {
        return StereoVector(_mm_unpacklo_pd(_mm_load_sd(left + i), _mm_load_sd(right + i)));
    }
    void store(double* left, double* right, std::size_t i) const {
        _mm_storel_pd(left + i, v_);
        _mm_storeh_pd(right + i, v_);
    }
    // An interleaved pair, as filter states keep it: pair[0] left, pair[1] right.
    static StereoVector loadPair(const double* pair) { return StereoVector(_mm_loadu_pd(pair)); }
    void storePair(double* pair) const { _mm_storeu_pd(pair, v_); }
    // Two consecutive floats, widened exactly, and back, rounded as static_cast<float> rounds.
    static StereoVector loadFloats(const float* pair) {
        return StereoVector(_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair)))));
    }
    void storeFloats(float* pair) const {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pair), _mm_castps_si128(_mm_cvtpd_ps(v_)));
    }

    double left() const { return _mm_cvtsd_f64(v_); }
    double right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v_, v_)); }

    friend StereoVector operator+(StereoVector a, StereoVector b) { return StereoVector(_mm_add_pd(a.v_, b.v_)); }
    friend StereoVector operator-(StereoVector a, StereoVector b) { return StereoVector(_mm_sub_pd(a.v_, b.v_)); }
    friend StereoVector operator*(StereoVector a, StereoVector b) { return StereoVector(_mm_mul_pd(a.v_, b.v_)); }
    friend StereoVector operator/(StereoVector a, StereoVector b) { return StereoVector(_mm_div_pd(a.v_, b.v_)); }
    friend StereoVector operator-(StereoVector a) { return StereoVector(_mm_xor_pd(a.v_, _mm_set1_pd(-0.0))); }

    // Lane-wise a < b ? a : b and a > b ? a : b, as the scalar expressions
    // (so a NaN in a yields b).
    friend StereoVector min(StereoVector a, StereoVector b) { return StereoVector(_mm_min_pd(a.v_, b.v_)); }
    friend StereoVector max(StereoVector a, StereoVector b) { return StereoVector(_mm_max_pd(a.v_, b.v_)); }
    friend StereoVector abs(StereoVector a) { return StereoVector(_mm_andnot_pd(_mm_set1_pd(-0.0), a.v_)); }
    friend StereoVector sqrt(StereoVector a) { return StereoVector(_mm_sqrt_pd(a.v_)); }
    // Each lane rounded to float precision and widened back (exactly static_cast<float>).
    friend StereoVector roundToFloat(StereoVector a) { return StereoVector(_mm_cvtps_pd(_mm_cvtpd_ps(a.v_))); }
    friend StereoVector copySign(StereoVector magnitude, StereoVector sign) {
        const __m128d signBit = _mm_set1_pd(-0.0);
        return StereoVector(_mm_or_pd(_mm_andnot_pd(signBit, magnitude.v_), _mm_and_pd(signBit, sign.v_)));
    }

    friend StereoMask operator<(StereoVector a, StereoVector b) { return StereoMask(_mm_cmplt_pd(a.v_, b.v_)); }
    friend StereoMask operator<=(StereoVector a, StereoVector b) { return StereoMask(_mm_cmple_pd(a.v_, b.v_)); }
    friend StereoMask operator>(StereoVector a, StereoVector b) { return StereoMask(_mm_cmpgt_pd(a.v_, b.v_)); }
    friend StereoMask operator>=(StereoVector a, StereoVector b) { return StereoMask(_mm_cmpge_pd(a.v_, b.v_)); }
    friend StereoMask operator==(StereoVector a, StereoVector b) { return StereoMask(_mm_cmpeq_pd(a.v_, b.v_)); }

    // Lane-wise mask ? ifTrue : ifFalse.
    friend StereoVector select(StereoMask mask, StereoVector ifTrue, StereoVector ifFalse) {
        return StereoVector(
            _mm_or_pd(_mm_and_pd(mask.bits(), ifTrue.v_), _mm_andnot_pd(mask.bits(), ifFalse.v_)));
    }

    __m128d raw() const { return v_; }

private:
    __m128d v_;
#else
    StereoVector() : l_(0.0), r_(0.0) {}
    explicit StereoVector(double both) : l_(both), r_(both) {}
    StereoVector(double left, double right) : l_(left), r_(right) {}

    static StereoVector load(const double* left, const double* right, std::size_t i) { return {left[i], right[i]}; }
    void store(double* left, double* right, std::size_t i) const {
        left[i] = l_;
        right[i] = r_;
    }
    static StereoVector loadPair(const double* pair) { return {pair[0], pair[1]}; }
    void storePair(double* pair) const {
        pair[0] = l_;
        pair[1] = r_;
    }
    static StereoVector loadFloats(const float* pair) { return {pair[0], pair[1]}; }
    void storeFloats(float* pair) const {
        pair[0] = static_cast<float>(l_);
        pair[1] = static_cast<float>(r_);
    }

    double left() const { return l_; }
    double right() const { return r_; }

    friend StereoVector operator+(StereoVector a, StereoVector b) { return {a.l_ + b.l_, a.r_ + b.r_}; }
    friend StereoVector operator-(StereoVector a, StereoVector b) { return {a.l_ - b.l_, a.r_ - b.r_}; }
    friend StereoVector operator*(StereoVector a, StereoVector b) { return {a.l_ * b.l_, a.r_ * b.r_}; }
    friend StereoVector operator/(StereoVector a, StereoVector b) { return {a.l_ / b.l_, a.r_ / b.r_}; }
    friend StereoVector operator-(StereoVector a) { return {-a.l_, -a.r_}; }

    friend StereoVector min(StereoVector a, StereoVector b) {
        return {a.l_ < b.l_ ? a.l_ : b.l_, a.r_ < b.r_ ? a.r_ : b.r_};
    }
    friend StereoVector max(StereoVector a, StereoVector b) {
        return {a.l_ > b.l_ ? a.l_ : b.l_, a.r_ > b.r_ ? a.r_ : b.r_};
    }
    friend StereoVector abs(StereoVector a) { return {std::fabs(a.l_), std::fabs(a.r_)}; }
    friend StereoVector sqrt(StereoVector a) { return {std::sqrt(a.l_), std::sqrt(a.r_)}; }
    friend StereoVector copySign(StereoVector magnitude, StereoVector sign) {
        return {std::copysign(magnitude.l_, sign.l_), std::copysign(magnitude.r_, sign.r_)};
    }

    friend StereoMask operator<(StereoVector a, StereoVector b) { return {a.l_ < b.l_, a.r_ < b.r_}; }
    friend StereoMask operator<=(StereoVector a, StereoVector b) { return {a.l_ <= b.l_, a.r_ <= b.r_}; }
    friend StereoMask operator>(StereoVector a, StereoVector b) { return {a.l_ > b.l_, a.r_ > b.r_}; }
    friend StereoMask operator>=(StereoVector a, StereoVector b) { return {a.l_ >= b.l_, a.r_ >= b.r_}; }
    friend StereoMask operator==(StereoVector a, StereoVector b) { return {a.l_ == b.l_, a.r_ == b.r_}; }

    friend StereoVector roundToFloat(StereoVector a) {
        return {static_cast<float>(a.l_), static_cast<float>(a.r_)};
    }

    friend StereoVector select(StereoMask mask, StereoVector ifTrue, StereoVector ifFalse) {
        return {mask.left() ? ifTrue.l_ : ifFalse.l_, mask.right() ? ifTrue.r_ : ifFalse.r_};
    }

private:
    double l_, r_;
#endif

public:
    // Mixed with a plain double, which applies to both lanes.
    friend StereoVector operator+(StereoVector a, double b) { return a + StereoVector(b); }
    friend StereoVector operator+(double a, StereoVector b) { return StereoVector(a) + b; }
    friend StereoVector operator-(StereoVector a, double b) { return a - StereoVector(b); }
    friend StereoVector operator-(double a, StereoVector b) { return StereoVector(a) - b; }
    friend StereoVector operator*(StereoVector a, double b) { return a * StereoVector(b); }
    friend StereoVector operator*(double a, StereoVector b) { return StereoVector(a) * b; }
    friend StereoVector operator/(StereoVector a, double b) { return a / StereoVector(b); }

    StereoVector& operator+=(StereoVector b) { return *this = *this + b; }
    StereoVector& operator-=(StereoVector b) { return *this = *this - b; }
    StereoVector& operator*=(StereoVector b) { return *this = *this * b; }

    // a * b + c and c - a * b, rounded after the product and after the sum,
    // exactly like the scalar expressions (not a fused multiply-add).
    friend StereoVector multiplyAdd(StereoVector a, StereoVector b, StereoVector c) { return a * b + c; }
    friend StereoVector multiplySubtract(StereoVector a, StereoVector b, StereoVector c) { return c - a * b; }

    // Limits to [low, high] as x < low ? low : (x > high ? high : x): a NaN
    // passes through unchanged.
    friend StereoVector clamp(StereoVector x, StereoVector low, StereoVector high) {
        return min(high, max(low, x));
    }
};

}  // namespace sse2 / scalar
}  // namespace Dsp

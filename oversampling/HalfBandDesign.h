#pragma once
// Coefficients of a polyphase IIR half-band low-pass: two parallel chains of
// first-order allpass sections in z^2,
//   H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2,  sections (a + z^-2) / (1 + a z^-2),
// with the even-numbered coefficients in A0 and the odd-numbered in A1. The
// coefficients are those of the elliptic (equiripple) half-band of odd order
// 2 * count + 1, computed in closed form from the transition band's whole
// width: the pass band ends at 0.25 - transition / 2 and the stop band
// starts at 0.25 + transition / 2 (fractions of the rate the filter runs
// at; the frequency responses in tests/oversampling and scipy agree). The
// pass band's ripple is the square of the stop band's, so it is negligible.
namespace oversampling {

struct HalfBandCoefficients {
    static constexpr int kMaxCount = 12;
    int count = 0;
    double a[kMaxCount] = {};

    // Group delay at 0 Hz, in samples of the rate the filter runs at: the
    // z^-1 of the second branch gives 1/2, each section (1 - a) / (1 + a).
    double delayAtZeroHz() const;
};

// Suspended (not real-time: transcendental series). `count` is clamped to
// 1..kMaxCount and `transition` to 0.001..0.49.
HalfBandCoefficients designHalfBand(int count, double transition);

}  // namespace oversampling

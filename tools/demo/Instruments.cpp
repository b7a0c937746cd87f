/*
 * Synthesises drum hits and notes sample by sample and adds them to what the stereo buffer already
 * holds, so sounds may overlap and their sum may pass 1. Each voice turns its length into a frame
 * count, shapes an oscillator or noise with an envelope and hands the values to add(), which pans
 * them; chord() writes its two channels itself. Snare and hat draw on one noise state, so the
 * order of their calls changes the samples.
 */
#include "Instruments.h"

#include <cmath>
#include <numbers>

namespace demo {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Equal-power pan gains.
double leftGain(double pan) { return std::cos((pan + 1.0) * std::numbers::pi / 4.0); }
double rightGain(double pan) { return std::sin((pan + 1.0) * std::numbers::pi / 4.0); }

// A naive saw is fine here: the notes are low and go through a low-pass.
double saw(double phase) { return 2.0 * (phase - std::floor(phase)) - 1.0; }
}  // namespace

// The state wraps at 32 bits by unsigned arithmetic. The top 24 bits, 0 to 2^24 - 1, divided by
// 2^23 give 0 to just under 2, so the result reaches -1 but stays below 1.
double Noise::next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
}

// Frames past the end are dropped, so a hit may ring over the end of the buffer.
void Instruments::add(StereoBuffer& out, std::size_t frame, double value, double pan) {
    if (frame >= out.frames()) return;
    out.left[frame] += value * leftGain(pan);
    out.right[frame] += value * rightGain(pan);
}

void Instruments::kick(StereoBuffer& out, std::size_t start, double level) {
    const auto length = static_cast<std::size_t>(0.45 * rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double hz = 48.0 + 110.0 * std::exp(-t / 0.03);  // the pitch drop gives the thump
        // The phase is summed in cycles because the pitch moves, from 158 Hz at the start towards
        // 48 Hz; sin(2 pi hz t) would give the wrong pitch during the drop.
        phase += hz / rate;
        double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.18);
        double click = t < 0.004 ? (1.0 - t / 0.004) * 0.4 : 0.0;
        add(out, start + i, level * (body + click), 0.0);
    }
}

void Instruments::snare(StereoBuffer& out, std::size_t start, double level) {
    const auto length = static_cast<std::size_t>(0.3 * rate);
    double previous = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double white = noise.next();
        double bright = white - 0.6 * previous;  // tilt the noise up
        previous = white;
        double rattle = bright * std::exp(-t / 0.07);
        double tone = std::sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.05);
        add(out, start + i, level * (0.7 * rattle + 0.6 * tone), 0.0);
    }
}

void Instruments::hat(StereoBuffer& out, std::size_t start, double level, double decaySeconds, double pan) {
    // After six decay times the envelope is at exp(-6), about 0.0025, so the cut is hardly heard.
    const auto length = static_cast<std::size_t>(6.0 * decaySeconds * rate);
    double x1 = 0.0, x2 = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double x = noise.next();
        double high = x - 2.0 * x1 + x2;  // second difference: only the top octaves stay
        x2 = x1;
        x1 = x;
        add(out, start + i, level * 0.35 * high * std::exp(-t / decaySeconds), pan);
    }
}

void Instruments::bass(StereoBuffer& out, std::size_t start, double seconds, double hz, double level) {
    const auto length = static_cast<std::size_t>(seconds * rate);
    double low = 0.0, band = 0.0;  // state-variable low-pass
    for (std::size_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double cutoff = 180.0 + 1400.0 * std::exp(-t / 0.08);  // a plucked filter sweep
        double f = 2.0 * std::sin(std::numbers::pi * cutoff / rate);
        double x = saw(hz * t);
        // The order matters: low moves first with the old band, then high uses the new low. The
        // 0.5 is the damping; a smaller value resonates more.
        low += f * band;
        double high = x - low - 0.5 * band;
        band += f * high;
        double release = std::fmin(1.0, (seconds - t) / 0.01);
        double attack = std::fmin(1.0, t / 0.003);
        add(out, start + i, level * low * attack * release, 0.0);
    }
}

void Instruments::whistle(StereoBuffer& out, std::size_t start, double seconds, double hz, double level) {
    const auto length = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Both 20 ms ramps in one: a note under 40 ms never reaches full level, and one of 30 ms
        // peaks at 0.75.
        const double envelope = std::fmin(1.0, std::fmin(t, seconds - t) / 0.02);
        add(out, start + i, level * envelope * std::sin(kTwoPi * hz * t), 0.0);
    }
}

void Instruments::chord(StereoBuffer& out, std::size_t start, double seconds, const std::vector<double>& hz,
                        double level) {
    const auto length = static_cast<std::size_t>(seconds * rate);
    // Shared out so that more notes do not make a louder chord. With no notes the loop below does
    // not run and nothing is added.
    const double voiceLevel = level / static_cast<double>(hz.size());
    for (double f : hz) {
        double lowLeft = 0.0, lowRight = 0.0;
        const double smoothing = 1.0 - std::exp(-kTwoPi * 1800.0 / rate);
        for (std::size_t i = 0; i < length; ++i) {
            double t = static_cast<double>(i) / rate;
            double envelope = std::fmin(1.0, t / 0.08) * std::fmin(1.0, (seconds - t) / 0.15);
            // At 440 Hz the sides run at 438.68 and 441.32 Hz, a drift of 2.64 cycles a second
            // between them.
            lowLeft += smoothing * (saw(f * 0.997 * t) - lowLeft);
            lowRight += smoothing * (saw(f * 1.003 * t + 0.25) - lowRight);
            std::size_t frame = start + i;
            if (frame >= out.frames()) break;
            out.left[frame] += voiceLevel * envelope * lowLeft;
            out.right[frame] += voiceLevel * envelope * lowRight;
        }
    }
}

}  // namespace demo

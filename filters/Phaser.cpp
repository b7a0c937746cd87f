#include "filters/Phaser.h"

#include <cmath>
#include <numbers>

namespace Graumholt {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One first-order all-pass section in the form the phaser has always used:
// y = s − a·u, s' = a·y + u.
inline double allPass(Phaser::AllPassStage& stage, double a, double u) {
    const double y = stage.state - a * u;
    stage.state = a * y + u;
    return y;
}
}  // namespace

void Phaser::setSampleRate(double hz) {
    // The LFO keeps its increment until the rate is set again. A rate that is
    // not positive is ignored so a later setRate cannot divide by it.
    if (hz > 0.0) {
        sampleRate = hz;
    }
}

void Phaser::setRate(double v) { lfoIncrement = v / sampleRate * kTwoPi * maxRate; }

void Phaser::setFeedback(double v) { feedback = v * maxFeedback; }

Phaser::Frame Phaser::processFrame(double inLeft, double inRight) noexcept {
    const double s = std::sin(lfoPhase);
    lfoPhase += lfoIncrement;
    if (lfoPhase >= kTwoPi) {
        lfoPhase -= kTwoPi;
    }
    const double d = sweepMin + (sweepMax - sweepMin) * (s + 1.0) * 0.5;
    const double a = (1.0 - d) / (1.0 + d);

    double u = inLeft + feedback * lastLeft;
    double v = inRight + feedback * lastRight;
    for (int stage = 0; stage < kStages; ++stage) {
        leftStages[stage].coefficient = a;
        rightStages[stage].coefficient = a;
        u = allPass(leftStages[stage], a, u);
        v = allPass(rightStages[stage], a, v);
    }
    lastLeft = u;
    lastRight = v;
    return {inLeft + depth * lastLeft, inRight + depth * lastRight};
}

void Phaser::reset() noexcept {
    for (int stage = 0; stage < kStages; ++stage) {
        leftStages[stage] = AllPassStage{};
        rightStages[stage] = AllPassStage{};
    }
    lastLeft = lastRight = 0.0;
    lfoPhase = 0.0;
}

void Phaser::process(double* left, double* right, int n) noexcept {
    if (bypassed || depth == 0.0) {
        return;  // skipped blocks leave the LFO, stages and memories untouched
    }
    for (int i = 0; i < n; ++i) {
        const Frame out = processFrame(left[i], right[i]);
        left[i] = out.left;
        right[i] = out.right;
    }
}

}  // namespace Graumholt

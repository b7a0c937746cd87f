#include "filters/Phaser.h"
#include "engine/ParameterTable.h"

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
        sampleRate_ = hz;
    }
}

void Phaser::setRate(double v) { lfoIncrement_ = v / sampleRate_ * kTwoPi * maxRate_; }

void Phaser::setFeedback(double v) { feedback_ = v * maxFeedback_; }

Phaser::Frame Phaser::processFrame(double inLeft, double inRight) noexcept {
    const double s = std::sin(lfoPhase_);
    lfoPhase_ += lfoIncrement_;
    if (lfoPhase_ >= kTwoPi) {
        lfoPhase_ -= kTwoPi;
    }
    const double d = sweepMin_ + (sweepMax_ - sweepMin_) * (s + 1.0) * 0.5;
    const double a = (1.0 - d) / (1.0 + d);

    double u = inLeft + feedback_ * lastLeft_;
    double v = inRight + feedback_ * lastRight_;
    for (int stage = 0; stage < kStages; ++stage) {
        leftStages_[stage].coefficient = a;
        rightStages_[stage].coefficient = a;
        u = allPass(leftStages_[stage], a, u);
        v = allPass(rightStages_[stage], a, v);
    }
    lastLeft_ = u;
    lastRight_ = v;
    return {inLeft + depth_ * lastLeft_, inRight + depth_ * lastRight_};
}

void Phaser::reset() noexcept {
    for (int stage = 0; stage < kStages; ++stage) {
        leftStages_[stage] = AllPassStage{};
        rightStages_[stage] = AllPassStage{};
    }
    lastLeft_ = lastRight_ = 0.0;
    lfoPhase_ = 0.0;
}

void Phaser::process(double* left, double* right, int n) noexcept {
    if (bypassed_ || depth_ == 0.0) {
        return;  // skipped blocks leave the LFO, stages and memories untouched
    }
    for (int i = 0; i < n; ++i) {
        const Frame out = processFrame(left[i], right[i]);
        left[i] = out.left;
        right[i] = out.right;
    }
}

void Phaser::applyParameter(int index, double v) noexcept {
    switch (index) {
        case kPhaserDepth: setDepth(v); break;
        case kPhaserFeedback: setFeedback(v); break;
        case kPhaserRate: setRate(v); break;
        case kModulationOnOff: setBypassed(v == 0.0); break;
        default: break;
    }
}

}  // namespace Graumholt

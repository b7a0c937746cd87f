#include "filters/Phaser.h"
#include "engine/ParameterTable.h"

#include <numbers>

#include "platform/dsp/FastMath.h"
#include "platform/dsp/StereoVector.h"

namespace Graumholt {

namespace {
using Dsp::StereoVector;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One first-order all-pass section in the form the phaser has always used:
// y = s − a·u, s' = a·y + u. Left and right share the coefficient and run in
// one vector; each lane rounds as the scalar code does.
template <typename T>
inline T allPass(T& state, T a, T u) {
    const T y = state - a * u;
    state = a * y + u;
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

double Phaser::advanceLfo() noexcept {
    const double phase = lfoPhase_;
    lfoPhase_ += lfoIncrement_;
    if (lfoPhase_ >= kTwoPi) {
        lfoPhase_ -= kTwoPi;
    }
    return phase;
}

StereoVector Phaser::coefficientsFor(StereoVector s) const {
    const StereoVector d = StereoVector(sweepMin_) + StereoVector(sweepMax_ - sweepMin_) * (s + 1.0) * 0.5;
    return (1.0 - d) / (1.0 + d);
}

Phaser::Frame Phaser::processFrame(double inLeft, double inRight) noexcept {
    // The same sine and arithmetic as a block, so both give the same samples.
    const double a = coefficientsFor(StereoVector(Dsp::FastMath::sin(advanceLfo()))).left();
    double u = inLeft + feedback_ * lastLeft_;
    double v = inRight + feedback_ * lastRight_;
    for (int stage = 0; stage < kStages; ++stage) {
        leftStages_[stage].coefficient = a;
        rightStages_[stage].coefficient = a;
        u = allPass(leftStages_[stage].state, a, u);
        v = allPass(rightStages_[stage].state, a, v);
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
    if (bypassed_ || depth_ == 0.0 || n <= 0) {
        return;  // skipped blocks leave the LFO, stages and memories untouched
    }
    StereoVector states[kStages];
    for (int stage = 0; stage < kStages; ++stage) {
        states[stage] = StereoVector(leftStages_[stage].state, rightStages_[stage].state);
    }
    StereoVector last(lastLeft_, lastRight_);
    const StereoVector feedback(feedback_), depth(depth_);
    auto runFrame = [&](int i, double coefficient) {
        const auto frame = static_cast<std::size_t>(i);
        const StereoVector a(coefficient);
        const StereoVector in = StereoVector::load(left, right, frame);
        StereoVector u = in + feedback * last;
        for (StereoVector& state : states) {
            u = allPass(state, a, u);
        }
        last = u;
        (in + depth * last).store(left, right, frame);
    };
    // The LFO depends on nothing but itself, so the coefficients of two
    // frames come from one two-lane sine and one division; the processor
    // works them out while the all-pass chain, a long chain of dependent
    // operations, waits for its previous results.
    double a = 0.0;
    for (int i = 0; i < n; i += 2) {
        const double first = advanceLfo();
        const bool pair = i + 1 < n;
        const StereoVector coefficients = coefficientsFor(
            Dsp::FastMath::sin(StereoVector(first, pair ? advanceLfo() : first)));
        runFrame(i, coefficients.left());
        a = coefficients.left();
        if (pair) {
            runFrame(i + 1, coefficients.right());
            a = coefficients.right();
        }
    }
    for (int stage = 0; stage < kStages; ++stage) {
        leftStages_[stage] = {a, states[stage].left()};
        rightStages_[stage] = {a, states[stage].right()};
    }
    lastLeft_ = last.left();
    lastRight_ = last.right();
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

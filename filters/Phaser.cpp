#include "filters/Phaser.h"
#include "parameters/ParameterTable.h"

#include <numbers>

#include "dsp/AngleSteps.h"
#include "dsp/FastMath.h"
#include "dsp/StereoVector.h"

namespace Graumholt {

// Both channels in one vector; see allPassChain below.
struct PhaserChainState {
    Dsp::StereoVector carried[6];  // rₖ
    Dsp::StereoVector previousInput;
    Dsp::StereoVector last;
};

namespace {
using Dsp::StereoVector;
using Dsp::turnedSine;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Steps the LFO phase by one frame, wrapped to [0, 2π).
inline void stepLfo(double& phase, double increment) {
    phase += increment;
    if (phase >= kTwoPi) {
        phase -= kTwoPi;
    }
}

// Six first-order all-pass sections in series, each y = s − a·u, s' = a·y + u
// (the form the phaser has always used), rearranged so the feedback loop does
// not wait for the six in a row. Exact algebra, only the rounding order moves:
//  - with Q₀ = s₀, Qₖ = sₖ − a·Qₖ₋₁ (the input is not in it), stage k gives
//    yₖ = Qₖ + (−a)^(k+1)·u, so the last stage is Q₅ + a⁶·u, and the next
//    states are s₀' = a·Q₀ + c₀·u, sₖ' = (a·Qₖ + Qₖ₋₁) + cₖ·u with
//    cₖ = (−a)^k·(1 − a²);
//  - the loop carries rₖ = sₖ − cₖ(previous a)·(previous u) instead of sₖ,
//    so the chain of Qs over the rs does not wait for the previous input
//    either; that input joins each Q afterwards with the weight
//    Gₖ = Σⱼ₌₀..ₖ (−a)^(k−j)·cⱼ(previous a), worked out from the LFO alone,
//    as c₀(previous a)·tₖ with t₀ = 1, tₖ = (−previous a)^k − a·tₖ₋₁ (the
//    input's weighted part c₀·v is formed once, and its first weight is then 1).
//    The loop keeps τₖ = (−1)^k·tₖ = (previous a)^k + a·τₖ₋₁ and subtracts
//    where k is odd: the same bits, without a sign mask in a register.
// The longest loop of dependent operations then spans three frames instead
// of one. The carried values are kept between blocks, so any split of the
// frames into blocks gives the same samples.
//
// Each value sits in both lanes (left and right share it).
struct FrameCoefficients {
    StereoVector a;
    StereoVector lastFromInput;         // a⁶
    StereoVector previousInputWeight;    // c₀(previous a)
    StereoVector fromPreviousWeight[5];  // τₖ = (−1)^k·Gₖ / c₀(previous a), k = 1..5
};

// c₀ = 1 − a², the first input weight: how much of a frame's input the first stage state holds.
// 1 − a is exact for a in [0.5, 1], so this loses less than 1 − a² would.
[[gnu::always_inline]] inline StereoVector firstInputWeight(StereoVector a) { return (1.0 - a) * (1.0 + a); }

// cₖ = (−a)^k·(1 − a²), the input weights: how much of a frame's input each stage state holds.
// (Written out term by term, as in the functions below.)
struct StageInputWeights {
    StereoVector c[6];
};
[[gnu::always_inline]] inline StageInputWeights stageInputWeights(StereoVector a) {
    const StereoVector c0 = firstInputWeight(a);
    const StereoVector minusA = -a;
    const StereoVector c1 = c0 * minusA;
    const StereoVector c2 = c1 * minusA;
    const StereoVector c3 = c2 * minusA;
    const StereoVector c4 = c3 * minusA;
    return {{c0, c1, c2, c3, c4, c4 * minusA}};
}

// Worked out inside the block loop, beside the chain of the frame before: it
// depends on the LFO alone, so it fills the time the chain waits on itself
// (staging it in memory for whole chunks cost more in shuffles and stores).
// previousWeight is firstInputWeight(previousA), which the block code works out
// two frames at a time beside the coefficients.
[[gnu::always_inline]] inline FrameCoefficients frameCoefficients(StereoVector previousA, StereoVector a,
                                                                  StereoVector previousWeight) {
    const StereoVector square = a * a;
    const StereoVector p1 = previousA, p2 = p1 * p1, p3 = p2 * p1, p4 = p2 * p2, p5 = p4 * p1;
    const StereoVector t1 = p1 + a;
    const StereoVector t2 = p2 + a * t1;
    const StereoVector t3 = p3 + a * t2;
    const StereoVector t4 = p4 + a * t3;
    const StereoVector t5 = p5 + a * t4;
    return {a, square * square * square, previousWeight, {t1, t2, t3, t4, t5}};
}

// One frame through the six stages; returns the last stage's output.
// Written out so every value stays in a register.
[[gnu::always_inline]] inline StereoVector allPassChain(PhaserChainState& state, const FrameCoefficients& c, StereoVector in,
                                 StereoVector feedback) {
    StereoVector(&r)[6] = state.carried;
    const StereoVector a = c.a, v = state.previousInput;
    const StereoVector u = in + feedback * state.last;
    const StereoVector w1 = r[1] - a * r[0];
    const StereoVector w2 = r[2] - a * w1;
    const StereoVector w3 = r[3] - a * w2;
    const StereoVector w4 = r[4] - a * w3;
    const StereoVector w5 = r[5] - a * w4;
    const StereoVector weighted = c.previousInputWeight * v;
    const StereoVector q0 = r[0] + weighted;
    const StereoVector q1 = w1 - c.fromPreviousWeight[0] * weighted;
    const StereoVector q2 = w2 + c.fromPreviousWeight[1] * weighted;
    const StereoVector q3 = w3 - c.fromPreviousWeight[2] * weighted;
    const StereoVector q4 = w4 + c.fromPreviousWeight[3] * weighted;
    const StereoVector q5 = w5 - c.fromPreviousWeight[4] * weighted;
    r[0] = a * q0;
    r[1] = a * q1 + q0;
    r[2] = a * q2 + q1;
    r[3] = a * q3 + q2;
    r[4] = a * q4 + q3;
    r[5] = a * q5 + q4;
    state.previousInput = u;
    state.last = q5 + c.lastFromInput * u;
    return state.last;
}

}  // namespace

void Phaser::setSampleRate(double hz) {
    // The LFO keeps its increment until the rate is set again. A rate that is
    // not positive is ignored so a later setRate cannot divide by it.
    if (hz > 0.0) {
        sampleRate_ = hz;
    }
}

void Phaser::setRate(double v) noexcept {
    const double increment = v / sampleRate_ * kTwoPi * maxRate_;
    if (increment != lfoIncrement_) {
        // The frames already turned by the old increment keep their sines;
        // the next one starts a new group in full.
        lfoIncrement_ = increment;
        buildLfoTurns();
        startLfoGroupInFull();
    }
}

void Phaser::buildLfoTurns() noexcept {
    lfoTurns_.build(
        lfoIncrement_, [](StereoVector x) { return Dsp::FastMath::sin(x); },
        [](StereoVector x) { return Dsp::FastMath::cos(x); });
}

void Phaser::startLfoGroupIfDue() noexcept {
    if (lfoGroupFrame_ != 0) {
        return;
    }
    if (lfoGroupsTurned_ == 0) {
        // The sine of the group's first phase in full (any phase: the
        // full-range sine), so the turns never drift further than a few
        // groups. Its cosine, as the sine a quarter turn on in the other
        // lane, takes one rounding more in the angle, but only ever meets
        // sines of at most a group's increments (below 0.01 for 4 Hz at
        // 44.1 kHz), which shrink that error far below the sine's own.
        const StereoVector start =
            Dsp::FastMath::sin(StereoVector(lfoPhase_, lfoPhase_ + 0.5 * std::numbers::pi));
        groupSin_ = start.left();
        groupCos_ = start.right();
    } else {
        // The group before ran whole at this increment: its start turned
        // by a group's increments, as its frames were (a full sine costs as
        // much as a few groups' worth of turns).
        const StereoVector turned = turnedSine(StereoVector(groupSin_, groupCos_), StereoVector(groupCos_, -groupSin_),
                                               StereoVector(lfoTurns_.cosine[kLfoGroup]),
                                               StereoVector(lfoTurns_.sine[kLfoGroup]));
        groupSin_ = turned.left();
        groupCos_ = turned.right();
    }
    lfoGroupsTurned_ = (lfoGroupsTurned_ + 1) % kLfoTurnedGroups;
}

void Phaser::setFeedback(double v) { feedback_ = v * maxFeedback_; }

double Phaser::nextLfoSine() noexcept {
    startLfoGroupIfDue();
    const int k = lfoGroupFrame_;
    const double sine = turnedSine(StereoVector(groupSin_), StereoVector(groupCos_), StereoVector(lfoTurns_.cosine[k]),
                                   StereoVector(lfoTurns_.sine[k]))
                            .left();
    stepLfo(lfoPhase_, lfoIncrement_);
    lfoGroupFrame_ = (k + 1) % kLfoGroup;
    return sine;
}

StereoVector Phaser::coefficientsFor(StereoVector s) const {
    // Halving is exact, so halving the range first gives the same bits as
    // halving the product, one multiply sooner.
    const StereoVector d = StereoVector(sweepMin_) + (s + 1.0) * StereoVector(0.5 * (sweepMax_ - sweepMin_));
    return (1.0 - d) / (1.0 + d);
}

Phaser::Frame Phaser::processFrame(double inLeft, double inRight) noexcept {
    // The same sine and arithmetic as a block, so both give the same samples.
    const double a = coefficientsFor(StereoVector(nextLfoSine())).left();
    PhaserChainState chain = loadChain();
    const StereoVector in(inLeft, inRight);
    const StereoVector previousA(leftStages_[0].coefficient);
    const StereoVector last = allPassChain(
        chain, frameCoefficients(previousA, StereoVector(a), firstInputWeight(previousA)), in, StereoVector(feedback_));
    storeChain(chain, a);
    const StereoVector out = in + StereoVector(depth_) * last;
    return {out.left(), out.right()};
}

PhaserChainState Phaser::loadChain() const noexcept {
    PhaserChainState chain;
    for (int stage = 0; stage < kStages; ++stage) {
        chain.carried[stage] = StereoVector(carriedLeft_[stage], carriedRight_[stage]);
    }
    chain.previousInput = StereoVector(previousInputLeft_, previousInputRight_);
    chain.last = StereoVector(lastLeft_, lastRight_);
    return chain;
}

void Phaser::storeChain(const PhaserChainState& chain, double coefficient) noexcept {
    // The stage states proper, for the views: the carried part plus the last
    // input's weighted part.
    const StageInputWeights weights = stageInputWeights(StereoVector(coefficient));
    for (int stage = 0; stage < kStages; ++stage) {
        const StereoVector r = chain.carried[stage];
        const StereoVector state = r + weights.c[stage] * chain.previousInput;
        carriedLeft_[stage] = r.left();
        carriedRight_[stage] = r.right();
        leftStages_[stage] = {coefficient, state.left()};
        rightStages_[stage] = {coefficient, state.right()};
    }
    previousInputLeft_ = chain.previousInput.left();
    previousInputRight_ = chain.previousInput.right();
    lastLeft_ = chain.last.left();
    lastRight_ = chain.last.right();
}

void Phaser::reset() noexcept {
    for (int stage = 0; stage < kStages; ++stage) {
        leftStages_[stage] = AllPassStage{};
        rightStages_[stage] = AllPassStage{};
        carriedLeft_[stage] = carriedRight_[stage] = 0.0;
    }
    previousInputLeft_ = previousInputRight_ = 0.0;
    lastLeft_ = lastRight_ = 0.0;
    lfoPhase_ = 0.0;
    startLfoGroupInFull();
}

void Phaser::process(double* left, double* right, int n) noexcept {
    if (bypassed_ || depth_ == 0.0 || n <= 0) {
        return;  // skipped blocks leave the LFO, stages and memories untouched
    }
    PhaserChainState chain = loadChain();
    const StereoVector feedback(feedback_), depth(depth_);
    const double increment = lfoIncrement_;  // not read back after every store to the block
    // The all-pass coefficient of each frame of a chunk, after the previous
    // frame's (one spare slot: an odd count writes one past its end).
    double coefficient[kLfoGroup + 2];
    coefficient[0] = leftStages_[0].coefficient;
    // And the first input weight of each.
    double firstWeight[kLfoGroup + 2];
    firstWeight[0] = firstInputWeight(StereoVector(coefficient[0])).left();
    // Chunks end where LFO groups end, so each starts its group's sines
    // where the frame code would.
    for (int start = 0; start < n;) {
        startLfoGroupIfDue();
        const int first = lfoGroupFrame_;
        const int count = n - start < kLfoGroup - first ? n - start : kLfoGroup - first;
        // The LFO depends on nothing but itself, so the chunk's all-pass
        // coefficients are worked out before the chain runs, two frames at
        // once: one turn of the group start and one division.
        const StereoVector startSin(groupSin_), startCos(groupCos_);
        for (int i = 0; i < count; i += 2) {
            const StereoVector sine = turnedSine(startSin, startCos, lfoTurns_.cosinePair(first + i),
                                                 lfoTurns_.sinePair(first + i));
            const StereoVector a = coefficientsFor(sine);
            a.storePair(&coefficient[i + 1]);
            firstInputWeight(a).storePair(&firstWeight[i + 1]);
        }
        // Then the chain, with what it needs of those coefficients, the dry
        // mix and the LFO's phase steps, which fill the time the chain waits
        // on itself.
        double phase = lfoPhase_;
        for (int i = 0; i < count; ++i) {
            const auto frame = static_cast<std::size_t>(start + i);
            const StereoVector in = StereoVector::load(left, right, frame);
            const auto c = frameCoefficients(StereoVector(coefficient[i]), StereoVector(coefficient[i + 1]),
                                             StereoVector(firstWeight[i]));
            (in + depth * allPassChain(chain, c, in, feedback)).store(left, right, frame);
            stepLfo(phase, increment);
        }
        lfoPhase_ = phase;
        lfoGroupFrame_ = (first + count) % kLfoGroup;
        coefficient[0] = coefficient[count];
        firstWeight[0] = firstWeight[count];
        start += count;
    }
    storeChain(chain, coefficient[0]);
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

#include "filters/Phaser.h"
#include "engine/ParameterTable.h"

#include <numbers>

#include "platform/dsp/FastMath.h"
#include "platform/dsp/StereoVector.h"

namespace Graumholt {

// Both channels in one vector; see allPassChain below.
struct PhaserChainState {
    Dsp::StereoVector carried[6];  // rₖ
    Dsp::StereoVector previousInput;
    Dsp::StereoVector last;
};

namespace {
using Dsp::StereoVector;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The LFO phase of this frame; steps `phase` to the next one.
inline double stepLfo(double& phase, double increment) {
    const double now = phase;
    phase += increment;
    if (phase >= kTwoPi) {
        phase -= kTwoPi;
    }
    return now;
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
//    Gₖ = Σⱼ₌₀..ₖ (−a)^(k−j)·cⱼ(previous a), worked out from the LFO alone.
// The longest loop of dependent operations then spans three frames instead
// of one. The carried values are kept between blocks, so any split of the
// frames into blocks gives the same samples.
template <typename T>
struct FrameCoefficients {
    T a;
    T lastFromInput;         // a⁶
    T fromPreviousInput[6];  // Gₖ
};

// cₖ = (−a)^k·(1 − a²): how much of a frame's input each stage state holds.
// (Written out, as the functions below: loops over arrays of vectors are
// left as loops through memory by the compiler.)
template <typename T>
struct InputShares {
    T c[6];
};
template <typename T>
[[gnu::always_inline]] inline InputShares<T> inputShares(T a) {
    // 1 − a is exact for a in [0.5, 1], so this loses less than 1 − a² would.
    const T c0 = (1.0 - a) * (1.0 + a);
    const T minusA = -a;
    const T c1 = c0 * minusA;
    const T c2 = c1 * minusA;
    const T c3 = c2 * minusA;
    const T c4 = c3 * minusA;
    return {{c0, c1, c2, c3, c4, c4 * minusA}};
}

// The same operations for one frame (both lanes alike) or two frames at once
// (one per lane), so blocks and single frames round alike.
template <typename T>
[[gnu::always_inline]] inline FrameCoefficients<T> frameCoefficients(T previousA, T a) {
    const T square = a * a;
    const InputShares<T> shares = inputShares(previousA);
    const T g0 = shares.c[0];
    const T g1 = shares.c[1] - a * g0;
    const T g2 = shares.c[2] - a * g1;
    const T g3 = shares.c[3] - a * g2;
    const T g4 = shares.c[4] - a * g3;
    const T g5 = shares.c[5] - a * g4;
    return {a, square * square * square, {g0, g1, g2, g3, g4, g5}};
}

// One frame through the six stages; returns the last stage's output.
// Written out so every value stays in a register.
[[gnu::always_inline]] inline StereoVector allPassChain(PhaserChainState& state, const FrameCoefficients<StereoVector>& c, StereoVector in,
                                 StereoVector feedback) {
    StereoVector(&r)[6] = state.carried;
    const StereoVector a = c.a, v = state.previousInput;
    const StereoVector u = in + feedback * state.last;
    const StereoVector w1 = r[1] - a * r[0];
    const StereoVector w2 = r[2] - a * w1;
    const StereoVector w3 = r[3] - a * w2;
    const StereoVector w4 = r[4] - a * w3;
    const StereoVector w5 = r[5] - a * w4;
    const StereoVector q0 = r[0] + c.fromPreviousInput[0] * v;
    const StereoVector q1 = w1 + c.fromPreviousInput[1] * v;
    const StereoVector q2 = w2 + c.fromPreviousInput[2] * v;
    const StereoVector q3 = w3 + c.fromPreviousInput[3] * v;
    const StereoVector q4 = w4 + c.fromPreviousInput[4] * v;
    const StereoVector q5 = w5 + c.fromPreviousInput[5] * v;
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

// A frame's coefficients as the block loop reads them: each value in both
// lanes (left and right share it). Plain doubles, so a buffer of them needs
// no clearing.
struct alignas(16) CoefficientPairs {
    double a[2];
    double lastFromInput[2];
    double fromPreviousInput[6][2];
};

// Lane `second` of coefficients worked out for two frames at once.
[[gnu::always_inline]] inline void storeLane(const FrameCoefficients<StereoVector>& two, bool second,
                                             CoefficientPairs& out) {
    auto put = [second](StereoVector v, double (&pair)[2]) {
        StereoVector(second ? v.right() : v.left()).storePair(pair);
    };
    put(two.a, out.a);
    put(two.lastFromInput, out.lastFromInput);
    put(two.fromPreviousInput[0], out.fromPreviousInput[0]);
    put(two.fromPreviousInput[1], out.fromPreviousInput[1]);
    put(two.fromPreviousInput[2], out.fromPreviousInput[2]);
    put(two.fromPreviousInput[3], out.fromPreviousInput[3]);
    put(two.fromPreviousInput[4], out.fromPreviousInput[4]);
    put(two.fromPreviousInput[5], out.fromPreviousInput[5]);
}

[[gnu::always_inline]] inline FrameCoefficients<StereoVector> load(const CoefficientPairs& in) {
    auto get = [](const double (&pair)[2]) { return StereoVector::loadPair(pair); };
    const auto& g = in.fromPreviousInput;
    return {get(in.a), get(in.lastFromInput), {get(g[0]), get(g[1]), get(g[2]), get(g[3]), get(g[4]), get(g[5])}};
}

// Frames whose coefficients are worked out ahead of the chain, in one pass
// that the chain's loop then only reads (2 KiB of stack).
constexpr int kFramesAhead = 16;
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

double Phaser::advanceLfo() noexcept { return stepLfo(lfoPhase_, lfoIncrement_); }

StereoVector Phaser::coefficientsFor(StereoVector s) const {
    const StereoVector d = StereoVector(sweepMin_) + StereoVector(sweepMax_ - sweepMin_) * (s + 1.0) * 0.5;
    return (1.0 - d) / (1.0 + d);
}

Phaser::Frame Phaser::processFrame(double inLeft, double inRight) noexcept {
    // The same sine and arithmetic as a block, so both give the same samples.
    const double a = coefficientsFor(StereoVector(Dsp::FastMath::sin(advanceLfo()))).left();
    PhaserChainState chain = loadChain();
    const StereoVector in(inLeft, inRight);
    const StereoVector last = allPassChain(
        chain, frameCoefficients(StereoVector(leftStages_[0].coefficient), StereoVector(a)), in, StereoVector(feedback_));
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
    // input's share.
    const InputShares<StereoVector> shares = inputShares(StereoVector(coefficient));
    for (int stage = 0; stage < kStages; ++stage) {
        const StereoVector r = chain.carried[stage];
        const StereoVector state = r + shares.c[stage] * chain.previousInput;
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
}

void Phaser::process(double* left, double* right, int n) noexcept {
    if (bypassed_ || depth_ == 0.0 || n <= 0) {
        return;  // skipped blocks leave the LFO, stages and memories untouched
    }
    if (!(lfoPhase_ >= 0.0 && lfoPhase_ < kTwoPi && lfoIncrement_ >= 0.0 && lfoIncrement_ < kTwoPi)) {
        // An LFO that could leave [0, 2π) (never at the rates the host can
        // set) takes the frame code with the sine's full range.
        for (int i = 0; i < n; ++i) {
            const Frame out = processFrame(left[i], right[i]);
            left[i] = out.left;
            right[i] = out.right;
        }
        return;
    }
    // From here on every phase stays in [0, 2π).
    PhaserChainState chain = loadChain();
    const StereoVector feedback(feedback_), depth(depth_);
    alignas(16) CoefficientPairs ahead[kFramesAhead];
    // The all-pass coefficient of each frame, after the previous frame's
    // (one spare slot: an odd count writes one past its end).
    double coefficient[kFramesAhead + 2];
    coefficient[0] = leftStages_[0].coefficient;
    for (int start = 0; start < n; start += kFramesAhead) {
        const int count = n - start < kFramesAhead ? n - start : kFramesAhead;
        // The LFO depends on nothing but itself, so everything the chain
        // reads is worked out before it runs, in short loops whose rounds do
        // not wait for one another: first the coefficients of two frames
        // from one two-lane sine and one division...
        // (The phase stays in a register: the sine's rare out-of-line path
        // would otherwise keep it in memory, a store and a load per step.)
        double phase = lfoPhase_;
        for (int i = 0; i < count; i += 2) {
            const double first = stepLfo(phase, lfoIncrement_);
            const double second = i + 1 < count ? stepLfo(phase, lfoIncrement_) : first;
            coefficientsFor(Dsp::FastMath::sinReducible(StereoVector(first, second))).storePair(&coefficient[i + 1]);
        }
        lfoPhase_ = phase;
        // ...then what the chain needs of them, again two frames at once.
        for (int i = 0; i < count; i += 2) {
            const auto both = frameCoefficients(StereoVector::loadPair(&coefficient[i]),
                                                StereoVector::loadPair(&coefficient[i + 1]));
            storeLane(both, false, ahead[i]);
            if (i + 1 < count) {
                storeLane(both, true, ahead[i + 1]);
            }
        }
        for (int i = 0; i < count; ++i) {
            const auto frame = static_cast<std::size_t>(start + i);
            const StereoVector in = StereoVector::load(left, right, frame);
            (in + depth * allPassChain(chain, load(ahead[i]), in, feedback)).store(left, right, frame);
        }
        coefficient[0] = coefficient[count];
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

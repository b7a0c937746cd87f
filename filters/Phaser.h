#pragma once
#include "dsp/AngleSteps.h"
#include "dsp/StereoVector.h"

namespace Graumholt {

// What the phaser's block loop carries from frame to frame (Phaser.cpp).
struct PhaserChainState;

// Stereo phaser: six first-order all-pass stages per channel swept by one
// sine LFO, with feedback from the last stage to the first.
class Phaser {
public:
    struct AllPassStage {
        double coefficient = 0.0;
        double state = 0.0;
    };
    struct Frame {
        double left;
        double right;
    };

    static constexpr int kStages = 6;
    // The LFO takes the sine and cosine of its phase at a group start once
    // per this many frames (counted from reset or a rate change, not from block starts)
    // and turns them by the increment for the frames between.
    static constexpr int kLfoGroup = 16;
    // One group start in this many takes the sine of the phase in full; the
    // starts between turn the one before by a group's increments.
    static constexpr int kLfoTurnedGroups = 4;

    // Suspended: the LFO's turning table for the initial rate.
    Phaser() noexcept { buildLfoTurns(); }

    // Suspended: the rate the LFO counts in (the phaser has no buffers).
    void prepare(double rate, int maxBlock) { setSampleRate(rate); }
    // Audio thread (between blocks): the stages, the feedback memories and
    // the LFO start from rest.
    void reset() noexcept;
    // Audio thread: every frame of the block, or nothing at all while
    // bypassed or at depth 0.
    void process(double* left, double* right, int n) noexcept;

    // Audio thread (between blocks): takes the host parameters this unit
    // reads (by their table index) and ignores the others.
    void applyParameter(int index, double value) noexcept;
    // Suspended: a positive rate is kept; the LFO keeps its increment until setRate.
    void setSampleRate(double hz);
    // Audio thread (between blocks): LFO rate v x 4 Hz (a new rate starts a
    // new LFO group), feedback v x 0.999.
    void setRate(double v) noexcept;
    void setFeedback(double v);
    // Audio thread: one frame through the stages.
    Frame processFrame(double inLeft, double inRight) noexcept;
    // Audio thread (between blocks): the wet share added to the dry signal.
    void setDepth(double v) { depth_ = v; }
    // Audio thread (between blocks): the unit passes the signal unchanged.
    void setBypassed(bool off) { bypassed_ = off; }

    // Read-only views for tests (any thread that knows no setting changes).
    const AllPassStage& leftStage(int i) const { return leftStages_[i]; }
    const AllPassStage& rightStage(int i) const { return rightStages_[i]; }
    double sampleRate() const { return sampleRate_; }
    bool bypassed() const { return bypassed_; }
    double sweepMin() const { return sweepMin_; }
    double sweepMax() const { return sweepMax_; }
    double feedback() const { return feedback_; }
    double lfoPhase() const { return lfoPhase_; }
    double lfoIncrement() const { return lfoIncrement_; }
    double depth() const { return depth_; }
    double lastLeft() const { return lastLeft_; }
    double lastRight() const { return lastRight_; }

private:
    friend struct PhaserTestAccess;  // starts the LFO at a chosen phase

    // The all-pass coefficients for two LFO sine values (one value may sit
    // in both lanes).
    Dsp::StereoVector coefficientsFor(Dsp::StereoVector s) const;
    // sin and cos of k increments, k = 0..kLfoGroup, for the current increment.
    void buildLfoTurns() noexcept;
    // When a group starts: the sine and cosine of the current phase, in full
    // or turned from the group start before.
    void startLfoGroupIfDue() noexcept;
    // The next frame starts a group whose sine is taken in full.
    void startLfoGroupInFull() noexcept {
        lfoGroupFrame_ = 0;
        lfoGroupsTurned_ = 0;
    }
    // The LFO sine of this frame; steps the LFO to the next one.
    double nextLfoSine() noexcept;
    // What the chain carries between frames, and back with the coefficient
    // of the last frame (which also brings the stage views up to date).
    PhaserChainState loadChain() const noexcept;
    void storeChain(const PhaserChainState& chain, double coefficient) noexcept;

    AllPassStage leftStages_[kStages];
    AllPassStage rightStages_[kStages];
    double sampleRate_ = 44100.0;
    bool bypassed_ = false;
    double sweepMin_ = 880.0 / 44100.0;
    double sweepMax_ = 3200.0 / 44100.0;
    double feedback_ = 0.7;
    double lfoPhase_ = 0.0;
    double lfoIncrement_ = 0.0002849517146113191;
    // The LFO group: where this frame sits in it, the sine and cosine of its
    // first phase, and cos(k·increment), sin(k·increment) (with a spare entry:
    // the block code reads frames in pairs).
    int lfoGroupFrame_ = 0;
    int lfoGroupsTurned_ = 0;  // groups since the last start in full, modulo kLfoTurnedGroups
    double groupSin_ = 0.0;
    double groupCos_ = 1.0;
    Dsp::AngleSteps<kLfoGroup + 2> lfoTurns_;
    double depth_ = 1.0;
    double maxRate_ = 4.0;
    double maxFeedback_ = 0.999;
    double lastLeft_ = 0.0;
    double lastRight_ = 0.0;
    // The block loop's own state (see Phaser.cpp): per channel, each stage's
    // state less the share the last input still adds to it, and that input.
    double carriedLeft_[kStages] = {};
    double carriedRight_[kStages] = {};
    double previousInputLeft_ = 0.0;
    double previousInputRight_ = 0.0;
};

}  // namespace Graumholt

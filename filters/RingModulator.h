#pragma once
#include "dsp/AngleSteps.h"

namespace Graumholt {

// Multiplies the signal by a sine carrier of up to `maxFrequency` Hz and mixes
// the product with the dry signal.
class RingModulator {
public:
    RingModulator();
    virtual ~RingModulator();

    // Suspended: the carrier's increment at the new rate (no buffers).
    void prepare(double rate, int maxBlock) { setSampleRate(rate); }
    // Audio thread (between blocks): the carrier restarts at phase 0.
    void reset() noexcept {
        phase_ = 0.0;
        restartGroup();
    }
    // Audio thread: mixes the modulated block with the dry one, in place.
    void process(double* left, double* right, int n) noexcept;

    // Audio thread (between blocks): takes the host parameters this unit
    // reads (by their table index) and ignores the others.
    void applyParameter(int index, double value) noexcept;
    // Suspended: a rate that is not positive is ignored.
    void setSampleRate(double hz);
    // Suspended: as setSampleRate, with the increment computed in the order
    // the plug-in has always used, so rendered output stays bit for bit the same.
    void setSampleRateFromHost(double hz);
    // Audio thread (between blocks): carrier at v x the maximum frequency.
    void setFrequency(double v);
    // Audio thread (between blocks): the wet share of the output, 0..1.
    void setAmount(double v) { amount_ = v; }
    // Audio thread (between blocks): the unit passes the signal unchanged.
    void setBypassed(bool off) { bypassed_ = off; }

    // Read-only views for tests (any thread that knows no setting changes).
    double sampleRate() const { return sampleRate_; }
    bool bypassed() const { return bypassed_; }
    double maxFrequency() const { return maxFrequency_; }
    double frequency() const { return frequency_; }
    double amount() const { return amount_; }
    double phase() const { return phase_; }
    double phaseIncrement() const { return phaseIncrement_; }

private:
    friend struct RingModulatorTestAccess;  // places the carrier at exact phases

    // Frames whose carrier is computed together, before they are mixed.
    static constexpr int kChunk = 64;
    // Frames of a group: the carrier of each follows from the sine and
    // cosine at the group's first phase by angle addition. Groups are
    // counted from the carrier's last restart, not from block starts, so
    // every block cut gives the same bits.
    static constexpr int kGroup = 64;

    double sampleRate_ = 44100.0;
    bool bypassed_ = false;
    double maxFrequency_ = 2000.0;
    double frequency_ = 0.1;
    double amount_ = 0.0;
    double phase_ = 0.0;
    double phaseIncrement_ = 1.0 / 44100.0;

    // The running group: frames of it already run (kGroup: the next frame
    // starts a new one), whether its carriers come by angle addition (else
    // phase by phase, as a group that may restart or change binade must),
    // its first phase, the exact step between its phases, and the sine and
    // cosine at the first phase.
    int groupFrame_ = kGroup;
    bool groupByAngles_ = false;
    double groupPhase_ = 0.0;
    double groupStep_ = 0.0;
    double groupSin_ = 0.0;
    double groupCos_ = 1.0;
    // cos and sin of k steps (k < kGroup) for the step tableStep_, and the
    // step of the last group that could have used a table.
    double tableStep_ = -1.0;
    double pendingStep_ = -1.0;
    Dsp::AngleSteps<kGroup> steps_;

    // Any thread that owns the unit: the next frame starts a new group (the
    // phase or its step changed other than by stepping).
    void restartGroup() noexcept { groupFrame_ = kGroup; }
    // Audio thread: a group from phase p; by angle addition when its phases
    // provably equal p + k step bit for bit, no restart test falls in it and
    // the group before could have used the same step.
    void startGroup(double p, double checkFrom) noexcept;
    // Audio thread: the table for a new step (kGroup sines and cosines).
    void buildStepTable(double step) noexcept;
    // Audio thread: the carriers of the running group's next m frames.
    void carriersByAngles(double* out, int m) const noexcept;

    // The lowest phase from which the restart test must run again, given the
    // phase p: the remainder test is costly and can only pass just past a
    // multiple of the sample rate.
    double nextResetCheck(double p, double resetWindow) const;
};

}  // namespace Graumholt

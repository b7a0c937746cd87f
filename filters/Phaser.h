#pragma once

namespace Graumholt {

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

    AllPassStage leftStages[kStages];
    AllPassStage rightStages[kStages];
    double sampleRate = 44100.0;
    bool bypassed = false;
    double sweepMin = 880.0 / 44100.0;
    double sweepMax = 3200.0 / 44100.0;
    double feedback = 0.7;
    double lfoPhase = 0.0;
    double lfoIncrement = 0.0002849517146113191;
    double depth = 1.0;
    double maxRate = 4.0;
    double maxFeedback = 0.999;
    double lastLeft = 0.0;
    double lastRight = 0.0;

    // Suspended: the rate the LFO counts in (the phaser has no buffers).
    void prepare(double sampleRate, int maxBlock) { setSampleRate(sampleRate); }
    // Audio thread (between blocks): the stages, the feedback memories and
    // the LFO start from rest.
    void reset() noexcept;
    // Audio thread: every frame of the block, or nothing at all while
    // bypassed or at depth 0.
    void process(double* left, double* right, int n) noexcept;

    // Suspended: a positive rate is kept; the LFO keeps its increment until setRate.
    void setSampleRate(double hz);
    // Audio thread (between blocks): LFO rate v x 4 Hz, feedback v x 0.999.
    void setRate(double v);
    void setFeedback(double v);
    // Audio thread: one frame through the stages.
    Frame processFrame(double inLeft, double inRight) noexcept;
};

}  // namespace Graumholt

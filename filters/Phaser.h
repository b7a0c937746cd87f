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

    void setSampleRate(double hz);
    void setRate(double v);
    void setFeedback(double v);
    Frame processFrame(double inLeft, double inRight);
    // The chain's use of the stage: every frame of the block, or nothing at
    // all while bypassed or at depth 0.
    void process(double* left, double* right, int n);
};

}  // namespace Graumholt

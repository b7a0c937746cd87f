#include "filters/Phaser.h"

#include <numbers>

namespace Graumholt {
void Phaser::setSampleRate(double hz) { sampleRate = hz; }
void Phaser::setRate(double v) { lfoIncrement = v / sampleRate * 2.0 * std::numbers::pi * maxRate; }
void Phaser::setFeedback(double v) { feedback = v * maxFeedback; }
Phaser::Frame Phaser::processFrame(double inLeft, double inRight) { return {inLeft, inRight}; }
void Phaser::process(double*, double*, int) {}
}  // namespace Graumholt

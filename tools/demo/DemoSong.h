#pragma once
#include "Instruments.h"

namespace demo {

// Four bars at 120 beats per minute (8 seconds): kick, snare, hats, a bass
// line and a held chord per bar, peak-normalised to -1 dBFS.
StereoBuffer demoSong(double sampleRate);

}  // namespace demo

#pragma once
#include "Instruments.h"

namespace demo {

// Four bars at 120 beats per minute (8 seconds): kick, snare, hats, a bass
// line and a held chord per bar, peak-normalised to -1 dBFS.
StereoBuffer demoSong(double sampleRate);

// A high whistled line (4 seconds, pure sines from 1.76 to 3.52 kHz, peak
// -9 dBFS):
// the signal on which a distortion's aliasing is easiest to hear.
StereoBuffer highLine(double sampleRate);

}  // namespace demo

#pragma once
// The chain's output stage: the Dump/Expand filter, the limit to [-1, 1] and
// the equalizer, in that order, in place on a stereo block.
#include "filters/DumpExpandStage.h"
#include "filters/Equalizer.h"

namespace Graumholt {

// Audio thread: the whole output stage. One pass over the frames when the
// Dump/Expand filter and every running equalizer band are steady (see
// processSteadyOutputStage), two when only the filter glides
// (processGlidingOutputStage), else the three stages one after another.
void processOutputStage(DumpExpandStage& dumpExpand, Equalizer& equalizer, double* left, double* right,
                        int n) noexcept;

// Audio thread: each frame through the filter, the limit and the bands in
// turn, exactly as the three separate passes take it, but the recursions of
// the filter and the bands overlap instead of each pass waiting on its own.
// False, doing nothing, when something glides or the block does not fit.
bool processSteadyOutputStage(DumpExpandStage& dumpExpand, Equalizer& equalizer, double* left, double* right,
                              int n) noexcept;

// Audio thread: while the filter glides and every running band is steady:
// the filter's own pass, then the limit and the bands in one pass over the
// frames (the samples of the three passes). False, doing nothing, when a
// band glides, no band runs, or the block does not fit the equalizer.
bool processGlidingOutputStage(DumpExpandStage& dumpExpand, Equalizer& equalizer, double* left, double* right,
                               int n) noexcept;

}  // namespace Graumholt

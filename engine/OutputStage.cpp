#include "engine/OutputStage.h"

#include <cstddef>

#include "engine/Saturation.h"
#include "platform/dsp/StereoVector.h"

namespace Graumholt {

void processOutputStage(DumpExpandStage& dumpExpand, Equalizer& equalizer, double* left, double* right,
                        int n) noexcept {
    if (processSteadyOutputStage(dumpExpand, equalizer, left, right, n)) return;
    dumpExpand.process(left, right, n);
    hardLimit(left, right, n);
    equalizer.process(left, right, n);
}

bool processSteadyOutputStage(DumpExpandStage& dumpExpand, Equalizer& equalizer, double* left, double* right,
                              int n) noexcept {
    using Dsp::StereoVector;
    bool done = false;
    // A band kernel whose filter pass then declines writes back the memories
    // it was given, unchanged.
    equalizer.withSteadyBands(n, [&](auto& bands) {
        done = dumpExpand.withSteadyFilter(n, [&](auto& filter) {
            const StereoVector one(1.0);
            Dsp::processStereoFrames(left, right, n, [&](auto x) { return bands(clamp(filter(x), -one, one)); });
        });
    });
    return done;
}

}  // namespace Graumholt

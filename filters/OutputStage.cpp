#include "filters/OutputStage.h"

#include <cstddef>
#include <type_traits>

#include "distortion/Saturation.h"
#include "dsp/StereoVector.h"

namespace Graumholt {

void processOutputStage(DumpExpandStage& dumpExpand, Equalizer& equalizer, double* left, double* right,
                        int n) noexcept {
    if (processSteadyOutputStage(dumpExpand, equalizer, left, right, n)) return;
    if (processGlidingOutputStage(dumpExpand, equalizer, left, right, n)) return;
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

bool processGlidingOutputStage(DumpExpandStage& dumpExpand, Equalizer& equalizer, double* left, double* right,
                               int n) noexcept {
    using Dsp::StereoVector;
    bool done = false;
    equalizer.withSteadyBands(n, [&](auto& bands) {
        // With no band to add, the limit's own pass is the cheaper one.
        if constexpr (!std::remove_reference_t<decltype(bands)>::addsNothing) {
            dumpExpand.process(left, right, n);
            const StereoVector one(1.0);
            Dsp::processStereoFrames(left, right, n, [&](auto x) { return bands(clamp(x, -one, one)); });
            done = true;
        }
    });
    return done;
}

}  // namespace Graumholt

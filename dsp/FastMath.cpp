#include "dsp/FastMath.h"

#include <cmath>

namespace Dsp::FastMath::detail {

// Kept out of line: rare, and the inline paths stay small.
double standardSin(double x) { return std::sin(x); }
double standardCos(double x) { return std::cos(x); }
double standardTan(double x) { return std::tan(x); }

// Lane by lane, so a lane within range gets exactly the scalar result.
StereoVector sinPerLane(StereoVector x) { return {FastMath::sin(x.left()), FastMath::sin(x.right())}; }
StereoVector cosPerLane(StereoVector x) { return {FastMath::cos(x.left()), FastMath::cos(x.right())}; }
StereoVector tanPerLane(StereoVector x) { return {FastMath::tan(x.left()), FastMath::tan(x.right())}; }
StereoVector sinWideRangePerLane(StereoVector x) {
    return {FastMath::sinWideRange(x.left()), FastMath::sinWideRange(x.right())};
}
StereoVector cosWideRangePerLane(StereoVector x) {
    return {FastMath::cosWideRange(x.left()), FastMath::cosWideRange(x.right())};
}

}  // namespace Dsp::FastMath::detail

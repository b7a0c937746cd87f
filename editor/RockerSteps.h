#pragma once

// The values the page's rockers step their parameters to, from the current
// value p (the effect's single-precision value).
namespace RockerSteps {

// "Dist.Type": one curve (1/34) towards direction (+1 next, −1 previous),
// limited to 0..1.
float nextCurve(float p, float direction);
// "Dist.Interpolation": the next of the five modes, the last wrapping to the first.
float nextInterpolation(float p);
// "FilMode1"/"FilMode2": the next of the four modes, the last wrapping to the first.
float nextFilterMode(float p);

}  // namespace RockerSteps

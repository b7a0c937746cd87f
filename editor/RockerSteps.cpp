#include "editor/RockerSteps.h"

#include <cmath>

#include "parameters/ParameterTable.h"

namespace RockerSteps {

namespace {
float limitToUnit(float x) { return std::isnan(x) ? 0.0f : std::fmax(0.0f, std::fmin(1.0f, x)); }
}  // namespace

float nextCurve(float p, float direction) {
    constexpr float step = 1.0f / static_cast<float>(Graumholt::kCurveSteps);  // 0.029411765
    if (direction > 0.0f) {
        return limitToUnit(p + step);
    }
    if (direction < 0.0f) {
        return limitToUnit(p - step);
    }
    return p;
}

float nextInterpolation(float p) {
    // Selections are counted in floats, so huge or odd values cannot overflow.
    const float i = std::floor(static_cast<float>(4.0 * static_cast<double>(p)) + 0.5f);
    if (!std::isfinite(i)) {
        return 0.0f;
    }
    const double next = i == 4.0f ? 0.0 : (static_cast<double>(i) + 1.0) * 0.25;
    return limitToUnit(static_cast<float>(next));
}

float nextFilterMode(float p) {
    const float i = std::floor(3.0f * p + 0.5f);
    if (!std::isfinite(i)) {
        return 0.0f;  // a value that selects nothing starts over at the first mode
    }
    return i == 3.0f ? 0.0f : (i + 1.0f) / 3.0f;
}

}  // namespace RockerSteps

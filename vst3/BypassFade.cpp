#include "vst3/BypassFade.h"

#include <algorithm>
#include <cmath>

namespace Graumholt::Vst3 {

void BypassFade::setSampleRate(double hz) {
    const double frames = std::ceil(hz * kFadeSeconds);
    step = frames >= 1.0 ? static_cast<float>(1.0 / frames) : 1.0f;
}

void BypassFade::apply(const float* dryLeft, const float* dryRight, float* left, float* right, int frames) noexcept {
    int i = 0;
    for (; i < frames && mix != target; ++i) {
        mix = mix < target ? std::min(mix + step, target) : std::max(mix - step, target);
        left[i] = left[i] * (1.0f - mix) + dryLeft[i] * mix;
        right[i] = right[i] * (1.0f - mix) + dryRight[i] * mix;
    }
    // Settled on the dry side: the input exactly (on the effect's side the
    // output is already the effect's own).
    if (mix == 1.0f) {
        std::copy(dryLeft + i, dryLeft + frames, left + i);
        std::copy(dryRight + i, dryRight + frames, right + i);
    }
}

}  // namespace Graumholt::Vst3

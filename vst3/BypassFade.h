#pragma once

// The host bypass as a short linear fade between the effect's output and the
// dry input, so switching it never clicks. While the fade rests on the
// effect, the output is the effect's output untouched (bit for bit).
namespace Graumholt::Vst3 {

class BypassFade {
public:
    static constexpr double kFadeSeconds = 0.01;

    // Suspended: the fade's length follows the rate.
    void setSampleRate(double hz);
    // Audio thread: where the fade heads (true: dry).
    void setBypassed(bool bypassed) noexcept { target = bypassed ? 1.0f : 0.0f; }
    // Suspended (activation): jumps to where it heads.
    void settle() noexcept { mix = target; }
    // Audio thread: true while the output is not the effect's output alone
    // (the caller keeps a copy of the dry input for apply then).
    bool involvesDry() const noexcept { return mix != 0.0f || target != 0.0f; }
    // Audio thread: out = wet (1 - mix) + dry mix, mix moving toward its target.
    void apply(const float* dryLeft, const float* dryRight, float* left, float* right, int frames) noexcept;

private:
    float mix = 0.0f;
    float target = 0.0f;
    float step = 1.0f / 441.0f;
};

}  // namespace Graumholt::Vst3

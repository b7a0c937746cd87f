// Angle addition against the standard library's sine and cosine of the
// summed angle, taken in long double.
#include "dsp/AngleSteps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dsp/FastMath.h"

namespace {

using Dsp::StereoVector;

constexpr int kSteps = 18;

Dsp::AngleSteps<kSteps> stepsOf(double step) {
    Dsp::AngleSteps<kSteps> steps;
    steps.build(
        step, [](StereoVector x) { return Dsp::FastMath::sin(x); },
        [](StereoVector x) { return Dsp::FastMath::cos(x); });
    return steps;
}

TEST(AngleSteps, FirstEntryKeepsTheAnchorExactly) {
    // The range-reduced cosine of 0 is a rounding below 1; the table's own
    // first entry must not be, or every group's first frame would shrink.
    const auto steps = stepsOf(0.37);
    EXPECT_EQ(steps.cosine[0], 1.0);
    EXPECT_EQ(steps.sine[0], 0.0);
    const StereoVector anchorSin(0.8414709848078965), anchorCos(0.5403023058681398);
    const StereoVector firstCos(steps.cosine[0]), firstSin(steps.sine[0]);
    EXPECT_EQ(Dsp::turnedSine(anchorSin, anchorCos, firstCos, firstSin).left(), 0.8414709848078965);
    EXPECT_EQ(Dsp::turnedCosine(anchorSin, anchorCos, firstCos, firstSin).left(), 0.5403023058681398);
}

TEST(AngleSteps, TurnedAnchorsFollowTheSummedAngle) {
    struct Case {
        double anchor;
        double step;
    };
    const Case cases[] = {{0.0, 1e-4}, {1.3, 0.0123}, {-2.9, 0.2}, {3.1, 0.49}, {6.2, -0.03}};
    for (const Case& c : cases) {
        const auto steps = stepsOf(c.step);
        const StereoVector anchorSin(std::sin(c.anchor)), anchorCos(std::cos(c.anchor));
        for (int k = 0; k < kSteps; k += 2) {
            const StereoVector sine = Dsp::turnedSine(anchorSin, anchorCos, steps.cosinePair(k), steps.sinePair(k));
            const StereoVector cosine = Dsp::turnedCosine(anchorSin, anchorCos, steps.cosinePair(k), steps.sinePair(k));
            for (int lane = 0; lane < 2; ++lane) {
                const long double angle =
                    static_cast<long double>(c.anchor) + (k + lane) * static_cast<long double>(c.step);
                const double gotSine = lane == 0 ? sine.left() : sine.right();
                const double gotCosine = lane == 0 ? cosine.left() : cosine.right();
                const auto where = ::testing::Message() << c.anchor << " + " << k + lane << " x " << c.step;
                EXPECT_NEAR(gotSine, static_cast<double>(std::sin(angle)), 1e-15) << where;
                EXPECT_NEAR(gotCosine, static_cast<double>(std::cos(angle)), 1e-15) << where;
            }
        }
    }
}

}  // namespace

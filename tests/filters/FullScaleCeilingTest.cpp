// The ceiling after the oversampled hard limit: a signal within full scale
// passes bit for bit; an overshoot turns both channels down at once, by
// exactly what the loudest sample needs, holds 10 ms and rises back with a
// 200 ms time constant (checked against the closed form of that rise);
// non-finite samples leave the gain alone.
#include "filters/FullScaleCeiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include "tests/filters/StereoNoise.h"

namespace Graumholt {
namespace {

constexpr double kRate = 44100.0;

FullScaleCeiling ceilingAt(double rate) {
    FullScaleCeiling ceiling;
    ceiling.setSampleRate(rate);
    ceiling.reset();
    return ceiling;
}

TEST(FullScaleCeiling, WithinFullScalePassesUnchanged) {
    filtertest::Stereo block = filtertest::noise(4096, 7);
    for (std::vector<double>* channel : {&block.left, &block.right}) {
        for (double& v : *channel) v = std::clamp(2.0 * v, -1.0, 1.0);  // many samples exactly at ±1
    }
    const filtertest::Stereo input = block;
    FullScaleCeiling ceiling = ceilingAt(kRate);
    ceiling.process(block.left.data(), block.right.data(), 4096);
    EXPECT_EQ(block, input);
}

TEST(FullScaleCeiling, OvershootTurnsBothChannelsDownHoldsAndRisesBack) {
    for (double rate : {44100.0, 96000.0}) {
        const int frames = static_cast<int>(1.5 * rate);
        const int spike = 100;
        std::vector<double> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            left[std::size_t(i)] = right[std::size_t(i)] = 0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / rate);
        }
        left[spike] = 2.0;
        const std::vector<double> input = right;
        FullScaleCeiling ceiling = ceilingAt(rate);
        for (int at = 0; at < frames; at += 256) {
            ceiling.process(left.data() + at, right.data() + at, std::min(256, frames - at));
        }
        EXPECT_EQ(left[spike], 1.0) << rate;
        const int hold = static_cast<int>(std::lround(0.010 * rate));
        for (int i = 0; i < frames; ++i) {
            ASSERT_LE(std::fabs(left[std::size_t(i)]), 1.0) << rate << " frame " << i;
            if (i < spike || std::fabs(input[std::size_t(i)]) < 0.05) continue;
            // The right channel's gain: 1 before the spike, 1/2 through the
            // hold, then 1 - (1/2) e^(-t / 200 ms).
            const double expected = i <= spike + hold ? 0.5 : 1.0 - 0.5 * std::exp(-(i - spike - hold) / (0.200 * rate));
            ASSERT_NEAR(right[std::size_t(i)] / input[std::size_t(i)], expected, 1e-9) << rate << " frame " << i;
        }
        EXPECT_EQ(right[spike - 1], input[spike - 1]);
    }
}

TEST(FullScaleCeiling, NonFiniteSamplesLeaveTheGainAlone) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    FullScaleCeiling ceiling = ceilingAt(kRate);
    double left[] = {0.25, std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, 0.75};
    double right[] = {-0.25, 0.5, 0.5, 0.5, -0.75};
    const std::vector<double> rightBefore(std::begin(right), std::end(right));
    ceiling.process(left, right, 5);
    EXPECT_EQ(left[0], 0.25);
    EXPECT_TRUE(std::isnan(left[1]));
    EXPECT_EQ(left[2], 1.0);
    EXPECT_EQ(left[3], -1.0);
    EXPECT_EQ(left[4], 0.75);
    EXPECT_EQ(std::vector<double>(std::begin(right), std::end(right)), rightBefore);
}

}  // namespace
}  // namespace Graumholt

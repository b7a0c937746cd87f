// The LV2 oversampling port: the latency port reports the delay the factor
// makes, measured through the bypassed chain (0 at 1x).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "lv2/Lv2TestInstance.h"

namespace {

TEST(Lv2Oversampling, LatencyPortReportsTheDelayMeasured) {
    constexpr double kRate = 44100.0;
    constexpr int kBlock = 256;
    constexpr double kHz = 100.0;
    lv2test::World world;
    ASSERT_NE(world.plugin(), nullptr);
    for (float factor : {1.0f, 2.0f, 8.0f, 16.0f}) {
        lv2test::Instance lv2(world, kRate, kBlock);
        ASSERT_TRUE(lv2.ok());
        // Input and output volume 1, no saturation, effects bypassed.
        for (auto [index, value] : {std::pair{0, 1.0f}, std::pair{1, 0.0f}, std::pair{26, 1.0f}, std::pair{27, 0.0f},
                                    std::pair{28, 1.0f}}) {
            lv2.controls[static_cast<std::size_t>(index)] = value;
        }
        lv2.oversampling = factor;
        lv2.activate();
        std::vector<double> output;
        for (int block = 0; block < 64; ++block) {
            for (int i = 0; i < kBlock; ++i) {
                const double t = double(block * kBlock + i) / kRate;
                lv2.in[0][std::size_t(i)] = lv2.in[1][std::size_t(i)] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * kHz * t));
            }
            lv2.run(kBlock);
            output.insert(output.end(), lv2.out[0].begin(), lv2.out[0].begin() + kBlock);
        }
        // Whole periods of the tone (441 frames), after the first blocks.
        double ys = 0.0, yc = 0.0;
        for (std::size_t i = 2048; i < 2048 + 30 * 441; ++i) {
            const double w = 2.0 * std::numbers::pi * kHz * double(i) / kRate;
            ys += output[i] * std::sin(w), yc += output[i] * std::cos(w);
        }
        lv2.deactivate();
        const double delay = -std::atan2(yc, ys) / (2.0 * std::numbers::pi * kHz / kRate);
        EXPECT_NEAR(lv2.latency, delay, 0.5) << factor << "x";
        if (factor == 1.0f) {
            EXPECT_EQ(lv2.latency, 0.0f);
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "distortion/Distortion.h"

namespace Graumholt {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(DistortionNonFinite, QuantizerStaircaseGoesOnPastThe32BitRange) {
    Distortion unit;
    unit.setQuantizationAmount(0.9999);
    const std::vector<double> input = {65537.0, -1e6, 3e9, -1e300, kInf, -kInf, kNaN};
    std::vector<double> left = input;
    std::vector<double> right = input;
    unit.quantize(left.data(), right.data(), static_cast<int>(input.size()));
    const double step = 1.0 / unit.quantizationLevels();
    for (std::size_t n = 0; n + 1 < input.size(); ++n) {
        EXPECT_EQ(left[n], std::trunc(unit.quantizationLevels() * input[n]) / unit.quantizationLevels()) << input[n];
        if (std::isfinite(input[n])) {
            EXPECT_LE(std::fabs(left[n] - input[n]), step) << input[n];
        }
        EXPECT_EQ(std::signbit(left[n]), std::signbit(input[n])) << input[n];
    }
    EXPECT_EQ(left[4], kInf);
    EXPECT_EQ(left[5], -kInf);
    EXPECT_TRUE(std::isnan(left.back()));
    EXPECT_EQ(right.size(), left.size());
}

TEST(DistortionNonFinite, ShaperLimitsInfiniteAndHugeSamplesForEveryCurveAndMode) {
    Distortion unit;
    unit.setDrive(1.0);
    for (int index = 0; index < Distortion::kCurveCount; ++index) {
        unit.setType(index / 34.0);
        for (double modeValue : {0.0, 0.25, 0.5, 0.75, 1.0, 1e300, kInf, -kInf, kNaN}) {
            unit.setInterpolation(modeValue);
            for (double x : {kInf, -kInf, 1e300, -1e300, 3e9, -3e9, std::numeric_limits<double>::max()}) {
                const double y = unit.shape(x);
                ASSERT_TRUE(std::isfinite(y) && std::fabs(y) <= 1.0)
                    << "type " << index << " mode " << unit.interpolation() << " x " << x << " y " << y;
                ASSERT_FALSE(std::isnan(unit.curve(x))) << "type " << index << " x " << x;
            }
        }
    }
}

TEST(DistortionNonFinite, TableCurvesPassNaN) {
    Distortion unit;
    unit.setDrive(0.5);
    for (int index : {1, 7, 15, 24, 28, 31, 32, 33, 34}) {
        unit.setType(index / 34.0);
        for (double modeValue : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            unit.setInterpolation(modeValue);
            EXPECT_TRUE(std::isnan(unit.shape(kNaN))) << index << " " << modeValue;
        }
    }
}

TEST(DistortionNonFinite, WholeStageSurvivesNonFiniteSamplesAndSettings) {
    const std::vector<double> samples = {kInf,  -kInf, kNaN, 1e300, -1e300, 3e9, -65537.0,
                                         0.25,  -0.25, 0.0,  -0.0,  std::numeric_limits<double>::denorm_min()};
    for (double rate : {0.0, 0.7, kNaN, -1e300, 1e300}) {
        for (double sampleRate : {44100.0, 1e300, -1e300, kNaN}) {
            Distortion unit;  // nothing held from an earlier block
            unit.setSampleRateAmount(rate);
            unit.setSampleRate(sampleRate);
            unit.setQuantizationAmount(0.9);
            unit.setGateLevel(0.3);
            unit.setDrive(1.0);
            unit.setLoud(true);
            unit.setType(19.0 / 34.0);
            unit.setInterpolation(0.5);
            std::vector<double> left = samples;
            std::vector<double> right(samples.rbegin(), samples.rend());
            const std::vector<double> inRight = right;
            unit.process(left.data(), right.data(), static_cast<int>(samples.size()));
            // NaN may come out only where a NaN went in, or later where the
            // rate reduction holds it.
            for (auto [in, out] : {std::pair{&samples, &left}, std::pair{&inRight, &right}}) {
                bool nanSoFar = false;
                for (std::size_t n = 0; n < samples.size(); ++n) {
                    nanSoFar = nanSoFar || std::isnan((*in)[n]);
                    const double y = (*out)[n];
                    EXPECT_TRUE(std::isnan(y) ? nanSoFar : std::fabs(y) <= 2.0)
                        << rate << " " << sampleRate << " " << n << " " << y;
                }
            }
        }
    }
}

TEST(DistortionNonFinite, NaNRateAmountLeavesTheRateUnreduced) {
    Distortion unit;
    unit.setSampleRateAmount(kNaN);
    std::vector<double> left = {0.1, 0.2, 0.3};
    std::vector<double> right = {0.4, 0.5, 0.6};
    unit.reduceSampleRate(left.data(), right.data(), 3);
    EXPECT_EQ(left, (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(right, (std::vector<double>{0.4, 0.5, 0.6}));
}

TEST(DistortionNonFinite, OverlongHoldIsLimitedToThe32BitRange) {
    Distortion unit;
    unit.setSampleRateAmount(0.0);
    unit.setSampleRate(1e300);  // period far beyond 2^31: only sample 0 is taken
    std::vector<double> left = {0.1, 0.2, 0.3};
    std::vector<double> right = {0.4, 0.5, 0.6};
    unit.reduceSampleRate(left.data(), right.data(), 3);
    EXPECT_EQ(left, (std::vector<double>(3, 0.1)));
    EXPECT_EQ(right, (std::vector<double>(3, 0.4)));
}

}  // namespace
}  // namespace Graumholt

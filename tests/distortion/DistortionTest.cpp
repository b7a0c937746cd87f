/*
 * Exercises the distortion unit from its settings up to whole blocks of audio. The first tests
 * check how values between 0 and 1 become type and interpolation numbers, and how out-of-range
 * values and NaN are handled. The next ones check the preview curves and the one-sample shaper,
 * which then serves as the reference for block processing. The stage tests edit two-channel blocks
 * in place and cover rate reduction, quantizing, gating, shaping and loudness, first separately
 * and then in sequence. The rate reducer keeps its counter and held samples between calls, so
 * those tests start from a new unit or set the counter themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "distortion/Distortion.h"

namespace Graumholt {

// Winds the rate reducer's counter to where a case needs it.
struct DistortionTestAccess {
    // Changes the counter alone. The held samples keep their values, so output stays at the old
    // held value until the counter next reaches a multiple of the period.
    static void setSampleCounter(Distortion& unit, std::int32_t count) { unit.sampleCounter_ = count; }
};

namespace {

// Type indexes run from 0 to 34 and are spread evenly over settings from 0 to 1, so index 17 is
// 0.5.
double typeValue(int index) { return index / 34.0; }

TEST(DistortionCatalogue, NamesRoundTripThroughTheirIndex) {
    // This also proves the names unique: if two indexes shared one, typeIndex() would return the
    // same number for both and one of them would fail.
    for (int index = 0; index < Distortion::kCurveCount; ++index) {
        const char* name = Distortion::typeName(typeValue(index));
        EXPECT_EQ(Distortion::typeIndex(name), index) << name;
    }
    // The round trip would still hold if two entries swapped places, so a few names are pinned to
    // fixed positions.
    EXPECT_STREQ(Distortion::typeName(typeValue(8)), "VUZ-Fuzz 1");
    EXPECT_STREQ(Distortion::typeName(typeValue(15)), "Hardcore-Fuzz1");
    EXPECT_STREQ(Distortion::typeName(-2.0), "Linear");
    EXPECT_STREQ(Distortion::typeName(1.3), "Noise-Gate 1");
    EXPECT_EQ(Distortion::typeIndex("Graumholt-Drive"), 20);
    // Matching is exact in case and length. A name that isn't found gives 0, which is also the
    // index of "Linear", so a caller can't tell the two apart by the result.
    EXPECT_EQ(Distortion::typeIndex("compressor"), 0);
    EXPECT_EQ(Distortion::typeIndex("Compressor "), 0);
    EXPECT_EQ(Distortion::typeIndex(""), 0);
    EXPECT_EQ(Distortion::typeIndex(nullptr), 0);
}

TEST(DistortionSettings, SetTypeRoundsAndLimits) {
    struct Case {
        double value;
        int type;
    };
    // The value is multiplied by 34, rounded and limited to 0 through 34: 1.3 gives 44.2 and ends
    // at 34. The value 1/68 lands on 0.5, halfway between two types, and goes up to 1.
    const Case cases[] = {{0.5, 17},
                          {1.3, 34},
                          {-0.2, 0},
                          {1.0 / 68.0, 1},
                          {std::numeric_limits<double>::quiet_NaN(), 0},
                          {std::numeric_limits<double>::infinity(), 34},
                          {-std::numeric_limits<double>::infinity(), 0}};
    Distortion unit;
    // One unit runs through the cases in order. NaN follows a case that leaves type 1, so the test
    // would notice if NaN were ignored instead of selecting type 0.
    for (const Case& c : cases) {
        unit.setType(c.value);
        EXPECT_EQ(unit.type(), c.type) << c.value;
    }
    EXPECT_STREQ(Distortion::typeName(std::numeric_limits<double>::quiet_NaN()), "Linear");
}

TEST(DistortionSettings, InterpolationModesAndNames) {
    constexpr int kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr int kHighest = std::numeric_limits<std::int32_t>::max();
    struct Case {
        double value;
        int mode;
        const char* name;
    };
    // The mode is the value times 4, rounded, so 0.875 gives 3.5 and then 4. Unlike the type it
    // isn't limited to the known modes: 1.5 gives 6, named "unknown". Only the 32-bit range bounds
    // it: 6e8 times 4 is 2.4e9, which is above the largest integer and stops there.
    const Case cases[] = {{0.875, 4, "hermite"},
                          {0.1, 0, "no interp."},
                          {0.25, 1, "linear"},
                          {0.5, 2, "cosine"},
                          {0.75, 3, "cubic"},
                          {1.5, 6, "unknown"},
                          {-0.25, -1, "unknown"},
                          {std::numeric_limits<double>::quiet_NaN(), 0, "no interp."},
                          {std::numeric_limits<double>::infinity(), kHighest, "unknown"},
                          {-std::numeric_limits<double>::infinity(), kLowest, "unknown"},
                          {1e300, kHighest, "unknown"},
                          {-1e300, kLowest, "unknown"},
                          {6e8, kHighest, "unknown"},
                          {-6e8, kLowest, "unknown"}};
    Distortion unit;
    for (const Case& c : cases) {
        EXPECT_EQ(Distortion::interpolationModeFor(c.value), c.mode) << c.value;
        unit.setInterpolation(c.value);
        EXPECT_EQ(unit.interpolation(), c.mode) << c.value;
        EXPECT_STREQ(unit.interpolationName(), c.name) << c.value;
        EXPECT_STREQ(Distortion::interpolationNameOf(c.mode), c.name) << c.value;
    }
}

TEST(DistortionSettings, FreshUnitReadsCubicUntilTheFirstModeIsSet) {
    Distortion unit;
    EXPECT_EQ(unit.interpolation(), 0);
    unit.setType(typeValue(14));  // "Fuzz-Drive"
    // 0.3 * 256 + 0.4 is 77.2, so the input lies between two multiples of 1/256, where
    // interpolation modes can differ. A new unit reports mode 0 but reads as mode 3, so setting
    // 0.0 changes the curve although the reported mode stays the same.
    const double x = 0.3 + 0.4 / 256.0;
    EXPECT_EQ(unit.curve(x), unit.tables().fuzzDriveTable.readWith(x, 3));
    unit.setInterpolation(0.0);
    EXPECT_EQ(unit.curve(x), unit.tables().fuzzDriveTable.readWith(x, 0));
}

// The editor's preview for explicit settings must agree with a unit set that
// way, for every curve and mode, and must not depend on the unit it asks.
TEST(DistortionPreview, ExplicitSettingsMatchAUnitSetThatWay) {
    Distortion configured;
    Distortion other;
    // These settings differ from most of the combinations below, so a preview that picked up its
    // own unit's state would show up as a mismatch.
    other.setType(typeValue(13));
    other.setDrive(0.3);
    other.setInterpolation(0.25);
    std::vector<double> full(Distortion::kPreviewFullSize), raw(Distortion::kPreviewRawSize);
    std::vector<double> fullFor(Distortion::kPreviewFullSize), rawFor(Distortion::kPreviewRawSize);
    for (int index = 0; index < Distortion::kCurveCount; ++index) {
        for (double modeValue : {0.0, 0.25, 0.5, 0.75, 1.0, 1.5}) {
            for (double drive : {0.0, 0.4, 1.0}) {
                configured.setType(typeValue(index));
                configured.setInterpolation(modeValue);
                configured.setDrive(drive);
                configured.preview(full.data(), raw.data());
                other.previewFor(index, drive, Distortion::interpolationModeFor(modeValue), fullFor.data(),
                                 rawFor.data());
                // The vectors are compared for exact equality, with no tolerance, so both paths
                // have to do the same arithmetic.
                ASSERT_EQ(full, fullFor) << "type " << index << " mode " << modeValue << " drive " << drive;
                ASSERT_EQ(raw, rawFor) << "type " << index << " mode " << modeValue << " drive " << drive;
            }
        }
    }
    EXPECT_EQ(other.type(), 13);
    EXPECT_EQ(other.drive(), 0.3);
}

TEST(DistortionPreview, CoversTheStatedInputs) {
    Distortion unit;
    unit.setDrive(0.05);  // "Linear" with gain 2
    std::vector<double> full(Distortion::kPreviewFullSize), raw(Distortion::kPreviewRawSize);
    unit.preview(full.data(), raw.data());
    // Point i of the full preview has the input i/86 - 0.5, which the gain doubles: point 43 is
    // the centre, and point 50 gives about 0.163. Raw point i follows (i/99 - 0.5) * 2, so point
    // 98 is about 0.980.
    EXPECT_EQ(full[0], -1.0);
    EXPECT_DOUBLE_EQ(full[43], 0.0);
    EXPECT_DOUBLE_EQ(full[50], 2.0 * (50.0 / 86.0 - 0.5));
    EXPECT_EQ(raw[0], -1.0);
    EXPECT_DOUBLE_EQ(raw[98], (98.0 / 99.0 - 0.5) * 2.0);
}

TEST(DistortionShaper, DriveZeroPassesTheInput) {
    Distortion unit;
    for (int index = 0; index < Distortion::kCurveCount; ++index) {
        unit.setType(typeValue(index));
        // 1.7 is beyond full scale and still comes back unchanged, so drive 0 skips the limiter as
        // well as the curve.
        EXPECT_EQ(unit.shape(1.7), 1.7) << index;
        EXPECT_EQ(unit.shape(-0.3), -0.3) << index;
    }
}

TEST(DistortionShaper, FormulaTypesWithDrive) {
    Distortion unit;
    unit.setDrive(1.0);
    unit.setType(0.0);  // "Linear": gain 21
    // 0.05 * 21 is 1.05 and is limited to 1, while 0.04 * 21 = 0.84 stays below the limit.
    EXPECT_EQ(unit.shape(0.05), 1.0);
    EXPECT_EQ(unit.shape(-0.05), -1.0);
    EXPECT_DOUBLE_EQ(unit.shape(0.04), 0.84);

    unit.setType(typeValue(2));  // "Hard-Overload": drive 1 acts as 0.99, k = 1980
    const double k = 1979.9999999999984;
    // With k near 1980 this is 19.81 / 20.8, about 0.952. Drive 1 and drive 0.99 must give the
    // same result to the last bit, which shows that the drive is capped at 0.99 for this type.
    EXPECT_DOUBLE_EQ(unit.shape(0.01), (k + 1.0) * 0.01 / (0.01 * k + 1.0));
    EXPECT_NEAR(unit.shape(0.01), 0.952, 0.0005);
    const double atDriveOne = unit.shape(0.01);
    unit.setDrive(0.99);
    EXPECT_EQ(unit.shape(0.01), atDriveOne);
    EXPECT_DOUBLE_EQ(unit.shape(-0.01), -atDriveOne);

    unit.setDrive(0.2);
    unit.setType(typeValue(13));  // "Full-Clip"
    // Drive doesn't scale the input here: a gain of 5 would lift 0.01 to 0.05, past the clip
    // point, yet the result is still 0.
    EXPECT_EQ(unit.shape(0.011), 1.0);
    EXPECT_EQ(unit.shape(-0.5), -1.0);
    EXPECT_EQ(unit.shape(0.01), 0.0);
    EXPECT_EQ(unit.shape(-0.005), 0.0);

    unit.setType(typeValue(27));  // "Invert-and-Drive": gain 5
    EXPECT_EQ(unit.shape(0.0), 0.0);
    // The mirror comes before the gain: (1 - 0.9) * 5 is 0.5, while 0.25 gives 0.75 * 5 = 3.75 and
    // is limited to 1.
    EXPECT_NEAR(unit.shape(0.9), 0.5, 1e-12);
    EXPECT_NEAR(unit.shape(-0.9), -0.5, 1e-12);
    EXPECT_EQ(unit.shape(0.25), 1.0);
}

TEST(DistortionShaper, OutputIsLimitedForEveryCurveAndMode) {
    Distortion unit;
    for (int index = 0; index < Distortion::kCurveCount; ++index) {
        unit.setType(typeValue(index));
        for (double modeValue : {0.0, 0.25, 0.5, 0.75, 1.0, 2.0}) {
            unit.setInterpolation(modeValue);
            // Drive 0 is left out because it passes the input through unlimited. The check below
            // also fails on NaN, since no comparison with NaN holds.
            for (double drive : {0.01, 0.5, 1.0}) {
                unit.setDrive(drive);
                for (double x = -3.0; x <= 3.0; x += 0.00731) {
                    const double y = unit.shape(x);
                    ASSERT_LE(std::fabs(y), 1.0) << "type " << index << " x " << x;
                }
            }
        }
    }
}

// A two-channel block for the stage tests.
struct Block {
    std::vector<double> left;
    std::vector<double> right;
    // Members are initialised in the order they are declared, so left copies the samples before
    // right moves them away. Declaring right first would leave left empty.
    explicit Block(std::vector<double> samples) : left(samples), right(std::move(samples)) {}
    int size() const { return static_cast<int>(left.size()); }
};

// The values rise from 0.001 in equal steps, so a held or misplaced sample can be recognised by
// its value.
std::vector<double> ramp(int count) {
    std::vector<double> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = 0.001 * (i + 1);
    return values;
}

TEST(DistortionStage, QuantizationHalfGivesAbout181Levels) {
    Distortion unit;
    unit.setQuantizationAmount(0.5);
    Block block({0.3, -0.3, 0.0, 1.0});
    unit.quantize(block.left.data(), block.right.data(), block.size());
    EXPECT_NEAR(unit.quantizationLevels(), 181.02, 0.005);
    // The sample is scaled by the level count, cut toward zero and scaled back: 0.3 * 181.02 is
    // 54.3, which becomes 54. Cutting toward zero keeps -0.3 symmetric at -54. As the level count
    // isn't whole, an input of 1.0 comes out slightly below 1.
    EXPECT_DOUBLE_EQ(block.left[0], 54.0 / std::pow(2.0, 7.5));
    EXPECT_NEAR(block.left[0], 0.2983, 0.00005);
    EXPECT_NEAR(block.left[1], -0.2983, 0.00005);
    EXPECT_EQ(block.left[2], 0.0);
    EXPECT_DOUBLE_EQ(block.left[3], 181.0 / std::pow(2.0, 7.5));
    EXPECT_EQ(block.right, block.left);
}

TEST(DistortionStage, QuantizationZeroKeepsTwoLevelsAndRaisesTheAmount) {
    Distortion unit;
    unit.setQuantizationAmount(0.0);
    Block block({0.49, -0.49, 0.7, -0.7, 1.0});
    unit.quantize(block.left.data(), block.right.data(), block.size());
    EXPECT_EQ(unit.quantizationAmount(), 0.001);
    EXPECT_EQ(unit.quantizationLevels(), 2.0);
    // With two levels 0.49 becomes 0.98 and is cut to 0, while 0.7 becomes 1.4, then 1, then 0.5.
    // The negative zero that -0.49 may leave compares equal to 0.0.
    const std::vector<double> expected = {0.0, 0.0, 0.5, -0.5, 1.0};
    EXPECT_EQ(block.left, expected);
    EXPECT_EQ(block.right, expected);
}

TEST(DistortionStage, QuantizationOfOneOrMorePasses) {
    Distortion unit;
    for (double amount : {1.0, 1.5}) {
        unit.setQuantizationAmount(amount);
        Block block(ramp(16));
        const Block original = block;
        unit.quantize(block.left.data(), block.right.data(), block.size());
        EXPECT_EQ(block.left, original.left) << amount;
        EXPECT_EQ(block.right, original.right) << amount;
    }
}

TEST(DistortionStage, RateReductionHoldsForOnePeriod) {
    struct Case {
        double sampleRate;
        double amount;
        int period;  // 1 = no reduction
    };
    // The periods agree with 64 * (1 - amount) * rate / 44100, cut to a whole number and never
    // below 1. At 48000 and amount 0 that is 69.66, so 69; amount 0.99 gives 0.64 and is raised to
    // 1.
    for (const Case c : {Case{44100.0, 0.0, 64}, Case{48000.0, 0.0, 69}, Case{44100.0, 0.5, 32},
                         Case{44100.0, 0.99, 1}, Case{44100.0, 1.0, 1}}) {
        Distortion unit;
        unit.setSampleRate(c.sampleRate);
        unit.setSampleRateAmount(c.amount);
        const std::vector<double> input = ramp(300);
        Block block(input);
        unit.reduceSampleRate(block.left.data(), block.right.data(), block.size());
        for (int n = 0; n < block.size(); ++n) {
            // This is the latest position that is a multiple of the period: for period 64, sample
            // 130 repeats sample 128.
            const double held = input[static_cast<std::size_t>(n - n % c.period)];
            ASSERT_EQ(block.left[static_cast<std::size_t>(n)], held) << c.sampleRate << " " << c.amount << " " << n;
            ASSERT_EQ(block.right[static_cast<std::size_t>(n)], held);
        }
        EXPECT_EQ(unit.sampleCounter(), 300);
    }
}

TEST(DistortionStage, RateReducerCountsAcrossBlocksUntilReset) {
    Distortion unit;
    unit.setSampleRateAmount(0.0);  // period 64
    Block first(ramp(50));
    unit.reduceSampleRate(first.left.data(), first.right.data(), first.size());
    Block second({0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9});
    unit.reduceSampleRate(second.left.data(), second.right.data(), second.size());
    // The first block used up counts 0 to 49, so index 13 here is count 63 and index 14 is count
    // 64, the next multiple.
    EXPECT_EQ(second.left[13], 0.001);  // still the value held at sample 0
    EXPECT_EQ(second.left[14], 1.9);    // sample 64 of the run
    unit.resetRateReducer();
    EXPECT_EQ(unit.sampleCounter(), 0);
    EXPECT_EQ(unit.heldLeft(), 0.0);
    EXPECT_EQ(unit.heldRight(), 0.0);
}

TEST(DistortionStage, RateReducerCounterWrapsAround) {
    Distortion unit;
    unit.setSampleRateAmount(0.0);
    DistortionTestAccess::setSampleCounter(unit, std::numeric_limits<std::int32_t>::max());
    Block block(ramp(4));
    unit.reduceSampleRate(block.left.data(), block.right.data(), block.size());
    // The first of the four steps goes from the largest value to the smallest, and the other three
    // add 3.
    EXPECT_EQ(unit.sampleCounter(), std::numeric_limits<std::int32_t>::min() + 3);
}

// Samples are taken where the counter is a multiple of the period, also
// where it wraps from the largest 32-bit value to the smallest (whose
// multiples lie elsewhere): a per-sample model written from that rule
// follows the unit over blocks of varied lengths across the wrap.
TEST(DistortionStage, RateReducerTakesMultiplesOfThePeriodAcrossTheWrap) {
    struct Case {
        double amount;
        int period;
    };
    const Case cases[] = {{0.0, 64}, {0.5, 32}, {0.3, 44}, {0.953, 3}, {0.98, 1}};
    const int lengths[] = {7, 100, 1, 64, 200, 33};
    for (const Case c : cases) {
        Distortion unit;
        unit.setSampleRateAmount(c.amount);
        // The six blocks hold 405 samples and the wrap comes after 151 of them, inside the fourth
        // block, so it's tested in the middle of a block. For period 64 the first 23 samples come
        // before any multiple and repeat the initial held value of 0.
        std::int32_t counter = std::numeric_limits<std::int32_t>::max() - 150;
        DistortionTestAccess::setSampleCounter(unit, counter);
        double held = 0.0;
        int sample = 0;
        for (int length : lengths) {
            std::vector<double> input(static_cast<std::size_t>(length));
            for (double& v : input) v = 0.001 * ++sample;
            Block block(input);
            unit.reduceSampleRate(block.left.data(), block.right.data(), block.size());
            for (int n = 0; n < length; ++n) {
                // The remainder is zero at multiples of either sign, so the rule also works once
                // the counter is negative. For period 3 the last multiple before the wrap is the
                // largest value minus 1 and the next is the smallest plus 2, so that sample is
                // held for four frames instead of three.
                if (counter % c.period == 0) held = input[static_cast<std::size_t>(n)];
                // The step is made in unsigned arithmetic because overflow of a signed integer is
                // undefined.
                counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
                ASSERT_EQ(block.left[static_cast<std::size_t>(n)], held) << c.period << " at " << sample;
                ASSERT_EQ(block.right[static_cast<std::size_t>(n)], held) << c.period << " at " << sample;
            }
        }
        EXPECT_EQ(unit.sampleCounter(), counter);
    }
}

TEST(DistortionStage, GateSilencesBelowTheFourthPower) {
    Distortion unit;
    unit.setQuantizationAmount(1.0);
    unit.setGateLevel(0.5);  // threshold 0.0625
    Block block({0.06, 0.0625, -0.07, -0.06, 0.5});
    // The channels differ so that each frame shows them being gated separately: in the first, left
    // is silenced and right passes. A magnitude equal to the threshold passes; only smaller ones
    // become 0.
    block.right = {0.0625, 0.01, -0.0625, 0.07, -0.0624};
    unit.process(block.left.data(), block.right.data(), block.size());
    EXPECT_EQ(block.left, (std::vector<double>{0.0, 0.0625, -0.07, 0.0, 0.5}));
    EXPECT_EQ(block.right, (std::vector<double>{0.0625, 0.0, -0.0625, 0.07, 0.0}));
}

TEST(DistortionStage, LoudnessLiftsTheShapedValue) {
    Distortion unit;
    unit.setQuantizationAmount(1.0);
    unit.setDrive(0.05);  // "Linear" with gain 2
    unit.setLoud(true);
    Block block({0.5, 0.25, -0.25, 3.0});
    unit.process(block.left.data(), block.right.data(), block.size());
    // Limiting comes before the loudness curve 2 sin(y pi/2), so 0.5 and 3.0 both reach y = 1 and
    // give 2. An input of 0.25 gives y = 0.5 and 2 sin(pi/4) = 1.4142. Output of this stage can
    // thus reach 2 in magnitude.
    EXPECT_EQ(block.left[0], 2.0);
    EXPECT_NEAR(block.left[1], 1.4142, 0.00005);
    EXPECT_NEAR(block.left[2], -1.4142, 0.00005);
    EXPECT_EQ(block.left[3], 2.0);
    EXPECT_EQ(block.right, block.left);
}

// Away from full scale the loudness stage follows 2 sin(y pi/2) of the
// standard library to within its last bit.
TEST(DistortionStage, LoudnessFollowsTheStandardSine) {
    Distortion unit;
    unit.setQuantizationAmount(1.0);
    unit.setDrive(0.05);  // "Linear" with gain 2
    unit.setLoud(true);
    std::vector<double> input;
    for (double x = -0.6; x <= 0.6; x += 0.000917) input.push_back(x);
    Block block(input);
    // Reversing one channel puts different values into most frames, so mixing up the channels
    // would be noticed.
    std::reverse(block.right.begin(), block.right.end());
    const Block original = block;
    unit.process(block.left.data(), block.right.data(), block.size());
    for (std::size_t n = 0; n < input.size(); ++n) {
        for (auto [in, out] : {std::pair{original.left[n], block.left[n]}, std::pair{original.right[n], block.right[n]}}) {
            const double shaped = std::fmin(1.0, std::fmax(-1.0, 2.0 * in));
            const double expected = 2.0 * std::sin(shaped * 1.5707963267948966);
            if (std::fabs(shaped) == 1.0) {
                ASSERT_EQ(out, expected) << in;
            } else {
                ASSERT_NEAR(out, expected, 5e-16) << in;
            }
        }
    }
}

// The stage shapes both channels of a frame at once; every curve and mode
// must give the same bits as the one-sample shaper.
TEST(DistortionStage, BlockShapingMatchesTheOneSampleShaper) {
    // The special values cover signed zero, a tiny input, both sides of full scale and inputs such
    // as 3e9 that don't fit a 32-bit integer.
    std::vector<double> input = {0.0, -0.0, 1e-300, 0.999, 1.0, -1.0, 1.5, -2.5, 3e9,
                                 std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double x = -1.2; x <= 1.2; x += 0.00377) input.push_back(x);
    Distortion unit;
    unit.setQuantizationAmount(1.0);
    unit.setDrive(0.35);
    for (int index = 0; index < Distortion::kCurveCount; ++index) {
        unit.setType(typeValue(index));
        for (double modeValue : {0.0, 0.25, 0.5, 0.75, 1.0, 2.0}) {
            unit.setInterpolation(modeValue);
            Block block(input);
            std::reverse(block.right.begin(), block.right.end());
            const Block original = block;
            unit.process(block.left.data(), block.right.data(), block.size());
            for (std::size_t n = 0; n < input.size(); ++n) {
                for (auto [in, out] :
                     {std::pair{original.left[n], block.left[n]}, std::pair{original.right[n], block.right[n]}}) {
                    const double expected = unit.shape(in);
                    // The bytes are compared because == would treat 0.0 and -0.0 as equal. NaN is
                    // accepted with any bit pattern.
                    ASSERT_TRUE(std::memcmp(&out, &expected, sizeof out) == 0 || (std::isnan(out) && std::isnan(expected)))
                        << "type " << index << " mode " << modeValue << " at " << in;
                }
            }
        }
    }
}

TEST(DistortionStage, StepsRunInOrderRateQuantizeGateShape) {
    Distortion unit;
    unit.setSampleRateAmount(0.5);  // period 32: the whole block holds sample 0
    unit.setQuantizationAmount(0.2);  // 8 levels
    unit.setGateLevel(0.6);           // threshold 0.1296
    unit.setDrive(0.05);              // "Linear", gain 2
    // The values are chosen so that another order would give another result. If the gate ran
    // before the quantizer, 0.14 would pass the threshold of 0.1296 and end up as 0.25 instead of
    // 0.
    Block block({0.3, 0.9, -0.9, 0.0});
    block.right = {0.14, 0.9, 0.9, 0.9};
    unit.process(block.left.data(), block.right.data(), block.size());
    // 0.3 held, quantized to 0.25, passes the gate, doubled.
    EXPECT_EQ(block.left, (std::vector<double>(4, 0.5)));
    // 0.14 held, quantized to 0.125 and then gated.
    EXPECT_EQ(block.right, (std::vector<double>(4, 0.0)));
}

TEST(DistortionStage, SwitchedOffLeavesTheBlockBitIdentical) {
    Distortion unit;
    unit.setDisabled(true);
    unit.setSampleRateAmount(0.0);
    unit.setQuantizationAmount(0.1);
    unit.setGateLevel(0.9);
    unit.setDrive(1.0);
    unit.setLoud(true);
    unit.setType(typeValue(19));
    std::vector<double> samples = ramp(128);
    samples[3] = -0.0;
    samples[4] = std::numeric_limits<double>::quiet_NaN();
    samples[5] = std::numeric_limits<double>::denorm_min();
    samples[6] = -std::numeric_limits<double>::infinity();
    Block block(samples);
    block.right[7] = 123.456;
    const Block original = block;
    unit.process(block.left.data(), block.right.data(), block.size());
    // Bytes are compared because the block holds a NaN, which never equals itself, and a -0.0,
    // which == can't tell from 0.0. The counter and the amount must stay as they were too, so a
    // disabled unit doesn't advance its state.
    EXPECT_EQ(std::memcmp(block.left.data(), original.left.data(), sizeof(double) * original.left.size()), 0);
    EXPECT_EQ(std::memcmp(block.right.data(), original.right.data(), sizeof(double) * original.right.size()), 0);
    EXPECT_EQ(unit.sampleCounter(), 0);
    EXPECT_EQ(unit.quantizationAmount(), 0.1);
}

TEST(DistortionStage, NothingToDoLeavesTheBlockAlone) {
    Distortion unit;  // no reduction, gate or shaper
    unit.setQuantizationAmount(1.0);
    Block block(ramp(32));
    const Block original = block;
    unit.process(block.left.data(), block.right.data(), block.size());
    EXPECT_EQ(block.left, original.left);
    // A size of zero or less must be accepted and leave the samples as they are.
    unit.process(block.left.data(), block.right.data(), 0);
    unit.process(block.left.data(), block.right.data(), -5);
    EXPECT_EQ(block.left, original.left);
}

}  // namespace
}  // namespace Graumholt

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "TempFolder.h"
#include "filters/BiquadTweakedButterworthHP.h"
#include "filters/WaveformProvider.h"

using Graumholt::WaveformProvider;

namespace {

constexpr int kSize = WaveformProvider::kTableSize;

float peakOf(const float* table) {
    float peak = 0.0f;
    for (int i = 0; i < kSize; ++i) peak = std::max(peak, std::fabs(table[i]));
    return peak;
}

// Built once: the tables never change after building, and the data folder
// is empty, so no user file is found.
class WaveformTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder();
        provider = new WaveformProvider();
        provider->baseFolder = folder->path().string();
        provider->buildTables();
    }
    static void TearDownTestSuite() {
        delete provider;
        delete folder;
    }
    static const float* table(int t) { return provider->tables[t]; }

    static inline TempFolder* folder = nullptr;
    static inline WaveformProvider* provider = nullptr;
};

}  // namespace

TEST_F(WaveformTables, KnownSamples) {
    struct Case {
        int table;
        int index;
        float value;
    };
    const Case cases[] = {
        {0, 0, 0.0f},     {0, 1024, 1.0f},  {0, 3072, -1.0f},   {1, 0, 0.0f},      {1, 1024, 0.5f},
        {1, 2048, -1.0f}, {1, 4095, -1.0f / 2048.0f},           {2, 2047, 1.0f},   {2, 2048, -1.0f},
        {3, 1023, 1.0f},  {3, 1024, -1.0f}, {4, 511, 1.0f},     {4, 512, -1.0f},   {5, 1024, 0.9777f},
        {5, 2048, 0.0f},  {5, 3072, -0.9777f},                  {17, 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(table(c.table)[c.index], c.value, 1e-6f) << "table " << c.table << " at " << c.index;
    }
}

// Entries of the tables built from holds, tangents, steps and mixtures,
// recomputed in single precision by make_waveform_entries.py (normalised to
// 0.9777 like the tables; entries next to a jump are left out there).
TEST_F(WaveformTables, BuiltInTablesAgainstAnIndependentComputation) {
    struct Case {
        int table;
        int index;
        float value;
    };
    const Case cases[] = {
        {8, 300, 0.409497589f}, {8, 1500, 0.826832414f}, {8, 2600, -0.770991862f}, {8, 3700, 0.0284101199f},
        {9, 300, -0.340249211f}, {9, 1500, 0.77936703f}, {9, 2600, -0.185801312f}, {9, 3700, 0.0327149779f},
        {11, 300, 0.0572555363f}, {11, 1500, 0.546879053f}, {11, 2600, -0.542405784f}, {11, 3700, -0.07660909f},
        {12, 300, 0.121159211f}, {12, 1500, -0.273029566f}, {12, 2600, 0.27642411f}, {12, 3700, -0.169909313f},
        {13, 300, 0.325900018f}, {13, 1500, 0.325900018f}, {13, 2600, -0.325900018f}, {13, 3700, -0.325900018f},
        {14, 300, 0.711740255f}, {14, 1500, -0.814453185f}, {14, 2600, -0.639367342f}, {14, 3700, -0.755268872f},
        {15, 300, 0.694848299f}, {15, 1500, 0.823757827f}, {15, 2600, -0.531153381f}, {15, 3700, -0.649787009f},
        {16, 300, 0.524484396f}, {16, 1500, 0.414580286f}, {16, 2600, 0.506742358f}, {16, 3700, -0.281715214f},
        {18, 300, 0.269171804f}, {18, 1500, 0.266221464f}, {18, 2600, -0.496026635f}, {18, 3700, -0.24709262f},
        {19, 300, 0.0935202241f}, {19, 1500, -0.848797083f}, {19, 2600, 0.842718899f}, {19, 3700, 0.0975523368f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(table(c.table)[c.index], c.value, 1e-4f) << "table " << c.table << " at " << c.index;
    }
}

TEST_F(WaveformTables, OnlyTablesFiveToNineteenAreNormalised) {
    for (int t = 0; t <= 4; ++t) EXPECT_FLOAT_EQ(peakOf(table(t)), 1.0f) << "table " << t;
    for (int t = 5; t <= 19; ++t) EXPECT_FLOAT_EQ(peakOf(table(t)), 0.9777f) << "table " << t;
}

TEST_F(WaveformTables, UserTablesStayZeroWithoutUserFiles) {
    for (int t = 20; t < WaveformProvider::kTableCount; ++t) {
        EXPECT_EQ(peakOf(table(t)), 0.0f) << "table " << t;
    }
}

TEST_F(WaveformTables, SquashedSineIsNotchedAtItsCrests) {
    const float peak = 0.9777f;
    for (int i = 0; i < kSize; ++i) {
        const double s = std::sin(2.0 * std::numbers::pi * i / kSize);
        const double magnitude = std::fabs(s);
        if (std::fabs(magnitude - 0.997) < 1e-5 || std::fabs(magnitude - 0.5) < 1e-5) continue;
        const float expected = magnitude > 0.997 ? 0.0f : magnitude > 0.5 ? std::copysign(peak, static_cast<float>(s))
                                                                             : static_cast<float>(s) * peak;
        ASSERT_NEAR(table(10)[i], expected, 1e-5f) << "index " << i;
    }
}

// Tables 6 and 7 hold the generator's values in the order they are drawn:
// per sample the noise value first, then the 128-, 64- and 32-sample holds.
TEST_F(WaveformTables, NoiseTablesFollowTheSeededGenerator) {
    std::uint32_t state = 1300;
    auto next = [&state] {
        state = state * 214013u + 2531011u;
        const int draw = static_cast<int>(state >> 16 & 0x7FFF);
        return static_cast<float>(draw % 2000 - 1000) / 1000.0f;
    };
    std::vector<float> noise(kSize), hold128(kSize);
    float held = 0.0f;
    for (int i = 0; i < kSize; ++i) {
        noise[static_cast<std::size_t>(i)] = next();
        if (i % 128 == 0) held = next();
        if (i % 64 == 0) next();
        if (i % 32 == 0) next();
        hold128[static_cast<std::size_t>(i)] = held;
    }
    EXPECT_FLOAT_EQ(noise[0], -0.717f) << "first draw of seed 1300";
    const float noisePeak = peakOf(noise.data());
    const float holdPeak = peakOf(hold128.data());
    for (int i = 0; i < kSize; ++i) {
        ASSERT_FLOAT_EQ(table(6)[i], noise[static_cast<std::size_t>(i)] / noisePeak * 0.9777f) << i;
        ASSERT_FLOAT_EQ(table(7)[i], hold128[static_cast<std::size_t>(i)] / holdPeak * 0.9777f) << i;
    }
}

TEST_F(WaveformTables, EveryInstanceBuildsTheSameTables) {
    auto other = std::make_unique<WaveformProvider>();
    other->baseFolder = provider->baseFolder;
    other->buildTables();
    EXPECT_EQ(std::memcmp(other->tables, provider->tables, sizeof provider->tables), 0);
}

TEST(BiquadTweakedButterworthHP, BlocksDcAndPassesNyquist) {
    Graumholt::BiquadTweakedButterworthHP<float> dc, nyquist;
    float dcOut = 0.0f, nyquistOut = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        dcOut = dc.process(1.0f, 0.0433f);
        nyquistOut = nyquist.process(i % 2 == 0 ? 1.0f : -1.0f, 0.0433f);
    }
    EXPECT_NEAR(dcOut, 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(nyquistOut), 1.0f, 1e-2f);
    // Cutoffs outside 0..1 are limited, never fed to tan() as they are.
    EXPECT_TRUE(std::isfinite(dc.process(1.0f, 25.0f)));
    EXPECT_TRUE(std::isfinite(dc.process(1.0f, -3.0f)));
}

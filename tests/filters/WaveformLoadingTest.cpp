#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#if defined(__unix__)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "TempFolder.h"
#include "filters/WaveformProvider.h"

using Graumholt::WaveformProvider;

namespace {

constexpr int kSize = WaveformProvider::kTableSize;
constexpr int kTable = 21;

class WaveformLoading : public ::testing::Test {
protected:
    WaveformLoading() : provider(std::make_unique<WaveformProvider>()) {}

    // Loads a file into a table that already holds `fill` everywhere.
    const float* load(const std::string& path, float fill = 0.0f) {
        std::fill_n(provider->tables[kTable], kSize, fill);
        provider->loadTable(path, kTable);
        return provider->tables[kTable];
    }
    const float* loadBytes(const std::string& name, const std::vector<unsigned char>& bytes, float fill = 0.0f) {
        return load(folder.write(name, bytes), fill);
    }

    TempFolder folder;
    std::unique_ptr<WaveformProvider> provider;
};

std::vector<float> ramp(int n, float scale) {
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) samples[static_cast<std::size_t>(i)] = scale * static_cast<float>(i + 1);
    return samples;
}

void expectAll(const float* table, float value, const std::string& what) {
    for (int i = 0; i < kSize; ++i) ASSERT_EQ(table[i], value) << what << " at " << i;
}

}  // namespace

TEST_F(WaveformLoading, HalfLengthRawFileIsStretched) {
    const auto source = ramp(2048, 0.001f);  // 8192 bytes
    const float* table = loadBytes("half.raw", floatBytes(source));
    for (int m = 0; m < 2047; ++m) {
        ASSERT_EQ(table[2 * m], source[static_cast<std::size_t>(m)]) << m;
        ASSERT_FLOAT_EQ(table[2 * m + 1],
                        (source[static_cast<std::size_t>(m)] + source[static_cast<std::size_t>(m) + 1]) * 0.5f)
            << m;
    }
    EXPECT_EQ(table[4094], source[2047]);
    EXPECT_EQ(table[4095], 0.0f) << "no upper neighbour: keeps its value";
}

TEST_F(WaveformLoading, RawFileLengths) {
    // Shorter than one float: nothing to read.
    expectAll(loadBytes("empty.raw", {}), 0.0f, "0 bytes");
    expectAll(loadBytes("three.raw", {1, 2, 3}), 0.0f, "3 bytes");

    // One float (and a stray byte) spreads over the first half.
    auto one = floatBytes({0.5f});
    one.push_back(0x7F);
    const float* table = loadBytes("one.raw", one);
    EXPECT_EQ(std::count(table, table + 2048, 0.5f), 2048);
    EXPECT_EQ(std::count(table + 2048, table + kSize, 0.0f), 2048);

    // A whole table is copied as it is; bytes beyond it are ignored.
    auto full = ramp(kSize + 1000, 0.0001f);
    const auto bytes = floatBytes(full);
    for (std::size_t size : {std::size_t{16384}, std::size_t{16387}, bytes.size()}) {
        table = loadBytes("full.raw", std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(size)));
        for (int i = 0; i < kSize; ++i) ASSERT_EQ(table[i], full[static_cast<std::size_t>(i)]) << size << " bytes";
    }
}

TEST_F(WaveformLoading, NonFiniteRawSamplesBecomeSilence) {
    auto samples = ramp(kSize, 0.0001f);
    samples[10] = std::numeric_limits<float>::quiet_NaN();
    samples[11] = std::numeric_limits<float>::infinity();
    samples[12] = -std::numeric_limits<float>::infinity();
    const float* table = loadBytes("bad.raw", floatBytes(samples));
    EXPECT_EQ(table[9], samples[9]);
    EXPECT_EQ(table[10], 0.0f);
    EXPECT_EQ(table[11], 0.0f);
    EXPECT_EQ(table[12], 0.0f);
    EXPECT_EQ(table[13], samples[13]);

    // Huge neighbours are averaged without overflowing.
    const float big = std::numeric_limits<float>::max();
    table = loadBytes("big.raw", floatBytes({big, big}));
    EXPECT_EQ(table[1000], big);
    EXPECT_EQ(table[2047], big);
}

TEST_F(WaveformLoading, UnreadablePathsLeaveTheTableAsItWas) {
    expectAll(load((folder.path() / "missing.raw").string(), 0.25f), 0.25f, "missing raw");
    expectAll(load((folder.path() / "missing.wav").string(), 0.25f), 0.25f, "missing wav");
    std::filesystem::create_directory(folder.path() / "dir.raw");
    std::filesystem::create_directory(folder.path() / "dir.wav");
    expectAll(load((folder.path() / "dir.raw").string(), 0.25f), 0.25f, "directory raw");
    expectAll(load((folder.path() / "dir.wav").string(), 0.25f), 0.25f, "directory wav");
#if defined(__unix__)
    // A pipe would block a reader forever.
    const auto fifo = (folder.path() / "pipe.raw").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    expectAll(load(fifo, 0.25f), 0.25f, "fifo");
    if (geteuid() != 0) {
        const auto locked = folder.write("locked.raw", floatBytes(ramp(kSize, 0.0001f)));
        chmod(locked.c_str(), 0);
        expectAll(load(locked, 0.25f), 0.25f, "no permission");
    }
#endif
    provider->loadTable((folder.path() / "missing.raw").string(), -1);
    provider->loadTable((folder.path() / "missing.raw").string(), WaveformProvider::kTableCount);
}

TEST_F(WaveformLoading, WavFiles) {
    auto frames = [](int count, std::vector<std::int16_t> frame) {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < count; ++i) samples.insert(samples.end(), frame.begin(), frame.end());
        return samples;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        float value;  // every sample of the table
    };
    const auto stereoLeft = frames(kSize, {16383, 0});
    const auto stereoRight = frames(kSize, {0, 16383});
    const auto mono = frames(kSize, {-16383});
    auto badRiff = wavBytes(1, 16, mono, 8192);
    badRiff[0] = 'X';
    const auto valid = wavBytes(1, 16, mono, 8192);
    auto threeChannels = valid;
    threeChannels[22] = 3;
    const Case cases[] = {
        {"stereo, left only", wavBytes(2, 16, stereoLeft, 16384), 16383.0f / 32767.0f},
        {"stereo, right only", wavBytes(2, 16, stereoRight, 16384), 0.5f * 16383.0f / 32767.0f},
        {"mono", wavBytes(1, 16, mono, 8192), -16383.0f / 32767.0f},
        {"8-bit", wavBytes(1, 8, mono, 8192), 0.0f},
        {"24-bit", wavBytes(1, 24, mono, 8192), 0.0f},
        {"three channels", threeChannels, 0.0f},
        {"not RIFF", badRiff, 0.0f},
        {"truncated header", std::vector<unsigned char>(valid.begin(), valid.begin() + 30), 0.0f},
    };
    for (const Case& c : cases) {
        const float* table = loadBytes("case.wav", c.bytes);
        for (int i = 0; i < kSize; ++i) ASSERT_FLOAT_EQ(table[i], c.value) << c.what << " at " << i;
    }
}

TEST_F(WaveformLoading, WavHeaderSizeIsTrustedButNeverReadPastTheFile) {
    // Claims 4 GiB of samples but holds 100 frames: the rest reads as silence.
    std::vector<std::int16_t> samples(100, 32767);
    const float* table = loadBytes("liar.wav", wavBytes(1, 16, samples, 0xFFFFFFFFu), 0.25f);
    EXPECT_EQ(std::count(table, table + 100, 1.0f), 100);
    EXPECT_EQ(std::count(table + 100, table + kSize, 0.0f), kSize - 100);

    // Claims 10 frames of a full file: only those are stretched over the table.
    std::vector<std::int16_t> full(kSize, 0);
    for (int i = 0; i < 10; ++i) full[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(1000 * i);
    table = loadBytes("short.wav", wavBytes(1, 16, full, 20));
    EXPECT_FLOAT_EQ(table[0], 0.0f);
    EXPECT_FLOAT_EQ(table[410], 1000.0f / 32767.0f);  // pos 1.0009…
    EXPECT_FLOAT_EQ(table[615], (1000.0f + 2000.0f) / 2.0f / 32767.0f);  // pos 1.5015…
    EXPECT_FLOAT_EQ(table[3890], 9000.0f / 32767.0f);
    EXPECT_FLOAT_EQ(table[4095], 0.0f) << "keeps what the table held";
}

TEST_F(WaveformLoading, HalfLengthWavIsStretched) {
    std::vector<std::int16_t> samples(2048);
    for (int i = 0; i < 2048; ++i) samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 16 - 16384);
    const float* table = loadBytes("half.wav", wavBytes(1, 16, samples, 4096));
    for (int m = 0; m < 2047; ++m) {
        const float a = static_cast<float>(samples[static_cast<std::size_t>(m)]) / 32767.0f;
        const float b = static_cast<float>(samples[static_cast<std::size_t>(m) + 1]) / 32767.0f;
        ASSERT_FLOAT_EQ(table[2 * m], a) << m;
        ASSERT_FLOAT_EQ(table[2 * m + 1], (a + b) * 0.5f) << m;
    }
}

TEST_F(WaveformLoading, ExtensionAnywhereInThePathPicksTheWavReader) {
    // Raw floats in a file whose path mentions ".wav" fail the WAV header test.
    expectAll(loadBytes("take.wav.raw", floatBytes(ramp(kSize, 0.0001f))), 0.0f, "raw read as wav");
    // The match is case-sensitive: ".WAV" is read as raw.
    const auto samples = ramp(kSize, 0.0001f);
    const float* table = loadBytes("take.WAV", floatBytes(samples));
    for (int i = 0; i < kSize; ++i) ASSERT_EQ(table[i], samples[static_cast<std::size_t>(i)]) << i;
}

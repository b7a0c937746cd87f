#include "filters/WaveformProvider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <vector>

#include "distortion/SeededNoise.h"
#include "programs/Utf8Path.h"

#include "filters/BiquadTweakedButterworthHP.h"

namespace Graumholt {

namespace {

constexpr int kSize = WaveformProvider::kTableSize;
constexpr std::size_t kRawBytes = 4u * static_cast<std::size_t>(kSize);
constexpr std::size_t kWavHeaderBytes = 44;
constexpr std::size_t kWavBytes = kWavHeaderBytes + 16384;

// One draw of the tables' noise: -1 .. 0.999 in steps of 0.001.
float noiseValue(SeededNoise& noise) { return static_cast<float>(noise.draw() % 2000 - 1000) / 1000.0f; }

float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Reads at most `capacity` bytes from the start of a regular file. Anything
// else (missing, a directory, a device or pipe, no permission) counts as
// unreadable, so the caller leaves its table alone and never blocks.
bool readPrefix(const std::string& path, unsigned char* buffer, std::size_t capacity, std::size_t& count) {
    std::error_code error;
    // Paths are UTF-8 throughout; a char8_t path keeps them so on Windows too.
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
    if (!std::filesystem::is_regular_file(native, error) || error) {
        return false;
    }
    std::FILE* file = openForReading(path.c_str());
    if (file == nullptr) {
        return false;
    }
    count = 0;
    while (count < capacity) {
        const std::size_t got = std::fread(buffer + count, 1, capacity - count, file);
        if (got == 0) {
            break;
        }
        count += got;
    }
    std::fclose(file);
    return true;
}

float littleEndianFloat(const unsigned char* bytes) {
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                               static_cast<std::uint32_t>(bytes[2]) << 16 |
                               static_cast<std::uint32_t>(bytes[3]) << 24;
    return std::bit_cast<float>(bits);
}

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t littleEndian16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::int16_t littleEndianSample(const unsigned char* bytes) {
    return static_cast<std::int16_t>(littleEndian16(bytes));
}

// Spreads the first n source samples over the whole table by averaging the
// two neighbours around each position; positions whose upper neighbour lies
// past the source keep their value.
void stretch(const float* source, std::size_t n, float* table) {
    if (n >= static_cast<std::size_t>(kSize)) {
        return;
    }
    for (int i = 0; i < kSize; ++i) {
        const double pos = static_cast<double>(n) * i / kSize;
        const auto lo = static_cast<std::size_t>(pos);
        const auto hi = static_cast<std::size_t>(std::floor(pos + 0.5));
        if (hi < n) {
            // Averaged in double so two huge samples cannot overflow to inf.
            table[i] = static_cast<float>((static_cast<double>(source[lo]) + source[hi]) * 0.5);
        }
    }
}

// User data may hold NaN or ±inf bit patterns; either would turn the whole
// table into NaN when it is normalised, so they become silence.
void replaceNonFinite(float* table) {
    for (int i = 0; i < kSize; ++i) {
        if (!std::isfinite(table[i])) {
            table[i] = 0.0f;
        }
    }
}

}  // namespace

WaveformProvider::WaveformProvider() : scratch(new float[kTableSize]()) {}
WaveformProvider::~WaveformProvider() = default;

void WaveformProvider::buildTables() {
    computeBuiltInTables();
    for (int t = kFirstUserTable; t < kTableCount; ++t) {
        std::fill_n(tables[t], kTableSize, 0.0f);
    }
    normalise(kFirstUserTable, kLastUserTable, kUserPeak);
    loadUserFiles();
    normalise(kFirstUserTable, kLastUserTable, kUserPeak);
    normalise(5, kBuiltInCount - 1, kBuiltInPeak);
}

std::string WaveformProvider::userFilePath(const std::string& fileName) const {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    return baseFolder + separator + folderName + separator + fileName;
}

void WaveformProvider::loadUserFiles() {
    char name[16];
    for (int number = 1; number <= 9; ++number) {
        std::snprintf(name, sizeof name, "user%02d.raw", number);
        loadTable(userFilePath(name), kFirstUserTable + number - 1);
    }
    // The tenth file feeds the last four user tables.
    const std::string last = userFilePath("user10.raw");
    for (int t = kFirstUserTable + 9; t <= kLastUserTable; ++t) {
        loadTable(last, t);
    }
}

void WaveformProvider::computeBuiltInTables() {
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float twoPi = 2.0f * pi;
    // The seed and the order of draws fix the tables, so every instance gets the same ones.
    SeededNoise noise(1300);
    BiquadTweakedButterworthHP<float> highPass;
    const float highPassCutoff = (std::exp(2.0f) - 1.0f) / 147.4132f;
    float hold128 = 0.0f, hold64 = 0.0f, hold32 = 0.0f, hold10 = 0.0f;

    for (int i = 0; i < kTableSize; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kTableSize);
        const float sine = std::sin(twoPi * t);

        const float rNoise = noiseValue(noise);
        if (i % 128 == 0) hold128 = noiseValue(noise);
        if (i % 64 == 0) hold64 = noiseValue(noise);
        if (i % 32 == 0) hold32 = noiseValue(noise) * sine;
        if (i % 10 == 0) hold10 = rNoise;
        const float hp = highPass.process(rNoise, highPassCutoff);

        const float e = std::sin(pi * t);
        const float g = e * e;
        const float p = std::sin(4.0f * pi * t);
        const float square2 = i < 2048 ? 1.0f : -1.0f;
        const float square3 = i < 1024 ? 1.0f : -1.0f;
        const float triangle = i < 1024   ? static_cast<float>(i) / 1024.0f
                               : i < 3072 ? static_cast<float>(2048 - i) / 1024.0f
                                          : -static_cast<float>(4096 - i) / 1024.0f;

        tables[0][i] = sine;
        tables[1][i] = i < 2048 ? static_cast<float>(i) / 2048.0f : static_cast<float>(i - 2048) / 2048.0f - 1.0f;
        tables[2][i] = square2;
        tables[3][i] = square3;
        tables[4][i] = i < 512 ? 1.0f : -1.0f;
        tables[5][i] = triangle;
        tables[6][i] = rNoise;
        tables[7][i] = hold128;
        tables[8][i] = hold64;
        tables[9][i] = hold32;

        // A sine squared off beyond ±0.5, with notches at its crests.
        float squashed = sine > 0.5f ? 1.0f : sine < -0.5f ? -1.0f : sine;
        if (std::fabs(sine) > 0.997f) squashed = 0.0f;
        tables[10][i] = squashed;

        tables[11][i] = std::clamp(std::tan(pi * t), -4.0f, 4.0f);
        tables[12][i] = std::clamp(std::tan(twoPi * t), -4.0f, 4.0f);
        tables[13][i] = clampUnit(std::trunc(e * std::sin(32.0f * pi * t) + 3.0f * sine) / 4.0f);
        tables[14][i] = clampUnit(0.75f * square3 - 0.25f * g * hold128 - 0.25f * e * hold64);
        tables[15][i] = clampUnit(0.7f * square2 - 0.4f * square2 * std::sin(16.0f * pi * t) * g);
        tables[16][i] = clampUnit(0.25f * p - 0.75f * p * hold32);
        tables[17][i] = -p * g;
        tables[18][i] = clampUnit((0.2f * hp + hold10) * 0.35f * triangle + 0.75f * triangle);
        tables[19][i] = (1.0f - e) * 0.25f * std::sin(12.0f * pi * t) + g * g * p;
    }
}

void WaveformProvider::normalise(int firstTable, int lastTable, float peak) {
    for (int t = firstTable; t <= lastTable; ++t) {
        float largest = 0.0f;
        for (float s : tables[t]) largest = std::max(largest, std::fabs(s));
        if (largest == 0.0f) continue;
        for (float& s : tables[t]) s = s / largest * peak;
    }
}

void WaveformProvider::loadTable(const std::string& path, int table) {
    if (table < 0 || table >= kTableCount) {
        return;
    }
    if (path.find(".wav") != std::string::npos) {
        loadWav(path, tables[table]);
    } else {
        loadRaw(path, tables[table]);
    }
}

void WaveformProvider::loadRaw(const std::string& path, float* table) {
    std::vector<unsigned char> bytes(kRawBytes);
    std::size_t count = 0;
    if (!readPrefix(path, bytes.data(), bytes.size(), count)) {
        return;
    }
    std::fill_n(scratch.get(), kTableSize, 0.0f);
    // Only the first 16384 bytes are read, so a full read means the file holds
    // at least a whole table.
    const std::size_t n = count / 4;
    float* target = n >= static_cast<std::size_t>(kTableSize) ? table : scratch.get();
    for (std::size_t j = 0; j < n; ++j) {
        target[j] = littleEndianFloat(&bytes[4 * j]);
    }
    stretch(scratch.get(), n, table);
    replaceNonFinite(table);
}

void WaveformProvider::loadWav(const std::string& path, float* table) {
    // Zeroed, so a file shorter than its header claims reads as silence.
    std::vector<unsigned char> bytes(kWavBytes, 0);
    std::size_t count = 0;
    if (!readPrefix(path, bytes.data(), bytes.size(), count)) {
        return;
    }
    const unsigned char* header = bytes.data();
    const unsigned channels = littleEndian16(header + 22);
    const bool accepted = std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0 &&
                          littleEndian16(header + 34) == 16 && (channels == 1 || channels == 2);
    std::size_t n = 0;
    if (accepted) {
        // The canonical 44-byte layout is assumed: data size at 40, samples at 44.
        const std::size_t frames = (littleEndian32(header + 40) / 2) / channels;
        n = std::min<std::size_t>(frames, kTableSize);
        const unsigned char* samples = header + kWavHeaderBytes;
        for (std::size_t j = 0; j < n; ++j) {
            const unsigned char* frame = samples + 2 * channels * j;
            float v = static_cast<float>(littleEndianSample(frame)) / 32767.0f;
            if (channels == 2) {
                v += static_cast<float>(littleEndianSample(frame + 2)) / 32767.0f * 0.5f;
            }
            table[j] = v;
        }
    }
    if (n < static_cast<std::size_t>(kTableSize)) {
        std::copy_n(table, kTableSize, scratch.get());
        stretch(scratch.get(), n, table);
    }
}

}  // namespace Graumholt

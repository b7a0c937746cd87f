#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "filters/WaveformProvider.h"

// Writes the input to a file of this process and loads it into a table that
// holds a known value, then checks what the loader may leave there.
inline int fuzzWaveformLoader(const std::uint8_t* data, std::size_t size, const char* extension, float limit) {
    using Graumholt::WaveformProvider;
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("skarnel-waveform-fuzz-" + std::to_string(getpid()) + extension))
                                        .string();
    static const auto provider = std::make_unique<WaveformProvider>();
    static const struct Cleanup {
        ~Cleanup() { std::remove(path.c_str()); }
    } cleanup;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    constexpr int table = 20;
    float* samples = provider->tables[table];
    for (int i = 0; i < WaveformProvider::kTableSize; ++i) samples[i] = 0.125f;
    provider->loadTable(path, table);
    for (int i = 0; i < WaveformProvider::kTableSize; ++i) {
        if (!std::isfinite(samples[i]) || std::fabs(samples[i]) > limit) std::abort();
    }
    return 0;
}

#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// A fresh folder under the system temp directory, removed with everything in
// it when the test ends.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        auto base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("skarnel-modulation-" + std::to_string(seed()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

private:
    std::filesystem::path path_;
};

// Little-endian byte images of what the loaders read.
inline std::vector<unsigned char> floatBytes(const std::vector<float>& samples) {
    std::vector<unsigned char> bytes(samples.size() * 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof(float));
        std::memcpy(&bits, &samples[i], 4);
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<unsigned char>(bits >> (8 * b));
    }
    return bytes;
}

inline void put16(std::vector<unsigned char>& bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<unsigned char>(v);
    bytes[at + 1] = static_cast<unsigned char>(v >> 8);
}

inline void put32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<unsigned char>(v >> (8 * b));
}

// A canonical 44-byte-header WAV. `dataSize` is what the header claims;
// `samples` are the interleaved 16-bit values actually written.
inline std::vector<unsigned char> wavBytes(int channels, int bitsPerSample, const std::vector<std::int16_t>& samples,
                                           std::uint32_t dataSize) {
    std::vector<unsigned char> bytes(44 + samples.size() * 2, 0);
    std::memcpy(bytes.data(), "RIFF", 4);
    put32(bytes, 4, static_cast<std::uint32_t>(36 + samples.size() * 2));
    std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    put32(bytes, 16, 16);
    put16(bytes, 20, 1);
    put16(bytes, 22, static_cast<std::uint16_t>(channels));
    put32(bytes, 24, 44100);
    put32(bytes, 28, static_cast<std::uint32_t>(44100 * channels * bitsPerSample / 8));
    put16(bytes, 32, static_cast<std::uint16_t>(channels * bitsPerSample / 8));
    put16(bytes, 34, static_cast<std::uint16_t>(bitsPerSample));
    std::memcpy(bytes.data() + 36, "data", 4);
    put32(bytes, 40, dataSize);
    for (std::size_t i = 0; i < samples.size(); ++i) put16(bytes, 44 + 2 * i, static_cast<std::uint16_t>(samples[i]));
    return bytes;
}

#include "vst3/ProgramPerformance.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vst3host {

std::vector<float> renderProgramPerformance(Instance& instance) {
    const std::size_t frames = std::size(kPerformancePrograms) * kPerformanceSegmentFrames;
    const Stereo input = testSignal(frames, kPerformanceRate);
    Stereo output(frames);
    if (!instance.start(kPerformanceRate, kPerformanceBlock)) return {};
    for (std::size_t first = 0; first < frames; first += kPerformanceBlock) {
        ParameterChangeList changes;
        if (first % kPerformanceSegmentFrames == 0) {
            const int program = kPerformancePrograms[first / kPerformanceSegmentFrames];
            changes.add(1000, 0, program / 55.0);
        }
        instance.process(input, output, first, kPerformanceBlock, &changes);
    }
    std::vector<float> interleaved(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = output.left[i];
        interleaved[2 * i + 1] = output.right[i];
    }
    return interleaved;
}

std::optional<std::vector<float>> readFloatFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<float> samples;
    std::uint8_t bytes[4];
    while (std::fread(bytes, 1, 4, file) == 4) {
        const std::uint32_t word = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
        float sample;
        std::memcpy(&sample, &word, 4);
        samples.push_back(sample);
    }
    std::fclose(file);
    return samples;
}

bool writeFloatFile(const std::string& path, const std::vector<float>& samples) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = true;
    for (float sample : samples) {
        std::uint32_t word;
        std::memcpy(&word, &sample, 4);
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                       static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
        ok = ok && std::fwrite(bytes, 1, 4, file) == 4;
    }
    return std::fclose(file) == 0 && ok;
}

}  // namespace vst3host

#pragma once
// A short performance through six factory programs, played through the VST3
// bundle as a host plays it: one continuous stereo signal in 512-frame
// blocks, each program chosen at its segment's start through the program
// change parameter. The Linux build's rendering is kept in
// tests/vst3/data/programs.f32 (little-endian float32, left and right
// interleaved); the Linux build must give it bit for bit, the Windows build
// within 1e-6.
#include <optional>
#include <string>
#include <vector>

#include "vst3/Vst3Host.h"

namespace vst3host {

inline constexpr double kPerformanceRate = 44100.0;
inline constexpr int kPerformanceBlock = 512;
inline constexpr std::size_t kPerformanceSegmentFrames = 2048;
inline constexpr int kPerformancePrograms[] = {0, 6, 21, 30, 48, 54};
inline constexpr float kPerformanceTolerance = 1e-6f;

// Interleaved output of the whole performance through a fresh instance.
std::vector<float> renderProgramPerformance(Instance& instance);

std::optional<std::vector<float>> readFloatFile(const std::string& path);
bool writeFloatFile(const std::string& path, const std::vector<float>& samples);

}  // namespace vst3host

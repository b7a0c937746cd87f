#pragma once
#include <cstdint>

#include "oversampling/OversamplingFactors.h"
#include "parameters/ParameterTable.h"

// The LV2 ports of the plug-in, shared by the DSP, the UI and the Turtle
// generator: stereo audio in and out, one control input per parameter in
// host-index order, then the two peak outputs, the oversampling factor (an
// input the host saves with its session) and the latency output.
namespace Graumholt::Lv2Ports {

inline constexpr std::uint32_t kAudioInLeft = 0;
inline constexpr std::uint32_t kAudioInRight = 1;
inline constexpr std::uint32_t kAudioOutLeft = 2;
inline constexpr std::uint32_t kAudioOutRight = 3;
inline constexpr std::uint32_t kFirstParameter = 4;
inline constexpr std::uint32_t kPeakLeft = kFirstParameter + kNumParameters;
inline constexpr std::uint32_t kPeakRight = kPeakLeft + 1;
inline constexpr std::uint32_t kOversampling = kPeakRight + 1;
inline constexpr std::uint32_t kLatency = kOversampling + 1;
inline constexpr std::uint32_t kCount = kLatency + 1;

inline constexpr std::uint32_t parameterPort(int index) { return kFirstParameter + static_cast<std::uint32_t>(index); }
// The parameter index of a control input port, or -1 for any other port.
inline constexpr int parameterOfPort(std::uint32_t port) {
    return port >= kFirstParameter && port < kPeakLeft ? static_cast<int>(port - kFirstParameter) : -1;
}

// The factor the Oversampling port's value asks for, rounded; a value
// outside 1 to the largest factor asks for 1 (the engine runs any factor
// not offered as 1).
inline int oversamplingOfPort(float value) {
    return value >= 1.0f && value <= static_cast<float>(oversampling::kLargestFactor) ? static_cast<int>(value + 0.5f)
                                                                                        : 1;
}

}  // namespace Graumholt::Lv2Ports

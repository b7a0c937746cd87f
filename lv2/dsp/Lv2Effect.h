#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "lv2/PortLayout.h"

namespace Graumholt {

// One LV2 instance of the effect: the engine and the host's port buffers.
// The control ports are read at the start of each run and their changes
// handed to the engine, which sets its units before the block. The two peak
// ports carry each run's own output peaks: holding and resetting the meter
// is the editor's business, since an LV2 UI cannot reach the instance.
class Lv2Effect final : private EngineObserver {
public:
    // Suspended (instantiate). The bundle folder is the engine's data folder;
    // maxBlock is the longest block the host announced, 0 when unknown.
    Lv2Effect(double sampleRate, const std::string& bundleFolder, int maxBlock);

    // Audio thread (or before activate): where a port's data lives.
    void connectPort(std::uint32_t port, void* data) noexcept;
    // Suspended (activate): starts from silence, the meter from zero.
    void activate() noexcept;
    // Audio thread: no allocation, lock or system call.
    void run(std::uint32_t frames) noexcept;

    // Tests: the engine the instance drives.
    const Engine& engineRef() const { return engine; }

private:
    // EngineObserver (the engine's calls made from run, on the audio thread).
    void parameterChanged(int, double) override {}
    void programSelected(int) override {}
    void sampleRateChanged(double) override {}
    void peaksMeasured(float peakLeft, float peakRight) override;

    void takeControlChanges() noexcept;
    // Hands a changed factor to the engine and reports the delay it makes.
    void takeOversampling() noexcept;

    Engine engine;
    // The factory programs' exact values, kept apart from the engine's bank,
    // whose current record takes every edit.
    std::array<std::array<double, kNumParameters>, kNumPrograms> factoryValues{};
    const float* audioIn[2] = {nullptr, nullptr};
    float* audioOut[2] = {nullptr, nullptr};
    const float* controls[kNumParameters] = {};
    float* peaks[2] = {nullptr, nullptr};
    const float* oversamplingPort = nullptr;
    float* latencyPort = nullptr;
    // The port values of the last run, as bit patterns so a NaN a host
    // leaves in a port counts as a change only once.
    std::array<std::uint32_t, kNumParameters> seen{};
    bool seenAny = false;
};

}  // namespace Graumholt

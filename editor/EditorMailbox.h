#pragma once
#include <atomic>
#include <cstdint>

#include "editor/PeakHandOver.h"
#include "parameters/ParameterTable.h"

// Hand-over of the effect's notifications to the editor's user-interface
// thread. Posting is wait-free and allocation-free, so the audio thread and
// automation threads may post at any time; the user-interface thread takes
// what was posted in idle and only then touches views. A parameter posted
// several times before idle is delivered once, with its latest value.
class EditorMailbox {
public:
    static constexpr int kParameters = Graumholt::kNumParameters;
    static_assert(kParameters <= 32, "one bit per parameter");

    void postParameter(int index, float value) {
        if (index < 0 || index >= kParameters) {
            return;
        }
        values[index].store(value, std::memory_order_relaxed);
        changedParameters.fetch_or(1u << index, std::memory_order_release);
    }
    void postRefreshAll() { refreshRequested.store(true, std::memory_order_release); }
    void postProgramName() { programNameChanged.store(true, std::memory_order_release); }
    void postOversampling() { oversamplingChanged.store(true, std::memory_order_release); }
    void postHostSampleRate() { sampleRateChanged.store(true, std::memory_order_release); }
    // The rate as read on the thread that set it.
    void postHostSampleRate(double rate) {
        hostSampleRate.store(rate, std::memory_order_relaxed);
        sampleRateChanged.store(true, std::memory_order_release);
    }
    void postPeaks(float left, float right) { peaks.post(left, right); }

    // User-interface thread. Each take returns what was posted since the last one.
    // Bit i set: parameter i changed, its latest value in values[i].
    std::uint32_t takeParameters(float (&latest)[kParameters]) {
        const std::uint32_t bits = changedParameters.exchange(0, std::memory_order_acquire);
        for (int i = 0; i < kParameters; ++i) {
            if (bits & (1u << i)) {
                latest[i] = values[i].load(std::memory_order_relaxed);
            }
        }
        return bits;
    }
    bool takeRefreshAll() { return refreshRequested.exchange(false, std::memory_order_acquire); }
    bool takeProgramName() { return programNameChanged.exchange(false, std::memory_order_acquire); }
    bool takeOversampling() { return oversamplingChanged.exchange(false, std::memory_order_acquire); }
    bool takeHostSampleRate() { return sampleRateChanged.exchange(false, std::memory_order_acquire); }
    bool takePeaks(float& left, float& right) { return peaks.take(left, right); }
    // The latest rate posted with postHostSampleRate(rate), or the one set here.
    double latestHostSampleRate() const { return hostSampleRate.load(std::memory_order_relaxed); }
    void setHostSampleRate(double rate) { hostSampleRate.store(rate, std::memory_order_relaxed); }
    // Forgets everything posted (a window that opens reads all values anyway).
    void clear() {
        changedParameters.store(0);
        refreshRequested.store(false);
        programNameChanged.store(false);
        oversamplingChanged.store(false);
        sampleRateChanged.store(false);
        peaks.clear();
    }

private:
    std::atomic<std::uint32_t> changedParameters{0};
    std::atomic<float> values[kParameters];
    std::atomic<bool> refreshRequested{false};
    std::atomic<bool> programNameChanged{false};
    std::atomic<bool> oversamplingChanged{false};
    std::atomic<bool> sampleRateChanged{false};
    PeakHandOver peaks;
    std::atomic<double> hostSampleRate{44100.0};
    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free &&
                      std::atomic<double>::is_always_lock_free,
                  "posting must never wait");
};

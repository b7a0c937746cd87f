#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "editor/PeakHandOver.h"
#include "engine/EngineObserver.h"

namespace Graumholt::Vst3 {

// What the processor's audio thread hands to its controller without a
// message (the format's messages may not be sent from process()): the
// meter's peaks, posted lock-free and taken by the controller's UI thread,
// and the other way the editor's request to restart them.
//
// The two halves meet through a token the processor sends in a message when
// the host connects them: a controller finds the link by its token only in
// the processor's own process (the token carries a per-process number), so
// hosts that keep the halves apart simply leave the meter still.
class ProcessorLink final : public EngineObserver {
public:
    // UI thread: a new link, findable by its token until the last owner lets go.
    static std::shared_ptr<ProcessorLink> make();
    // UI thread: the link of a token from this process, or null.
    static std::shared_ptr<ProcessorLink> find(std::int64_t token);

    ~ProcessorLink();
    ProcessorLink(const ProcessorLink&) = delete;
    ProcessorLink& operator=(const ProcessorLink&) = delete;

    // Any thread.
    std::int64_t token() const { return identity; }

    // EngineObserver: the engine's held peaks after each block (audio
    // thread); the other reports reach the controller by other ways.
    void parameterChanged(int, double) override {}
    void programSelected(int) override {}
    void sampleRateChanged(double) override {}
    void peaksMeasured(float peakLeft, float peakRight) override { peaks.post(peakLeft, peakRight); }

    // UI thread: the latest peaks since the last take (false: none posted).
    bool takePeaks(float& left, float& right) { return peaks.take(left, right); }
    // UI thread: the editor asks for the peaks to restart.
    void requestMeterReset() { meterReset.store(true, std::memory_order_release); }
    // Audio thread: whether a restart was asked for since the last take.
    bool takeMeterReset() noexcept { return meterReset.exchange(false, std::memory_order_acquire); }

private:
    explicit ProcessorLink(std::int64_t token) : identity(token) {}

    const std::int64_t identity;
    PeakHandOver peaks;
    std::atomic<bool> meterReset{false};
};

}  // namespace Graumholt::Vst3

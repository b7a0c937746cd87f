#pragma once
#include <atomic>
#include <cstdint>

#include "parameters/ParameterTable.h"

namespace Graumholt {

// Lock-free hand-over of "this parameter changed" from any number of control
// threads to the audio thread. A mark is one bit; marks for the same
// parameter coalesce, and the taker reads the latest live value, so a burst
// of automation costs the audio thread one unit setting per parameter.
class SettingsMailbox {
public:
    static constexpr std::uint64_t kAllParameters = kAllParameterBits;
    // The first bit past the parameters asks for every filter to be cleared.
    static constexpr std::uint64_t kResetFilters = std::uint64_t{1} << kNumParameters;
    // The next one says a new oversampling factor was requested.
    static constexpr std::uint64_t kOversampling = std::uint64_t{1} << (kNumParameters + 1);

    // Any thread.
    void mark(std::uint64_t bits) { pending.fetch_or(bits, std::memory_order_release); }
    void markParameter(int index) { mark(std::uint64_t{1} << index); }
    // Audio thread: every mark since the last take.
    std::uint64_t take() { return pending.exchange(0, std::memory_order_acquire); }

private:
    std::atomic<std::uint64_t> pending{0};
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "marking must never wait");
};

}  // namespace Graumholt

#pragma once
#include <atomic>
#include <bit>
#include <cstdint>

// The meter's latest peak pair from the audio thread to a user-interface
// thread: posting is wait-free and allocation-free, both peaks travel in one
// word (a pair never mixes two blocks), and a take answers only what was
// posted since the last one.
class PeakHandOver {
public:
    // Any thread (the audio thread included).
    void post(float left, float right) {
        pair.store((std::uint64_t{std::bit_cast<std::uint32_t>(left)} << 32) | std::bit_cast<std::uint32_t>(right),
                   std::memory_order_relaxed);
        posted.store(true, std::memory_order_release);
    }
    // One taking thread: false when nothing was posted since the last take.
    bool take(float& left, float& right) {
        if (!posted.exchange(false, std::memory_order_acquire)) {
            return false;
        }
        const std::uint64_t both = pair.load(std::memory_order_relaxed);
        left = std::bit_cast<float>(static_cast<std::uint32_t>(both >> 32));
        right = std::bit_cast<float>(static_cast<std::uint32_t>(both));
        return true;
    }
    // Forgets what was posted.
    void clear() { posted.store(false); }

private:
    std::atomic<std::uint64_t> pair{0};
    std::atomic<bool> posted{false};
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "posting must never wait");
};

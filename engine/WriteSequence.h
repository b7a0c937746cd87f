#pragma once
// A sequence lock for data several threads may write while others copy it:
// a writer never waits (one atomic addition before its write and one after),
// and a reader copies again when a write was under way or ended meanwhile,
// so no copy is half of one write and half of another. The data itself is
// stored through release and loaded through acquire atomic views: a copy
// that overlaps a write is no data race either (it is only thrown away),
// and a reader that loads a value a write stored also sees that write's
// begin in the counter, which is how the second look catches it (a fence
// would say the same, but ThreadSanitizer does not follow fences).
//
// Unlike the one-writer sequence lock, writers may overlap: the counter keeps
// the writers under way in its low half and the writes done in its high half.
#include <atomic>
#include <cstdint>
#include <thread>

namespace Graumholt {

class WriteSequence {
public:
    // Any thread, the audio thread too (wait-free): bracket one write.
    void beginWrite() noexcept { state.fetch_add(kOneWriter, std::memory_order_relaxed); }
    void endWrite() noexcept { state.fetch_add(kOneWrite - kOneWriter, std::memory_order_release); }

    // A control thread, never the audio thread (it may go round again):
    // calls read() until one call ran with no write under way or ended.
    template <class Read>
    void readWhole(Read&& read) const {
        for (;;) {
            const std::uint64_t before = state.load(std::memory_order_acquire);
            if ((before & kWritersUnderWay) == 0) {
                read();
                if (state.load(std::memory_order_relaxed) == before) return;
            }
            std::this_thread::yield();
        }
    }

private:
    static constexpr std::uint64_t kOneWriter = 1;
    static constexpr std::uint64_t kOneWrite = std::uint64_t{1} << 32;
    static constexpr std::uint64_t kWritersUnderWay = kOneWrite - 1;
    std::atomic<std::uint64_t> state{0};
};

}  // namespace Graumholt

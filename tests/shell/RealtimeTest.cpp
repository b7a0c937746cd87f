// The audio thread allocates nothing: every operator new inside
// processReplacing is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "shell/RozEDavez.h"
#include "tests/shell/EffectFixture.h"

namespace {
thread_local bool counting = false;
std::atomic<int> allocations{0};
}  // namespace

namespace {
void* countedAllocation(std::size_t size) {
    if (counting) allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(Realtime, ProcessingAllocatesNothing) {
    using namespace Graumholt;
    auto effect = shelltest::makeEffect();
    effect->setSampleRate(48000.0f);
    effect->setBlockSize(256);
    effect->resume();
    shelltest::Block block(1000);
    for (int program = 0; program < kNumPrograms; ++program) {
        effect->setProgram(program);
        effect->setParameter(kFilterCutoff, static_cast<float>(program) / kNumPrograms);
        effect->setParameter(kDumpExpand, static_cast<float>(program % 7) / 7.0f);
        effect->setParameter(kPhaserDepth, 0.5f);
        block.sine(110.0 + program, 48000.0, 0.9, program * 1000L);
        allocations = 0;
        counting = true;
        block.process(*effect);
        counting = false;
        EXPECT_EQ(allocations.load(), 0) << "program " << program;
    }
}

}  // namespace

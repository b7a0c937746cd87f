// The audio thread allocates nothing: every operator new inside
// processReplacing is counted.
#include <gtest/gtest.h>

#include "shell/RozEDavez.h"
#include "testhost/AllocationCounter.h"
#include "tests/shell/EffectFixture.h"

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
        testhost::armAllocationCounter();
        block.process(*effect);
        EXPECT_EQ(testhost::disarmAllocationCounter(), 0) << "program " << program;
    }
}

}  // namespace

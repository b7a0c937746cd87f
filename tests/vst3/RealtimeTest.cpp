// The audio thread allocates nothing (the test program's operator new counts,
// and with -rdynamic it serves the loaded module too), and a setupProcessing
// whose memory runs out answers false and leaves the instance playing as before.
#include <gtest/gtest.h>

#include "parameters/ParameterTable.h"
#include "testhost/AllocationCounter.h"
#include "vst3/Vst3Host.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;

TEST(Vst3Realtime, ProcessingAllocatesNothing) {
    vst3host::Instance instance;
    ASSERT_TRUE(instance.start(kRate, kBlock));
    const vst3host::Stereo input = vst3host::testSignal(8 * kBlock, kRate);
    vst3host::Stereo output(input.frames());
    for (int block = 0; block < 8; ++block) {
        // Changes, a program change, the host bypass and the oversampling
        // factor (1x to 16x) inside the block, then a flush.
        vst3host::ParameterChangeList changes;
        changes.add(1000, 17, (block * 7 % 56) / 55.0);
        changes.add(Graumholt::kFilterCutoff, 3, block / 8.0);
        changes.add(Graumholt::kFilterCutoff, 200, 1.0 - block / 8.0);
        changes.add(1001, 100, block % 2);
        changes.add(1002, 50, (block % 5) / 4.0);
        const std::size_t first = static_cast<std::size_t>(block) * kBlock;
        testhost::armAllocationCounter();
        instance.process(input, output, first, kBlock, &changes);
        instance.process(input, output, first, 0, &changes);
        EXPECT_EQ(testhost::disarmAllocationCounter(), 0) << "block " << block;
    }
}

TEST(Vst3Realtime, SetupWithoutMemoryKeepsTheOldState) {
    const vst3host::Stereo input = vst3host::testSignal(4 * kBlock, kRate);
    vst3host::Instance untouched;
    ASSERT_TRUE(untouched.start(kRate, kBlock));
    const vst3host::Stereo expected = untouched.render(input, kBlock);

    // Every allocation of the setup in turn fails, until the setup needs no more.
    bool succeeded = false;
    int failures = 0;
    for (int nth = 1; nth < 200 && !succeeded; ++nth) {
        vst3host::Instance instance;
        ASSERT_TRUE(instance.start(kRate, kBlock));
        ProcessSetup bigger{kRealtime, kSample32, 1 << 16, 96000.0};
        testhost::armAllocationFailure(nth);
        succeeded = instance.processorRef()->setupProcessing(bigger) == kResultOk;
        testhost::disarmAllocationCounter();
        if (!succeeded) {
            ++failures;
            EXPECT_EQ(instance.render(input, kBlock).left, expected.left) << "allocation " << nth << " failed";
        }
    }
    EXPECT_TRUE(succeeded);
    // The front-end's six scratch channels and at least one engine buffer were each refused once.
    EXPECT_GE(failures, 7);
}

}  // namespace

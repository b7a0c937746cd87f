// Failures the host must never feel: no C++ exception crosses a host entry,
// and a failed allocation leaves the effect as it was.
#include <gtest/gtest.h>

#include "editor/GHSynthEditor.h"
#include "shell/RozEDavez.h"
#include "testhost/AllocationCounter.h"
#include "tests/shell/EffectFixture.h"

using namespace Graumholt;
using shelltest::Block;
using shelltest::makeEffect;

namespace {

vst::intptr dispatch(RozEDavez& effect, vst::int32 opcode, vst::intptr value = 0, void* ptr = nullptr) {
    vst::AEffect* record = effect.getAeffect();
    return record->dispatcher(record, opcode, 0, value, ptr, 0.0f);
}

// A host announcing a longer block while memory is short. Whichever of the
// allocations fails, the announcement answers 0, the effect keeps its old
// buffers and capacity, runs the long block in slices and sounds exactly as
// an effect that was never asked; a later announcement grows it normally.
TEST(HostSafety, BlockSizeAllocationFailureKeepsTheOldBuffers) {
    constexpr int kAnnounced = 600;
    constexpr int kProgram = 10;  // filter unit, equalizer and Dump/Expand all run
    bool everyStepFailedOnce = false;
    for (int failing = 1; failing < 100 && !everyStepFailedOnce; ++failing) {
        SCOPED_TRACE(failing);
        auto effect = makeEffect();
        auto reference = makeEffect();
        effect->setProgram(kProgram);
        reference->setProgram(kProgram);

        testhost::armAllocationFailure(failing);
        const vst::intptr answer = dispatch(*effect, vst::effSetBlockSize, kAnnounced);
        const int attempted = testhost::disarmAllocationCounter();
        EXPECT_EQ(answer, 0);
        if (attempted < failing) {
            everyStepFailedOnce = true;  // no allocation was left to fail: this one succeeded
            EXPECT_EQ(effect->capacity(), kAnnounced);
            break;
        }
        EXPECT_EQ(effect->capacity(), 128);
        EXPECT_GE(effect->equalizerRef().capacity(), 128);
        EXPECT_GE(effect->filterUnitRef().capacity(), 128);

        Block played(kAnnounced), expected(kAnnounced);
        for (int b = 0; b < 3; ++b) {
            played.sine(330.0, 44100.0, 0.5, b * long{kAnnounced});
            expected = played;
            played.process(*effect);
            expected.process(*reference);
            ASSERT_EQ(played.left, expected.left) << "block " << b;
            ASSERT_EQ(played.right, expected.right) << "block " << b;
        }
        effect->setBlockSize(kAnnounced);
        EXPECT_EQ(effect->capacity(), kAnnounced);
        EXPECT_GE(effect->equalizerRef().capacity(), kAnnounced);
        EXPECT_GE(effect->filterUnitRef().capacity(), kAnnounced);
    }
    EXPECT_TRUE(everyStepFailedOnce);
}

// Opening the editor builds a whole window of views; a failure anywhere in it
// answers 0 through the dispatcher and leaves the editor closed, and the next
// open works.
TEST(HostSafety, EditorOpenThatRunsOutOfMemoryLeavesTheEditorClosed) {
    auto effect = makeEffect();
    ASSERT_EQ(dispatch(*effect, vst::effEditOpen), 1);  // the first open also loads the skin for good
    dispatch(*effect, vst::effEditClose);
    int failedOpens = 0;
    for (int failing : {1, 2, 5, 20, 60, 120, 180}) {
        SCOPED_TRACE(failing);
        testhost::armAllocationFailure(failing);
        const vst::intptr answer = dispatch(*effect, vst::effEditOpen);
        if (testhost::disarmAllocationCounter() < failing) {
            dispatch(*effect, vst::effEditClose);  // an open that needed fewer allocations
            continue;
        }
        ++failedOpens;
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(effect->ghEditor()->getFrame(), nullptr);
        EXPECT_EQ(dispatch(*effect, vst::effEditIdle), 0);
    }
    EXPECT_GE(failedOpens, 5);
    EXPECT_EQ(dispatch(*effect, vst::effEditOpen), 1);
    EXPECT_NE(effect->ghEditor()->getFrame(), nullptr);
    dispatch(*effect, vst::effEditClose);
}

// Parameter and program calls with the editor open and memory short: the
// value is kept and nothing escapes into the host.
TEST(HostSafety, ParameterCallsThatRunOutOfMemoryKeepTheValue) {
    auto effect = makeEffect();
    ASSERT_EQ(dispatch(*effect, vst::effEditOpen), 1);
    vst::AEffect* record = effect->getAeffect();
    char text[64] = {};
    for (int failing = 1; failing <= 3; ++failing) {
        testhost::armAllocationFailure(failing);
        record->setParameter(record, kFilterCutoff, 0.25f);
        dispatch(*effect, vst::effGetParamDisplay, 0, text);
        dispatch(*effect, vst::effSetProgram, 4);
        dispatch(*effect, vst::effEditIdle);
        testhost::disarmAllocationCounter();
        EXPECT_EQ(dispatch(*effect, vst::effGetProgram), 4);
        record->setParameter(record, kFilterCutoff, 0.75f);
        EXPECT_EQ(record->getParameter(record, kFilterCutoff), 0.75f);
    }
    dispatch(*effect, vst::effEditClose);
}

}  // namespace

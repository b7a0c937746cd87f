// The host's UI thread reads and writes the processor's state, and edits the
// controller, while the audio thread processes with queued changes: nothing
// may race (run under ThreadSanitizer in the tsan preset) and the output
// stays finite.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "parameters/ParameterTable.h"
#include "vst3/Vst3Host.h"

namespace {

using namespace Steinberg;

TEST(Vst3Concurrency, StateAndEditsWhileTheAudioThreadRuns) {
    constexpr int kBlock = 128;
    vst3host::Instance instance;
    ASSERT_TRUE(instance.start(44100.0, kBlock));
    const auto state = instance.processorState();
    ASSERT_TRUE(state.has_value());

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        const vst3host::Stereo input = vst3host::testSignal(kBlock, 44100.0);
        vst3host::Stereo output(kBlock);
        for (int block = 0; !stop.load(); ++block) {
            vst3host::ParameterChangeList changes;
            changes.add(Graumholt::kFilterCutoff, block % kBlock, (block % 17) / 16.0);
            changes.add(1000, 0, (block / 50 % 56) / 55.0);
            instance.process(input, output, 0, kBlock, &changes);
            for (int i = 0; i < kBlock; ++i) {
                if (!std::isfinite(output.left[static_cast<std::size_t>(i)])) finite = false;
            }
        }
    });
    for (int round = 0; round < 200; ++round) {
        EXPECT_EQ(instance.setProcessorState(*state), kResultOk);
        EXPECT_TRUE(instance.processorState().has_value());
        instance.controllerRef()->setParamNormalized(Graumholt::kVolume, (round % 10) / 10.0);
        EXPECT_EQ(instance.mirrorState(*state), kResultOk);
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
}

}  // namespace

// The Linux build plays the program performance exactly as its kept
// rendering (which the Windows build is compared with under Wine). The
// rendering is made by the VST 2.4 build playing the same performance: with
// SKARNEL_VST3_RECORD_REFERENCE set the test writes it instead, from the
// build whose sound is the reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "testhost/TestHost.h"
#include "vst3/ProgramPerformance.h"

namespace {

const std::string kReferencePath = SKARNEL_SOURCE_DIR "/tests/vst3/data/programs.f32";

// The same performance through the VST 2.4 build: the program set before
// each segment's first block.
std::vector<float> renderThroughVst2() {
    testhost::Plugin plugin;
    if (!plugin.ok()) return {};
    plugin.start(static_cast<float>(vst3host::kPerformanceRate), vst3host::kPerformanceBlock);
    const std::size_t frames = std::size(vst3host::kPerformancePrograms) * vst3host::kPerformanceSegmentFrames;
    const vst3host::Stereo input = vst3host::testSignal(frames, vst3host::kPerformanceRate);
    std::vector<float> interleaved(2 * frames);
    std::vector<float> left(vst3host::kPerformanceBlock), right(vst3host::kPerformanceBlock);
    for (std::size_t first = 0; first < frames; first += vst3host::kPerformanceBlock) {
        if (first % vst3host::kPerformanceSegmentFrames == 0) {
            plugin.dispatch(vst::effSetProgram, 0,
                            vst3host::kPerformancePrograms[first / vst3host::kPerformanceSegmentFrames]);
        }
        float* in[2] = {const_cast<float*>(input.left.data() + first), const_cast<float*>(input.right.data() + first)};
        float* out[2] = {left.data(), right.data()};
        plugin.process(in, out, vst3host::kPerformanceBlock);
        for (int i = 0; i < vst3host::kPerformanceBlock; ++i) {
            interleaved[2 * (first + static_cast<std::size_t>(i))] = left[static_cast<std::size_t>(i)];
            interleaved[2 * (first + static_cast<std::size_t>(i)) + 1] = right[static_cast<std::size_t>(i)];
        }
    }
    return interleaved;
}

TEST(Vst3ProgramPerformance, PlaysAsTheKeptRendering) {
    if (std::getenv("SKARNEL_VST3_RECORD_REFERENCE") != nullptr) {
        const std::vector<float> recorded = renderThroughVst2();
        ASSERT_FALSE(recorded.empty());
        ASSERT_TRUE(vst3host::writeFloatFile(kReferencePath, recorded));
        GTEST_SKIP() << "recorded " << kReferencePath;
    }
    vst3host::Instance instance;
    ASSERT_TRUE(instance.ok());
    const std::vector<float> rendered = vst3host::renderProgramPerformance(instance);
    ASSERT_FALSE(rendered.empty());
    const auto reference = vst3host::readFloatFile(kReferencePath);
    ASSERT_TRUE(reference.has_value()) << "cannot read " << kReferencePath;
    ASSERT_EQ(reference->size(), rendered.size());
    EXPECT_EQ(std::memcmp(reference->data(), rendered.data(), rendered.size() * sizeof(float)), 0);
}

}  // namespace

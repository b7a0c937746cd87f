// The oversampling factor's delay as a host sees it: getLatencySamples
// answers the engine's latency for the factor and rate, an impulse through
// the processor comes out that many frames later (at 0 Hz, to the nearest
// frame), and the controller asks
// the host to read the latency again when the factor changes. A new
// instance starts at the factor of the per-user settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "filters/ScopedVariable.h"
#include "parameters/ParameterTable.h"
#include "vst3/EditRecorder.h"
#include "vst3/Vst3Host.h"

namespace {

using Steinberg::kResultOk;
using vst3host::Stereo;

constexpr Steinberg::Vst::ParamID kOversampling = 1002;
constexpr int kBlock = 256;

// The list's normalized value of a factor: entries 1x, 2x, 4x, 8x, 16x.
double valueOf(int factor) { return std::log2(factor) / 4.0; }

// A zero-frame call, as hosts flush parameters while stopped.
void flush(vst3host::Instance& instance, vst3host::ParameterChangeList& changes) {
    Stereo none(1);
    ASSERT_EQ(instance.process(none, none, 0, 0, &changes), kResultOk);
}

TEST(Vst3Latency, ReportedLatencyIsTheEnginesForFactorAndRate) {
    for (double rate : {44100.0, 96000.0}) {
        for (int factor : {1, 2, 4, 8, 16}) {
            vst3host::Instance instance;
            ASSERT_TRUE(instance.start(rate, kBlock));
            vst3host::ParameterChangeList changes;
            changes.add(kOversampling, 0, valueOf(factor));
            flush(instance, changes);
            Graumholt::Engine engine;
            engine.setSampleRate(rate);
            engine.setOversampling(factor);
            EXPECT_EQ(instance.processorRef()->getLatencySamples(), static_cast<Steinberg::uint32>(engine.latencyFrames()))
                << factor << "x at " << rate;
            EXPECT_EQ(engine.latencyFrames() == 0, factor == 1);
        }
    }
}

// With every stage that shapes the sound switched off the chain passes an
// impulse whole; at 8x it leaves the reported latency after it went in.
TEST(Vst3Latency, ImpulseAt8xArrivesAfterTheReportedLatency) {
    constexpr double kRate = 44100.0;
    constexpr std::size_t kImpulseAt = 3000;
    vst3host::Instance instance;
    ASSERT_TRUE(instance.start(kRate, kBlock));
    vst3host::ParameterChangeList changes;
    changes.add(kOversampling, 0, valueOf(8));
    changes.add(Graumholt::kBypassFX, 0, 1.0);
    changes.add(Graumholt::kInputSaturation, 0, 0.0);
    changes.add(Graumholt::kSaturation, 0, 0.0);
    changes.add(Graumholt::kInputVolume, 0, 1.0);
    changes.add(Graumholt::kVolume, 0, 1.0);
    flush(instance, changes);
    const auto latency = static_cast<std::size_t>(instance.processorRef()->getLatencySamples());
    ASSERT_GT(latency, 0u);

    Stereo input(8 * 1024);
    input.left[kImpulseAt] = input.right[kImpulseAt] = 0.5f;
    const Stereo output = instance.render(input, kBlock);
    // The half-band stages are IIR: the delay a host compensates is the one
    // at 0 Hz, the impulse response's centroid sum(n h[n]) / sum(h[n]).
    double moment = 0.0, area = 0.0;
    for (std::size_t i = 0; i < output.frames(); ++i) {
        const double n = static_cast<double>(i) - static_cast<double>(kImpulseAt);
        moment += n * output.left[i];
        area += output.left[i];
        if (i < kImpulseAt) {
            EXPECT_EQ(output.left[i], 0.0f) << "before the impulse, at " << i;
        }
    }
    EXPECT_NEAR(area, 0.5, 1e-3);
    EXPECT_NEAR(moment / area, static_cast<double>(latency), 0.5);
}

TEST(Vst3Latency, FactorChangeAsksTheHostToReadTheLatencyAgain) {
    vst3host::Instance instance;
    auto* controller = instance.controllerRef();
    vst3host::EditRecorder recorder;
    controller->setComponentHandler(&recorder);

    ASSERT_EQ(controller->setParamNormalized(kOversampling, valueOf(8)), kResultOk);
    ASSERT_EQ(recorder.restarts.size(), 1u);
    EXPECT_TRUE(recorder.restarts[0] & Steinberg::Vst::kLatencyChanged);
    ASSERT_EQ(controller->setParamNormalized(kOversampling, valueOf(8)), kResultOk);
    EXPECT_EQ(recorder.restarts.size(), 1u) << "the same factor again changes nothing";

    // A loaded state with another factor changes the latency too.
    const auto state = instance.processorState();  // the processor is still at 1x
    ASSERT_TRUE(state.has_value());
    ASSERT_EQ(instance.mirrorState(*state), kResultOk);
    ASSERT_EQ(recorder.restarts.size(), 2u);
    EXPECT_TRUE(recorder.restarts[1] & Steinberg::Vst::kLatencyChanged);
    EXPECT_EQ(controller->getParamNormalized(kOversampling), 0.0);
    controller->setComponentHandler(nullptr);
}

TEST(Vst3Latency, NewInstanceStartsAtTheUsersFactor) {
    const std::filesystem::path config = std::filesystem::path(SKARNEL_TEST_OUTPUT_DIR) / "vst3-latency-config";
    std::filesystem::create_directories(config / "skarnel");
    std::ofstream(config / "skarnel" / "settings.txt") << "oversampling=4\n";
    const ScopedVariable folder("XDG_CONFIG_HOME", config.string());
    vst3host::Instance instance;
    ASSERT_TRUE(instance.start(44100.0, kBlock));
    EXPECT_EQ(instance.controllerRef()->getParamNormalized(kOversampling), valueOf(4));
    Graumholt::Engine engine;
    engine.setOversampling(4);
    EXPECT_EQ(instance.processorRef()->getLatencySamples(), static_cast<Steinberg::uint32>(engine.latencyFrames()));
    EXPECT_EQ((*instance.processorState())[12 + 29 * 8 + 4 + 1 + 24], 4) << "saved with the state";
}

}  // namespace

// The state a host stores: a round trip restores every value, the program
// with its name and the oversampling factor in processor and controller
// alike; a record from before the factor was a setting reads as 1x; a newer version is read;
// garbage, truncated, oversized and out-of-range states are refused with
// nothing changed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "parameters/ParameterTable.h"
#include "vst3/Vst3Host.h"

namespace {

using Steinberg::kResultOk;
using Bytes = std::vector<std::uint8_t>;

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
constexpr Steinberg::Vst::ParamID kProgramChange = 1000;
constexpr Steinberg::Vst::ParamID kOversampling = 1002;
// The record's layout, written out from its description: magic, version,
// payload length, then 29 doubles, the program, the name's length, 24 name
// bytes and the oversampling factor, all little-endian.
constexpr std::size_t kHeader = 12;
constexpr std::size_t kPayload = 29 * 8 + 4 + 1 + 24 + 4;
constexpr std::size_t kProgramAt = kHeader + 29 * 8;
constexpr std::size_t kNameLengthAt = kProgramAt + 4;
constexpr std::size_t kOversamplingAt = kHeader + kPayload - 4;

void putU32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Program 17 at 8x with some values changed through the host.
void addChanges(vst3host::ParameterChangeList& changes) {
    changes.add(kProgramChange, 0, 17 / 55.0);
    changes.add(Graumholt::kVolume, 0, 0.3);
    changes.add(Graumholt::kDistortionType, 0, 12 / 34.0);
    changes.add(Graumholt::kFilterCutoff, 0, 0.123456789);
    changes.add(kOversampling, 0, 3 / 4.0);
}

// An instance that has played a block with those changes.
void prepare(vst3host::Instance& instance) {
    ASSERT_TRUE(instance.start(kRate, kBlock));
    vst3host::ParameterChangeList changes;
    addChanges(changes);
    const vst3host::Stereo input = vst3host::testSignal(kBlock, kRate);
    vst3host::Stereo output(kBlock);
    instance.process(input, output, 0, kBlock, &changes);
}

TEST(Vst3State, RoundTripRestoresProcessorAndController) {
    vst3host::Instance first;
    prepare(first);
    const auto state = first.processorState();
    ASSERT_TRUE(state.has_value());
    ASSERT_EQ(state->size(), kHeader + kPayload);
    EXPECT_EQ(std::memcmp(state->data(), "SKV3", 4), 0);
    EXPECT_EQ((*state)[kOversamplingAt], 8);

    vst3host::Instance second;
    ASSERT_TRUE(second.start(kRate, kBlock));
    ASSERT_EQ(second.setProcessorState(*state), kResultOk);
    EXPECT_EQ(second.processorState(), state);
    ASSERT_EQ(second.mirrorState(*state), kResultOk);
    auto* controller = second.controllerRef();
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(Graumholt::kVolume), 0.3);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(Graumholt::kFilterCutoff), 0.123456789);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(Graumholt::kDistortionType), 12 / 34.0);
    EXPECT_NEAR(controller->getParamNormalized(kProgramChange) * 55.0, 17.0, 1e-9);
    EXPECT_EQ(controller->getParamNormalized(kOversampling), 3 / 4.0);
    EXPECT_EQ(second.processorRef()->getLatencySamples(), first.processorRef()->getLatencySamples());
    EXPECT_GT(second.processorRef()->getLatencySamples(), 0u);

    // A fresh instance given the state sounds like one given the changes.
    vst3host::Instance restored, changed;
    ASSERT_TRUE(restored.start(kRate, kBlock));
    ASSERT_TRUE(changed.start(kRate, kBlock));
    ASSERT_EQ(restored.setProcessorState(*state), kResultOk);
    vst3host::ParameterChangeList changes;
    addChanges(changes);
    const vst3host::Stereo input = vst3host::testSignal(4 * kBlock, kRate);
    const vst3host::Stereo expected = changed.render(input, kBlock, &changes);
    const vst3host::Stereo rendered = restored.render(input, kBlock);
    EXPECT_EQ(rendered.left, expected.left);
    EXPECT_EQ(rendered.right, expected.right);
}

TEST(Vst3State, NewerVersionIsReadByItsKnownFields) {
    vst3host::Instance first;
    prepare(first);
    Bytes newer = *first.processorState();
    putU32(newer, 4, 2);
    putU32(newer, 8, static_cast<std::uint32_t>(kPayload + 16));
    newer.insert(newer.end(), 16, 0xAB);
    vst3host::Instance second;
    ASSERT_TRUE(second.start(kRate, kBlock));
    ASSERT_EQ(second.setProcessorState(newer), kResultOk);
    EXPECT_EQ(second.processorState(), first.processorState());
}

TEST(Vst3State, RecordFromBeforeTheFactorReadsAs1x) {
    vst3host::Instance first;
    prepare(first);
    Bytes older = *first.processorState();
    putU32(older, kOversamplingAt, 1);  // what every record held before
    vst3host::Instance second;
    ASSERT_TRUE(second.start(kRate, kBlock));
    ASSERT_EQ(second.setProcessorState(older), kResultOk);
    ASSERT_EQ(second.mirrorState(older), kResultOk);
    EXPECT_EQ(second.processorState(), older);
    EXPECT_EQ(second.controllerRef()->getParamNormalized(kOversampling), 0.0);
    EXPECT_EQ(second.processorRef()->getLatencySamples(), 0u);
}

TEST(Vst3State, BadStatesAreRefusedWithNothingChanged) {
    vst3host::Instance source;
    prepare(source);
    const Bytes good = *source.processorState();

    auto with = [&](auto change) {
        Bytes bytes = good;
        change(bytes);
        return bytes;
    };
    const double nan = std::nan("");
    std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"header only", Bytes(good.begin(), good.begin() + kHeader)},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"garbage", Bytes(kHeader + kPayload, 0x5A)},
        {"wrong magic", with([](Bytes& b) { b[0] = 'X'; })},
        {"version 0", with([](Bytes& b) { putU32(b, 4, 0); })},
        {"version 1 with a longer payload", with([](Bytes& b) { putU32(b, 8, kPayload + 8); b.resize(b.size() + 8); })},
        {"huge payload announced", with([](Bytes& b) { putU32(b, 4, 7); putU32(b, 8, 1u << 30); })},
        {"oversized payload", with([](Bytes& b) { putU32(b, 4, 2); putU32(b, 8, 5000); b.resize(kHeader + 5000); })},
        {"value above 1", with([](Bytes& b) { const double v = 1.5; std::memcpy(&b[kHeader + 8], &v, 8); })},
        {"NaN value", with([&](Bytes& b) { std::memcpy(&b[kHeader], &nan, 8); })},
        {"program 56", with([](Bytes& b) { putU32(b, kProgramAt, 56); })},
        {"negative program", with([](Bytes& b) { putU32(b, kProgramAt, 0xFFFFFFFFu); })},
        {"name too long", with([](Bytes& b) { b[kNameLengthAt] = 25; })},
        {"zero inside the name", with([](Bytes& b) { b[kNameLengthAt] = 24; })},
        {"oversampling 3", with([](Bytes& b) { putU32(b, kOversamplingAt, 3); })},
        {"oversampling 32", with([](Bytes& b) { putU32(b, kOversamplingAt, 32); })},
        {"oversampling 0", with([](Bytes& b) { putU32(b, kOversamplingAt, 0); })},
    };
    for (const auto& [what, bytes] : cases) {
        vst3host::Instance target;
        prepare(target);
        const auto before = target.processorState();
        const double volumeBefore = target.controllerRef()->getParamNormalized(Graumholt::kVolume);
        EXPECT_NE(target.setProcessorState(bytes), kResultOk) << what;
        EXPECT_NE(target.mirrorState(bytes), kResultOk) << what;
        EXPECT_EQ(target.processorState(), before) << what;
        EXPECT_EQ(target.controllerRef()->getParamNormalized(Graumholt::kVolume), volumeBefore) << what;
    }
}

}  // namespace

// The module as a host scans it: the factory's identity and classes, the
// class IDs by the VST 2 migration rule, and which bus layouts it takes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "vst3/Vst3Host.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The IDs written out by hand from the migration rule: "VST" (processor) or
// "VSE" (controller), the VST 2 unique ID 'ipc2', then "skarnel 1" (the
// first nine characters of "Skarnel 1.0", lower case) as bytes.
constexpr std::uint8_t kProcessorId[16] = {0x56, 0x53, 0x54, 0x69, 0x70, 0x63, 0x32, 0x73,
                                           0x6B, 0x61, 0x72, 0x6E, 0x65, 0x6C, 0x20, 0x31};
constexpr std::uint8_t kControllerId[16] = {0x56, 0x53, 0x45, 0x69, 0x70, 0x63, 0x32, 0x73,
                                            0x6B, 0x61, 0x72, 0x6E, 0x65, 0x6C, 0x20, 0x31};

TEST(Vst3Factory, NamesVendorClassesAndMigrationIds) {
    vst3host::Module& module = vst3host::Module::built();
    ASSERT_TRUE(module.ok()) << module.error();
    PFactoryInfo factoryInfo{};
    ASSERT_EQ(module.pluginFactory()->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Graumholt");
    ASSERT_EQ(module.pluginFactory()->countClasses(), 2);

    const PClassInfo2 effect = module.classInfo(0);
    EXPECT_STREQ(effect.category, kVstAudioEffectClass);
    EXPECT_STREQ(effect.name, "Skarnel");
    EXPECT_STREQ(effect.subCategories, "Fx|Distortion");
    EXPECT_STREQ(effect.vendor, "Graumholt");
    EXPECT_STREQ(effect.version, "1.0.0");
    EXPECT_EQ(std::memcmp(effect.cid, kProcessorId, 16), 0);

    const PClassInfo2 controller = module.classInfo(1);
    EXPECT_STREQ(controller.category, kVstComponentControllerClass);
    EXPECT_EQ(std::memcmp(controller.cid, kControllerId, 16), 0);

    vst3host::Instance instance(module);
    ASSERT_TRUE(instance.ok());
    TUID named;
    ASSERT_EQ(instance.componentRef()->getControllerClassId(named), kResultOk);
    EXPECT_EQ(std::memcmp(named, kControllerId, 16), 0);

    // Unknown classes and interfaces are refused without an object.
    void* object = reinterpret_cast<void*>(1);
    TUID unknown = {};
    EXPECT_NE(module.pluginFactory()->createInstance(unknown, IComponent::iid, &object), kResultOk);
    EXPECT_EQ(object, nullptr);
}

TEST(Vst3Buses, OneStereoInputAndOutputOnly) {
    vst3host::Instance instance;
    ASSERT_TRUE(instance.ok());
    IComponent* component = instance.componentRef();
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_NE(component->getBusInfo(kAudio, kInput, 1, bus), kResultOk);

    struct Layout {
        SpeakerArrangement in;
        SpeakerArrangement out;
        int32 ins;
        int32 outs;
        bool taken;
    };
    const Layout layouts[] = {
        {SpeakerArr::kStereo, SpeakerArr::kStereo, 1, 1, true},
        {SpeakerArr::kMono, SpeakerArr::kMono, 1, 1, false},
        {SpeakerArr::kMono, SpeakerArr::kStereo, 1, 1, false},
        {SpeakerArr::k51, SpeakerArr::k51, 1, 1, false},
        {SpeakerArr::kStereo, SpeakerArr::kStereo, 0, 1, false},
        {SpeakerArr::kStereo, SpeakerArr::kStereo, 2, 1, false},
    };
    for (const Layout& layout : layouts) {
        SpeakerArrangement ins[2] = {layout.in, layout.in};
        SpeakerArrangement outs[1] = {layout.out};
        const tresult answer = instance.processorRef()->setBusArrangements(ins, layout.ins, outs, layout.outs);
        EXPECT_EQ(answer == kResultOk, layout.taken) << layout.in << " -> " << layout.out << ", " << layout.ins;
        SpeakerArrangement kept = 0;
        ASSERT_EQ(instance.processorRef()->getBusArrangement(kOutput, 0, kept), kResultOk);
        EXPECT_EQ(kept, SpeakerArr::kStereo);
    }
    EXPECT_EQ(instance.processorRef()->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(instance.processorRef()->canProcessSampleSize(kSample64), kResultOk);
    EXPECT_EQ(instance.processorRef()->getLatencySamples(), 0u);
}

}  // namespace

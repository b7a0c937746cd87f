#pragma once
#include <array>
#include <memory>

#include "engine/Engine.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "vst3/BypassFade.h"
#include "vst3/PeerMessages.h"
#include "vst3/ProcessorLink.h"
#include "vst3/ReferenceCount.h"

namespace Steinberg::Vst {
class IParameterChanges;
}

namespace Graumholt::Vst3 {

// The VST3 processor: one stereo input and one stereo output bus around the
// engine. Parameter changes queued by the host are applied at their sample
// offsets: the block runs in pieces between them. Nothing on the audio
// thread allocates, locks or logs; buffers are made in setupProcessing.
//
// The controller hears the rate in messages sent from setup calls, and the
// meter's peaks through a ProcessorLink the audio thread posts to.
//
// Threads: the host's UI thread for setup, state, buses and messages
// (processing suspended where the format says so); the audio thread for process.
class Processor final : public Steinberg::Vst::IComponent,
                        public Steinberg::Vst::IAudioProcessor,
                        public Steinberg::Vst::IProcessContextRequirements,
                        public Steinberg::Vst::IConnectionPoint {
public:
    Processor();
    virtual ~Processor();

    // FUnknown (any thread).
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase (UI thread).
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent (UI thread).
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                                 Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // IAudioProcessor (UI thread, process on the audio thread).
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // IProcessContextRequirements (UI thread): the effect needs no transport.
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override { return 0; }

    // IConnectionPoint (UI thread): the controller, the link's token and the
    // rate sent to it; a program name taken from it.
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    // Tests: the engine the instance drives.
    const Engine& engineRef() const { return engine; }

private:
    // A channel set of `frames` floats each, made in one go.
    struct ScratchBuffers {
        int frames = 0;
        std::array<std::unique_ptr<float[]>, 6> channels;  // dry L/R, input L/R, output L/R (64-bit only)
    };

    // Audio thread: one piece between two parameter changes.
    template <typename Sample>
    void processPiece(Sample** in, Sample** out, int first, int frames) noexcept;
    template <typename Sample>
    void processBlock(Steinberg::Vst::ProcessData& data, Sample** in, Sample** out) noexcept;
    // Audio thread: applies one queued value.
    void applyParameter(Steinberg::Vst::ParamID id, double value) noexcept;
    // Audio thread: applies every queued point at or before `frame`; answers
    // the offset of the next point after it, or `end`.
    int applyChangesUpTo(Steinberg::Vst::IParameterChanges* changes, int frame, int end) noexcept;
    // UI thread: tells the controller the link's token and the rate.
    void introduceToController();
    void sendSampleRate();

    ReferenceCount references;
    std::shared_ptr<ProcessorLink> link;
    PeerMessages controllerPeer;
    Engine engine;
    BypassFade bypass;
    ScratchBuffers scratch;
    // Per queue, how many of its points were applied in this block.
    static constexpr int kMaxQueues = 64;
    std::array<Steinberg::int32, kMaxQueues> appliedPoints{};
};

}  // namespace Graumholt::Vst3

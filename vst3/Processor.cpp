#include "vst3/Processor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "programs/DivASkarnelProgram.h"
#include "settings/UserSettings.h"
#include "vst3/BundleFolder.h"
#include "vst3/ClassIds.h"
#include "vst3/ParameterIds.h"
#include "vst3/PluginState.h"

namespace Graumholt::Vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int kDry = 0;
constexpr int kInput = 2;
constexpr int kOutput = 4;

bool isMainAudioBus(MediaType type, int32 index) { return type == kAudio && index == 0; }

// Channel buffers for `frames` floats each, or an empty set when memory runs out.
template <typename Buffers>
bool makeScratch(Buffers& buffers, int frames) {
    try {
        for (auto& channel : buffers.channels) channel = std::make_unique<float[]>(static_cast<std::size_t>(frames));
    } catch (const std::bad_alloc&) {
        return false;
    }
    buffers.frames = frames;
    return true;
}

// Whether every sample of a channel is zero.
template <typename Sample>
bool isSilent(const Sample* channel, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (channel[i] != Sample(0)) return false;
    }
    return true;
}

}  // namespace

Processor::Processor() : link(ProcessorLink::make()), engine([] { return bundleFolder(); }) {
    if (!makeScratch(scratch, Engine::kInitialCapacity)) throw std::bad_alloc();
    bypass.setSampleRate(engine.sampleRate());
    engine.setOversampling(startingOversampling());
    engine.setObserver(link.get());
}

Processor::~Processor() { engine.setObserver(nullptr); }

tresult PLUGIN_API Processor::queryInterface(const TUID iid, void** obj) {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponent)
    QUERY_INTERFACE(iid, obj, IPluginBase::iid, IComponent)
    QUERY_INTERFACE(iid, obj, IComponent::iid, IComponent)
    QUERY_INTERFACE(iid, obj, IAudioProcessor::iid, IAudioProcessor)
    QUERY_INTERFACE(iid, obj, IProcessContextRequirements::iid, IProcessContextRequirements)
    QUERY_INTERFACE(iid, obj, IConnectionPoint::iid, IConnectionPoint)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API Processor::addRef() { return references.add(); }
uint32 PLUGIN_API Processor::release() { return references.release(this); }

tresult PLUGIN_API Processor::initialize(FUnknown* context) {
    controllerPeer.setHostContext(context);
    return kResultOk;
}

tresult PLUGIN_API Processor::terminate() {
    controllerPeer.forget();
    return kResultOk;
}

tresult PLUGIN_API Processor::connect(IConnectionPoint* other) {
    const tresult result = controllerPeer.connect(other);
    if (result == kResultOk) introduceToController();
    return result;
}

tresult PLUGIN_API Processor::disconnect(IConnectionPoint* other) { return controllerPeer.disconnect(other); }

tresult PLUGIN_API Processor::notify(IMessage* message) {
    if (isMessage(message, Message::kHello)) {
        // The controller was connected after this side: it asks again.
        introduceToController();
        return kResultOk;
    }
    if (isMessage(message, Message::kProgramName)) {
        String128 text = {};
        if (message->getAttributes() == nullptr ||
            message->getAttributes()->getString(Message::kNameKey, text, sizeof(text)) != kResultOk) {
            return kResultFalse;
        }
        text[127] = 0;  // a host's text that fills the buffer
        char name[DivASkarnelProgram::kNameLength + 1] = {};
        UString(text, str16BufferSize(String128)).toAscii(name, sizeof(name));
        engine.setProgramName(name);
        return kResultOk;
    }
    return kResultFalse;
}

void Processor::introduceToController() {
    controllerPeer.sendInt(Message::kLink, Message::kTokenKey, link->token());
    sendSampleRate();
}

void Processor::sendSampleRate() {
    controllerPeer.sendFloat(Message::kSampleRate, Message::kRateKey, engine.sampleRate());
}

tresult PLUGIN_API Processor::getControllerClassId(TUID classId) {
    controllerClassId().toTUID(classId);
    return kResultOk;
}

tresult PLUGIN_API Processor::setIoMode(IoMode) { return kResultOk; }

int32 PLUGIN_API Processor::getBusCount(MediaType type, BusDirection) { return type == kAudio ? 1 : 0; }

tresult PLUGIN_API Processor::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    if (!isMainAudioBus(type, index)) return kInvalidArgument;
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = 2;
    UString(bus.name, str16BufferSize(String128)).assign(dir == kInput ? "Stereo In" : "Stereo Out");
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult PLUGIN_API Processor::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult PLUGIN_API Processor::activateBus(MediaType type, BusDirection, int32 index, TBool) {
    return isMainAudioBus(type, index) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Processor::setActive(TBool state) {
    if (state) {
        engine.reset();
        bypass.settle();
    }
    return kResultOk;
}

tresult PLUGIN_API Processor::setState(IBStream* stream) {
    PluginState state;
    if (!readState(stream, state)) return kResultFalse;
    engine.selectProgram(state.program);
    // Made afresh, not copied from the engine's record, which the audio
    // thread may be writing.
    DivASkarnelProgram record;
    for (int index = 0; index < kNumParameters; ++index) {
        record.setValue(index, state.values[static_cast<std::size_t>(index)]);
    }
    record.setName(state.name);
    engine.replaceCurrentProgram(record);
    engine.setOversampling(state.oversampling);
    return kResultOk;
}

tresult PLUGIN_API Processor::getState(IBStream* stream) {
    PluginState state;
    for (int index = 0; index < kNumParameters; ++index) {
        state.values[static_cast<std::size_t>(index)] = std::clamp(engine.parameter(index), 0.0, 1.0);
    }
    // Values through the engine's atomic reads; the name is written on this thread only.
    state.program = engine.currentProgram();
    engine.programName(state.program, state.name);
    state.oversampling = engine.oversampling();
    return writeState(stream, state) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
    const bool stereoInOut = numIns == 1 && numOuts == 1 && inputs != nullptr && outputs != nullptr &&
                             inputs[0] == SpeakerArr::kStereo && outputs[0] == SpeakerArr::kStereo;
    return stereoInOut ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Processor::getBusArrangement(BusDirection, int32 index, SpeakerArrangement& arrangement) {
    if (index != 0) return kInvalidArgument;
    arrangement = SpeakerArr::kStereo;
    return kResultOk;
}

tresult PLUGIN_API Processor::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultOk : kResultFalse;
}

// The delay of the requested factor at the running rate; the controller
// announces a change of the factor, after which hosts ask again.
uint32 PLUGIN_API Processor::getLatencySamples() { return static_cast<uint32>(engine.latencyFrames()); }

uint32 PLUGIN_API Processor::getTailSamples() { return 0; }

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup) {
    if (setup.maxSamplesPerBlock <= 0 || !(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate) ||
        canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) {
        return kResultFalse;
    }
    ScratchBuffers made;
    const int frames = std::max(setup.maxSamplesPerBlock, scratch.frames);
    if (!makeScratch(made, frames) || !engine.setMaxBlock(setup.maxSamplesPerBlock)) {
        return kResultFalse;  // the old buffers and settings stay
    }
    scratch = std::move(made);
    engine.setSampleRate(setup.sampleRate);
    bypass.setSampleRate(setup.sampleRate);
    sendSampleRate();  // a setup call, not the audio thread: a message may go
    return kResultOk;
}

tresult PLUGIN_API Processor::setProcessing(TBool) { return kResultOk; }

void Processor::applyParameter(ParamID id, double value) noexcept {
    if (id < static_cast<ParamID>(kNumParameters)) {
        engine.setParameter(static_cast<int>(id), value);
    } else if (id == kProgramChangeId) {
        const int program = programOfValue(value);
        if (program != engine.currentProgram()) engine.selectProgram(program);
    } else if (id == kHostBypassId) {
        bypass.setBypassed(value >= 0.5);
    } else if (id == kOversamplingId) {
        engine.setOversampling(oversamplingOfValue(value));  // a request: nothing allocated here
    }
}

int Processor::applyChangesUpTo(IParameterChanges* changes, int frame, int end) noexcept {
    if (changes == nullptr) return end;
    int next = end;
    const int32 queues = changes->getParameterCount();
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (queue == nullptr) continue;
        const int32 points = queue->getPointCount();
        // Queues past the table's room have their points taken at once.
        int32 unused = 0;
        int32& applied = q < kMaxQueues ? appliedPoints[static_cast<std::size_t>(q)] : unused;
        while (applied < points) {
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(applied, offset, value) != kResultOk) {
                ++applied;
                continue;
            }
            if (offset > frame && q < kMaxQueues) {
                next = std::min(next, static_cast<int>(offset));
                break;
            }
            applyParameter(queue->getParameterId(), value);
            ++applied;
        }
    }
    return next;
}

template <typename Sample>
void Processor::processPiece(Sample** in, Sample** out, int first, int frames) noexcept {
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, scratch.frames);
        const int at = first + done;
        const float* inLeft;
        const float* inRight;
        float* outLeft;
        float* outRight;
        if constexpr (std::is_same_v<Sample, float>) {
            inLeft = in[0] + at;
            inRight = in[1] + at;
            outLeft = out[0] + at;
            outRight = out[1] + at;
        } else {
            for (int c = 0; c < 2; ++c) {
                float* converted = scratch.channels[static_cast<std::size_t>(kInput + c)].get();
                for (int i = 0; i < n; ++i) converted[i] = static_cast<float>(in[c][at + i]);
            }
            inLeft = scratch.channels[kInput].get();
            inRight = scratch.channels[kInput + 1].get();
            outLeft = scratch.channels[kOutput].get();
            outRight = scratch.channels[kOutput + 1].get();
        }
        const bool fading = bypass.involvesDry();
        if (fading) {
            std::copy_n(inLeft, n, scratch.channels[kDry].get());
            std::copy_n(inRight, n, scratch.channels[kDry + 1].get());
        }
        engine.process(inLeft, inRight, outLeft, outRight, n);
        if (fading) {
            bypass.apply(scratch.channels[kDry].get(), scratch.channels[kDry + 1].get(), outLeft, outRight, n);
        }
        if constexpr (!std::is_same_v<Sample, float>) {
            for (int i = 0; i < n; ++i) {
                out[0][at + i] = outLeft[i];
                out[1][at + i] = outRight[i];
            }
        }
        done += n;
    }
}

template <typename Sample>
void Processor::processBlock(ProcessData& data, Sample** in, Sample** out) noexcept {
    const int end = data.numSamples;
    for (int frame = 0; frame < end;) {
        const int next = applyChangesUpTo(data.inputParameterChanges, frame, end);
        processPiece(in, out, frame, next - frame);
        frame = next;
    }
    applyChangesUpTo(data.inputParameterChanges, INT_MAX, INT_MAX);  // points past the block's end
    AudioBusBuffers& bus = data.outputs[0];
    bus.silenceFlags = 0;
    for (int c = 0; c < 2; ++c) {
        if (isSilent(out[c], end)) bus.silenceFlags |= uint64{1} << c;
    }
}

tresult PLUGIN_API Processor::process(ProcessData& data) {
    appliedPoints.fill(0);
    if (link->takeMeterReset()) engine.requestMeterReset();
    const bool hasAudio = data.numSamples > 0 && data.numInputs >= 1 && data.numOutputs >= 1 &&
                          data.inputs != nullptr && data.outputs != nullptr && data.inputs[0].numChannels >= 2 &&
                          data.outputs[0].numChannels >= 2;
    if (!hasAudio) {
        // A call without audio (zero frames) only hands the parameters over.
        applyChangesUpTo(data.inputParameterChanges, INT_MAX, INT_MAX);
        return kResultOk;
    }
    if (data.symbolicSampleSize == kSample64) {
        Sample64** in = data.inputs[0].channelBuffers64;
        Sample64** out = data.outputs[0].channelBuffers64;
        if (in == nullptr || out == nullptr || in[0] == nullptr || in[1] == nullptr || out[0] == nullptr ||
            out[1] == nullptr) {
            return kInvalidArgument;
        }
        processBlock(data, in, out);
    } else {
        Sample32** in = data.inputs[0].channelBuffers32;
        Sample32** out = data.outputs[0].channelBuffers32;
        if (in == nullptr || out == nullptr || in[0] == nullptr || in[1] == nullptr || out[0] == nullptr ||
            out[1] == nullptr) {
            return kInvalidArgument;
        }
        processBlock(data, in, out);
    }
    return kResultOk;
}

}  // namespace Graumholt::Vst3

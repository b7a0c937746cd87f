#include "vst3/Vst3Host.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "public.sdk/source/common/memorystream.h"
#include "vst3/HostMessages.h"

namespace vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

Module& Module::built() {
    static Module module(SKARNEL_VST3_MODULE_PATH);
    return module;
}

namespace {

#if defined(_WIN32)
void* openLibrary(const std::string& path, std::string& error) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    HMODULE module = LoadLibraryW(wide.c_str());
    if (module == nullptr) error = "LoadLibraryW failed: " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(module);
}
void* symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
// Windows hosts call InitDll (no argument) after loading and ExitDll before unloading.
bool enterModule(void* library) {
    auto entry = reinterpret_cast<bool (*)()>(symbol(library, "InitDll"));
    return entry != nullptr && symbol(library, "ExitDll") != nullptr && entry();
}
#else
void* openLibrary(const std::string& path, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) error = dlerror();
    return library;
}
void* symbol(void* library, const char* name) { return dlsym(library, name); }
// Linux hosts call ModuleEntry with the library handle, ModuleExit before unloading.
bool enterModule(void* library) {
    auto entry = reinterpret_cast<bool (*)(void*)>(symbol(library, "ModuleEntry"));
    return entry != nullptr && symbol(library, "ModuleExit") != nullptr && entry(library);
}
#endif

}  // namespace

Module::Module(const std::string& path) {
    library = openLibrary(path, loadError);
    if (library == nullptr) return;
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(symbol(library, "GetPluginFactory"));
    if (getFactory == nullptr) {
        loadError = "GetPluginFactory missing";
        return;
    }
    if (!enterModule(library)) {
        loadError = "module entry missing or refused";
        return;
    }
    factory = getFactory();
    if (factory == nullptr) loadError = "no factory";
}

PClassInfo2 Module::classInfo(int index) const {
    PClassInfo2 info{};
    IPluginFactory2* factory2 = nullptr;
    if (factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)) == kResultOk) {
        factory2->getClassInfo2(index, &info);
        factory2->release();
    }
    return info;
}

namespace {
HostApplication& hostApplication() {
    static HostApplication application;
    return application;
}
}  // namespace

Instance::Instance(Module& module) {
    if (!module.ok()) return;
    IPluginFactory* factory = module.pluginFactory();
    const PClassInfo2 effect = module.classInfo(0);
    if (factory->createInstance(effect.cid, IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk ||
        component == nullptr) {
        component = nullptr;
        return;
    }
    component->initialize(&hostApplication());
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    TUID controllerId;
    if (component->getControllerClassId(controllerId) == kResultOk &&
        factory->createInstance(controllerId, IEditController::iid, reinterpret_cast<void**>(&controller)) ==
            kResultOk &&
        controller != nullptr) {
        controller->initialize(&hostApplication());
        if (component->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&processorPoint)) != kResultOk ||
            controller->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&controllerPoint)) != kResultOk) {
            processorPoint = controllerPoint = nullptr;
        }
    }
    if (processorPoint != nullptr && controllerPoint != nullptr) {
        processorPoint->connect(controllerPoint);
        controllerPoint->connect(processorPoint);
    }
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement stereoOut = SpeakerArr::kStereo;
    if (processor != nullptr) processor->setBusArrangements(&stereo, 1, &stereoOut, 1);
}

Instance::~Instance() {
    if (processorPoint != nullptr && controllerPoint != nullptr) {
        processorPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(processorPoint);
    }
    if (processorPoint != nullptr) processorPoint->release();
    if (controllerPoint != nullptr) controllerPoint->release();
    if (processor != nullptr) {
        processor->setProcessing(false);
        processor->release();
    }
    if (component != nullptr) {
        component->setActive(false);
        component->terminate();
        component->release();
    }
    if (controller != nullptr) {
        controller->terminate();
        controller->release();
    }
}

bool Instance::start(double sampleRate, int maxBlock, int32 sampleSize) {
    ProcessSetup setup{kRealtime, sampleSize, maxBlock, sampleRate};
    return processor->setupProcessing(setup) == kResultOk && component->setActive(true) == kResultOk &&
           processor->setProcessing(true) == kResultOk;
}

namespace {

// One block through the processor with one stereo bus each way.
template <typename Sample>
tresult processBlock(IAudioProcessor* processor, Sample** in, Sample** out, int frames,
                     ParameterChangeList* changes, std::uint64_t& silenceFlags) {
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    inBus.numChannels = outBus.numChannels = 2;
    if constexpr (std::is_same_v<Sample, float>) {
        inBus.channelBuffers32 = in;
        outBus.channelBuffers32 = out;
    } else {
        inBus.channelBuffers64 = in;
        outBus.channelBuffers64 = out;
    }
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = std::is_same_v<Sample, float> ? kSample32 : kSample64;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    const tresult answer = processor->process(data);
    silenceFlags = outBus.silenceFlags;
    return answer;
}

}  // namespace

tresult Instance::process(const Stereo& input, Stereo& output, std::size_t first, int frames,
                          ParameterChangeList* changes) {
    float* in[2] = {const_cast<float*>(input.left.data() + first), const_cast<float*>(input.right.data() + first)};
    float* out[2] = {output.left.data() + first, output.right.data() + first};
    return processBlock(processor, in, out, frames, changes, silenceFlags);
}

tresult Instance::process64(const std::vector<double>& left, const std::vector<double>& right,
                            std::vector<double>& outLeft, std::vector<double>& outRight) {
    double* in[2] = {const_cast<double*>(left.data()), const_cast<double*>(right.data())};
    double* out[2] = {outLeft.data(), outRight.data()};
    return processBlock(processor, in, out, static_cast<int>(left.size()), nullptr, silenceFlags);
}

Stereo Instance::render(const Stereo& input, int block, ParameterChangeList* firstBlockChanges) {
    Stereo output(input.frames());
    for (std::size_t first = 0; first < input.frames(); first += static_cast<std::size_t>(block)) {
        const int frames = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), input.frames() - first));
        process(input, output, first, frames, first == 0 ? firstBlockChanges : nullptr);
    }
    return output;
}

std::optional<std::vector<std::uint8_t>> Instance::processorState() {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.getData());
    return std::vector<std::uint8_t>(bytes, bytes + stream.getSize());
}

tresult Instance::setProcessorState(const std::vector<std::uint8_t>& bytes) {
    MemoryStream stream(const_cast<std::uint8_t*>(bytes.data()), static_cast<TSize>(bytes.size()));
    return component->setState(&stream);
}

tresult Instance::mirrorState(const std::vector<std::uint8_t>& bytes) {
    MemoryStream stream(const_cast<std::uint8_t*>(bytes.data()), static_cast<TSize>(bytes.size()));
    return controller->setComponentState(&stream);
}

Stereo testSignal(std::size_t frames, double sampleRate, float level) {
    Stereo signal(frames);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / sampleRate;
        const double random = static_cast<double>(noise >> 8) / 16777216.0 - 0.5;
        signal.left[i] = level * static_cast<float>(0.6 * std::sin(2.0 * std::numbers::pi * 110.0 * t) + 0.3 * random);
        signal.right[i] = level * static_cast<float>(0.6 * std::sin(2.0 * std::numbers::pi * 331.0 * t) - 0.3 * random);
    }
    return signal;
}

}  // namespace vst3host

#pragma once
// A small VST3 host for tests: loads the bundle's module, calls its entry
// point and GetPluginFactory, and drives a processor and its controller only
// through the interfaces, as a DAW does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "vst3/ParameterChangeList.h"

namespace vst3host {

// The loaded module; it stays loaded for the test program's life, as hosts
// keep a scanned module.
class Module {
public:
    // The module of the built bundle (loaded once; SKARNEL_VST3_MODULE_PATH).
    static Module& built();
    explicit Module(const std::string& path);
    bool ok() const { return factory != nullptr; }
    const std::string& error() const { return loadError; }
    Steinberg::IPluginFactory* pluginFactory() const { return factory; }
    // Class info 0 is the effect, 1 its controller.
    Steinberg::PClassInfo2 classInfo(int index) const;

private:
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    std::string loadError;
};

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t frames = 0) : left(frames), right(frames) {}
    std::size_t frames() const { return left.size(); }
};

// One effect instance: the processor and its controller, created from the
// factory and initialized with the host's application, connected to each
// other (as hosts connect them, directly), buses set to stereo.
class Instance {
public:
    explicit Instance(Module& module = Module::built());
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool ok() const { return component != nullptr && processor != nullptr && controller != nullptr; }
    Steinberg::Vst::IComponent* componentRef() const { return component; }
    Steinberg::Vst::IAudioProcessor* processorRef() const { return processor; }
    Steinberg::Vst::IEditController* controllerRef() const { return controller; }

    // setupProcessing, then setActive and setProcessing as hosts start playback.
    bool start(double sampleRate, int maxBlock,
               Steinberg::int32 sampleSize = Steinberg::Vst::kSample32);
    // Processes `frames` frames of `input` from `first` into `output`, with
    // the given changes (offsets within this block).
    Steinberg::tresult process(const Stereo& input, Stereo& output, std::size_t first, int frames,
                               ParameterChangeList* changes = nullptr);
    // The same in double precision (after start with kSample64).
    Steinberg::tresult process64(const std::vector<double>& left, const std::vector<double>& right,
                                 std::vector<double>& outLeft, std::vector<double>& outRight);
    // Whole input in blocks of `block` frames; changes go into the first block.
    Stereo render(const Stereo& input, int block, ParameterChangeList* firstBlockChanges = nullptr);
    // Output silence flags of the last block.
    std::uint64_t lastOutputSilenceFlags() const { return silenceFlags; }

    std::optional<std::vector<std::uint8_t>> processorState();
    Steinberg::tresult setProcessorState(const std::vector<std::uint8_t>& bytes);
    // The state handed to the controller, as hosts do after loading it.
    Steinberg::tresult mirrorState(const std::vector<std::uint8_t>& bytes);

private:
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* processorPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    std::uint64_t silenceFlags = 0;
};

// Interleaved-free test signals: a deterministic mix of two sines and noise.
Stereo testSignal(std::size_t frames, double sampleRate, float level = 0.5f);

}  // namespace vst3host

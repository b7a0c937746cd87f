#include "PluginHost.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "ParameterKeys.h"
#include "RenderError.h"

namespace render {

namespace {

using EntryPoint = vst::AEffect* (*)(vst::HostCallback);

// The effect asks the host questions before its record exists, so the host
// being constructed is found here (the tool loads one effect at a time).
PluginHost* constructing = nullptr;

constexpr vst::intptr kHostVstVersion = 2400;
constexpr vst::intptr kProcessLevelOffline = 4;
constexpr vst::int32 kScreenshotSelector = vst::fourCharCode('S', 'k', 'S', 'S');
constexpr std::size_t kTextBufferSize = 256;  // far beyond every limit of the interface

}  // namespace

PluginHost::PluginHost(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        throw failure("plug-in not found: " + path + " (build it, or name it with --plugin PATH)");
    }
    directory = std::filesystem::absolute(path, ignored).parent_path().string();
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        throw failure("cannot load plug-in " + path + ": " + (reason != nullptr ? reason : "unknown reason"));
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(library, "VSTPluginMain"));
    if (entry == nullptr) entry = reinterpret_cast<EntryPoint>(dlsym(library, "main"));
    if (entry == nullptr) {
        dlclose(library);
        throw failure(path + " is not a VST 2.4 plug-in (no entry point VSTPluginMain)");
    }
    constructing = this;
    effect = entry(&PluginHost::callback);
    constructing = nullptr;
    std::string problem;
    if (effect == nullptr) {
        problem = "the plug-in " + path + " returned no effect";
    } else if (effect->magic != vst::kEffectMagic) {
        problem = path + " returned no VST effect record";
    } else if (effect->numParams != kParameterCount || effect->numInputs != 2 || effect->numOutputs != 2 ||
               effect->processReplacing == nullptr) {
        problem = path + " is not a Skarnel plug-in (" + std::to_string(effect->numParams) + " parameters, " +
                  std::to_string(effect->numInputs) + " inputs, " + std::to_string(effect->numOutputs) + " outputs)";
    }
    if (!problem.empty()) {
        if (effect != nullptr && effect->magic == vst::kEffectMagic) {
            effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        }
        effect = nullptr;
        dlclose(library);
        throw failure(problem);
    }
    effect->user = this;
    dispatch(vst::effOpen);
}

PluginHost::~PluginHost() {
    stop();
    dispatch(vst::effClose);  // the effect deletes itself
    dlclose(library);
}

vst::intptr PluginHost::callback(vst::AEffect* effect, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    PluginHost* host = effect != nullptr && effect->user != nullptr ? static_cast<PluginHost*>(effect->user)
                                                                     : constructing;
    if (host == nullptr) return opcode == vst::audioMasterVersion ? kHostVstVersion : 0;
    return host->answer(opcode);
}

vst::intptr PluginHost::answer(vst::int32 opcode) {
    switch (opcode) {
        case vst::audioMasterVersion:
            return kHostVstVersion;
        case vst::audioMasterGetDirectory:
            return reinterpret_cast<vst::intptr>(directory.c_str());
        case vst::audioMasterGetSampleRate:
            return static_cast<vst::intptr>(sampleRate);
        case vst::audioMasterGetBlockSize:
            return blockSize;
        case vst::audioMasterGetCurrentProcessLevel:
            return kProcessLevelOffline;
        default:
            return 0;  // no MIDI, no time info, no automation recording
    }
}

vst::intptr PluginHost::dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string PluginHost::text(vst::int32 opcode, int index) {
    char buffer[kTextBufferSize] = {};
    dispatch(opcode, index, 0, buffer);
    buffer[kTextBufferSize - 1] = '\0';
    return buffer;
}

std::string PluginHost::effectName() { return text(vst::effGetEffectName, 0); }

std::string PluginHost::programNameAt(int index) {
    char buffer[kTextBufferSize] = {};
    if (dispatch(vst::effGetProgramNameIndexed, index, -1, buffer) == 0) return {};
    buffer[kTextBufferSize - 1] = '\0';
    return buffer;
}

int PluginHost::currentProgram() { return static_cast<int>(dispatch(vst::effGetProgram)); }

void PluginHost::selectProgram(int index) {
    dispatch(vst::effBeginSetProgram);
    dispatch(vst::effSetProgram, 0, index);
    dispatch(vst::effEndSetProgram);
}

std::string PluginHost::programName() { return text(vst::effGetProgramName, 0); }

void PluginHost::setProgramName(const std::string& name) {
    char buffer[vst::kMaxProgNameLen + 1] = {};
    std::strncpy(buffer, name.c_str(), vst::kMaxProgNameLen);
    dispatch(vst::effSetProgramName, 0, 0, buffer);
}

float PluginHost::parameter(int index) { return effect->getParameter(effect, index); }

void PluginHost::setParameter(int index, float value) { effect->setParameter(effect, index, value); }

std::string PluginHost::parameterName(int index) { return text(vst::effGetParamName, index); }
std::string PluginHost::parameterLabel(int index) { return text(vst::effGetParamLabel, index); }
std::string PluginHost::parameterDisplay(int index) { return text(vst::effGetParamDisplay, index); }

void PluginHost::configure(double rate, int frames) {
    stop();
    sampleRate = rate;
    blockSize = frames;
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    dispatch(vst::effSetBlockSize, 0, frames);
}

void PluginHost::start() {
    if (running) return;
    dispatch(vst::effMainsChanged, 0, 1);
    dispatch(vst::effStartProcess);
    running = true;
}

void PluginHost::stop() {
    if (!running) return;
    dispatch(vst::effStopProcess);
    dispatch(vst::effMainsChanged, 0, 0);
    running = false;
}

void PluginHost::process(float** inputs, float** outputs, int frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
}

bool PluginHost::writeEditorScreenshot(int tab, const std::string& path, int percent) {
    return dispatch(vst::effVendorSpecific, kScreenshotSelector, tab, const_cast<char*>(path.c_str()),
                    static_cast<float>(percent) / 100.0f) == 1;
}

}  // namespace render

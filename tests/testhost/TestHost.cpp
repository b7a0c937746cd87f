#include "testhost/TestHost.h"

#include <dlfcn.h>

#include <cstring>

namespace testhost {

namespace {
using EntryPoint = vst::AEffect* (*)(vst::HostCallback);
// The callback carries no user pointer before the effect exists, so the host
// being constructed is found through this thread-local.
thread_local Plugin* constructing = nullptr;
}  // namespace

Plugin::Plugin(const std::string& path, HostBehaviour hostBehaviour) : behaviour(hostBehaviour) {
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* message = dlerror();
        loadError = message != nullptr ? message : "dlopen failed";
        return;
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(library, "VSTPluginMain"));
    if (entry == nullptr) {
        entry = reinterpret_cast<EntryPoint>(dlsym(library, "main"));
    }
    if (entry == nullptr) {
        loadError = "no entry point";
        return;
    }
    constructing = this;
    effect = entry(&Plugin::callback);
    constructing = nullptr;
    if (effect != nullptr) {
        effect->user = this;
    } else {
        loadError = "entry point returned no effect";
    }
}

Plugin::~Plugin() {
    close();
    if (library != nullptr) {
        dlclose(library);
    }
}

vst::intptr Plugin::close() {
    vst::intptr answer = 0;
    if (effect != nullptr) {
        answer = effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;
    }
    return answer;
}

vst::intptr Plugin::callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                             void* ptr, float opt) {
    Plugin* host = effect != nullptr && effect->user != nullptr ? static_cast<Plugin*>(effect->user) : constructing;
    if (host == nullptr) {
        return opcode == vst::audioMasterVersion ? 2400 : 0;
    }
    return host->answer(opcode, index, value, ptr, opt);
}

vst::intptr Plugin::answer(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) {
    {
        std::lock_guard<std::mutex> lock(callsMutex);
        recorded.push_back({opcode, index, value, ptr, opt});
    }
    switch (opcode) {
        case vst::audioMasterVersion:
            return behaviour.version;
        case vst::audioMasterGetDirectory:
            return reinterpret_cast<vst::intptr>(behaviour.directory);
        case vst::audioMasterGetSampleRate:
            return static_cast<vst::intptr>(behaviour.sampleRate);
        case vst::audioMasterGetBlockSize:
            return behaviour.blockSize;
        case vst::audioMasterProcessEvents:
            return 1;
        default:
            return 0;
    }
}

std::vector<HostCall> Plugin::calls() const {
    std::lock_guard<std::mutex> lock(callsMutex);
    return recorded;
}

void Plugin::clearCalls() {
    std::lock_guard<std::mutex> lock(callsMutex);
    recorded.clear();
}

vst::intptr Plugin::dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void Plugin::setParameter(int index, float value) { effect->setParameter(effect, index, value); }

float Plugin::getParameter(int index) { return effect->getParameter(effect, index); }

std::string Plugin::parameterText(vst::int32 opcode, int index) {
    char text[256];
    std::memset(text, 0, sizeof(text));
    dispatch(opcode, index, 0, text);
    return text;
}

std::string Plugin::programName() {
    char text[256] = {};
    dispatch(vst::effGetProgramName, 0, 0, text);
    return text;
}

void Plugin::process(float** inputs, float** outputs, int frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
}

void Plugin::start(float sampleRate, int blockSize) {
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(vst::effSetBlockSize, 0, blockSize);
    dispatch(vst::effMainsChanged, 0, 1);
}

}  // namespace testhost

// A stand-in effect for the render tests: it records every call a host makes
// into the file named by SKARNEL_RECORDING_EFFECT_LOG, passes audio through
// scaled by its last parameter, and draws "editor pictures" on request.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/vst/VstAbi.h"

namespace {

constexpr int kParameters = 29;
constexpr int kPrograms = 56;
constexpr vst::int32 kScreenshotSelector = vst::fourCharCode('S', 'k', 'S', 'S');

struct RecordingEffect {
    vst::AEffect record{};
    vst::HostCallback host = nullptr;
    float parameters[kParameters] = {};
    int program = 0;
};

__attribute__((format(printf, 1, 2))) void log(const char* format, ...) {
    const char* path = std::getenv("SKARNEL_RECORDING_EFFECT_LOG");
    if (path == nullptr) return;
    if (std::FILE* file = std::fopen(path, "a")) {
        va_list arguments;
        va_start(arguments, format);
        std::vfprintf(file, format, arguments);
        va_end(arguments);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

RecordingEffect* self(vst::AEffect* effect) { return static_cast<RecordingEffect*>(effect->object); }

vst::intptr dispatcher(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr,
                       float opt) {
    RecordingEffect* e = self(effect);
    switch (opcode) {
        case vst::effOpen:
            log("open");
            return 0;
        case vst::effClose:
            log("close");
            delete e;
            return 0;
        case vst::effSetProgram:
            log("program %d", static_cast<int>(value));
            e->program = static_cast<int>(value);
            return 0;
        case vst::effGetProgram:
            return e->program;
        case vst::effSetProgramName:
            log("program name %s", static_cast<const char*>(ptr));
            return 0;
        case vst::effGetProgramName:
            std::snprintf(static_cast<char*>(ptr), 25, "Recorded %d", e->program);
            return 0;
        case vst::effGetProgramNameIndexed:
            if (index < 0 || index >= kPrograms) return 0;
            std::snprintf(static_cast<char*>(ptr), 25, "Recorded %d", index);
            return 1;
        case vst::effSetSampleRate:
            log("rate %g", static_cast<double>(opt));
            return 0;
        case vst::effSetBlockSize:
            log("block %d", static_cast<int>(value));
            return 0;
        case vst::effMainsChanged:
            log("mains %d", static_cast<int>(value));
            return 0;
        case vst::effVendorSpecific:
            if (index != kScreenshotSelector || ptr == nullptr) return 0;
            log("picture %d", static_cast<int>(value));
            if (std::FILE* file = std::fopen(static_cast<const char*>(ptr), "wb")) {
                std::fprintf(file, "\x89PNG\r\n\x1a\ntab %d", static_cast<int>(value));
                std::fclose(file);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

void setParameter(vst::AEffect* effect, vst::int32 index, float value) {
    log("parameter %d %g", index, static_cast<double>(value));
    if (index >= 0 && index < kParameters) self(effect)->parameters[index] = value;
}

float getParameter(vst::AEffect* effect, vst::int32 index) {
    return index >= 0 && index < kParameters ? self(effect)->parameters[index] : 0.0f;
}

void processReplacing(vst::AEffect* effect, float** inputs, float** outputs, vst::int32 frames) {
    log("process %d", frames);
    float gain = self(effect)->parameters[kParameters - 1];
    for (int channel = 0; channel < 2; ++channel) {
        for (vst::int32 i = 0; i < frames; ++i) outputs[channel][i] = inputs[channel][i] * gain;
    }
}

void processNothing(vst::AEffect*, float**, float**, vst::int32) {}

}  // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback host) {
    auto* e = new (std::nothrow) RecordingEffect;
    if (e == nullptr) return nullptr;
    e->host = host;
    e->parameters[kParameters - 1] = 0.5f;
    vst::AEffect& r = e->record;
    r.magic = vst::kEffectMagic;
    r.dispatcher = dispatcher;
    r.process = processNothing;
    r.setParameter = setParameter;
    r.getParameter = getParameter;
    r.numPrograms = kPrograms;
    r.numParams = kParameters;
    r.numInputs = 2;
    r.numOutputs = 2;
    r.flags = vst::effFlagsHasEditor | vst::effFlagsCanReplacing;
    r.ioRatio = 1.0f;
    r.object = e;
    r.uniqueID = vst::fourCharCode('t', 'e', 's', 't');
    r.version = 1;
    r.processReplacing = processReplacing;
    auto folder = reinterpret_cast<const char*>(host(nullptr, vst::audioMasterGetDirectory, 0, 0, nullptr, 0.0f));
    log("created in %s", folder != nullptr ? folder : "(no folder)");
    return &r;
}

#pragma once
// A minimal VST 2.4 host for tests and tools: loads a plug-in file, calls its
// entry point with a recording host callback and drives it only through the
// effect record, as a DAW does.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vst/VstAbi.h"

namespace testhost {

struct HostCall {
    vst::int32 opcode;
    vst::int32 index;
    vst::intptr value;
    void* ptr;
    float opt;
};

struct HostBehaviour {
    vst::intptr version = 2400;               // answer to the version request (0 refuses)
    const char* directory = nullptr;          // answer to the plug-in-directory request
    float sampleRate = 44100.0f;
    vst::int32 blockSize = 512;
};

class Plugin {
public:
    // Loads the library and instantiates the effect; check ok() afterwards.
    explicit Plugin(const std::string& path = SKARNEL_PLUGIN_PATH, HostBehaviour behaviour = {});
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool ok() const { return effect != nullptr; }
    vst::AEffect* record() const { return effect; }
    const std::string& error() const { return loadError; }

    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f);
    void setParameter(int index, float value);
    float getParameter(int index);
    std::string parameterText(vst::int32 opcode, int index);  // name, label or display
    std::string programName();
    void process(float** inputs, float** outputs, int frames);
    // Suspend, set rate and block size, resume, as hosts do before playback.
    void start(float sampleRate, int blockSize);
    // Closes the effect (the plug-in deletes itself); the library stays loaded.
    // Answers what the dispatcher answered (0 when it was closed already).
    vst::intptr close();

    std::vector<HostCall> calls() const;
    void clearCalls();
    HostBehaviour behaviour;

private:
    static vst::intptr callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                void* ptr, float opt);
    vst::intptr answer(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt);

    void* library = nullptr;
    vst::AEffect* effect = nullptr;
    std::string loadError;
    mutable std::mutex callsMutex;
    std::vector<HostCall> recorded;
};

}  // namespace testhost

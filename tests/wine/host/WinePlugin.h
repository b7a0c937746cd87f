#pragma once
// Loads Skarnel.dll the way a Windows host does (LoadLibraryW, then
// GetProcAddress of the entry point) and drives it through the effect record.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/vst/VstAbi.h"

namespace winecheck {

struct HostAnswers {
    vst::intptr version = 2400;       // answer to the version request (0 refuses)
    const char* directory = nullptr;  // answer to the plug-in-directory request
    bool acceptWindowSize = false;    // answer to a window-size request
};

// The DLL beside the running test program (the build copies it there).
std::wstring pluginPathBesideProgram();
std::string toUtf8(const std::wstring& text);
std::wstring toWide(const std::string& utf8);

class WinePlugin {
public:
    explicit WinePlugin(HostAnswers answers = {});
    ~WinePlugin();
    WinePlugin(const WinePlugin&) = delete;
    WinePlugin& operator=(const WinePlugin&) = delete;

    bool ok() const { return effect != nullptr; }
    const std::string& error() const { return loadError; }
    vst::AEffect* record() const { return effect; }
    HMODULE module() const { return library; }

    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f);
    void setParameter(int index, float value) { effect->setParameter(effect, index, value); }
    float getParameter(int index) { return effect->getParameter(effect, index); }
    std::string text(vst::int32 opcode, int index);
    void start(float sampleRate, int blockSize);
    void process(float** inputs, float** outputs, int frames) {
        effect->processReplacing(effect, inputs, outputs, frames);
    }
    // Opcodes the effect sent to the host callback, in order.
    const std::vector<vst::int32>& hostRequests() const { return requests; }
    // The size the last window-size request asked for (0 × 0 before one).
    SIZE requestedWindowSize() const { return requestedSize; }
    void setAcceptWindowSize(bool accept) { answers.acceptWindowSize = accept; }

private:
    static vst::intptr callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                void* ptr, float opt);

    HostAnswers answers;
    HMODULE library = nullptr;
    vst::AEffect* effect = nullptr;
    std::string loadError;
    std::vector<vst::int32> requests;
    SIZE requestedSize{0, 0};
};

}  // namespace winecheck

#pragma once
// The host side of the VST 2.4 boundary: loads a plug-in file, calls its entry
// point and drives the effect only through its effect record, as a DAW does.
#include <string>

#include "platform/vst/VstAbi.h"

namespace render {

class PluginHost {
public:
    // Loads and opens the effect; throws RenderError when the file is no
    // usable stereo VST 2.4 effect.
    explicit PluginHost(const std::string& path);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    int programCount() const { return effect->numPrograms; }
    // The delay the effect reports, in frames (read after configure()).
    int initialDelay() const { return effect->initialDelay; }
    int parameterCount() const { return effect->numParams; }
    std::string effectName();

    std::string programNameAt(int index);
    int currentProgram();
    void selectProgram(int index);
    std::string programName();
    void setProgramName(const std::string& name);

    float parameter(int index);
    void setParameter(int index, float value);
    std::string parameterName(int index);
    std::string parameterLabel(int index);
    std::string parameterDisplay(int index);

    // Announces rate and block size while the effect is suspended, as hosts
    // do before they choose programs: some settings are derived from the
    // rate only when they are made.
    void configure(double sampleRate, int blockSize);
    // Resume before playing, suspend after.
    void start();
    void stop();
    void process(float** inputs, float** outputs, int frames);

    // Asks the effect to draw one editor tab offscreen into a PNG file.
    // False when the plug-in does not offer this.
    // At percent % of the editor's size (100, 125, 150, 175, 200).
    bool writeEditorScreenshot(int tab, const std::string& path, int percent = 100);

private:
    static vst::intptr callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                void* ptr, float opt);
    vst::intptr answer(vst::int32 opcode);
    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f);
    std::string text(vst::int32 opcode, int index);

    void* library = nullptr;
    vst::AEffect* effect = nullptr;
    std::string directory;  // the plug-in's folder, answered when the effect asks
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool running = false;
};

}  // namespace render

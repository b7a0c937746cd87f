#pragma once
#include <atomic>

#include "platform/vst/VstAbi.h"

class AEffEditor;

// The plug-in side of the host boundary: owns the effect record the host
// holds, routes the dispatcher and the process entries to virtual operations,
// and keeps what every effect has (sample rate, block size, counts, current
// program, editor). Defaults answer as an effect without the feature would.
class AudioEffect {
public:
    AudioEffect(vst::HostCallback audioMaster, vst::int32 numPrograms, vst::int32 numParams);
    virtual ~AudioEffect();

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    vst::AEffect* getAeffect() { return &cEffect; }
    static AudioEffect* fromAeffect(vst::AEffect* effect);

    virtual vst::intptr dispatcher(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(vst::int32 size) { blockSize = size; }
    virtual float getSampleRate() const { return sampleRate; }
    virtual vst::int32 getBlockSize() const { return blockSize; }

    virtual void processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** inputs, double** outputs, vst::int32 sampleFrames) {}

    virtual void setParameter(vst::int32 index, float value) {}
    virtual float getParameter(vst::int32 index) { return 0.0f; }
    // Sets a parameter and tells the host, as a user gesture on the editor would.
    virtual void setParameterAutomated(vst::int32 index, float value);

    virtual void setProgram(vst::int32 program) { curProgram.store(program); }
    virtual vst::int32 getProgram() { return curProgram.load(); }
    virtual void setProgramName(char* name) {}
    virtual void getProgramName(char* name) { name[0] = 0; }
    virtual void getParameterLabel(vst::int32 index, char* label) { label[0] = 0; }
    virtual void getParameterDisplay(vst::int32 index, char* text) { text[0] = 0; }
    virtual void getParameterName(vst::int32 index, char* text) { text[0] = 0; }

    virtual void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    vst::int32 getMasterVersion();
    vst::intptr callHost(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f);

    vst::int32 getNumPrograms() const { return cEffect.numPrograms; }
    vst::int32 getNumParams() const { return cEffect.numParams; }

protected:
    void setUniqueID(vst::int32 id) { cEffect.uniqueID = id; }
    void setNumInputs(vst::int32 n) { cEffect.numInputs = n; }
    void setNumOutputs(vst::int32 n) { cEffect.numOutputs = n; }
    void canProcessReplacing(bool state = true);
    void isSynth(bool state = true);
    void programsAreChunks(bool state = true);
    void setInitialDelay(vst::int32 delay) { cEffect.initialDelay = delay; }
    bool openEditor(void* parentWindow);  // UI thread

    vst::HostCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    vst::int32 blockSize = 1024;
    vst::int32 numPrograms;
    vst::int32 numParams;
    std::atomic<vst::int32> curProgram{0};
    vst::AEffect cEffect{};
};

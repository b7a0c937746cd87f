#pragma once
#include <cstdint>

#include "editor/EditorHost.h"
#include "engine/Engine.h"
#include "engine/ProductIdentity.h"
#include "platform/vst/AudioEffectX.h"
#include "shell/IAudioEffect.h"

class GHSynthEditor;

namespace Graumholt {

// The VST 2.4 front-end: the effect the host drives. It owns the engine (and,
// through the framework base, the editor) for its whole life, answers the
// host in the VST 2.4 terms (texts cut to the format's limits, single-
// precision values) and passes the engine's notifications on to the editor.
//
// Threads: as the engine's. Parameter, program and editor calls may arrive
// on any host thread while the audio thread processes; sample-rate and
// block-size changes arrive while suspended.
class RozEDavez : public AudioEffectX, public IAudioEffect, private EngineObserver, public EditorHost {
public:
    static constexpr std::int32_t kUniqueId = ProductIdentity::kUniqueId;
    static constexpr int kDumpExpandTransition = DumpExpandStage::kTransition;
    static constexpr const char* kDataFolderVariable = Engine::kDataFolderVariable;

    // Suspended. Starts at the oversampling factor of the per-user settings
    // file (or of UserSettings::kOversamplingVariable) and tells the host its delay.
    explicit RozEDavez(vst::HostCallback audioMaster);
    ~RozEDavez() override;

    // Host framework overrides.
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(vst::int32 size) override;
    void processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) override;
    void setParameter(vst::int32 index, float value) override;
    float getParameter(vst::int32 index) override;
    void setProgram(vst::int32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(vst::int32 index, char* label) override;
    void getParameterDisplay(vst::int32 index, char* text) override;
    void getParameterName(vst::int32 index, char* text) override;
    bool getProgramNameIndexed(vst::int32 category, vst::int32 index, char* text) override;
    bool getOutputProperties(vst::int32 index, vst::VstPinProperties* properties) override;
    vst::int32 getNumMidiInputChannels() override;
    vst::int32 processEvents(vst::VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    vst::int32 getVendorVersion() override;
    vst::int32 canDo(char* text) override;
    vst::int32 getMidiProgramName(vst::int32 channel, vst::MidiProgramName* name) override;
    vst::int32 getCurrentMidiProgram(vst::int32 channel, vst::MidiProgramName* current) override;
    vst::int32 getMidiProgramCategory(vst::int32 channel, vst::MidiProgramCategory* category) override;
    bool getMidiKeyName(vst::int32 channel, vst::MidiKeyName* keyName) override;
    // 'SkSS': writes a screenshot of editor tab `value` to the PNG path in ptr,
    // at the size factor opt (1, 1.25, 1.5, 1.75 or 2; 0 means 1).
    vst::intptr vendorSpecific(vst::int32 index, vst::intptr value, void* ptr, float opt) override;
    static constexpr vst::int32 kScreenshotRequest = 0x536B5353;  // 'SkSS'

    // IAudioEffect.
    void* getHostHandle() override { return nullptr; }
    double getInternalValue() override { return 0.0; }
    WaveformProvider* getWaveformProvider() override { return &engine.waveformProvider(); }
    void* getSampleHandle() override { return nullptr; }
    double* getParameterValues() override { return engine.liveValues(); }

    // EditorHost (the editor's user-interface thread).
    float parameter(int index) const override;
    // setParameter: the host's plain operation above serves the editor too.
    int programNumber() const override { return engine.currentProgram(); }
    void programName(char* text) const override;
    double currentSampleRate() const override { return engine.sampleRate(); }
    void previewCurves(float drive, float type, float interpolation, double* full, double* raw) const override;
    void requestMeterReset() override { engine.requestMeterReset(); }
    void readCurrentProgram(DivASkarnelProgram& record) const override { record = engine.currentProgramRecord(); }
    void loadCurrentProgram(const DivASkarnelProgram& record) override { engine.replaceCurrentProgram(record); }
    // The host's window follows a change of the editor's size while it is open.
    bool resizeWindow(int width, int height) override;
    int oversampling() const override { return engine.oversampling(); }
    // The engine takes the factor from its next block on (the host hears of
    // the new delay), and the per-user settings file keeps it for new
    // instances. The file is written here, on the UI thread: the audio
    // thread never waits for it.
    void chooseOversampling(int factor) override;

    // Makes the unit settings of every parameter changed since the last call.
    // Audio thread only (or a thread that knows no block is running).
    void applyPendingSettings() { engine.applyPendingSettings(); }

    // Any thread.
    double liveValue(int index) const { return engine.parameter(index); }
    const DivASkarnelProgram& currentProgram() const { return *engine.programRecord(engine.currentProgram()); }
    GHSynthEditor* ghEditor() const;
    const char* dataFolder() const { return engine.dataFolder().c_str(); }
    float peakLeftValue() const { return engine.peakLeft(); }
    float peakRightValue() const { return engine.peakRight(); }

    // Read-only views of the engine and its units, for tests.
    const Engine& engineRef() const { return engine; }
    const Distortion& distortionUnit() const { return engine.distortionUnit(); }
    const FilterUnit& filterUnitRef() const { return engine.filterUnitRef(); }
    const Equalizer& equalizerRef() const { return engine.equalizerRef(); }
    const RingModulator& ringModulatorRef() const { return engine.ringModulatorRef(); }
    const Phaser& phaserRef() const { return engine.phaserRef(); }
    const Dsp::Filter& dumpLowPassFilter() const { return engine.dumpExpandStage().lowPass(); }
    const Dsp::Filter& expandHighPassFilter() const { return engine.dumpExpandStage().highPass(); }
    vst::int32 capacity() const { return engine.capacity(); }

private:
    // EngineObserver: passed on to the editor, which ignores them while closed.
    void parameterChanged(int index, double value) override;
    void programSelected(int program) override;
    void programRenamed(int program) override;
    void sampleRateChanged(double hz) override;
    void peaksMeasured(float peakLeft, float peakRight) override;

    std::string hostFolder();
    // Suspended, or the UI thread after the editor's choice: the delay the
    // oversampling adds, told to the host when it changed.
    void reportLatency();

    std::int32_t channelPrograms[16] = {};
    Engine engine;
};

}  // namespace Graumholt

#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "distortion/Distortion.h"
#include "filters/Equalizer.h"
#include "filters/FilterUnit.h"
#include "filters/Phaser.h"
#include "filters/RingModulator.h"
#include "filters/WaveformProvider.h"
#include "platform/dsp/Dsp.h"
#include "platform/vst/AudioEffectX.h"
#include "programs/DivASkarnelProgram.h"
#include "shell/IAudioEffect.h"
#include "shell/ParameterTable.h"
#include "shell/SettingsMailbox.h"

class GHSynthEditor;

namespace Graumholt {

// The effect the host drives: owns every unit, the program bank and the
// editor, serves the parameters and runs the processing chain.
//
// Threads. Parameter, program and editor calls may arrive on any host thread
// while the audio thread processes. They write the live value (and the
// current program record) at once, so getters and display texts answer the
// new value immediately, and mark the parameter in a lock-free mailbox. The
// audio thread takes the marks at the start of each block and makes the unit
// settings there, so no unit or filter ever sees a change in the middle of a
// processing call and the audio thread never waits. Sample-rate and
// block-size changes follow the host convention (the effect is suspended)
// and are made on the calling thread.
class RozEDavez : public AudioEffectX, public IAudioEffect {
public:
    static constexpr std::int32_t kUniqueId = 0x69706332;  // 'ipc2'
    static constexpr int kDumpExpandTransition = 1024;
    static constexpr const char* kDataFolderVariable = "GRAUMHOLT_BASSDRUM_MURDA";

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
    // 'SkSS': writes a screenshot of editor tab `value` to the PNG path in ptr.
    vst::intptr vendorSpecific(vst::int32 index, vst::intptr value, void* ptr, float opt) override;
    static constexpr vst::int32 kScreenshotRequest = 0x536B5353;  // 'SkSS'

    // IAudioEffect.
    void* getHostHandle() override { return nullptr; }
    double getInternalValue() override { return 0.0; }
    WaveformProvider* getWaveformProvider() override { return &waveformProvider; }
    void* getSampleHandle() override { return nullptr; }
    double* getParameterValues() override { return parameterValues; }

    // Makes the unit settings of every parameter changed since the last call.
    // Audio thread only (or a thread that knows no block is running).
    void applyPendingSettings();

    // Live value of a parameter index (any thread).
    double liveValue(int index) const;
    DivASkarnelProgram& currentProgram() { return programs[curProgram.load()]; }
    GHSynthEditor* ghEditor() const;
    const char* dataFolder() const { return waveformProvider.baseFolder.c_str(); }
    void requestMeterReset() { meterResetRequest.store(true); }
    float peakLeftValue() const { return peakLeft.load(std::memory_order_relaxed); }
    float peakRightValue() const { return peakRight.load(std::memory_order_relaxed); }

    // Units, read by tests and (through thread-safe operations) by the editor.
    const Distortion& distortionUnit() const { return distortion; }
    const FilterUnit& filterUnitRef() const { return filterUnit; }
    const Equalizer& equalizerRef() const { return equalizer; }
    const RingModulator& ringModulatorRef() const { return ringModulator; }
    const Phaser& phaserRef() const { return phaser; }
    const Dsp::Filter& dumpLowPassFilter() const { return *dumpLowPass; }
    const Dsp::Filter& expandHighPassFilter() const { return *expandHighPass; }
    vst::int32 capacity() const { return bufferCapacity; }

private:
    void buildFactoryBank();
    void applyParameter(int index, double value);
    void retuneDumpExpand(double dumpExpand);
    // Ends every filter glide at once (audio thread, before the first block).
    void startFiltersOnTheirSettings();
    void processSlice(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n);
    void allocateBuffers(int capacityFrames);
    std::string chooseDataFolder();

    double parameterValues[kNumParameters] = {};
    std::unique_ptr<DivASkarnelProgram[]> programs;
    std::int32_t channelPrograms[16] = {};
    WaveformProvider waveformProvider;
    RingModulator ringModulator;
    Phaser phaser;
    Distortion distortion;
    std::unique_ptr<Dsp::Filter> dumpLowPass;
    std::unique_ptr<Dsp::Filter> expandHighPass;
    Dsp::Params dumpLowPassParams;
    Dsp::Params expandHighPassParams;
    std::int32_t bufferCapacity = 128;
    std::unique_ptr<double[]> channelBuffers[2];
    std::unique_ptr<double[]> dumpExpandBuffers[2];
    std::atomic<float> peakLeft{0.0f};
    std::atomic<float> peakRight{0.0f};
    std::atomic<bool> meterResetRequest{false};
    Equalizer equalizer;
    FilterUnit filterUnit;
    SettingsMailbox mailbox;
    bool firstBlockDone = false;  // audio thread
};

}  // namespace Graumholt

#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "distortion/Distortion.h"
#include "filters/DumpExpandStage.h"
#include "engine/EngineObserver.h"
#include "engine/OversampledRegions.h"
#include "parameters/ParameterTable.h"
#include "distortion/Saturation.h"
#include "engine/SettingsMailbox.h"
#include "engine/WriteSequence.h"
#include "filters/Equalizer.h"
#include "filters/FilterUnit.h"
#include "filters/Phaser.h"
#include "filters/RingModulator.h"
#include "filters/WaveformProvider.h"
#include "programs/DivASkarnelProgram.h"

namespace Graumholt {

// The whole effect without any plug-in format: the units and the chain that
// runs them, the live parameter values, the program bank, the hand-over of
// settings from other threads, and the peak meter. A front-end (VST 2.4,
// LV2, a test) owns one for its whole life and forwards its host's calls.
//
// Threads. Parameter and program calls may come from any control thread
// while the audio thread processes: they store the value at once (getters
// and display texts answer it immediately) and mark it in a lock-free
// mailbox; the audio thread makes the unit settings at the start of its next
// block, so no unit sees a change in the middle of a processing call and the
// audio thread never waits. Sample-rate and block-size changes are made
// while suspended (no processing runs).
class Engine {
public:
    // The folder the host keeps the plug-in in, or "" when it tells none.
    using HostFolderQuery = std::function<std::string()>;
    static constexpr const char* kDataFolderVariable = "GRAUMHOLT_BASSDRUM_MURDA";
    static constexpr int kInitialCapacity = 128;
    static constexpr double kInitialSampleRate = 44100.0;

    // Suspended (construction). Builds the units and the factory bank,
    // selects program 0, then chooses the data folder (the host's folder,
    // else the environment variable's, else the working directory) and
    // builds the waveform tables from it.
    explicit Engine(const HostFolderQuery& hostFolder = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Any thread: the front-end's listener for notifications (null: none).
    void setObserver(EngineObserver* observer);

    // ----- lifecycle ----------------------------------------------------------
    // Suspended. A rate that is not a positive finite number is ignored.
    void setSampleRate(double hz);
    // Any thread.
    double sampleRate() const { return rate.load(std::memory_order_relaxed); }
    // Suspended. Makes room for blocks of `frames`: everything is allocated
    // first and committed only when all of it succeeded, so a failure keeps
    // the old buffers (false). Capacities never shrink.
    bool setMaxBlock(int frames);
    // Any thread: the frames each unit buffer holds.
    int capacity() const { return bufferCapacity; }
    // Any thread: clears every filter the chain runs (output, equalizer and
    // filter-unit filters) before the next block; the other units go on.
    void reset();

    // ----- parameters (any control thread, lock-free) --------------------------
    // Stores v unlimited (NaN as 0, infinities as the nearer end of 0..1) in
    // the live values and the current program; out-of-range indices are ignored.
    void setParameter(int index, double value);
    // The live value of a host index, 0 for any other index.
    double parameter(int index) const;
    // The host display text (at most 8 characters and a terminating zero);
    // empty for an index outside the table.
    void displayText(int index, char* text) const;

    // ----- programs (any control thread) ---------------------------------------
    // Copies the record into the live values, sets every unit before the next
    // block and resets the peak meter; indices outside 0..55 are ignored.
    void selectProgram(int program);
    int currentProgram() const { return current.load(std::memory_order_relaxed); }
    // At most 24 characters and a terminating zero; false (nothing written)
    // for an index outside the bank.
    bool programName(int program, char* text) const;
    void setProgramName(const char* name);
    // A copy of the current program record (values and name): one whole
    // record even while another thread writes it (not the audio thread: it
    // may read again).
    DivASkarnelProgram currentProgramRecord() const;
    // Replaces the current program's values and name and selects it again.
    void replaceCurrentProgram(const DivASkarnelProgram& record);
    // The record of a bank entry (tests, preset export); null outside the bank.
    const DivASkarnelProgram* programRecord(int program) const;

    // ----- oversampling (any thread) ---------------------------------------------
    // The factor (1, 2, 4, 8, 16; anything else is 1) the stages that create
    // new frequencies run at, from the next block on; while audio plays the
    // change is faded out and in.
    void setOversampling(int factor);
    int oversampling() const { return regions.requestedFactor(); }
    // The delay the requested factor adds at the current rate, in whole
    // frames, for the host to compensate: 0 at 1x.
    int latencyFrames() const { return regions.latencyFrames(oversampling(), sampleRate()); }

    // ----- audio thread -----------------------------------------------------------
    // Runs the chain over one block. Inputs are read before outputs are
    // written, so they may be the same arrays; blocks longer than the
    // capacity run in slices. Reports the peaks to the observer. Defined,
    // with the stages it runs in order, in engine/ProcessingChain.cpp.
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames) noexcept;

    // ----- meter (any thread) ---------------------------------------------------
    float peakLeft() const { return heldPeakLeft.load(std::memory_order_relaxed); }
    float peakRight() const { return heldPeakRight.load(std::memory_order_relaxed); }
    // The peaks restart after the next block's report.
    void requestMeterReset() { meterResetRequest.store(true); }

    // ----- for editors and tools (any thread) ------------------------------------
    // The two transfer-curve views for the given parameter values ("Distortion",
    // "Dist.Type", "Dist.Interpolation"); reads only constant tables.
    void previewCurves(double drive, double type, double interpolation, double* full, double* raw) const;
    const std::string& dataFolder() const { return waveforms.baseFolder; }
    WaveformProvider& waveformProvider() { return waveforms; }
    // The live values in storage order.
    double* liveValues() { return values; }

    // ----- read-only views of the units, for tests --------------------------------
    const Distortion& distortionUnit() const { return distortion; }
    const FilterUnit& filterUnitRef() const { return filterUnit; }
    const Equalizer& equalizerRef() const { return equalizer; }
    const RingModulator& ringModulatorRef() const { return ringModulator; }
    const Phaser& phaserRef() const { return phaser; }
    const DumpExpandStage& dumpExpandStage() const { return dumpExpand; }

    // Audio thread (or a thread that knows no block runs): makes the unit
    // settings of every parameter changed since the last call.
    void applyPendingSettings() noexcept;

private:
    void applyParameter(int index, double value) noexcept;
    // Ends every filter glide at once (audio thread, before the first block).
    void startFiltersOnTheirSettings() noexcept;
    void processSlice(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) noexcept;
    void chooseDataFolder(const HostFolderQuery& hostFolder);

    std::atomic<double> rate{kInitialSampleRate};
    double values[kNumParameters] = {};
    std::unique_ptr<DivASkarnelProgram[]> programs;
    // Brackets every write to a record after construction, so that a copy
    // is one whole record (currentProgramRecord, programName).
    WriteSequence programWrites;
    std::atomic<int> current{0};
    WaveformProvider waveforms;
    RingModulator ringModulator;
    Phaser phaser;
    Distortion distortion;
    // The two saturation stages, kept so their threshold is searched only
    // when a drive changes (audio thread only).
    Saturation inputSaturationStage{1.0};
    Saturation outputSaturationStage{1.0};
    DumpExpandStage dumpExpand;
    OversampledRegions regions;
    int bufferCapacity = kInitialCapacity;
    std::unique_ptr<double[]> channelBuffers[2];
    std::atomic<float> heldPeakLeft{0.0f};
    std::atomic<float> heldPeakRight{0.0f};
    std::atomic<bool> meterResetRequest{false};
    Equalizer equalizer;
    FilterUnit filterUnit;
    SettingsMailbox mailbox;
    std::atomic<EngineObserver*> observer{nullptr};
    bool firstBlockDone = false;  // audio thread
};

}  // namespace Graumholt

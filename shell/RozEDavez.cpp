#include "shell/RozEDavez.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <numbers>
#include <string_view>
#include <system_error>

#include "editor/EditorScreenshot.h"
#include "editor/GHSynthEditor.h"
#include "filters/WorkBuffers.h"
#include "platform/dsp/SmoothedFilterDesign.h"
#include "platform/gui/Utf8Text.h"
#include "programs/FactoryPresets.h"
#include "shell/SystemEnvironment.h"
#include "shell/TextFormat.h"

namespace Graumholt {

namespace {
using DumpLowPassDesign = Dsp::SmoothedFilterDesign<Dsp::ChebyshevI::Design::LowPass<4>, 2>;
using ExpandHighPassDesign = Dsp::SmoothedFilterDesign<Dsp::ChebyshevI::Design::HighPass<4>, 2>;

std::atomic_ref<double> live(double& slot) { return std::atomic_ref<double>(slot); }

// Sets one design parameter, found by identifier, in a copy of the filter's
// current set and hands the whole copy over.
void setDesignParameter(Dsp::Filter& filter, Dsp::Params& copy, int paramId, double nativeValue) {
    int position = filter.findParamId(paramId);
    copy = filter.getParams();
    if (position >= 0) {
        copy[position] = nativeValue;
    }
    filter.setParams(copy);
}
}  // namespace

RozEDavez::RozEDavez(vst::HostCallback master)
    : AudioEffectX(master, kNumPrograms, kNumParameters), equalizer(440.0, 1000.0, 2777.0) {
    // Units: the defaults the effect writes before their own setup.
    ringModulator.sampleRate = 44100.0;
    ringModulator.bypassed = false;
    ringModulator.maxFrequency = 2000.0;
    ringModulator.frequency = 0.1;
    ringModulator.amount = 0.0;
    ringModulator.phase = 0.0;
    ringModulator.phaseIncrement = 1.0 / 44100.0;

    setEditor(new GHSynthEditor(this));
    allocateBuffers(bufferCapacity);

    dumpLowPass = std::make_unique<DumpLowPassDesign>(kDumpExpandTransition);
    expandHighPass = std::make_unique<ExpandHighPassDesign>(kDumpExpandTransition);
    for (auto [filter, copy, fc] : {std::tuple{expandHighPass.get(), &expandHighPassParams, 4000.0},
                                    std::tuple{dumpLowPass.get(), &dumpLowPassParams, 100.0}}) {
        *copy = filter->getDefaultParams();
        int order = filter->findParamId(Dsp::idOrder);
        int frequency = filter->findParamId(Dsp::idFrequency);
        if (order >= 0) (*copy)[order] = 2.0;
        if (frequency >= 0) (*copy)[frequency] = fc;
        filter->setParams(*copy);
    }

    buildFactoryBank();
    for (int channel = 0; channel < 16; ++channel) {
        channelPrograms[channel] = channel;
    }
    setProgram(0);
    applyPendingSettings();

    setNumInputs(2);
    setNumOutputs(2);
    isSynth(false);
    canProcessReplacing(true);
    setUniqueID(kUniqueId);

    peakLeft.store(0.0f);
    peakRight.store(0.0f);
    waveformProvider.baseFolder = chooseDataFolder();
    waveformProvider.buildTables();
    distortion.resetRateReducer();
}

RozEDavez::~RozEDavez() {
    // The bank, the output filters and the buffers go first; the units follow
    // as members; the editor is released last by the framework base.
    programs.reset();
    dumpLowPass.reset();
    expandHighPass.reset();
    for (auto& buffer : channelBuffers) buffer.reset();
    for (auto& buffer : dumpExpandBuffers) buffer.reset();
}

void RozEDavez::buildFactoryBank() {
    programs = std::make_unique<DivASkarnelProgram[]>(kNumPrograms);
    fillFactoryBank(programs.get(), kNumPrograms);
}

std::string RozEDavez::chooseDataFolder() {
    const char* hostDirectory = getDirectory();
    if (hostDirectory != nullptr && hostDirectory[0] != 0) {
        return SystemEnvironment::fromHostPath(hostDirectory);
    }
    if (auto variable = SystemEnvironment::variable(kDataFolderVariable)) {
        return *variable;
    }
    return SystemEnvironment::currentDirectory();
}

void RozEDavez::allocateBuffers(int capacityFrames) {
    // Both sets exist before either is given up.
    auto channels = allocateWorkBuffers(channelBuffers, capacityFrames);
    auto copies = allocateWorkBuffers(dumpExpandBuffers, capacityFrames);
    adoptWorkBuffers(channelBuffers, std::move(channels));
    adoptWorkBuffers(dumpExpandBuffers, std::move(copies));
}

GHSynthEditor* RozEDavez::ghEditor() const { return static_cast<GHSynthEditor*>(editor); }

double RozEDavez::liveValue(int index) const {
    if (!isParameterIndex(index)) {
        return 0.0;
    }
    return std::atomic_ref<const double>(parameterValues[kParameters[index].storageSlot]).load(
        std::memory_order_relaxed);
}

// ----- lifecycle -------------------------------------------------------------

void RozEDavez::suspend() {}

void RozEDavez::resume() {
    // The filters are cleared by the audio thread before its next block, so a
    // resume that arrives while a block runs cannot tear a filter's state.
    mailbox.mark(SettingsMailbox::kResetFilters);
}

void RozEDavez::setSampleRate(float rate) {
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        return;  // no unit can run at such a rate: keep the previous one
    }
    AudioEffect::setSampleRate(rate);
    const double hz = rate;
    ringModulator.sampleRate = hz;
    ringModulator.phaseIncrement = (1.0 / hz) * ringModulator.frequency * ringModulator.maxFrequency * 2.0 *
                                   std::numbers::pi;
    phaser.setSampleRate(hz);
    distortion.sampleRate = hz;
    equalizer.setSampleRate(hz);
    filterUnit.setSampleRate(hz);
    setDesignParameter(*expandHighPass, expandHighPassParams, Dsp::idSampleRate, hz);
    setDesignParameter(*dumpLowPass, dumpLowPassParams, Dsp::idSampleRate, hz);
    if (GHSynthEditor* view = ghEditor()) {
        view->showHostSampleRate();
    }
}

void RozEDavez::setBlockSize(vst::int32 size) {
    AudioEffect::setBlockSize(size);
    // Every buffer of the larger size is allocated before the capacity
    // changes. When memory runs short, the effect keeps its old buffers and
    // capacity and runs longer blocks in slices of that capacity; a unit
    // that did grow only has room to spare.
    try {
        equalizer.ensureCapacity(size);
        filterUnit.ensureCapacity(size);
        if (size > bufferCapacity) {
            allocateBuffers(size);
            bufferCapacity = size;
        }
    } catch (const std::bad_alloc&) {
        // the old state stands
    }
}

// ----- parameters ------------------------------------------------------------

void RozEDavez::setParameter(vst::int32 index, float value) {
    if (!isParameterIndex(index)) {
        return;
    }
    // Values are stored unlimited, but a host's NaN or infinity is no
    // normalized value at all and would poison the audio: NaN reads as 0,
    // an infinity as the nearer end of 0..1.
    double v = value;
    if (std::isnan(v)) {
        v = 0.0;
    } else if (std::isinf(v)) {
        v = v > 0.0 ? 1.0 : 0.0;
    }
    const int slot = kParameters[index].storageSlot;
    programs[curProgram.load()].setSlot(slot, v);
    live(parameterValues[slot]).store(v, std::memory_order_relaxed);
    mailbox.markParameter(index);
    if (GHSynthEditor* view = ghEditor()) {
        view->parameterChanged(index, v);
    }
}

float RozEDavez::getParameter(vst::int32 index) { return static_cast<float>(liveValue(index)); }

void RozEDavez::getParameterName(vst::int32 index, char* text) {
    if (isParameterIndex(index)) {
        copyText(text, kParameters[index].name, vst::kMaxParamStrLen);
    }
}

void RozEDavez::getParameterLabel(vst::int32 index, char* label) {
    copyText(label, isParameterIndex(index) ? kParameters[index].label : "", vst::kMaxParamStrLen);
}

void RozEDavez::getParameterDisplay(vst::int32 index, char* text) {
    text[0] = 0;
    if (!isParameterIndex(index)) {
        return;
    }
    const double v = liveValue(index);
    switch (index) {
        case kInputVolume:
        case kGate:
        case kVolume:
            decibelText(v, text);
            break;
        case kRingModulationFrequency:
            numberText(ringModulator.maxFrequency * v, text);
            break;
        case kDistortionType:
            copyText(text, Distortion::typeName(v), vst::kMaxParamStrLen);
            break;
        case kDistortionInterpMode:
            copyText(text, Distortion::interpolationNameOf(Distortion::interpolationModeFor(v)),
                     vst::kMaxParamStrLen);
            break;
        case kDistortionOnOff:
        case kFilterOnOff:
        case kModulationOnOff:
        case kBypassFX:
            copyText(text, v > 0.0 ? "on" : "off", vst::kMaxParamStrLen);
            break;
        default:
            numberText(v, text);
            break;
    }
}

void RozEDavez::applyPendingSettings() {
    const std::uint64_t marks = mailbox.take();
    if (marks == 0) {
        return;
    }
    for (int index = 0; index < kNumParameters; ++index) {
        if ((marks & (std::uint64_t{1} << index)) != 0) {
            applyParameter(index, liveValue(index));
        }
    }
    if ((marks & SettingsMailbox::kResetFilters) != 0) {
        dumpLowPass->reset();
        expandHighPass->reset();
        equalizer.resetState();
        filterUnit.resetState();
    }
}

void RozEDavez::startFiltersOnTheirSettings() {
    dumpLowPass->jumpToTarget();
    expandHighPass->jumpToTarget();
    filterUnit.jumpToTargets();
    equalizer.jumpToTargets();
}

void RozEDavez::applyParameter(int index, double v) {
    switch (index) {
        case kQuantization: distortion.quantizationAmount = v; break;
        case kSampleRate: distortion.sampleRateAmount = v; break;
        case kGate: distortion.gateLevel = v; break;
        case kDistortion: distortion.drive = v; break;
        case kDistortionType: distortion.setType(v); break;
        case kDistortionLoudness: distortion.loud = v > 0.5; break;
        case kDistortionInterpMode: distortion.setInterpolation(v); break;
        case kDistortionOnOff: distortion.disabled = v == 0.0; break;
        case kFilterType: filterUnit.mix = v; break;
        case kFilterCutoff: filterUnit.setCutoff(v); break;
        case kFilterResonance: filterUnit.setResonance(v); break;
        case kFilterMode1: filterUnit.rbjMode = v; break;
        case kFilterMode2: filterUnit.chebyshevMode = v; break;
        case kFilterOnOff: filterUnit.bypassed = v == 0.0; break;
        case kRingModulationAmount: ringModulator.amount = v; break;
        case kRingModulationFrequency: ringModulator.setFrequency(v); break;
        case kPhaserDepth: phaser.depth = v; break;
        case kPhaserFeedback: phaser.setFeedback(v); break;
        case kPhaserRate: phaser.setRate(v); break;
        case kModulationOnOff:
            ringModulator.bypassed = v == 0.0;
            phaser.bypassed = v == 0.0;
            break;
        case kBassAmount: equalizer.gains[0] = v; break;
        case kMidAmount: equalizer.gains[1] = v; break;
        case kHighAmount: equalizer.gains[2] = v; break;
        case kDumpExpand: retuneDumpExpand(v); break;
        default: break;  // read by the chain itself
    }
}

void RozEDavez::retuneDumpExpand(double dumpExpand) {
    auto retune = [](Dsp::Filter& filter, Dsp::Params& copy, double c) {
        c = std::fmin(1.0, std::fmax(0.0, c));
        int position = filter.findParamId(Dsp::idFrequency);
        if (position < 0) {
            return;
        }
        setDesignParameter(filter, copy, Dsp::idFrequency, filter.getParamInfo(position).toNativeValue(c));
    };
    retune(*expandHighPass, expandHighPassParams, 2.0 * (dumpExpand - 0.5));
    retune(*dumpLowPass, dumpLowPassParams, 2.0 * dumpExpand);
}

// ----- programs --------------------------------------------------------------

void RozEDavez::setProgram(vst::int32 program) {
    if (program < 0 || program >= kNumPrograms || !programs) {
        return;
    }
    curProgram.store(program);
    const DivASkarnelProgram& record = programs[program];
    for (int slot = 0; slot < kNumParameters; ++slot) {
        live(parameterValues[slot]).store(record.slot(slot), std::memory_order_relaxed);
    }
    mailbox.mark(SettingsMailbox::kAllParameters);
    meterResetRequest.store(true);
    if (GHSynthEditor* view = ghEditor()) {
        view->refreshAll();
    }
}

void RozEDavez::setProgramName(char* name) {
    if (name == nullptr) {
        return;
    }
    // Hosts pass UTF-8: a name too long loses whole characters, never half of one.
    const std::string_view given(name, strnlen(name, DivASkarnelProgram::kNameLength + 4));
    char kept[DivASkarnelProgram::kNameLength + 1] = {};
    given.copy(kept, Utf8Text::prefixLength(given, DivASkarnelProgram::kNameLength));
    currentProgram().setName(kept);
    if (GHSynthEditor* view = ghEditor()) {
        view->programNameChanged();
    }
}

void RozEDavez::getProgramName(char* name) {
    copyText(name, currentProgram().name, DivASkarnelProgram::kNameLength);
}

bool RozEDavez::getProgramNameIndexed(vst::int32, vst::int32 index, char* text) {
    if (index < 0 || index >= kNumPrograms) {
        return false;
    }
    copyText(text, programs[index].name, DivASkarnelProgram::kNameLength);
    return true;
}

// ----- vendor-specific calls --------------------------------------------------

vst::intptr RozEDavez::vendorSpecific(vst::int32 index, vst::intptr value, void* ptr, float) {
    if (index != kScreenshotRequest || ptr == nullptr || value < 0 || value > 1) {
        return 0;
    }
    GHSynthEditor* view = ghEditor();
    return view != nullptr && writeEditorScreenshot(*view, static_cast<int>(value), static_cast<const char*>(ptr)) ? 1
                                                                                                                    : 0;
}

}  // namespace Graumholt

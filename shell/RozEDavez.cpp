#include "shell/RozEDavez.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "editor/EditorScreenshot.h"
#include "editor/GHSynthEditor.h"
#include "settings/SystemEnvironment.h"
#include "engine/TextFormat.h"
#include "settings/UserSettings.h"
#include "platform/gui/Utf8Text.h"

namespace Graumholt {

RozEDavez::RozEDavez(vst::HostCallback master)
    : AudioEffectX(master, kNumPrograms, kNumParameters), engine([this] { return hostFolder(); }) {
    for (int channel = 0; channel < 16; ++channel) {
        channelPrograms[channel] = channel;
    }
    setEditor(new GHSynthEditor(this, this));
    engine.setObserver(this);

    setNumInputs(2);
    setNumOutputs(2);
    isSynth(false);
    canProcessReplacing(true);
    setUniqueID(kUniqueId);

    engine.setOversampling(startingOversampling());
    setInitialDelay(engine.latencyFrames());
}

void RozEDavez::reportLatency() {
    const int latency = engine.latencyFrames();
    if (latency == cEffect.initialDelay) return;
    setInitialDelay(latency);
    ioChanged();
}

RozEDavez::~RozEDavez() {
    // The editor hears nothing more from the engine; the framework base
    // releases it last, after the engine.
    engine.setObserver(nullptr);
}

std::string RozEDavez::hostFolder() {
    const char* hostDirectory = getDirectory();
    return hostDirectory != nullptr && hostDirectory[0] != 0 ? SystemEnvironment::fromHostPath(hostDirectory)
                                                             : std::string();
}

GHSynthEditor* RozEDavez::ghEditor() const { return static_cast<GHSynthEditor*>(editor); }

// ----- lifecycle -------------------------------------------------------------

void RozEDavez::suspend() {}

void RozEDavez::resume() { engine.reset(); }

void RozEDavez::setSampleRate(float rate) {
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        return;  // no unit can run at such a rate: keep the previous one
    }
    AudioEffect::setSampleRate(rate);
    engine.setSampleRate(rate);
    reportLatency();  // a higher rate may run fewer steps
}

void RozEDavez::setBlockSize(vst::int32 size) {
    AudioEffect::setBlockSize(size);
    engine.setMaxBlock(size);
}

void RozEDavez::processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) {
    if (inputs == nullptr || outputs == nullptr) {
        return;
    }
    engine.process(inputs[0], inputs[1], outputs[0], outputs[1], sampleFrames);
}

// ----- parameters ------------------------------------------------------------

void RozEDavez::setParameter(vst::int32 index, float value) { engine.setParameter(index, value); }

float RozEDavez::getParameter(vst::int32 index) { return static_cast<float>(engine.parameter(index)); }

float RozEDavez::parameter(int index) const { return static_cast<float>(engine.parameter(index)); }

void RozEDavez::getParameterName(vst::int32 index, char* text) {
    if (isParameterIndex(index)) {
        copyText(text, kParameters[static_cast<std::size_t>(index)].name, vst::kMaxParamStrLen);
    }
}

void RozEDavez::getParameterLabel(vst::int32 index, char* label) {
    copyText(label, isParameterIndex(index) ? kParameters[static_cast<std::size_t>(index)].label : "",
             vst::kMaxParamStrLen);
}

void RozEDavez::getParameterDisplay(vst::int32 index, char* text) { engine.displayText(index, text); }

// ----- programs --------------------------------------------------------------

void RozEDavez::setProgram(vst::int32 program) {
    if (program < 0 || program >= kNumPrograms) {
        return;
    }
    curProgram.store(program);
    engine.selectProgram(program);
}

void RozEDavez::setProgramName(char* name) {
    if (name == nullptr) {
        return;
    }
    // Hosts pass UTF-8: a name too long loses whole characters, never half of one.
    const std::string_view given(name, strnlen(name, DivASkarnelProgram::kNameLength + 4));
    char kept[DivASkarnelProgram::kNameLength + 1] = {};
    given.copy(kept, Utf8Text::prefixLength(given, DivASkarnelProgram::kNameLength));
    engine.setProgramName(kept);
}

void RozEDavez::getProgramName(char* name) { engine.programName(engine.currentProgram(), name); }

void RozEDavez::programName(char* text) const { engine.programName(engine.currentProgram(), text); }

bool RozEDavez::getProgramNameIndexed(vst::int32, vst::int32 index, char* text) {
    return engine.programName(index, text);
}

// ----- the editor --------------------------------------------------------------

void RozEDavez::previewCurves(float drive, float type, float interpolation, double* full, double* raw) const {
    engine.previewCurves(drive, type, interpolation, full, raw);
}

void RozEDavez::parameterChanged(int index, double value) {
    if (GHSynthEditor* view = ghEditor()) {
        view->parameterChanged(index, value);
    }
}

void RozEDavez::programSelected(int) {
    if (GHSynthEditor* view = ghEditor()) {
        view->refreshAll();
    }
}

void RozEDavez::programRenamed(int) {
    if (GHSynthEditor* view = ghEditor()) {
        view->programNameChanged();
    }
}

void RozEDavez::sampleRateChanged(double) {
    if (GHSynthEditor* view = ghEditor()) {
        view->showHostSampleRate();
    }
}

void RozEDavez::peaksMeasured(float peakLeft, float peakRight) {
    if (GHSynthEditor* view = ghEditor()) {
        view->showMaxLevel(peakLeft, peakRight);
    }
}

// ----- vendor-specific calls --------------------------------------------------

vst::intptr RozEDavez::vendorSpecific(vst::int32 index, vst::intptr value, void* ptr, float opt) {
    if (index != kScreenshotRequest || ptr == nullptr || value < 0 || value > 1 || !(opt >= 0.0f && opt <= 4.0f)) {
        return 0;
    }
    const int percent = opt == 0.0f ? 100 : static_cast<int>(std::lround(opt * 100.0f));
    GHSynthEditor* view = ghEditor();
    return view != nullptr &&
                   writeEditorScreenshot(*view, static_cast<int>(value), static_cast<const char*>(ptr), percent)
               ? 1
               : 0;
}

void RozEDavez::chooseOversampling(int factor) {
    engine.setOversampling(factor);
    reportLatency();
    try {
        UserSettings::store(userSettingsPath(), UserSettings::kOversamplingKey, std::to_string(factor));
    } catch (...) {
        // Out of memory: this instance runs at the factor; new ones start from the old file.
    }
}

bool RozEDavez::resizeWindow(int width, int height) {
    return callHost(vst::audioMasterSizeWindow, width, height) != 0;
}

}  // namespace Graumholt

#include "editor/ParameterBinding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/ControlsGUI.h"
#include "editor/EnvelopeDataView.h"
#include "editor/OversamplingSelector.h"
#include "editor/PageTexts.h"
#include "editor/ProgramFileCommands.h"
#include "editor/RockerSteps.h"
#include "platform/gui/CTextLabel.h"
#include "distortion/Distortion.h"
#include "editor/EditorHost.h"
#include "parameters/ParameterTable.h"
#include "programs/DivASkarnelProgram.h"

using namespace Graumholt;

ParameterBinding::ParameterBinding(EditorHost* owner, double* full, double* raw)
    : host(owner), fullCurve(full), rawCurve(raw) {}

void ParameterBinding::attach(ControlsGUI* page, CFrame* pageFrame, double sampleRate) {
    controls = page;
    frame = pageFrame;
    hostSampleRate = sampleRate;
}

void ParameterBinding::detach() {
    runningCommand.reset();  // ends a dialog still open; nothing changes
    noticeShown = false;
    controls = nullptr;
    frame = nullptr;
}

float ParameterBinding::parameter(int index) const { return host->parameter(index); }

void ParameterBinding::setControl(int tag, float value) {
    if (CControl* control = controls->controlForTag(tag)) {
        control->setValue(value);
    }
}

void ParameterBinding::show(int tag) { setControl(tag, parameter(tag)); }

void ParameterBinding::setText(int number, const char* text) {
    if (CTextLabel* label = controls->label(number)) {
        label->setText(text);
    }
}

void ParameterBinding::setDisplayValue(int number, float value) {
    if (CParamDisplay* display = controls->text(number)) {
        display->setValue(value);
        display->setDirty();
    }
}

void ParameterBinding::setParameter(int index, float value) { host->setParameter(index, value); }

// ----- update operations -------------------------------------------------------

void ParameterBinding::updateInputKnobs() {
    if (!active()) return;
    show(kInputVolume);
    show(kInputSaturation);
}

void ParameterBinding::updateDistortionTexts() {
    if (!active()) return;
    setText(7, PageTexts::curveText(parameter(kDistortionType)).c_str());
    // What the unit holds once the audio thread has applied the parameter.
    setText(8, PageTexts::interpolationText(parameter(kDistortionInterpMode)).c_str());
}

void ParameterBinding::updateCurves() {
    if (!active()) return;
    // A function of the three values only, never of what the audio thread changes.
    host->previewCurves(parameter(kDistortion), parameter(kDistortionType), parameter(kDistortionInterpMode), fullCurve,
                        rawCurve);
    EnvelopeDataView* raw = controls->rawCurveView();
    raw->points = rawCurve;
    raw->pointCount = Distortion::kPreviewRawSize;
    raw->setDirty();
    EnvelopeDataView* full = controls->fullCurveView();
    full->points = fullCurve;
    full->pointCount = Distortion::kPreviewFullSize;
    full->setDirty();
}

void ParameterBinding::updateFilterModeTexts() {
    setText(3, PageTexts::filterMode1Text(parameter(kFilterMode1)).c_str());
    setText(4, PageTexts::filterMode2Text(parameter(kFilterMode2)).c_str());
}

void ParameterBinding::updateFilterTexts() {
    if (!active()) return;
    setText(1, PageTexts::cutoffText(parameter(kFilterCutoff), hostSampleRate).c_str());
    setDisplayValue(2, parameter(kFilterResonance));
    updateFilterModeTexts();
}

void ParameterBinding::updateProgramText() {
    if (!active() || noticeShown) return;  // the notice's end shows the program
    char name[DivASkarnelProgram::kNameLength + 1] = {};
    host->programName(name);
    setText(12, PageTexts::programText(host->programNumber(), name).c_str());
}

void ParameterBinding::updateRingModTexts() {
    if (!active()) return;
    setText(6, PageTexts::ringModFrequencyText(parameter(kRingModulationFrequency)).c_str());
    setDisplayValue(5, parameter(kRingModulationAmount));
}

void ParameterBinding::updateOutputVolumeText() {
    if (!active()) return;
    setText(9, PageTexts::volumeText(parameter(kVolume)).c_str());
}

// ----- notifications from the effect --------------------------------------------

void ParameterBinding::refreshAll() {
    if (!active()) return;
    for (int index = 0; index < kNumParameters; ++index) {
        if (controls->valueControl(index) != nullptr) {
            show(index);
        }
    }
    updateDistortionTexts();
    updateCurves();
    updateFilterTexts();
    updateOutputVolumeText();
    updateProgramText();
    updateRingModTexts();
    showHostSampleRate(hostSampleRate);
    showOversampling();
}

void ParameterBinding::parameterChanged(int index, float value) {
    if (!active()) return;
    // Knobs, buttons and the slider follow their parameter; the rockers rest.
    if (CControl* control = controls->valueControl(index)) {
        control->setValue(value);
    }
    if (index == kRingModulationAmount) {
        setDisplayValue(5, value);
    }
    switch (index) {
        case kDistortion:
        case kDistortionType:
        case kDistortionLoudness:
        case kDistortionInterpMode:
            updateDistortionTexts();
            updateCurves();
            break;
        case kFilterCutoff:
        case kFilterResonance:
            updateFilterTexts();
            break;
        case kFilterMode1:
        case kFilterMode2:
            updateFilterModeTexts();  // the rockers themselves stay at rest
            break;
        case kRingModulationAmount:
        case kRingModulationFrequency:
            updateRingModTexts();
            break;
        case kVolume:
            updateOutputVolumeText();
            break;
        default:
            break;
    }
}

void ParameterBinding::showHostSampleRate(double sampleRate) {
    hostSampleRate = sampleRate;
    if (!active()) return;
    setText(10, PageTexts::hostSampleRateText(sampleRate).c_str());
    // The cut-off the filter uses depends on the rate.
    setText(1, PageTexts::cutoffText(parameter(kFilterCutoff), hostSampleRate).c_str());
}

void ParameterBinding::showMaxLevel(float peakLeft, float peakRight) {
    if (!active()) return;
    setText(11, PageTexts::maxLevelText(peakLeft, peakRight).c_str());
}

void ParameterBinding::showOversampling() {
    if (!active()) return;
    controls->oversampling()->showFactor(host->oversampling());
}

// ----- changes made on the page -------------------------------------------------

void ParameterBinding::valueChanged(CControl* control) {
    if (host == nullptr || control == nullptr) {
        return;
    }
    const long tag = control->getTag();
    const float v = control->getValue();
    switch (tag) {
        case kInputVolume:
        case kInputSaturation:
            setParameter(static_cast<int>(tag), v);
            updateInputKnobs();
            break;
        case kDistortion:
            setParameter(kDistortion, v);
            if (active()) show(kDistortion);  // the knob shows the value as stored
            updateDistortionTexts();
            updateCurves();
            break;
        case kDistortionType:
            if (v != 0.0f) {
                setParameter(kDistortionType, RockerSteps::nextCurve(parameter(kDistortionType), v));
            }
            updateDistortionTexts();
            updateCurves();
            break;
        case kDistortionInterpMode:
            if (v != 0.0f) {
                setParameter(kDistortionInterpMode, RockerSteps::nextInterpolation(parameter(kDistortionInterpMode)));
                updateDistortionTexts();
                updateCurves();
            }
            break;
        case kFilterMode1:
        case kFilterMode2:
            if (v != 0.0f) {
                setParameter(static_cast<int>(tag), RockerSteps::nextFilterMode(parameter(static_cast<int>(tag))));
                if (active()) {
                    updateFilterModeTexts();
                }
            }
            break;
        case ControlsGUI::kTagLoadProgram:
            startCommand(ProgramFileCommand::Kind::load, tag);
            break;
        case ControlsGUI::kTagSaveProgram:
            startCommand(ProgramFileCommand::Kind::save, tag);
            break;
        case ControlsGUI::kTagResetMeter:
            host->requestMeterReset();
            break;
        case ControlsGUI::kTagOversampling:
            host->chooseOversampling(static_cast<const OversamplingSelector*>(control)->factor());
            showOversampling();  // the selector shows what the plug-in took
            break;
        default:
            if (isParameterIndex(static_cast<int>(tag))) {
                setParameter(static_cast<int>(tag), v);
            }
            break;
    }
}

// ----- load and save commands ---------------------------------------------------

void ParameterBinding::startCommand(ProgramFileCommand::Kind kind, long tag) {
    if (runningCommand != nullptr) {
        return;  // one dialog at a time (the window takes no input meanwhile)
    }
    auto command = std::make_unique<ProgramFileCommand>(kind, host, frame);
    const ProgramFileCommand::Outcome outcome = command->poll();
    if (outcome != ProgramFileCommand::Outcome::waiting) {
        endCommand(outcome);  // the dialog answered at once; the page releases the button
        return;
    }
    runningCommand = std::move(command);
    runningTag = tag;
    if (controls != nullptr) {
        controls->holdCommandButton(tag);  // pressed until the command has run
    }
}

void ParameterBinding::endCommand(ProgramFileCommand::Outcome outcome) {
    switch (outcome) {
        case ProgramFileCommand::Outcome::loaded:
            refreshAll();
            break;
        case ProgramFileCommand::Outcome::noDialog:
            std::fprintf(stderr, "Skarnel: no file dialog program found (install zenity or kdialog); "
                                 "program files cannot be loaded or saved\n");
            showNotice(kNoDialogNotice);
            break;
        default:
            break;
    }
}

void ParameterBinding::showNotice(const char* text) {
    if (!active()) return;
    setText(12, text);
    noticeShown = true;
    noticeEnds = noticeClock() + kNoticeDuration;
}

void ParameterBinding::idle() {
    if (runningCommand != nullptr) {
        const ProgramFileCommand::Outcome outcome = runningCommand->poll();
        if (outcome != ProgramFileCommand::Outcome::waiting) {
            runningCommand.reset();
            if (controls != nullptr) {
                controls->releaseCommandButton(runningTag);
            }
            endCommand(outcome);
        }
    }
    if (noticeShown && noticeClock() >= noticeEnds) {
        noticeShown = false;
        updateProgramText();
    }
}

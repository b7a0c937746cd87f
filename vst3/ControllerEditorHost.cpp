#include "vst3/ControllerEditorHost.h"

#include "engine/TextFormat.h"
#include "programs/DivASkarnelProgram.h"
#include "vst3/Controller.h"
#include "vst3/EditorView.h"

namespace Graumholt::Vst3 {

float ControllerEditorHost::parameter(int index) const { return static_cast<float>(controller.value(index)); }

void ControllerEditorHost::setParameter(int index, float value) { controller.editFromEditor(index, value); }

int ControllerEditorHost::oversampling() const { return controller.oversampling(); }

void ControllerEditorHost::chooseOversampling(int factor) { controller.chooseOversampling(factor); }

int ControllerEditorHost::programNumber() const { return controller.currentProgram(); }

void ControllerEditorHost::programName(char* text) const {
    copyText(text, controller.currentProgramName(), DivASkarnelProgram::kNameLength);
}

double ControllerEditorHost::currentSampleRate() const { return controller.sampleRate(); }

void ControllerEditorHost::requestMeterReset() { controller.requestMeterReset(); }

void ControllerEditorHost::previewCurves(float drive, float type, float interpolation, double* full,
                                         double* raw) const {
    previewUnit.previewFor(Distortion::curveIndexFor(type), drive, Distortion::interpolationModeFor(interpolation),
                           full, raw);
}

void ControllerEditorHost::readCurrentProgram(DivASkarnelProgram& record) const {
    for (int index = 0; index < kNumParameters; ++index) {
        record.setValue(index, controller.value(index));
    }
    record.setName(controller.currentProgramName());
}

// Every value goes to the host, as a VST 2.4 program load reaches every unit.
void ControllerEditorHost::loadCurrentProgram(const DivASkarnelProgram& record) {
    for (int index = 0; index < kNumParameters; ++index) {
        controller.editFromEditor(index, record.getValue(index));
    }
    controller.renameProgram(record.name);
}

bool ControllerEditorHost::resizeWindow(int width, int height) { return view.requestSize(width, height); }

}  // namespace Graumholt::Vst3

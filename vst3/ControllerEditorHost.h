#pragma once
#include "distortion/Distortion.h"
#include "editor/EditorHost.h"

namespace Graumholt::Vst3 {

class Controller;

// The editor's plug-in as the VST3 controller offers it: values from the
// controller's mirror, edits sent to the host as begin/perform/end edits (so
// hosts record them as automation), LOAD and SAVE through the same program
// records as the other formats.
//
// UI thread only: the editor calls it from its idle and input handling.
class ControllerEditorHost final : public EditorHost {
public:
    explicit ControllerEditorHost(Controller& controller) : controller(controller) {}

    float parameter(int index) const override;
    void setParameter(int index, float value) override;
    int oversampling() const override;
    void chooseOversampling(int factor) override;
    int programNumber() const override;
    void programName(char* text) const override;
    double currentSampleRate() const override;
    void previewCurves(float drive, float type, float interpolation, double* full, double* raw) const override;
    // The processor's peaks do not reach the controller yet: nothing to reset.
    void requestMeterReset() override {}
    void readCurrentProgram(DivASkarnelProgram& record) const override;
    void loadCurrentProgram(const DivASkarnelProgram& record) override;

private:
    Controller& controller;
    // The curve tables the previews are read from.
    Distortion previewUnit;
};

}  // namespace Graumholt::Vst3

#pragma once
#include "distortion/Distortion.h"
#include "editor/EditorHost.h"

namespace Graumholt::Vst3 {

class Controller;
class EditorView;

// The editor's plug-in as the VST3 controller offers it: values from the
// controller's mirror, edits sent to the host as begin/perform/end edits (so
// hosts record them as automation), LOAD and SAVE through the same program
// records as the other formats; the window's size asked of the view's host
// frame, at the host's content scale.
//
// UI thread only: the editor calls it from its idle and input handling.
class ControllerEditorHost final : public EditorHost {
public:
    ControllerEditorHost(Controller& controller, EditorView& view) : controller(controller), view(view) {}

    // The host's content scale (0: it said nothing).
    void setHostScaleFactor(double factor) { scale = factor; }

    float parameter(int index) const override;
    void setParameter(int index, float value) override;
    int oversampling() const override;
    void chooseOversampling(int factor) override;
    int programNumber() const override;
    void programName(char* text) const override;
    double currentSampleRate() const override;
    void previewCurves(float drive, float type, float interpolation, double* full, double* raw) const override;
    void requestMeterReset() override;
    void readCurrentProgram(DivASkarnelProgram& record) const override;
    void loadCurrentProgram(const DivASkarnelProgram& record) override;
    bool resizeWindow(int width, int height) override;
    double hostScaleFactor() const override { return scale; }

private:
    Controller& controller;
    EditorView& view;
    double scale = 0.0;
    // The curve tables the previews are read from.
    Distortion previewUnit;
};

}  // namespace Graumholt::Vst3

#pragma once
#include <array>
#include <cstdint>

#include "distortion/Distortion.h"
#include "editor/EditorHost.h"
#include "parameters/ParameterTable.h"
#include "lv2/ui/ui.h"
#include "programs/DivASkarnelProgram.h"

class GHSynthEditor;

namespace Graumholt {

// The editor's plug-in as an LV2 UI sees it: the port values the host sent,
// edits written back to the host (which records them as automation), the
// peaks of the two peak ports held until the editor resets its meter, and
// the name of the last program loaded, a factory preset the host applied
// (recognised by its 29 port values) or a program file.
//
// UI thread only: the host calls port events and idle there, and the editor
// calls this interface from its idle and input handling.
class Lv2EditorHost : public EditorHost {
public:
    // UI thread (instantiation).
    Lv2EditorHost(LV2UI_Write_Function write, LV2UI_Controller controller, double sampleRate);

    // UI thread (instantiation): what the host said about the UI's size: its
    // scale factor (0: nothing) and its resize feature (null: none).
    void setHostSize(double scaleFactor, const LV2UI_Resize* resizeFeature) {
        scale = scaleFactor;
        resize = resizeFeature;
    }
    // UI thread: the editor to keep up to date (null: none).
    void setEditor(GHSynthEditor* view) { editor = view; }
    // UI thread: a port value from the host, a parameter or a peak of the last run.
    void portEvent(std::uint32_t port, float value);

    // EditorHost (UI thread, from the editor).
    float parameter(int index) const override;
    void setParameter(int index, float value) override;
    int programNumber() const override { return number; }
    void programName(char* text) const override;
    double currentSampleRate() const override { return rate; }
    void previewCurves(float drive, float type, float interpolation, double* full, double* raw) const override;
    void requestMeterReset() override { held = {0.0f, 0.0f}; }
    void readCurrentProgram(DivASkarnelProgram& record) const override;
    void loadCurrentProgram(const DivASkarnelProgram& record) override;
    bool resizeWindow(int width, int height) override;
    double hostScaleFactor() const override { return scale; }
    int oversampling() const override { return factor; }
    // Written to the Oversampling port: the DSP takes it and the host keeps
    // it with its session.
    void chooseOversampling(int factor) override;

private:
    void writePort(int index, float value);
    void recogniseFactoryProgram();

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    double rate;
    double scale = 0.0;
    const LV2UI_Resize* resize = nullptr;
    GHSynthEditor* editor = nullptr;
    std::array<float, kNumParameters> values{};
    int number = 0;
    char name[DivASkarnelProgram::kNameLength + 1] = {};
    std::array<float, 2> held{0.0f, 0.0f};
    int factor = 1;  // the Oversampling port's default
    // The curve tables the previews are read from.
    Distortion previewUnit;
};

}  // namespace Graumholt

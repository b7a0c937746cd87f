#pragma once

namespace Graumholt {

class DivASkarnelProgram;

// What the editor needs from the plug-in it belongs to, whatever the plug-in
// format: a VST 2.4 effect answers from its engine, an LV2 user interface
// from the port values its host sent. All calls come from the editor's
// user-interface thread and return at once.
class EditorHost {
public:
    // UI thread: the current value of a parameter index, single precision.
    virtual float parameter(int index) const = 0;
    // UI thread: an edit made in the editor.
    virtual void setParameter(int index, float value) = 0;
    // UI thread: the current program's number and name (at most 24
    // characters and a terminating zero).
    virtual int programNumber() const = 0;
    virtual void programName(char* text) const = 0;
    // UI thread: the sample rate the plug-in runs at.
    virtual double currentSampleRate() const = 0;
    // UI thread: the two transfer-curve views (86 and 99 points) for the
    // given "Distortion", "Dist.Type" and "Dist.Interpolation" values.
    virtual void previewCurves(float drive, float type, float interpolation, double* full, double* raw) const = 0;
    // UI thread: the peaks restart after the next processed block's report.
    virtual void requestMeterReset() = 0;
    // UI thread: a copy of the current program (values and name), for SAVE.
    virtual void readCurrentProgram(DivASkarnelProgram& record) const = 0;
    // UI thread: makes the record the current program's values and name, for
    // LOAD; every parameter then reaches the units and the editor refreshes.
    virtual void loadCurrentProgram(const DivASkarnelProgram& record) = 0;
    // UI thread: asks the host to make the editor's window width × height
    // device pixels; false when it refuses or cannot (the window keeps its size).
    virtual bool resizeWindow(int /*width*/, int /*height*/) { return false; }
    // UI thread: the scale factor the host asks user interfaces to draw at
    // (2.0 for 200 %), or 0 when it says nothing.
    virtual double hostScaleFactor() const { return 0.0; }
    // UI thread: the oversampling factor the plug-in is set to (1, 2, 4, 8
    // or 16), and the user's choice of another, which the open instance
    // takes at once and the format keeps where it keeps the setting.
    virtual int oversampling() const { return 1; }
    virtual void chooseOversampling(int /*factor*/) {}

protected:
    ~EditorHost() = default;
};

}  // namespace Graumholt

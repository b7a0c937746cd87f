#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "editor/ProgramFileCommands.h"

class CControl;
class CFrame;
class ControlsGUI;

namespace Graumholt {
class EditorHost;
}

// Keeps the controls page and the effect in step, in both directions: the
// editor's update operations bring controls, texts and curves up to date
// from the plug-in's values, and the listener reaction turns a change made
// on the page into a parameter change or a command.
//
// User-interface thread only. Notifications raised on other threads reach
// these operations through the editor's mailbox, in idle.
class ParameterBinding {
public:
    // The curve buffers belong to the editor and outlive every page.
    ParameterBinding(Graumholt::EditorHost* host, double* fullCurve, double* rawCurve);

    // The page of the open window (null while closed) and its frame.
    void attach(ControlsGUI* page, CFrame* frame, double sampleRate);
    void detach();
    ControlsGUI* page() const { return controls; }

    void updateInputKnobs();
    // The curve and interpolation names (the knobs and buttons follow their own parameters).
    void updateDistortionTexts();
    void updateCurves();
    void updateFilterTexts();
    void updateProgramText();
    void updateRingModTexts();
    void updateOutputVolumeText();

    void refreshAll();
    void parameterChanged(int index, float value);
    void showHostSampleRate(double sampleRate);
    void showMaxLevel(float peakLeft, float peakRight);
    // The selector ← the factor the plug-in is set to.
    void showOversampling();

    // The editor's reaction to a change made on the page.
    void valueChanged(CControl* control);

    // Runs from the editor's idle: finishes a load or save command once its
    // dialog has answered, and ends a notice whose time is up.
    void idle();
    // True while a load or save dialog is open.
    bool commandRunning() const { return runningCommand != nullptr; }

    // How long a notice stays in the program text, on this clock (tests put
    // in their own).
    static constexpr std::chrono::seconds kNoticeDuration{4};
    using NoticeClock = std::chrono::steady_clock::time_point (*)();
    static inline NoticeClock noticeClock = [] { return std::chrono::steady_clock::now(); };
    static constexpr const char* kNoDialogNotice = "Install zenity to load/save";

private:
    bool active() const { return controls != nullptr && host != nullptr; }
    float parameter(int index) const;
    // Control `tag` ← the effect's value of parameter `tag`.
    void show(int tag);
    void setControl(int tag, float value);
    void setText(int number, const char* text);
    void setDisplayValue(int number, float value);
    void setParameter(int index, float value);
    void updateFilterModeTexts();
    void startCommand(ProgramFileCommand::Kind kind, long tag);
    void endCommand(ProgramFileCommand::Outcome outcome);
    void showNotice(const char* text);

    Graumholt::EditorHost* host;
    double* fullCurve;
    double* rawCurve;
    ControlsGUI* controls = nullptr;
    CFrame* frame = nullptr;
    double hostSampleRate = 44100.0;
    std::unique_ptr<ProgramFileCommand> runningCommand;
    long runningTag = 0;
    bool noticeShown = false;
    std::chrono::steady_clock::time_point noticeEnds;
};

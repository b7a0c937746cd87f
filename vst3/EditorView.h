#pragma once
#include <cstdint>
#include <memory>

#include "pluginterfaces/gui/iplugview.h"
#include "vst3/ControllerEditorHost.h"
#include "vst3/ReferenceCount.h"

class GHSynthEditor;

namespace Graumholt::Vst3 {

class Controller;

// The editor as a VST3 view: the same editor as the other formats, embedded
// in the host's X11 window (HWND on Windows). It runs no thread of its own:
// on Linux the host's run loop calls its timer, on Windows a window-system
// timer of the UI thread does; either runs the editor's idle (window events,
// notifications, redraws).
//
// UI thread only.
class EditorView final : public Steinberg::IPlugView
#if SMTG_OS_LINUX
    , public Steinberg::Linux::ITimerHandler
#endif
{
public:
    static constexpr unsigned kIdleMilliseconds = 20;

    explicit EditorView(Controller& controller);
    virtual ~EditorView();

    // FUnknown (any thread).
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPlugView.
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16) override {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

#if SMTG_OS_LINUX
    // ITimerHandler: the editor's idle.
    void PLUGIN_API onTimer() override;
#else
    void onTimer();
#endif

private:
    Steinberg::ViewRect editorSize() const;
    void startTimer();
    void stopTimer();

    ReferenceCount references;
    Controller& controller;
    ControllerEditorHost host;
    std::unique_ptr<GHSynthEditor> editor;
    Steinberg::IPlugFrame* frame = nullptr;
#if SMTG_OS_LINUX
    Steinberg::Linux::IRunLoop* runLoop = nullptr;
#else
    std::uintptr_t timerId = 0;
#endif
};

}  // namespace Graumholt::Vst3

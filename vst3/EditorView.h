#pragma once
#include <cstdint>
#include <memory>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "vst3/ControllerEditorHost.h"
#include "vst3/ReferenceCount.h"

class GHSynthEditor;

namespace Graumholt::Vst3 {

class Controller;

// The editor as a VST3 view: the same editor as the other formats, embedded
// in the host's X11 window (HWND on Windows). It runs no thread of its own:
// on Linux the host's run loop watches the window's X connection (input is
// handled as it arrives) and calls a timer for what must be periodic (the
// meter); on Windows a window-system timer of the UI thread runs the idle.
//
// Its size is the editor's: the user's choice in the editor's size menu,
// else the host's content scale, else the desktop's. A new size while open
// is asked of the host's frame (resizeView) before the editor takes it.
//
// UI thread only.
class EditorView final : public Steinberg::IPlugView,
                         public Steinberg::IPlugViewContentScaleSupport
#if SMTG_OS_LINUX
    ,
                         public Steinberg::Linux::ITimerHandler,
                         public Steinberg::Linux::IEventHandler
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
    // The sizes are the editor's offered ones, not free: hosts do not drag it.
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // IPlugViewContentScaleSupport: the host's scale (1.5 for 150 %).
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

#if SMTG_OS_LINUX
    // ITimerHandler: the processor's peaks, then the editor's idle.
    void PLUGIN_API onTimer() override;
    // IEventHandler: the window's X connection has input.
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
#else
    void onTimer();
#endif

    // From the editor (through its host): asks the host's frame to make the
    // view width × height device pixels; false when it refuses or cannot.
    bool requestSize(int width, int height);

private:
    Steinberg::ViewRect editorSize() const;
    void startTimer();
    void stopTimer();
    void runIdle();
    // Has the host watch the editor's current window connection (a new one
    // after each size change), or nothing when the window is gone.
    void followEventDescriptor();
    void stopWatchingEvents();

    ReferenceCount references;
    Controller& controller;
    ControllerEditorHost host;
    std::unique_ptr<GHSynthEditor> editor;
    Steinberg::IPlugFrame* frame = nullptr;
    // While the host's frame handles resizeView: the size asked for, which
    // getSize answers and onSize takes.
    bool resizing = false;
    Steinberg::ViewRect askedSize;
#if SMTG_OS_LINUX
    Steinberg::Linux::IRunLoop* runLoop = nullptr;
    int watchedDescriptor = -1;
    unsigned long watchedWindow = 0;
#else
    std::uintptr_t timerId = 0;
#endif
};

}  // namespace Graumholt::Vst3

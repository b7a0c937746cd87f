#pragma once
#include <atomic>
#include <string>

#include "editor/EditorMailbox.h"
#include "editor/ParameterBinding.h"
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CControlListener.h"

namespace Graumholt {
class EditorHost;
}
class AudioEffect;
class CBitmap;
class EditorScalePreference;
class CViewContainer;
class ControlsGUI;
class MyTabView;

// The plug-in window. Exists from the effect's construction; the window and
// its whole view tree live from open to close. The six notification
// operations may be called from any host thread (the audio thread
// included): they only post to a lock-free mailbox, which idle empties on
// the user-interface thread before it redraws. While the window is closed
// they are ignored; the next open reads every value anyway.
class GHSynthEditor : public AEffGUIEditor, public CControlListener {
public:
    static constexpr int kBackgroundId = 2000;
    static constexpr int kTabImageId = 2006;
    static constexpr int kAboutUpperId = 3002;
    static constexpr int kAboutMiddleId = 4000;
    static constexpr int kAboutLowerId = 6000;
    static constexpr int kFullCurvePoints = 86;
    static constexpr int kRawCurvePoints = 99;
    static constexpr CColor kTabTextDeselected{90, 90, 90, 255};

    // The plug-in the editor serves; a VST 2.4 effect also hands itself as
    // the framework's effect (null for other formats).
    explicit GHSynthEditor(Graumholt::EditorHost* host, AudioEffect* vstEffect = nullptr);
    ~GHSynthEditor() override;

    // Host calls (UI thread). The rectangle is in device pixels: the
    // 512 × 480 layout at the editor's size.
    bool getRect(vst::ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;

    // UI thread: the editor's size in percent (one of UiScale::kOffered),
    // chosen on first use from the user's choice, else the host's factor,
    // else the desktop's.
    int getScalePercent();
    // UI thread, outside the editor's own event handling: shows the editor
    // at `percent` %. With a window on screen the host is asked to resize
    // its window first; when it refuses, the window keeps its size (false).
    // Then the view tree is rebuilt at the new size on the same tab.
    // False, changing nothing, for a size not offered.
    bool setScalePercent(int percent);
    // UI thread, also from inside a click on the editor: the user chose a
    // size. Remembered in the preference and applied at the next idle.
    void chooseScalePercent(int percent);
    // UI thread: where the user's choice is kept (default: the process's).
    void setScalePreference(EditorScalePreference* preference);
    // UI thread, also from inside the window's own event handling: the
    // window's monitor draws at `factor`. When neither the user nor the host
    // chose the size, the editor follows at the next idle.
    void desktopScaleChanged(double factor) override;

    // Notifications from the effect (any thread).
    void parameterChanged(int index, double value);
    void refreshAll();
    // The host renamed the current program.
    void programNameChanged();
    void showHostSampleRate();
    void showMaxLevel(float peakLeft, float peakRight);
    // The oversampling factor changed outside the editor (a host's port or
    // parameter change, a state load); the selector reads it again.
    void oversamplingChanged();

    // Listener of the controls page (user-interface thread).
    void valueChanged(CDrawContext* context, CControl* control) override;

    // Offscreen use (tests, screenshots): the same view tree drawn into the
    // frame buffer without a window, with mouse input injected in window
    // coordinates. idle() delivers notifications and redraws as usual.
    bool openOffscreen();
    bool renderToPng(const std::string& path);
    void injectMouseDown(int x, int y, int buttons);
    void injectMouseMove(int x, int y, int buttons);
    void injectMouseUp(int x, int y, int buttons);
    void injectClick(int x, int y, int buttons);
    void injectWheel(int x, int y, float distance, int buttons = 0);
    bool selectTab(int index);
    int selectedTab() const;
    MyTabView* getTabView() const { return tabView; }
    // The curve buffers the curve views draw from.
    const double* getFullCurve() const { return fullCurve; }
    const double* getRawCurve() const { return rawCurve; }
    CViewContainer* getControlsPage() const;
    ControlsGUI* getControls() const { return controlsPage; }
    // The id of the child window on the host's display (0 offscreen or closed).
    unsigned long windowHandle() const;
    // The window's event descriptor (-1 offscreen, closed, or on a window
    // system without one); it changes when the window is made again at a new size.
    int eventDescriptor() const;
    // True while a load or save dialog is open.
    bool fileCommandRunning() const { return binding.commandRunning(); }

private:
    void buildTabView(const CRect& inner);
    void updateRect();
    int resolveScale(bool consultDesktop);
    // Whether the user's choice or the host's factor sets the size (then the desktop does not).
    bool sizeChosenByUserOrHost() const;
    // The content of the first tab, placed at pageRect inside it. The
    // controls page is built here.
    ControlsGUI* buildControlsPage(const CRect& pageRect);
    CViewContainer* buildAboutPage(const CRect& pageRect);
    void deliverNotifications();

    // Reactions on the user-interface thread, run from idle.
    void applyParameterChange(int index, float value);
    void applyRefreshAll();
    void applyHostSampleRate();
    void applyMaxLevel(float peakLeft, float peakRight);

    CBitmap* background;
    ControlsGUI* controlsPage = nullptr;  // owned by the view tree
    // What the editor reads and changes (the base keeps the VST effect, if any).
    Graumholt::EditorHost* host;
    double fullCurve[kFullCurvePoints] = {};
    double rawCurve[kRawCurvePoints] = {};

    MyTabView* tabView = nullptr;  // owned by the view tree
    EditorMailbox mailbox;
    ParameterBinding binding;
    std::atomic<bool> windowOpen{false};
    CRect logicalRect;      // the layout: the background image's size
    int scalePercent = 0;   // 0 until first asked
    int pendingScale = 0;   // a user's or the desktop's change waiting for idle
    bool desktopAskedWithoutWindow = false;  // the size is the system's, not yet the host window's monitor's
    EditorScalePreference* scalePreference;
};

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CViewContainer.h"
#include "platform/gui/PixelImage.h"

class AEffGUIEditor;
class PlatformWindow;

// The root of a view tree: owns the frame buffer every view draws into and,
// when given a parent window, the platform window that shows it. Without a
// parent window the frame works offscreen (tests, screenshots). Changed views
// are redrawn in idle; nothing is drawn from any other thread.
// The views live in logical pixels; the buffer and the window have
// scalePercent % as many device pixels along each axis (UiScale).
class CFrame : public CViewContainer {
public:
    CFrame(const CRect& size, void* parentWindow, AEffGUIEditor* editor, int scalePercent = 100);

    AEffGUIEditor* getEditor() const { return editor; }
    PlatformWindow* getPlatformWindow() const { return window.get(); }
    bool isOffscreen() const { return window == nullptr; }

    // Pumps window events, then redraws and shows every changed area.
    void idle();
    // Hands pending window-system input to the views.
    void pumpEvents();
    // Redraws every changed area into the buffer (no window events).
    void updateDirtyViews();
    // Redraws the whole window into the buffer.
    void redrawAll();
    void invalidFrameRect(const CRect& rect);
    const PixelImage& getBuffer() const { return buffer; }
    int getScalePercent() const { return scalePercent; }
    // The logical pixel under a device pixel of the window (input).
    CPoint logicalPoint(const CPoint& device) const;
    bool writePng(const std::string& path);

    // Input in logical window coordinates; the platform window converts its
    // device positions with logicalPoint().
    void mouseDown(const CPoint& where, int buttons);
    void mouseMoved(const CPoint& where, int buttons);
    void mouseUp(const CPoint& where, int buttons);
    void mouseWheel(const CPoint& where, float distance, int buttons);
    // Shows what the buffer holds for this area (logical pixels).
    void present(const CRect& area);
    // UI thread, from the platform window: the desktop now draws its user
    // interface at this factor where the window is (another monitor). The
    // editor decides whether to follow.
    void desktopScaleChanged(double factor);

protected:
    ~CFrame() override;

private:
    void drawArea(const CRect& area);

    AEffGUIEditor* editor;
    int scalePercent;
    PixelImage buffer;
    std::vector<CRect> dirtyRects;
    std::unique_ptr<PlatformWindow> window;
    bool inIdle = false;
};

#pragma once
#include "platform/gui/CControl.h"

// A handle moving along a track (the background). The handle travels over
// the view width less the handle width, value 0 at the left end. Without
// free click only a press on the handle starts a drag, and dragging moves
// the value by the distance dragged (ten times finer with Shift).
class CHorizontalSlider : public CControl {
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, CBitmap* handle, CBitmap* track,
                      const CPoint& handleOffset = CPoint());

    void setFreeClick(bool state) { freeClick = state; }
    bool getFreeClick() const { return freeClick; }
    void setZoomFactor(float factor) { zoomFactor = factor > 0.0f ? factor : 1.0f; }
    float getZoomFactor() const { return zoomFactor; }
    int handleTravel() const;
    // The handle's rectangle in parent coordinates for the current value.
    CRect handleRect() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, int buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, int buttons) override;
    bool onWheel(const CPoint& where, float distance, int buttons) override;

protected:
    ~CHorizontalSlider() override;

private:
    CBitmap* handle;
    CPoint handleOffset;
    bool freeClick = true;
    float zoomFactor = 10.0f;
    int lastX = 0;
    bool dragging = false;
};

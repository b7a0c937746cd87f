#pragma once
#include "platform/gui/CControl.h"

// A rotary control. Dragging follows the host's knob mode: circular (the
// pointer's angle around the centre sets the value over 270 degrees),
// relative circular (angle changes move the value) or linear (up and right
// increase, 200 pixels for the full range). Shift drags ten times finer in
// linear mode and makes wheel steps ten times smaller.
class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr);

    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, int buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, int buttons) override;
    bool onWheel(const CPoint& where, float distance, int buttons) override;

    static constexpr int kLinearRange = 200;
    static constexpr float kZoomFactor = 10.0f;

protected:
    ~CKnob() override = default;
    float valueFromAngle(const CPoint& where) const;
    float angleOf(const CPoint& where) const;

    CPoint lastPoint;
    float lastAngle = 0.0f;
    int dragMode = 0;
};

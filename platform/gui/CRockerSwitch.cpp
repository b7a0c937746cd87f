/*
 * Shows one of three images and acts as a spring-loaded switch: -1 or 1 while a half is held, 0
 * after release. A press stores its half in pressValue, moves follow the pointer through change(),
 * and release returns to 0.
 */
#include "platform/gui/CRockerSwitch.h"

#include "platform/gui/CBitmap.h"

CRockerSwitch::CRockerSwitch(const CRect& r, CControlListener* l, long t, int image, CBitmap* bitmap,
                             const CPoint& imageOffset, Style s)
    : CControl(r, l, t, bitmap), imageSize(image), offset(imageOffset), style(s) {}

void CRockerSwitch::draw(CDrawContext* context) {
    if (background != nullptr) {
        // Negative, zero and positive values pick images 0, 1 and 2; with an imageSize of 20, a
        // value of 1 reads from 40 pixels past the offset.
        const int index = value < 0.0f ? 0 : (value > 0.0f ? 2 : 1);
        const CPoint source = style == kHorizontal ? CPoint(offset.x, offset.y + index * imageSize)
                                                   : CPoint(offset.x + index * imageSize, offset.y);
        context->drawBitmap(*background, size, source);
    }
    setDirty(false);
}

float CRockerSwitch::halfAt(const CPoint& where) const {
    if (style == kHorizontal) {
        return where.x < size.left + size.width() / 2 ? -1.0f : 1.0f;
    }
    return where.y < size.top + size.height() / 2 ? -1.0f : 1.0f;
}

void CRockerSwitch::change(float v) {
    if (v != value) {
        setValue(v);
        valueChanged();
    }
}

CMouseEventResult CRockerSwitch::onMouseDown(CPoint& where, int buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventNotHandled;
    }
    pressValue = halfAt(where);
    change(pressValue);
    return kMouseEventHandled;
}

CMouseEventResult CRockerSwitch::onMouseMoved(CPoint& where, int buttons) {
    if ((buttons & kLButton) != 0) {
        // Outside the view the switch goes back to the half that was pressed first.
        change(size.pointInside(where) ? halfAt(where) : pressValue);
    }
    return kMouseEventHandled;
}

CMouseEventResult CRockerSwitch::onMouseUp(CPoint&, int) {
    setValue(0.0f);
    valueChanged();
    return kMouseEventHandled;
}

bool CRockerSwitch::onWheel(const CPoint&, float distance, int) {
    if (distance == 0.0f) {
        return false;
    }
    // A wheel step is reported as a press and its release, so the listener is told twice and the
    // value ends at 0.
    setValue(distance > 0.0f ? -1.0f : 1.0f);
    valueChanged();
    setValue(0.0f);
    valueChanged();
    return true;
}

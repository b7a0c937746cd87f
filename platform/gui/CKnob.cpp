/*
 * Turns mouse drags into knob values in one of three ways, fixed at the press by dragMode. In mode
 * 0 the pointer's angle sets the value directly, in mode 1 the change of angle since the last
 * event is added, and otherwise the pixel distance is.
 */
#include "platform/gui/CKnob.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kSweep = 1.5f * std::numbers::pi_v<float>;  // 270 degrees
}

CKnob::CKnob(const CRect& r, CControlListener* l, long t, CBitmap* bitmap) : CControl(r, l, t, bitmap) {}

// Angle clockwise from the knob's lowest-left position (-135 degrees from top).
float CKnob::angleOf(const CPoint& where) const {
    const float cx = static_cast<float>(size.left + size.right) * 0.5f;
    const float cy = static_cast<float>(size.top + size.bottom) * 0.5f;
    // Passing x before y puts 0 at the top and counts clockwise; a pointer straight to the right
    // gives 90 degrees, and 225 after the shift.
    const float fromTop = std::atan2(static_cast<float>(where.x) - cx, cy - static_cast<float>(where.y));
    return fromTop + kSweep * 0.5f;
}

float CKnob::valueFromAngle(const CPoint& where) const {
    // The quarter circle below the knob is outside the sweep; there the value stays at the nearer
    // end.
    const float a = std::clamp(angleOf(where), 0.0f, kSweep);
    return vmin + (vmax - vmin) * a / kSweep;
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, int buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventNotHandled;
    }
    if (checkModifierClick(buttons)) {
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    dragMode = knobMode;
    lastPoint = where;
    lastAngle = angleOf(where);
    if (dragMode == 0) {
        const float v = valueFromAngle(where);
        if (v != value) {
            setValue(v);
            valueChanged();
        }
    }
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, int buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventHandled;
    }
    const float old = value;
    if (dragMode == 0) {
        setValue(valueFromAngle(where));
    } else if (dragMode == 1) {
        float delta = angleOf(where) - lastAngle;
        // The angle jumps by a full turn straight below the centre: from 310 to -40 degrees is
        // -350, corrected to the 10 degrees really moved.
        if (delta > std::numbers::pi_v<float>) {
            delta -= 2.0f * std::numbers::pi_v<float>;
        } else if (delta < -std::numbers::pi_v<float>) {
            delta += 2.0f * std::numbers::pi_v<float>;
        }
        lastAngle = angleOf(where);
        setValue(value + (vmax - vmin) * delta / kSweep);
    } else {
        const float range = kLinearRange * ((buttons & kShift) != 0 ? kZoomFactor : 1.0f);
        // Up and right both count as positive: 20 pixels move the value a tenth of its range, or a
        // hundredth with Shift.
        const int diff = (lastPoint.y - where.y) + (where.x - lastPoint.x);
        setValue(value + (vmax - vmin) * static_cast<float>(diff) / range);
    }
    lastPoint = where;
    bounceValue();
    if (value != old) {
        valueChanged();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint&, int) { return kMouseEventHandled; }

bool CKnob::onWheel(const CPoint&, float distance, int buttons) { return wheelBy(distance, buttons, kZoomFactor); }

/*
 * Draws one half of a stacked image and flips the value between 0 and 1 on a left click.
 */
#include "platform/gui/COnOffButton.h"

#include "platform/gui/CBitmap.h"

COnOffButton::COnOffButton(const CRect& r, CControlListener* l, long t, CBitmap* bitmap) : CControl(r, l, t, bitmap) {}

// Integer division: an image 41 pixels high gives states of 20.
int COnOffButton::stateHeight() const { return background != nullptr ? background->getHeight() / 2 : 0; }

void COnOffButton::draw(CDrawContext* context) {
    if (background != nullptr) {
        context->drawBitmap(*background, size, CPoint(0, value == 0.0f ? 0 : stateHeight()));
    }
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, int buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventNotHandled;
    }
    if (checkModifierClick(buttons)) {
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    setValue(value == 0.0f ? 1.0f : 0.0f);
    valueChanged();
    // The click is complete at the press, so no drag or release is asked for.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

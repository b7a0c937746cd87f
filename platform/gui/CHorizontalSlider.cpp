/*
 * Draws a handle over a track and turns presses, drags and wheel steps into values. handleTravel()
 * gives the pixels the handle can move; handleRect() maps the value to a position, and the mouse
 * methods map pixels back through the same travel. A press that starts a drag sets lastX and
 * dragging, each move adds the distance since lastX, and release ends the drag.
 */
#include "platform/gui/CHorizontalSlider.h"

#include "platform/gui/CBitmap.h"

CHorizontalSlider::CHorizontalSlider(const CRect& r, CControlListener* l, long t, CBitmap* handleBitmap,
                                     CBitmap* track, const CPoint& offset)
    : CControl(r, l, t, track), handle(handleBitmap), handleOffset(offset) {
    if (handle != nullptr) {
        handle->remember();
    }
}

CHorizontalSlider::~CHorizontalSlider() {
    if (handle != nullptr) {
        handle->forget();
    }
}

int CHorizontalSlider::handleTravel() const {
    const int handleWidth = handle != nullptr ? handle->getWidth() : 0;
    return std::max(0, size.width() - handleWidth - handleOffset.x);
}

CRect CHorizontalSlider::handleRect() const {
    const float range = vmax - vmin;
    float normalized = range != 0.0f ? (value - vmin) / range : 0.0f;
    // A NaN differs from itself and is turned into 0 here, since clamp would let it through to the
    // integer conversion.
    normalized = std::clamp(normalized == normalized ? normalized : 0.0f, 0.0f, 1.0f);
    // With a 100-pixel view, a 20-pixel handle and no offset the travel is 80, so a value halfway
    // up the range puts the handle 40 pixels from the left.
    const int x = size.left + handleOffset.x + static_cast<int>(normalized * static_cast<float>(handleTravel()));
    const int y = size.top + handleOffset.y;
    return CRect(x, y, x + (handle != nullptr ? handle->getWidth() : 0), y + (handle != nullptr ? handle->getHeight() : 0));
}

void CHorizontalSlider::draw(CDrawContext* context) {
    if (background != nullptr) {
        context->drawBitmap(*background, size);
    }
    if (handle != nullptr) {
        context->drawBitmap(*handle, handleRect());
    }
    setDirty(false);
}

CMouseEventResult CHorizontalSlider::onMouseDown(CPoint& where, int buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventNotHandled;
    }
    if (checkModifierClick(buttons)) {
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    dragging = false;
    if (!freeClick && !handleRect().pointInside(where)) {
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if (freeClick && !handleRect().pointInside(where) && handleTravel() > 0) {
        // Centre the handle on the pointer, then drag from there.
        const int handleWidth = handle != nullptr ? handle->getWidth() : 0;
        // With a 20-pixel handle and a travel of 80, a press 50 pixels in gives 50 - 10 = 40, the
        // middle of the range.
        const float position = static_cast<float>(where.x - size.left - handleOffset.x - handleWidth / 2);
        const float old = value;
        setValue(vmin + (vmax - vmin) * position / static_cast<float>(handleTravel()));
        bounceValue();
        if (value != old) {
            valueChanged();
        }
    }
    lastX = where.x;
    dragging = true;
    return kMouseEventHandled;
}

CMouseEventResult CHorizontalSlider::onMouseMoved(CPoint& where, int buttons) {
    if (!dragging || (buttons & kLButton) == 0 || handleTravel() <= 0) {
        return kMouseEventHandled;
    }
    const float scale = (buttons & kShift) != 0 ? zoomFactor : 1.0f;
    const float old = value;
    setValue(value + (vmax - vmin) * static_cast<float>(where.x - lastX) / (static_cast<float>(handleTravel()) * scale));
    // Moving lastX along makes each step relative, so pressing or releasing Shift in mid-drag
    // changes the speed without a jump.
    lastX = where.x;
    bounceValue();
    if (value != old) {
        valueChanged();
    }
    return kMouseEventHandled;
}

CMouseEventResult CHorizontalSlider::onMouseUp(CPoint&, int) {
    dragging = false;
    return kMouseEventHandled;
}

bool CHorizontalSlider::onWheel(const CPoint&, float distance, int buttons) { return wheelBy(distance, buttons, zoomFactor); }

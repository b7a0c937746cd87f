#pragma once
#include "platform/gui/CControl.h"

// A two-state button: the image holds both states stacked, the upper half
// shown for value 0 and the lower half for any other value. A left click
// flips what is shown (0 becomes 1, anything else 0) and then tells the
// listener; a click with a modifier key is first offered to the listener.
class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;

protected:
    ~COnOffButton() override = default;
    // Height of one state: half the image.
    int stateHeight() const;
};

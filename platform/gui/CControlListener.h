#pragma once

class CControl;
class CDrawContext;

// Receives the changes a control reports.
class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // A click with a modifier key is offered here first; nonzero keeps the
    // control from handling it.
    virtual long controlModifierClicked(CDrawContext* context, CControl* control, long buttons) { return 0; }
};

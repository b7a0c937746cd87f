#include "platform/gui/CControl.h"

#include "platform/gui/CControlListener.h"

int CControl::knobMode = 0;  // circular until the host says otherwise

CControl::CControl(const CRect& r, CControlListener* l, long t, CBitmap* bitmap) : CView(r), listener(l), tag(t) {
    if (bitmap != nullptr) {
        setBackground(bitmap);
    }
}

void CControl::setValue(float v) {
    if (v != value) {
        value = v;
        setDirty();
    }
}

void CControl::bounceValue() {
    if (value > vmax) {
        setValue(vmax);
    } else if (value < vmin || value != value) {
        setValue(vmin);
    }
}

void CControl::valueChanged() {
    if (listener != nullptr) {
        listener->valueChanged(nullptr, this);
    }
}

bool CControl::checkModifierClick(int buttons) {
    if ((buttons & kModifierKeys) == 0 || listener == nullptr) {
        return false;
    }
    return listener->controlModifierClicked(nullptr, this, buttons) != 0;
}

bool CControl::wheelBy(float distance, int buttons, float fineFactor) {
    const float step = (buttons & kShift) != 0 ? wheelInc / fineFactor : wheelInc;
    const float old = value;
    setValue(value + distance * step * (vmax - vmin));
    bounceValue();
    if (value != old) {
        valueChanged();
    }
    return true;
}

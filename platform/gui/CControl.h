#pragma once
#include "platform/gui/CView.h"

class CControlListener;

// A view with a value that the user changes and a listener told about it.
// Setting the value from code marks the control for redraw and tells nobody.
class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);

    virtual void setValue(float value);
    float getValue() const { return value; }
    void setMin(float v) { vmin = v; }
    float getMin() const { return vmin; }
    void setMax(float v) { vmax = v; }
    float getMax() const { return vmax; }
    void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    void setWheelInc(float v) { wheelInc = v; }
    float getWheelInc() const { return wheelInc; }
    // Keeps the value within min..max.
    void bounceValue();

    void setTag(long t) { tag = t; }
    long getTag() const { return tag; }
    void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // Tells the listener about the current value.
    virtual void valueChanged();
    // Offers a modifier click to the listener; true when it took it.
    bool checkModifierClick(int buttons);

    // Host knob mode shared by all knobs: 0 circular, 1 relative circular, 2 linear.
    static void setKnobMode(int mode) { knobMode = mode; }
    static int getKnobMode() { return knobMode; }

protected:
    // One wheel step over the whole range; with Shift the step is divided by
    // `fineFactor`. Notifies the listener when the value moved.
    bool wheelBy(float distance, int buttons, float fineFactor);

    ~CControl() override = default;

    CControlListener* listener;
    long tag;
    float value = 0.0f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;
    static int knobMode;
};

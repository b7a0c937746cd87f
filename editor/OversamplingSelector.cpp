#include "editor/OversamplingSelector.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/CBitmap.h"

OversamplingSelector::OversamplingSelector(const CRect& r, CControlListener* l, long t, CBitmap* keys)
    : CControl(r, l, t, keys) {
    setMin(0.0f);
    setMax(static_cast<float>(kKeys - 1));
    setDefaultValue(0.0f);
}

int OversamplingSelector::keyOfFactor(int factor) { return std::max(oversampling::positionOfFactor(factor), 0); }

int OversamplingSelector::chosenKey() const {
    const long key = std::lround(value);
    return key >= 0 && key < kKeys ? static_cast<int>(key) : 0;
}

int OversamplingSelector::factor() const { return oversampling::factorAt(chosenKey()); }

void OversamplingSelector::showFactor(int factor) { setValue(static_cast<float>(keyOfFactor(factor))); }

CRect OversamplingSelector::keyRect(int key) const {
    const int width = size.width() / kKeys;
    return CRect(size.left + key * width, size.top, size.left + (key + 1) * width, size.bottom);
}

void OversamplingSelector::draw(CDrawContext* context) {
    if (background != nullptr) {
        const int lit = chosenKey();
        for (int key = 0; key < kKeys; ++key) {
            const CRect rect = keyRect(key);
            context->drawBitmap(*background, rect,
                                CPoint(rect.left - size.left, key == lit ? background->getHeight() / 2 : 0));
        }
    }
    setDirty(false);
}

void OversamplingSelector::choose(int key) {
    setValue(static_cast<float>(key));
    valueChanged();  // a press on the lit key is told too: it writes the setting again
}

CMouseEventResult OversamplingSelector::onMouseDown(CPoint& where, int buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventNotHandled;
    }
    for (int key = 0; key < kKeys; ++key) {
        if (keyRect(key).pointInside(where)) {
            choose(key);
            break;
        }
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// Up (away from the user) chooses the next higher factor, as a knob turns up.
bool OversamplingSelector::onWheel(const CPoint&, float distance, int) {
    if (distance == 0.0f) {
        return false;
    }
    const int key = chosenKey() + (distance > 0.0f ? 1 : -1);
    if (key >= 0 && key < kKeys) {
        choose(key);
    }
    return true;
}

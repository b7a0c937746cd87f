#pragma once
#include "oversampling/OversamplingFactors.h"
#include "platform/gui/CControl.h"

// The oversampling selector on the controls page: one key per offered
// factor (1x 2x 4x 8x 16x) side by side, the chosen one lit. The image holds
// the row at rest above and lit below; each key is drawn from the half its
// state asks for. The value is the chosen key's position in the list of
// offered factors. A click on a key, or a wheel step to the next key, chooses and
// tells the listener. UI thread only.
class OversamplingSelector : public CControl {
public:
    static constexpr int kKeys = oversampling::kOfferedCount;

    OversamplingSelector(const CRect& size, CControlListener* listener, long tag, CBitmap* keys);

    // The factor the lit key names, and the key that names a factor (any
    // other factor lights 1x, which is what the engine runs for it).
    int factor() const;
    void showFactor(int factor);
    static int keyOfFactor(int factor);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;
    bool onWheel(const CPoint& where, float distance, int buttons) override;

protected:
    ~OversamplingSelector() override = default;

private:
    int chosenKey() const;
    void choose(int key);
    CRect keyRect(int key) const;
};

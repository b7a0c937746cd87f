#pragma once
#include "platform/gui/CControl.h"

// A spring-loaded three-way switch: value −1 or +1 while a half is pressed,
// 0 at rest. A horizontal rocker reads its left and right halves and takes
// its three images stacked vertically; a vertical one reads upper and lower
// halves and takes its images side by side. Image 0 shows −1, 1 rest, 2 +1.
// Values stay −1, 0 or +1 whatever the range.
class CRockerSwitch : public CControl {
public:
    enum Style { kHorizontal = 0, kVertical = 1 };

    CRockerSwitch(const CRect& size, CControlListener* listener, long tag, int imageSize, CBitmap* background,
                  const CPoint& offset = CPoint(), Style style = kHorizontal);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, int buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, int buttons) override;
    bool onWheel(const CPoint& where, float distance, int buttons) override;
    Style getStyle() const { return style; }

protected:
    ~CRockerSwitch() override = default;

private:
    float halfAt(const CPoint& where) const;
    void change(float v);

    int imageSize;
    CPoint offset;
    Style style;
    float pressValue = 0.0f;
};

#pragma once
#include "platform/gui/CKnob.h"

// A knob drawn from a film strip: subPixmaps frames of frameWidth pixels laid
// side by side along x. For value v the frame is k = floor(d / w) with
// d = trunc(v · (frames − 1) · w) computed in single precision, so values
// below the range show the first frame and the top of the range the last.
class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int frameWidth,
              CBitmap* strip, const CPoint& offset = CPoint());

    int frameIndex() const;
    int getNumSubPixmaps() const { return subPixmaps; }
    void draw(CDrawContext* context) override;

protected:
    ~CAnimKnob() override = default;

private:
    int subPixmaps;
    int frameWidth;
    CPoint offset;
};

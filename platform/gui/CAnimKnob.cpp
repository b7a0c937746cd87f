#include "platform/gui/CAnimKnob.h"

#include <cmath>

#include "platform/gui/CBitmap.h"

CAnimKnob::CAnimKnob(const CRect& r, CControlListener* l, long t, int frames, int width, CBitmap* strip,
                     const CPoint& imageOffset)
    : CKnob(r, l, t, strip), subPixmaps(std::max(1, frames)), frameWidth(std::max(1, width)), offset(imageOffset) {}

int CAnimKnob::frameIndex() const {
    const float range = vmax - vmin;
    const float normalized = range != 0.0f ? (value - vmin) / range : 0.0f;
    const float d = std::trunc(normalized * static_cast<float>(subPixmaps - 1) * static_cast<float>(frameWidth));
    if (!(d > 0.0f)) {  // also NaN
        return 0;
    }
    const long last = subPixmaps - 1;
    if (d >= static_cast<float>(last * frameWidth)) {  // also guards the conversion below
        return static_cast<int>(last);
    }
    return static_cast<int>(static_cast<long>(d) / frameWidth);
}

void CAnimKnob::draw(CDrawContext* context) {
    if (background != nullptr) {
        context->drawBitmap(*background, size, CPoint(offset.x + frameIndex() * frameWidth, offset.y));
    }
    setDirty(false);
}

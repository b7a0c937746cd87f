#include "editor/MyTabView.h"

MyTabView::MyTabView(const CRect& r, CFrame* frame, CBitmap* tabBitmap, CBitmap* backgroundBitmap,
                     TabPosition position, GHSynthEditor* owner, long style)
    : CTabView(r, frame, tabBitmap, backgroundBitmap, position, style), editor(owner) {}

MyTabView::~MyTabView() = default;

CMouseEventResult MyTabView::onMouseDown(CPoint& where, int buttons) {
    if (buttons == kRButton) {
        const CPoint local(where.x - size.left, where.y - size.top);
        CView* hit = getViewAt(local);
        if (hit == nullptr || dynamic_cast<CTabButton*>(hit) != nullptr) {
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }
    }
    return CTabView::onMouseDown(where, buttons);
}

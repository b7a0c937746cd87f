#include "platform/gui/CView.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CViewContainer.h"

CView::CView(const CRect& r) : size(r), mouseableArea(r) {}

CView::~CView() {
    if (background != nullptr) {
        background->forget();
    }
}

void CView::draw(CDrawContext* context) {
    if (background != nullptr) {
        context->drawBitmap(*background, size);
    }
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&) { draw(context); }

CMouseEventResult CView::onMouseDown(CPoint&, int) { return kMouseEventNotHandled; }
CMouseEventResult CView::onMouseUp(CPoint&, int) { return kMouseEventNotHandled; }
CMouseEventResult CView::onMouseMoved(CPoint&, int) { return kMouseEventNotHandled; }
bool CView::onWheel(const CPoint&, float, int) { return false; }

bool CView::hitTest(const CPoint& where, int) const { return mouseableArea.pointInside(where); }

void CView::setBackground(CBitmap* bitmap) {
    if (bitmap != nullptr) {
        bitmap->remember();
    }
    if (background != nullptr) {
        background->forget();
    }
    background = bitmap;
    setDirty();
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    if (invalidate && parent != nullptr) {
        parent->invalidRect(size);  // what the view leaves uncovered
    }
    size = rect;
    mouseableArea = rect;
    if (invalidate) {
        setDirty();
    }
}

CFrame* CView::getFrame() const {
    const CView* view = this;
    while (view->parent != nullptr) {
        view = view->parent;
    }
    return dynamic_cast<CFrame*>(const_cast<CView*>(view));
}

CRect CView::frameRect() const {
    CRect r = size;
    for (const CViewContainer* p = parent; p != nullptr; p = p->getParentView()) {
        r.offset(p->getViewSize().left, p->getViewSize().top);
    }
    return r;
}

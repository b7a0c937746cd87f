#include "platform/gui/CViewContainer.h"

#include <algorithm>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"

CViewContainer::CViewContainer(const CRect& r) : CView(r) {}

CViewContainer::~CViewContainer() {
    releaseMouseDownView();
    removeAll(true);
}

void CViewContainer::releaseMouseDownView() {
    if (mouseDownView != nullptr) {
        CView* view = mouseDownView;
        mouseDownView = nullptr;
        view->forget();
    }
}

bool CViewContainer::addView(CView* view) {
    if (view == nullptr || isChild(view)) {
        return false;
    }
    children.push_back(view);
    view->attached(this);
    view->setDirty();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) {
        return false;
    }
    invalidRect(view->getViewSize());
    children.erase(it);
    if (mouseDownView == view) {
        releaseMouseDownView();
    }
    view->removed(this);
    if (withForget) {
        view->forget();
    }
    return true;
}

bool CViewContainer::removeAll(bool withForget) {
    releaseMouseDownView();
    std::vector<CView*> old;
    old.swap(children);
    for (CView* view : old) {
        view->removed(this);
        if (withForget) {
            view->forget();
        }
    }
    setDirty();
    return true;
}

bool CViewContainer::isChild(const CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int index) const {
    return index >= 0 && index < getNbViews() ? children[static_cast<std::size_t>(index)] : nullptr;
}

CView* CViewContainer::getViewAt(const CPoint& where) const {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->getViewSize().pointInside(where)) {
            return *it;
        }
    }
    return nullptr;
}

void CViewContainer::invalidRect(const CRect& rect) {
    if (CFrame* frame = getFrame()) {
        const CRect window = frameRect();
        CRect r = rect;
        r.offset(window.left, window.top).bound(window);
        frame->invalidFrameRect(r);
    }
}

void CViewContainer::collectDirtyRects(CFrame& frame, const CPoint& origin) {
    if (isDirty()) {
        CRect r = size;
        r.offset(origin.x - size.left, origin.y - size.top);
        frame.invalidFrameRect(r);
        return;  // everything inside is redrawn anyway
    }
    for (CView* child : children) {
        const CRect& childSize = child->getViewSize();
        if (child->isContainer()) {
            static_cast<CViewContainer*>(child)->collectDirtyRects(
                frame, CPoint(origin.x + childSize.left, origin.y + childSize.top));
        } else if (child->isDirty()) {
            CRect r = childSize;
            frame.invalidFrameRect(r.offset(origin.x, origin.y));
        }
    }
}

void CViewContainer::draw(CDrawContext* context) { drawRect(context, size); }

void CViewContainer::drawRect(CDrawContext* context, const CRect& update) {
    CRect area = size;
    area.bound(update);
    if (area.isEmpty()) {
        setDirty(false);
        return;
    }
    const CRect savedClip = context->getClipRect();
    const CPoint savedOffset = context->getOffset();
    CRect clip = area;
    clip.bound(savedClip);
    context->setClipRect(clip);
    if (background != nullptr) {
        context->drawBitmap(*background, size);
    } else if (!transparent) {
        context->setFillColor(backgroundColor);
        context->fillRect(area);
    }
    context->setOffset(CPoint(savedOffset.x + size.left, savedOffset.y + size.top));
    CRect local = clip;
    local.offset(-size.left, -size.top);
    for (CView* child : children) {
        CRect childClip = child->getViewSize();
        childClip.bound(local);
        if (childClip.isEmpty()) {
            continue;
        }
        context->setClipRect(childClip);
        child->drawRect(context, childClip);
    }
    context->setOffset(savedOffset);
    context->setClipRect(savedClip);
    setDirty(false);
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, int buttons) {
    releaseMouseDownView();
    CPoint local(where.x - size.left, where.y - size.top);
    // Copy: a handler may add or remove views.
    const std::vector<CView*> snapshot(children.rbegin(), children.rend());
    for (CView* child : snapshot) {
        if (!isChild(child) || !child->getMouseEnabled() || !child->hitTest(local, buttons)) {
            continue;
        }
        child->remember();
        CPoint point = local;
        const CMouseEventResult result = child->onMouseDown(point, buttons);
        if (result == kMouseEventHandled && isChild(child)) {
            mouseDownView = child;  // keeps the reference taken above
            return result;
        }
        child->forget();
        if (result != kMouseEventNotHandled) {
            return result;
        }
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, int buttons) {
    if (mouseDownView == nullptr) {
        return kMouseEventNotHandled;
    }
    CView* view = mouseDownView;
    mouseDownView = nullptr;
    CPoint local(where.x - size.left, where.y - size.top);
    const CMouseEventResult result = view->onMouseUp(local, buttons);
    view->forget();
    return result;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, int buttons) {
    if (mouseDownView == nullptr) {
        return kMouseEventNotHandled;
    }
    CView* view = mouseDownView;
    view->remember();
    CPoint local(where.x - size.left, where.y - size.top);
    const CMouseEventResult result = view->onMouseMoved(local, buttons);
    view->forget();
    return result;
}

bool CViewContainer::onWheel(const CPoint& where, float distance, int buttons) {
    const CPoint local(where.x - size.left, where.y - size.top);
    const std::vector<CView*> snapshot(children.rbegin(), children.rend());
    for (CView* child : snapshot) {
        if (isChild(child) && child->getMouseEnabled() && child->hitTest(local, buttons)) {
            child->remember();
            const bool used = child->onWheel(local, distance, buttons);
            child->forget();
            if (used) {
                return true;
            }
        }
    }
    return false;
}

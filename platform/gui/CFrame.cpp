/*
 * Collects changed areas of the view tree, redraws them into one device-pixel buffer and shows
 * them in the window. Areas passed to invalidFrameRect() are merged into dirtyRects;
 * updateDirtyViews() takes that list, draws every area and only then presents them. idle() runs
 * input and redrawing in turn, while the mouse methods pass window input into the view tree. Areas
 * stay in logical pixels until they are handed to the window.
 */
#include "platform/gui/CFrame.h"

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/PlatformWindow.h"
#include "platform/gui/PngCodec.h"
#include "platform/gui/UiScale.h"

namespace {
constexpr std::size_t kMaxSeparateAreas = 12;  // beyond this, one bounding area is cheaper
}

CFrame::CFrame(const CRect& r, void* parentWindow, AEffGUIEditor* owner, int percent)
    : CViewContainer(r), editor(owner), scalePercent(UiScale::isOffered(percent) ? percent : UiScale::kNormal) {
    buffer.resize(std::max(0, UiScale::toDevice(r.width(), scalePercent)),
                  std::max(0, UiScale::toDevice(r.height(), scalePercent)), 0xff000000u);
    // One slot more than the limit, because invalidFrameRect() adds the new area before it checks
    // the count.
    dirtyRects.reserve(kMaxSeparateAreas + 1);
    if (parentWindow != nullptr) {
        window = PlatformWindow::create(parentWindow, *this);
    }
    setDirty();
}

CFrame::~CFrame() {
    // Views go before the window so nothing draws into a closed window.
    removeAll(true);
    window.reset();
}

CPoint CFrame::logicalPoint(const CPoint& device) const { return UiScale::toLogical(device, scalePercent); }

void CFrame::invalidFrameRect(const CRect& rect) {
    CRect r = rect;
    r.bound(CRect(0, 0, size.width(), size.height()));
    if (r.isEmpty()) {
        return;
    }
    // Merge with every overlapping area until none overlaps.
    for (std::size_t i = 0; i < dirtyRects.size();) {
        if (dirtyRects[i].rectOverlap(r)) {
            r.unite(dirtyRects[i]);
            dirtyRects.erase(dirtyRects.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown area may now reach one already passed, so the scan starts again. With
            // areas (0,0,10,10) and (5,20,30,30), a new (20,0,25,25) touches only the second, but
            // their union (5,0,30,30) overlaps the first.
            i = 0;
        } else {
            ++i;
        }
    }
    dirtyRects.push_back(r);
    if (dirtyRects.size() > kMaxSeparateAreas) {
        CRect all;
        for (const CRect& d : dirtyRects) {
            all.unite(d);
        }
        dirtyRects.assign(1, all);
    }
}

void CFrame::drawArea(const CRect& area) {
    CDrawContext context(buffer, scalePercent);
    context.setClipRect(area);
    drawRect(&context, area);
}

void CFrame::updateDirtyViews() {
    collectDirtyRects(*this, CPoint(size.left, size.top));
    if (dirtyRects.empty()) {
        return;
    }
    // Drawing can mark nothing new, but copy so present() sees a stable list.
    const std::vector<CRect> areas = dirtyRects;
    dirtyRects.clear();
    for (const CRect& area : areas) {
        drawArea(area);
    }
    if (window) {
        for (const CRect& area : areas) {
            window->present(UiScale::toDevice(area, scalePercent));
        }
    }
}

void CFrame::redrawAll() {
    setDirty();
    updateDirtyViews();
}

void CFrame::idle() {
    // If handling input leads back here, the nested call returns at once instead of pumping and
    // drawing inside the outer one.
    if (inIdle) {
        return;
    }
    inIdle = true;
    // Input comes first so that the changes it causes are drawn in the same pass.
    pumpEvents();
    updateDirtyViews();
    inIdle = false;
}

void CFrame::pumpEvents() {
    if (window) {
        window->pumpEvents();
    }
}

bool CFrame::writePng(const std::string& path) {
    updateDirtyViews();
    return ::writePng(buffer, path);
}

void CFrame::present(const CRect& area) {
    if (window) {
        window->present(UiScale::toDevice(area, scalePercent));
    }
}

void CFrame::mouseDown(const CPoint& where, int buttons) {
    // The view handlers take a changeable point, so they work on a copy.
    CPoint p = where;
    onMouseDown(p, buttons);
}

void CFrame::mouseMoved(const CPoint& where, int buttons) {
    CPoint p = where;
    onMouseMoved(p, buttons);
}

void CFrame::mouseUp(const CPoint& where, int buttons) {
    CPoint p = where;
    onMouseUp(p, buttons);
}

void CFrame::mouseWheel(const CPoint& where, float distance, int buttons) { onWheel(where, distance, buttons); }

void CFrame::desktopScaleChanged(double factor) {
    if (editor != nullptr) {
        editor->desktopScaleChanged(factor);
    }
}

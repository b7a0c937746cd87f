#pragma once
#include <vector>

#include "platform/gui/CView.h"

// A view holding child views, drawn in the order they were added (later
// ones over earlier ones) and offered mouse events in the reverse order.
// Children's rectangles are relative to the container's top-left corner.
class CViewContainer : public CView {
public:
    explicit CViewContainer(const CRect& size);

    // Takes over the caller's reference to the view.
    virtual bool addView(CView* view);
    // Lets the view go; with forget, drops the container's reference.
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return static_cast<int>(children.size()); }
    CView* getView(int index) const;
    // The topmost direct child under the point (container coordinates), or null.
    CView* getViewAt(const CPoint& where) const;

    void setBackgroundColor(const CColor& color) {
        backgroundColor = color;
        setDirty();
    }
    const CColor& getBackgroundColor() const { return backgroundColor; }

    // Asks for the rectangle (container coordinates) to be redrawn.
    void invalidRect(const CRect& rect);
    // Adds the window rectangles of dirty views below this one to the frame's
    // redraw list, offset being this container's window origin.
    void collectDirtyRects(CFrame& frame, const CPoint& origin);

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& update) override;
    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, int buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, int buttons) override;
    bool onWheel(const CPoint& where, float distance, int buttons) override;
    bool isContainer() const override { return true; }

protected:
    ~CViewContainer() override;
    void releaseMouseDownView();

    std::vector<CView*> children;
    CView* mouseDownView = nullptr;  // receives moves and the release after a handled press
    CColor backgroundColor = kBlackCColor;
};

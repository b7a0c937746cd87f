#pragma once
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CReferenceCounter.h"
#include "platform/gui/GuiTypes.h"

class CBitmap;
class CFrame;
class CViewContainer;

// The base of everything on the window. A view's rectangle is in its parent
// container's coordinates; mouse positions reach it in the same system.
// Views are reference counted: a container keeps one reference to each child.
class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);

    // Draws the background image (if any) at the view's top-left corner.
    virtual void draw(CDrawContext* context);
    // Draws the part of the view inside update (parent coordinates).
    virtual void drawRect(CDrawContext* context, const CRect& update);

    virtual CMouseEventResult onMouseDown(CPoint& where, int buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, int buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, int buttons);
    // distance > 0: wheel turned up (away from the user).
    virtual bool onWheel(const CPoint& where, float distance, int buttons);
    virtual bool hitTest(const CPoint& where, int buttons) const;

    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }
    void invalid() { setDirty(true); }

    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    void setTransparency(bool state) {
        transparent = state;
        setDirty();
    }
    bool getTransparency() const { return transparent; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }

    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    const CRect& getMouseableArea() const { return mouseableArea; }
    void setMouseableArea(const CRect& rect) { mouseableArea = rect; }

    CViewContainer* getParentView() const { return parent; }
    CFrame* getFrame() const;
    // The view's rectangle in window coordinates (its own when not attached).
    CRect frameRect() const;

    virtual bool isContainer() const { return false; }
    // Called by the container that takes the view in or lets it go.
    virtual void attached(CViewContainer* container) { parent = container; }
    virtual void removed(CViewContainer*) { parent = nullptr; }

protected:
    ~CView() override;

    CRect size;
    CRect mouseableArea;
    CViewContainer* parent = nullptr;
    CBitmap* background = nullptr;
    bool dirty = false;
    bool transparent = false;
    bool mouseEnabled = true;
};

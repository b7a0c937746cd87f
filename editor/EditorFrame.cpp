#include "editor/EditorFrame.h"

#include "editor/ScaleMenu.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CTabView.h"

EditorFrame::EditorFrame(const CRect& r, void* parentWindow, AEffGUIEditor* owner, int percent,
                         std::function<void(int)> chooser)
    : CFrame(r, parentWindow, owner, percent), chooseSize(std::move(chooser)) {}

EditorFrame::~EditorFrame() { menu = nullptr; }  // the views go with the frame

// Background: not a control, and not the tab view's strip beside its
// buttons, where right clicks are dropped.
bool EditorFrame::backgroundAt(const CPoint& where) const {
    CPoint local = where;
    const CViewContainer* container = this;
    for (;;) {
        CView* view = container->getViewAt(local);
        if (view == nullptr) {
            return dynamic_cast<const CTabView*>(container) == nullptr;
        }
        if (dynamic_cast<CControl*>(view) != nullptr) {
            return false;
        }
        if (!view->isContainer()) {
            return true;
        }
        local.offset(-view->getViewSize().left, -view->getViewSize().top);
        container = static_cast<const CViewContainer*>(view);
    }
}

void EditorFrame::closeScaleMenu() {
    if (menu != nullptr) {
        ScaleMenu* shown = menu;
        menu = nullptr;
        removeView(shown, true);
    }
}

CMouseEventResult EditorFrame::onMouseDown(CPoint& where, int buttons) {
    if (menu != nullptr) {
        const int percent = (buttons & kLButton) != 0 ? menu->percentAt(where) : 0;
        closeScaleMenu();
        if (percent != 0 && chooseSize) {
            chooseSize(percent);
        }
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;  // the click only closes the menu
    }
    if ((buttons & (kMouseButtons | kModifierKeys)) == kRButton && chooseSize && backgroundAt(where)) {
        Owned<ScaleMenu> shown(new ScaleMenu(where, CRect(0, 0, size.width(), size.height()), getScalePercent()));
        addView(shown.get());
        menu = shown.release();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    return CFrame::onMouseDown(where, buttons);
}

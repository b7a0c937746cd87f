#pragma once
#include <functional>

#include "platform/gui/CFrame.h"

class ScaleMenu;

// The editor's root frame: a right click with no modifier on the background
// (no control there, and not beside the tab buttons) opens the menu of
// editor sizes there; a left click on one
// of its rows chooses that size, any click elsewhere closes it. UI thread.
class EditorFrame : public CFrame {
public:
    EditorFrame(const CRect& size, void* parentWindow, AEffGUIEditor* editor, int scalePercent,
                std::function<void(int)> chooseSize);

    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;
    ScaleMenu* getScaleMenu() const { return menu; }
    void closeScaleMenu();

protected:
    ~EditorFrame() override;

private:
    bool backgroundAt(const CPoint& where) const;

    std::function<void(int)> chooseSize;
    ScaleMenu* menu = nullptr;  // owned by the view tree while shown
};

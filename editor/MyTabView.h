#pragma once
#include "platform/gui/CTabView.h"

class GHSynthEditor;

// The editor's tab view. The right mouse button alone never switches tabs:
// such a click is dropped over the tab buttons and over empty space, and
// reaches the pages as usual.
class MyTabView : public CTabView {
public:
    MyTabView(const CRect& size, CFrame* frame, CBitmap* tabBitmap, CBitmap* background, TabPosition position,
              GHSynthEditor* editor, long style = 0);

    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;
    GHSynthEditor* getEditor() const { return editor; }

protected:
    ~MyTabView() override;

private:
    GHSynthEditor* editor;
};

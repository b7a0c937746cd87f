#pragma once
#include "platform/gui/CView.h"

// The small menu of editor sizes a right click on the editor's background
// opens (EditorFrame): one row per offered size (UiScale::kOffered), the
// current one lit. UI thread.
class ScaleMenu : public CView {
public:
    static constexpr int kWidth = 64;
    static constexpr int kRowHeight = 16;

    // At `where` (window coordinates), moved inside `window` where needed.
    ScaleMenu(const CPoint& where, const CRect& window, int currentPercent);

    void draw(CDrawContext* context) override;
    // The size of the row under a point (window coordinates), 0 outside the rows.
    int percentAt(const CPoint& where) const;

private:
    CRect rowRect(int row) const;

    int current;
};

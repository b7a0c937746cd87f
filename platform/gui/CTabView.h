#pragma once
#include <string>
#include <vector>

#include "platform/gui/CControlListener.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CViewContainer.h"

class CFrame;

// The button of one tab: the tab image's upper half when not selected, the
// lower half when selected, with the tab's name centred on it. A left click
// selects (it never deselects).
class CTabButton : public COnOffButton {
public:
    CTabButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const char* name);

    void setTextFont(const CFontDesc& font, const CColor& selected, const CColor& deselected);
    const std::string& getName() const { return name; }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, int buttons) override;

protected:
    ~CTabButton() override = default;

private:
    std::string name;
    CFontDesc font = kBoldFont;
    CColor selectedColor = kBlackCColor;
    CColor deselectedColor = kWhiteCColor;
};

// Pages behind a row of tab buttons. Only the selected page is a child of
// the tab view; the others stay alive (the tab view keeps a reference to
// every page) and keep their state until they are shown again.
class CTabView : public CViewContainer, public CControlListener {
public:
    enum TabPosition { kPositionLeft = 0, kPositionRight, kPositionTop, kPositionBottom };
    enum TabAlignment { kAlignCenter = 0, kAlignLeft, kAlignRight, kAlignTop, kAlignBottom };
    static constexpr long kTabButtonTagBase = 20000;

    CTabView(const CRect& size, CFrame* frame, CBitmap* tabBitmap, CBitmap* background = nullptr,
             TabPosition position = kPositionTop, long style = 0);

    // Takes over the caller's reference to the page. The first tab is selected.
    virtual bool addTab(CView* page, const char* name = nullptr, CBitmap* tabBitmap = nullptr);
    virtual bool selectTab(long index);
    long getCurrentSelectedTab() const { return currentTab; }
    long getNbTabs() const { return static_cast<long>(tabs.size()); }
    CView* getTabPage(long index) const;
    CTabButton* getTabButton(long index) const;
    // The area (tab view coordinates) left for the pages beside the tab buttons.
    void getTabViewSize(CRect& rect) const;
    void setTabFontStyle(const CFontDesc& font, const CColor& selected = kBlackCColor,
                         const CColor& deselected = kWhiteCColor);
    virtual void alignTabs(TabAlignment alignment = kAlignCenter);

    void valueChanged(CDrawContext* context, CControl* control) override;

protected:
    ~CTabView() override;

private:
    struct Tab {
        CView* page;
        CTabButton* button;
    };
    CPoint tabSize(const CBitmap* bitmap) const;
    void placeButtons(int first);

    std::vector<Tab> tabs;
    CBitmap* tabBitmap;
    TabPosition position;
    long currentTab = -1;
    CFontDesc tabFont = kBoldFont;
    CColor selectedColor = kBlackCColor;
    CColor deselectedColor = kWhiteCColor;
};

#include "platform/gui/CTabView.h"

#include "platform/gui/CBitmap.h"

CTabButton::CTabButton(const CRect& r, CControlListener* l, long t, CBitmap* bitmap, const char* tabName)
    : COnOffButton(r, l, t, bitmap), name(tabName != nullptr ? tabName : "") {}

void CTabButton::setTextFont(const CFontDesc& f, const CColor& selected, const CColor& deselected) {
    font = f;
    selectedColor = selected;
    deselectedColor = deselected;
    setDirty();
}

void CTabButton::draw(CDrawContext* context) {
    COnOffButton::draw(context);
    context->setFont(font);
    context->setFontColor(value != 0.0f ? selectedColor : deselectedColor);
    context->drawString(name, size, kCenterText);
}

CMouseEventResult CTabButton::onMouseDown(CPoint&, int buttons) {
    if ((buttons & kLButton) == 0) {
        return kMouseEventNotHandled;
    }
    if (value == 0.0f) {
        setValue(1.0f);
        valueChanged();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CTabView::CTabView(const CRect& r, CFrame*, CBitmap* bitmap, CBitmap* backgroundBitmap, TabPosition where, long)
    : CViewContainer(r), tabBitmap(bitmap), position(where) {
    if (tabBitmap != nullptr) {
        tabBitmap->remember();
    }
    if (backgroundBitmap != nullptr) {
        setBackground(backgroundBitmap);
    }
}

CTabView::~CTabView() {
    removeAll(true);
    for (Tab& tab : tabs) {
        tab.page->forget();
    }
    tabs.clear();
    if (tabBitmap != nullptr) {
        tabBitmap->forget();
    }
}

CPoint CTabView::tabSize(const CBitmap* bitmap) const {
    return bitmap != nullptr ? CPoint(bitmap->getWidth(), bitmap->getHeight() / 2) : CPoint();
}

void CTabView::getTabViewSize(CRect& rect) const {
    const CPoint tab = tabSize(tabBitmap);
    rect = CRect(0, 0, size.width(), size.height());
    switch (position) {
        case kPositionTop: rect.top += tab.y; break;
        case kPositionBottom: rect.bottom -= tab.y; break;
        case kPositionLeft: rect.left += tab.x; break;
        case kPositionRight: rect.right -= tab.x; break;
    }
}

bool CTabView::addTab(CView* page, const char* name, CBitmap* bitmap) {
    if (page == nullptr) {
        return false;
    }
    CBitmap* image = bitmap != nullptr ? bitmap : tabBitmap;
    const CPoint tab = tabSize(image);
    const long index = getNbTabs();
    // The page becomes the tab view's only once its tab exists; a failed
    // allocation before that leaves the page with the caller.
    Owned<CTabButton> button(
        new CTabButton(CRect(0, 0, tab.x, tab.y), this, kTabButtonTagBase + index, image, name));
    button->setTextFont(tabFont, selectedColor, deselectedColor);
    tabs.reserve(tabs.size() + 1);
    addView(button.get());
    tabs.push_back(Tab{page, button.release()});
    placeButtons(0);
    if (currentTab < 0) {
        selectTab(0);
    }
    return true;
}

void CTabView::placeButtons(int first) {
    int along = first;
    for (Tab& tab : tabs) {
        const CRect& r = tab.button->getViewSize();
        CRect placed(0, 0, r.width(), r.height());
        switch (position) {
            case kPositionTop: placed.moveTo(along, 0); along += r.width(); break;
            case kPositionBottom: placed.moveTo(along, size.height() - r.height()); along += r.width(); break;
            case kPositionLeft: placed.moveTo(0, along); along += r.height(); break;
            case kPositionRight: placed.moveTo(size.width() - r.width(), along); along += r.height(); break;
        }
        tab.button->setViewSize(placed, false);
    }
    setDirty();
}

void CTabView::alignTabs(TabAlignment alignment) {
    int total = 0;
    const bool horizontal = position == kPositionTop || position == kPositionBottom;
    for (const Tab& tab : tabs) {
        total += horizontal ? tab.button->getViewSize().width() : tab.button->getViewSize().height();
    }
    const int room = horizontal ? size.width() : size.height();
    int first = 0;
    if (alignment == kAlignCenter) {
        first = (room - total) / 2;
    } else if (alignment == kAlignRight || alignment == kAlignBottom) {
        first = room - total;
    }
    placeButtons(first);
}

bool CTabView::selectTab(long index) {
    if (index < 0 || index >= getNbTabs()) {
        return false;
    }
    if (index != currentTab) {
        if (currentTab >= 0) {
            removeView(tabs[static_cast<std::size_t>(currentTab)].page, true);
        }
        CView* page = tabs[static_cast<std::size_t>(index)].page;
        page->remember();  // the child reference; the tab list keeps its own
        addView(page);
        currentTab = index;
    }
    for (long i = 0; i < getNbTabs(); ++i) {
        tabs[static_cast<std::size_t>(i)].button->setValue(i == index ? 1.0f : 0.0f);
    }
    setDirty();
    return true;
}

CView* CTabView::getTabPage(long index) const {
    return index >= 0 && index < getNbTabs() ? tabs[static_cast<std::size_t>(index)].page : nullptr;
}

CTabButton* CTabView::getTabButton(long index) const {
    return index >= 0 && index < getNbTabs() ? tabs[static_cast<std::size_t>(index)].button : nullptr;
}

void CTabView::setTabFontStyle(const CFontDesc& font, const CColor& selected, const CColor& deselected) {
    tabFont = font;
    selectedColor = selected;
    deselectedColor = deselected;
    for (Tab& tab : tabs) {
        tab.button->setTextFont(font, selected, deselected);
    }
}

void CTabView::valueChanged(CDrawContext*, CControl* control) {
    if (control != nullptr) {
        selectTab(control->getTag() - kTabButtonTagBase);
    }
}

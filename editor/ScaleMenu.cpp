#include "editor/ScaleMenu.h"

#include <string>

#include "platform/gui/UiScale.h"

namespace {
constexpr int kRows = static_cast<int>(UiScale::kOffered.size());
constexpr CColor kMenuFace{24, 25, 28, 255};
constexpr CColor kMenuEdge{150, 152, 158, 255};
constexpr CColor kLit{255, 163, 46, 255};
constexpr CColor kText{220, 221, 224, 255};

CRect placed(const CPoint& where, const CRect& window) {
    CRect r(where.x, where.y, where.x + ScaleMenu::kWidth, where.y + kRows * ScaleMenu::kRowHeight + 2);
    r.offset(std::min(0, window.right - r.right), std::min(0, window.bottom - r.bottom));
    return r.offset(std::max(0, window.left - r.left), std::max(0, window.top - r.top));
}
}  // namespace

ScaleMenu::ScaleMenu(const CPoint& where, const CRect& window, int currentPercent)
    : CView(placed(where, window)), current(currentPercent) {}

CRect ScaleMenu::rowRect(int row) const {
    const int top = size.top + 1 + row * kRowHeight;
    return CRect(size.left + 1, top, size.right - 1, top + kRowHeight);
}

void ScaleMenu::draw(CDrawContext* context) {
    context->setFillColor(kMenuFace);
    context->fillRect(size);
    context->setFrameColor(kMenuEdge);
    context->frameRect(size);
    context->setFont(kNormalFont);
    for (int row = 0; row < kRows; ++row) {
        const int percent = UiScale::kOffered[static_cast<std::size_t>(row)];
        const CRect r = rowRect(row);
        if (percent == current) {
            context->setFillColor(kLit);
            context->fillRect(r);
        }
        context->setFontColor(percent == current ? kBlackCColor : kText);
        context->drawString(std::to_string(percent) + " %", r, kCenterText);
    }
    setDirty(false);
}

int ScaleMenu::percentAt(const CPoint& where) const {
    for (int row = 0; row < kRows; ++row) {
        if (rowRect(row).pointInside(where)) {
            return UiScale::kOffered[static_cast<std::size_t>(row)];
        }
    }
    return 0;
}

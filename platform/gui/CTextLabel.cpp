#include "platform/gui/CTextLabel.h"

CTextLabel::CTextLabel(const CRect& r, const char* initial, CBitmap* bitmap) : CParamDisplay(r, bitmap) {
    setText(initial);
}

void CTextLabel::setText(const char* newText) {
    text = newText != nullptr ? newText : "";
    setDirty();
}

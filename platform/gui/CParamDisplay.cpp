/*
 * Formats the value through displayText() and paints it over an optional bitmap and, unless
 * transparent, a filled and framed rectangle; draw() joins the two steps.
 */
#include "platform/gui/CParamDisplay.h"

#include <cstdio>

#include "platform/gui/CBitmap.h"

CParamDisplay::CParamDisplay(const CRect& r, CBitmap* bitmap) : CControl(r, nullptr, 0, bitmap) {
    setMouseEnabled(false);
}

std::string CParamDisplay::displayText() const {
    char text[256] = {};
    if (stringConvert != nullptr) {
        stringConvert(value, text);
        // A conversion that fills all 256 bytes still ends in a terminator here, at the cost of
        // its last character.
        text[sizeof text - 1] = 0;
    } else {
        std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(value));
    }
    return text;
}

void CParamDisplay::drawText(CDrawContext* context, const std::string& text) {
    if (background != nullptr) {
        context->drawBitmap(*background, size);
    }
    if (!transparent) {
        context->setFillColor(backColor);
        context->fillRect(size);
        context->setFrameColor(frameColor);
        context->frameRect(size);
    }
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text, size, horiAlign);
    setDirty(false);
}

void CParamDisplay::draw(CDrawContext* context) { drawText(context, displayText()); }

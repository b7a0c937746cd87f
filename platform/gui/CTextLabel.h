#pragma once
#include <string>

#include "platform/gui/CParamDisplay.h"

// A display that shows a text instead of its value. Setting the text marks
// the label for redraw.
class CTextLabel : public CParamDisplay {
public:
    explicit CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr);

    void setText(const char* text);
    const char* getText() const { return text.c_str(); }
    std::string displayText() const override { return text; }

protected:
    ~CTextLabel() override = default;

private:
    std::string text;
};

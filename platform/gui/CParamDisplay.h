#pragma once
#include <string>

#include "platform/gui/CControl.h"

// Shows its value as text ("%2.2f" unless a conversion is set) on one line,
// vertically centred. Transparent displays draw only the text; opaque ones
// fill their rectangle with the back colour and outline it with the frame
// colour first.
class CParamDisplay : public CControl {
public:
    using StringConvert = void (*)(float value, char* text);  // text holds 256 bytes

    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr);

    void setFont(const CFontDesc& f) {
        font = f;
        setDirty();
    }
    const CFontDesc& getFont() const { return font; }
    void setFontColor(const CColor& c) {
        fontColor = c;
        setDirty();
    }
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& c) {
        backColor = c;
        setDirty();
    }
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& c) {
        frameColor = c;
        setDirty();
    }
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign align) {
        horiAlign = align;
        setDirty();
    }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setStringConvert(StringConvert convert) {
        stringConvert = convert;
        setDirty();
    }

    // The text this display shows now.
    virtual std::string displayText() const;
    void draw(CDrawContext* context) override;

protected:
    ~CParamDisplay() override = default;
    void drawText(CDrawContext* context, const std::string& text);

    CFontDesc font = kNormalFontVerySmall;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    StringConvert stringConvert = nullptr;
};

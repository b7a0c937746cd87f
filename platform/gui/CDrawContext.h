#pragma once
#include <optional>
#include <string_view>

#include "platform/gui/GuiTypes.h"
#include "platform/gui/PixelImage.h"

class CBitmap;
struct FontAtlas;

// Font choice of a text: family, pixel size and weight. The kit carries
// pre-rasterised faces; a request is served by the nearest one.
struct CFontDesc {
    const char* name = "Arial";
    int size = 9;
    bool bold = false;
};
constexpr CFontDesc kNormalFontVerySmall{"Arial", 9, false};
constexpr CFontDesc kNormalFontSmall{"Arial", 10, false};
constexpr CFontDesc kNormalFont{"Arial", 12, false};
constexpr CFontDesc kBoldFontVerySmall{"Arial", 9, true};
constexpr CFontDesc kBoldFont{"Arial", 12, true};

// The one software renderer of the kit: draws into an opaque ARGB frame
// buffer, identical on every platform. Coordinates are logical pixels
// relative to the current offset (the origin of the view being drawn); the
// buffer holds `percent` % as many device pixels along each axis, and only
// this class maps between the two (UiScale). Images come from their nearest
// rendering, texts from a face rasterised at the size, lines at device
// pixels. Everything is clipped to the clip rectangle.
class CDrawContext {
public:
    explicit CDrawContext(PixelImage& target, int percent = 100);

    PixelImage& target() { return buffer; }
    int getScalePercent() const { return percent; }

    void setOffset(const CPoint& origin) { offset = origin; }
    const CPoint& getOffset() const { return offset; }
    // Clip rectangle in the current offset's coordinates; always inside the buffer.
    void setClipRect(const CRect& local);
    CRect getClipRect() const;
    void resetClipRect();

    void setFrameColor(const CColor& c) { frameColor = c; }
    const CColor& getFrameColor() const { return frameColor; }
    void setFillColor(const CColor& c) { fillColor = c; }
    void setFontColor(const CColor& c) { fontColor = c; }
    void setFont(const CFontDesc& f) { font = f; }

    void fillRect(const CRect& r);                       // fill colour
    void frameRect(const CRect& r);                      // one-pixel outline inside r, frame colour
    void moveTo(const CPoint& p);
    const CPoint& getPenPos() const { return pen; }
    void lineTo(const CPoint& p);                        // frame colour; the end pixel is not drawn
    // The same with positions finer than a logical pixel, for lines that
    // should use every device pixel (curves); rounded to the device grid.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void drawLine(const CPoint& from, const CPoint& to);
    // The part of the bitmap from srcOffset on, blended into dest.
    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& srcOffset = CPoint());
    // One line of UTF-8 text (Utf8Text) in the font colour, aligned in r and centred
    // vertically, clipped to r.
    void drawString(std::string_view text, const CRect& r, CHoriTxtAlign align = kCenterText);
    // Width in logical pixels (the face of the 100 % layout).
    int getStringWidth(std::string_view text) const;

private:
    void blendPixel(int x, int y, const CColor& c);
    // As many device pixels as one logical pixel, rounded: the width of lines.
    int penWidth() const;
    void blendPen(int x, int y, const CColor& c);
    CPoint toDevice(double x, double y) const;
    CPoint penFromDevice(const CPoint& device) const;
    void lineBetween(const CPoint& from, const CPoint& end);  // device pixels
    const FontAtlas& atlas() const;
    CRect toDevice(const CRect& local) const;
    CRect logicalBounds() const;
    CPoint toDevice(const CPoint& local) const;
    void blend(const PixelImage& source, const CRect& deviceDest, const CPoint& sourceOrigin, bool opaque);

    PixelImage& buffer;
    int percent;
    CPoint offset;
    CRect clipLogical;  // window coordinates, logical pixels
    CRect clip;         // the same in device pixels, inside the buffer
    CPoint pen;
    std::optional<CPoint> finePen;  // device position after a move or line to a fine point
    CColor frameColor = kBlackCColor;
    CColor fillColor = kWhiteCColor;
    CColor fontColor = kWhiteCColor;
    CFontDesc font = kNormalFontVerySmall;
};

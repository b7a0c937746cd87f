#include "platform/gui/CDrawContext.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gui/CBitmap.h"
#include "platform/gui/FontAtlas.h"
#include "platform/gui/UiScale.h"
#include "platform/gui/Utf8Text.h"

namespace {

// dst · (255 − a) / 255 for the four channels at once, rounded.
inline std::uint32_t scaleChannels(std::uint32_t dst, std::uint32_t factor) {
    std::uint32_t rb = (dst & 0x00ff00ffu) * factor;
    rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((dst >> 8) & 0x00ff00ffu) * factor;
    ag = ((ag + 0x00800080u + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return rb | (ag << 8);
}

// Source-over of a premultiplied pixel.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t a = src >> 24;
    if (a == 255) {
        return src;
    }
    if (a == 0) {
        return dst;
    }
    return src + scaleChannels(dst, 255 - a);
}

inline std::uint32_t premultiplied(const CColor& c, std::uint32_t alpha) {
    auto mul = [alpha](std::uint32_t v) { return (v * alpha + 127) / 255; };
    return (alpha << 24) | (mul(c.red) << 16) | (mul(c.green) << 8) | mul(c.blue);
}

}  // namespace

CDrawContext::CDrawContext(PixelImage& target, int scalePercent)
    : buffer(target),
      percent(UiScale::isOffered(scalePercent) ? scalePercent : UiScale::kNormal) {
    resetClipRect();
}

CRect CDrawContext::toDevice(const CRect& local) const {
    CRect r = local;
    return UiScale::toDevice(r.offset(offset.x, offset.y), percent);
}

CPoint CDrawContext::toDevice(const CPoint& local) const {
    return CPoint(UiScale::toDevice(local.x + offset.x, percent), UiScale::toDevice(local.y + offset.y, percent));
}

// Read from the buffer each time: its owner may size it after making the context.
CRect CDrawContext::logicalBounds() const {
    return UiScale::toLogicalCovering(CRect(0, 0, buffer.width, buffer.height), percent);
}

void CDrawContext::resetClipRect() {
    clipLogical = logicalBounds();
    clip = CRect(0, 0, buffer.width, buffer.height);
}

void CDrawContext::setClipRect(const CRect& local) {
    clipLogical = local;
    clipLogical.offset(offset.x, offset.y).bound(logicalBounds());
    clip = UiScale::toDevice(clipLogical, percent);
    clip.bound(CRect(0, 0, buffer.width, buffer.height));
}

CRect CDrawContext::getClipRect() const {
    CRect r = clipLogical;
    return r.offset(-offset.x, -offset.y);
}

void CDrawContext::blendPixel(int x, int y, const CColor& c) {
    if (!clip.pointInside(CPoint(x, y))) {
        return;
    }
    std::uint32_t& dst = buffer.row(y)[x];
    dst = over(premultiplied(c, c.alpha), dst);
}

// A line is one logical pixel wide: a square pen of that many device pixels
// (rounded), so lines keep their weight at every size. Pens of translucent
// colours overlap along a diagonal; the editor's lines are opaque.
int CDrawContext::penWidth() const { return std::max(1, (percent + 50) / 100); }

void CDrawContext::blendPen(int x, int y, const CColor& c) {
    const int width = penWidth();
    for (int dy = 0; dy < width; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            blendPixel(x + dx, y + dy, c);
        }
    }
}

void CDrawContext::fillRect(const CRect& r) {
    CRect area = toDevice(r);
    area.bound(clip);
    if (area.isEmpty() || fillColor.alpha == 0) {
        return;
    }
    const std::uint32_t src = premultiplied(fillColor, fillColor.alpha);
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = buffer.row(y);
        for (int x = area.left; x < area.right; ++x) {
            row[x] = over(src, row[x]);
        }
    }
}

void CDrawContext::frameRect(const CRect& r) {
    if (r.isEmpty()) {
        return;
    }
    const CColor saved = fillColor;
    fillColor = frameColor;
    fillRect(CRect(r.left, r.top, r.right, r.top + 1));
    if (r.height() > 1) {
        fillRect(CRect(r.left, r.bottom - 1, r.right, r.bottom));
    }
    fillRect(CRect(r.left, r.top + 1, r.left + 1, r.bottom - 1));
    if (r.width() > 1) {
        fillRect(CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1));
    }
    fillColor = saved;
}

CPoint CDrawContext::toDevice(double x, double y) const {
    // Far-off points (bad data) are kept in range; lineToDevice skips long lines anyway.
    auto device = [this](double v, int origin) {
        const double d = std::floor((v + origin) * percent / 100.0 + 0.5);
        return static_cast<int>(std::isnan(d) ? 0.0 : std::clamp(d, -1e7, 1e7));
    };
    return CPoint(device(x, offset.x), device(y, offset.y));
}

void CDrawContext::moveTo(const CPoint& p) {
    pen = p;
    finePen.reset();
}

void CDrawContext::moveTo(double x, double y) {
    finePen = toDevice(x, y);
    pen = penFromDevice(*finePen);
}

void CDrawContext::lineTo(const CPoint& to) {
    const CPoint end = toDevice(to);
    lineBetween(finePen ? *finePen : toDevice(pen), end);
    moveTo(to);
}

void CDrawContext::lineTo(double x, double y) {
    const CPoint end = toDevice(x, y);
    lineBetween(finePen ? *finePen : toDevice(pen), end);
    finePen = end;
    pen = penFromDevice(end);
}

CPoint CDrawContext::penFromDevice(const CPoint& device) const {
    return CPoint(UiScale::toLogical(device.x, percent) - offset.x, UiScale::toLogical(device.y, percent) - offset.y);
}

void CDrawContext::lineBetween(const CPoint& from, const CPoint& end) {
    // Bresenham from the pen to the point, leaving out the end pixel so that
    // joined segments draw each pixel once.
    int x = from.x;
    int y = from.y;
    const int x1 = end.x;
    const int y1 = end.y;
    const int dx = std::abs(x1 - x);
    const int dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1;
    const int sy = y < y1 ? 1 : -1;
    int error = dx + dy;
    // Far-off points (bad data) would make a long loop of clipped pixels.
    constexpr int kLimit = 1 << 15;
    if (dx > kLimit || -dy > kLimit) {
        return;
    }
    // A pen wider than one pixel reaches up to (width − 1) pixels past the
    // end, which keeps the joints of a curve's short steps closed.
    while (x != x1 || y != y1) {
        blendPen(x, y, frameColor);
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    moveTo(from);
    lineTo(to);
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& srcOffset) {
    const PixelImage* src = bitmap.pixels();
    if (src == nullptr || src->width <= 0) {
        return;
    }
    // Destination in logical window coordinates, limited to the source that exists.
    CRect area = dest;
    area.offset(offset.x, offset.y);
    const int originX = area.left - srcOffset.x;  // where source pixel (0,0) lands
    const int originY = area.top - srcOffset.y;
    area.bound(CRect(originX, originY, originX + src->width, originY + src->height));
    if (percent == UiScale::kNormal) {
        blend(*src, area, CPoint(originX, originY), bitmap.pixelsOpaque());
        return;
    }
    if (area.isEmpty()) {
        return;
    }
    const CRect device = UiScale::toDevice(area, percent);
    CRect cell = area;
    cell.offset(-originX, -originY);
    // Only 200 % draws the 2x rendering itself: other sizes need not decode it
    // when their resized cells are made already.
    const PixelImage* dense = percent == 200 ? bitmap.highDensityPixels() : nullptr;
    if (dense != nullptr) {
        blend(*dense, device, CPoint(device.left - 2 * cell.left, device.top - 2 * cell.top), bitmap.highDensityOpaque());
        return;
    }
    const CBitmap::ScaledCell& resized = bitmap.scaledCell(cell, device.width(), device.height(), percent);
    blend(resized.pixels, device, CPoint(device.left, device.top), resized.opaque);
}

// Source-over of `source` placed with its pixel (0,0) at sourceOrigin, into
// deviceDest (buffer coordinates) less what lies outside the clip or the
// source. An opaque source is copied (the same result, faster).
void CDrawContext::blend(const PixelImage& source, const CRect& deviceDest, const CPoint& sourceOrigin, bool opaque) {
    CRect area = deviceDest;
    area.bound(CRect(sourceOrigin.x, sourceOrigin.y, sourceOrigin.x + source.width, sourceOrigin.y + source.height));
    area.bound(clip);
    if (area.isEmpty()) {
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* in = source.row(y - sourceOrigin.y) + (area.left - sourceOrigin.x);
        std::uint32_t* out = buffer.row(y) + area.left;
        if (opaque) {
            std::memcpy(out, in, static_cast<std::size_t>(area.width()) * sizeof(std::uint32_t));
            continue;
        }
        for (int i = 0, n = area.width(); i < n; ++i) {
            out[i] = over(in[i], out[i]);
        }
    }
}

namespace {

int advanceOf(const FontAtlas& face, std::string_view text) {
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        width += glyphFor(face, Utf8Text::next(text, pos)).advance;
    }
    return width;
}

}  // namespace

const FontAtlas& CDrawContext::atlas() const { return findFontAtlas(font.bold, font.size, percent); }

int CDrawContext::getStringWidth(std::string_view text) const {
    return advanceOf(findFontAtlas(font.bold, font.size), text);
}

void CDrawContext::drawString(std::string_view text, const CRect& r, CHoriTxtAlign align) {
    const FontAtlas& face = atlas();
    const CRect area = toDevice(r);
    CRect textClip = area;
    textClip.bound(clip);
    if (textClip.isEmpty() || text.empty() || fontColor.alpha == 0) {
        return;
    }
    const int width = advanceOf(face, text);
    int penX = area.left;
    if (align == kCenterText) {
        penX = area.left + (area.width() - width) / 2;
    } else if (align == kRightText) {
        penX = area.right - width;
    }
    const int baseline = area.top + (area.height() - (face.ascender + face.descender) + 1) / 2 + face.ascender;
    for (std::size_t pos = 0; pos < text.size();) {
        const GlyphInfo& glyph = glyphFor(face, Utf8Text::next(text, pos));
        const std::uint8_t* coverage = face.coverage + glyph.offset;
        const int left = penX + glyph.left;
        const int top = baseline - glyph.top;
        for (int gy = 0; gy < glyph.rows; ++gy) {
            const int y = top + gy;
            if (y < textClip.top || y >= textClip.bottom) {
                continue;
            }
            std::uint32_t* row = buffer.row(y);
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int x = left + gx;
                const std::uint32_t cover = coverage[gy * glyph.width + gx];
                if (cover == 0 || x < textClip.left || x >= textClip.right) {
                    continue;
                }
                const std::uint32_t alpha = (cover * fontColor.alpha + 127) / 255;
                row[x] = over(premultiplied(fontColor, alpha), row[x]);
            }
        }
        penX += glyph.advance;
    }
}

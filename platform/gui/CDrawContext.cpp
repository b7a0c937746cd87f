#include "platform/gui/CDrawContext.h"

#include <cstdlib>
#include <cstring>

#include "platform/gui/CBitmap.h"
#include "platform/gui/FontAtlas.h"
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

CDrawContext::CDrawContext(PixelImage& target) : buffer(target) { resetClipRect(); }

void CDrawContext::resetClipRect() { clip = CRect(0, 0, buffer.width, buffer.height); }

void CDrawContext::setClipRect(const CRect& local) {
    clip = local;
    clip.offset(offset.x, offset.y);
    clip.bound(CRect(0, 0, buffer.width, buffer.height));
}

CRect CDrawContext::getClipRect() const {
    CRect r = clip;
    return r.offset(-offset.x, -offset.y);
}

void CDrawContext::blendPixel(int x, int y, const CColor& c) {
    if (!clip.pointInside(CPoint(x, y))) {
        return;
    }
    std::uint32_t& dst = buffer.row(y)[x];
    dst = over(premultiplied(c, c.alpha), dst);
}

void CDrawContext::fillRect(const CRect& r) {
    CRect area = r;
    area.offset(offset.x, offset.y).bound(clip);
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

void CDrawContext::lineTo(const CPoint& to) {
    // Bresenham from the pen to the point, leaving out the end pixel so that
    // joined segments draw each pixel once.
    int x = pen.x + offset.x;
    int y = pen.y + offset.y;
    const int x1 = to.x + offset.x;
    const int y1 = to.y + offset.y;
    const int dx = std::abs(x1 - x);
    const int dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1;
    const int sy = y < y1 ? 1 : -1;
    int error = dx + dy;
    // Far-off points (bad data) would make a long loop of clipped pixels.
    constexpr int kLimit = 1 << 15;
    if (dx > kLimit || -dy > kLimit) {
        pen = to;
        return;
    }
    while (x != x1 || y != y1) {
        blendPixel(x, y, frameColor);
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
    pen = to;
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
    // Destination in buffer coordinates, limited to the source that exists.
    CRect area = dest;
    area.offset(offset.x, offset.y);
    const int originX = area.left - srcOffset.x;  // where source pixel (0,0) lands
    const int originY = area.top - srcOffset.y;
    area.bound(CRect(originX, originY, originX + src->width, originY + src->height));
    area.bound(clip);
    if (area.isEmpty()) {
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* in = src->row(y - originY) + (area.left - originX);
        std::uint32_t* out = buffer.row(y) + area.left;
        for (int i = 0, n = area.width(); i < n; ++i) {
            out[i] = over(in[i], out[i]);
        }
    }
}

const FontAtlas& CDrawContext::atlas() const { return findFontAtlas(font.bold, font.size); }

int CDrawContext::getStringWidth(std::string_view text) const {
    const FontAtlas& face = atlas();
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        width += glyphFor(face, Utf8Text::next(text, pos)).advance;
    }
    return width;
}

void CDrawContext::drawString(std::string_view text, const CRect& r, CHoriTxtAlign align) {
    const FontAtlas& face = atlas();
    CRect area = r;
    area.offset(offset.x, offset.y);
    CRect textClip = area;
    textClip.bound(clip);
    if (textClip.isEmpty() || text.empty() || fontColor.alpha == 0) {
        return;
    }
    const int width = getStringWidth(text);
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

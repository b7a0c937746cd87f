#include "editor/EnvelopeDataView.h"

#include <cmath>
#include <numbers>

namespace {
// Far beyond any row of the window; keeps the conversion to int defined for
// any value (the context clips the line to the view anyway).
constexpr double kRowLimit = 1 << 20;
}  // namespace

EnvelopeDataView::EnvelopeDataView(const CRect& r, double pixelsPerUnit, std::int32_t offset)
    : CView(r), scale(pixelsPerUnit), baselineOffset(offset) {
    setTransparency(true);
}

CColor EnvelopeDataView::gradientColor(int i, int count) {
    const double t = count > 0 ? std::sin(std::numbers::pi * i / count) : 0.0;
    auto channel = [t](int base, int span) {
        return static_cast<std::uint8_t>(base + static_cast<int>(std::trunc(span * t)));
    };
    return CColor{channel(100, 155), channel(40, 210), channel(70, 185), 255};
}

double EnvelopeDataView::clampedOffset(double pixels) {
    return std::isnan(pixels) ? 0.0 : std::fmax(-kRowLimit, std::fmin(kRowLimit, pixels));
}

int EnvelopeDataView::rowOf(double value, int y0) const {
    return y0 - static_cast<int>(clampedOffset(std::trunc(value * scale)));
}

void EnvelopeDataView::draw(CDrawContext* context) {
    context->setFrameColor(lineColor);
    CColor pen = lineColor;
    const int y0 = size.bottom + baselineOffset;
    const bool fine = context->getScalePercent() != 100;
    int x = size.left;
    if (closeToBaseline) {
        context->moveTo(CPoint(x, y0));
    }
    if (points != nullptr) {
        for (std::int32_t i = 0; i < pointCount; ++i) {
            if (gradient) {
                const CColor c = gradientColor(i, pointCount);
                if (c != pen) {
                    pen = c;
                    context->setFrameColor(pen);
                }
            }
            if (fine) {
                // Above 100 % the curve uses every device pixel: no rounding to logical rows.
                const double y = y0 - clampedOffset(points[i] * scale);
                if (!closeToBaseline && i == 0) {
                    context->moveTo(x, y);
                }
                context->lineTo(x, y);
            } else {
                const CPoint p(x, rowOf(points[i], y0));
                if (!closeToBaseline && i == 0) {
                    context->moveTo(p);
                }
                context->lineTo(p);
            }
            ++x;
        }
        if (closeToBaseline) {
            context->lineTo(CPoint(size.right, y0));
        }
    }
    setDirty(false);
}

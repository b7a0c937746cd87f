#pragma once
#include <cstdint>

#include "platform/gui/CView.h"

// Draws an array of values as a line, one value per pixel column, around a
// zero line. The array belongs to the editor, which hands it over by setting
// points and pointCount and marking the view for redraw; this view only reads
// it, on the user-interface thread.
class EnvelopeDataView : public CView {
public:
    EnvelopeDataView(const CRect& size, double scale, std::int32_t baselineOffset);

    void draw(CDrawContext* context) override;

    // The colour of the segment drawn for value i of count with the gradient on.
    static CColor gradientColor(int i, int count);
    // The row a value is drawn at, for a zero line at y0.
    int rowOf(double value, int y0) const;
    // Pixels from the zero line, NaN as 0 and limited far beyond any window.
    static double clampedOffset(double pixels);

    const double* points = nullptr;
    std::int32_t pointCount = 0;
    double scale;
    std::int32_t baselineOffset;  // zero line relative to the bottom edge; negative is above it
    CColor lineColor = kWhiteCColor;
    bool closeToBaseline = true;
    bool gradient = false;

protected:
    ~EnvelopeDataView() override = default;
};

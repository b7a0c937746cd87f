/*
 * Draws each transfer curve of the distortion unit into its own cell of a 7 by 5 grid and saves
 * the grid as a PNG. For each index writeCurveSheet lets one Distortion object fill a Curves
 * buffer, and drawCell scales both curves to a common range taken from the bare one. The cells
 * share one cairo context, so a cell must undo the dash and the clip it sets, or they would carry
 * over to the next.
 */
#include "CurveSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "distortion/Distortion.h"

namespace curvesheet {

namespace {

using Graumholt::Distortion;

// kColumns * kRows must be at least Distortion::kCurveCount: the image is sized from these two,
// and further cells would fall outside it.
constexpr int kColumns = 7;
constexpr int kRows = 5;
constexpr double kCellWidth = 190.0;
constexpr double kCellHeight = 190.0;
constexpr double kMargin = 24.0;
constexpr double kHeader = 64.0;
constexpr double kTitleHeight = 22.0;
constexpr double kPlotInset = 10.0;

struct Curves {
    // previewFor gets plain pointers, so both vectors need their full size beforehand. Braces in
    // place of the parentheses would make a vector holding just that one number.
    std::vector<double> full = std::vector<double>(Distortion::kPreviewFullSize);
    std::vector<double> raw = std::vector<double>(Distortion::kPreviewRawSize);
};

// The y range a plot shows: at least ±1, wider when the bare curve leaves it.
double plotRange(const Curves& curves) {
    double largest = 1.0;
    for (double y : curves.raw) {
        if (std::isfinite(y)) largest = std::max(largest, std::fabs(y));
    }
    // Rounds up to the next quarter: a largest value of 1.3 gives ceil(5.2) / 4 = 1.5.
    return std::ceil(largest * 4.0) / 4.0;
}

void drawLine(cairo_t* cr, const std::vector<double>& values, double firstInput, double inputStep, double x0,
              double y0, double size, double range) {
    bool drawing = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        double input = firstInput + inputStep * static_cast<double>(i);
        double y = values[i];
        // A value that is not finite ends the current line; the next finite one starts with a
        // move, so nothing bridges the gap.
        if (!std::isfinite(y)) {
            drawing = false;
            continue;
        }
        // Inputs -1 to 1 span the plot's width, and values from range down to -range its height.
        // In a plot of 170 pixels with range 1.5, input -0.5 lies 42.5 from the left and the value
        // 0.75 lies 42.5 from the top.
        double px = x0 + (input + 1.0) / 2.0 * size;
        double py = y0 + (1.0 - (y / range + 1.0) / 2.0) * size;
        if (drawing) {
            cairo_line_to(cr, px, py);
        } else {
            cairo_move_to(cr, px, py);
            drawing = true;
        }
    }
    cairo_stroke(cr);
}

void drawCell(cairo_t* cr, int index, const Curves& curves, double left, double top) {
    const double size = kCellWidth - 2.0 * kPlotInset;
    const double x0 = left + kPlotInset;
    const double y0 = top + kTitleHeight;
    const double range = plotRange(curves);

    // Title: the number the editor shows and the exact name a program file uses.
    char title[64];
    std::snprintf(title, sizeof(title), "%d: %s", index + 1, Distortion::typeName(index / 34.0));
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 12.0);
    cairo_move_to(cr, x0, top + 15.0);
    cairo_show_text(cr, title);

    // Frame, axes and the identity diagonal for reference.
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_rectangle(cr, x0, y0, size, size);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, x0 + size / 2.0, y0);
    cairo_line_to(cr, x0 + size / 2.0, y0 + size);
    cairo_move_to(cr, x0, y0 + size / 2.0);
    cairo_line_to(cr, x0 + size, y0 + size / 2.0);
    cairo_stroke(cr);
    cairo_set_dash(cr, std::vector<double>{3.0, 3.0}.data(), 2, 0.0);
    // Output equal to input reaches 1 at the right edge, which is size / 2 / range above the
    // middle: 85 pixels for range 1, about 57 for 1.5.
    cairo_move_to(cr, x0, y0 + size / 2.0 + size / 2.0 / range);
    cairo_line_to(cr, x0 + size, y0 + size / 2.0 - size / 2.0 / range);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);

    // The range follows the bare curve alone, so the driven one may leave the plot and is cut off
    // here. A clip can only shrink, hence the save and restore around it.
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, size, size);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The driven curve covers inputs -0.5 .. 0.49, the bare one -1 .. 0.98.
    cairo_set_source_rgb(cr, 0.90, 0.45, 0.10);
    cairo_set_line_width(cr, 1.5);
    drawLine(cr, curves.full, -0.5, 1.0 / Distortion::kPreviewFullSize, x0, y0, size, range);
    cairo_set_source_rgb(cr, 0.10, 0.25, 0.65);
    cairo_set_line_width(cr, 2.0);
    drawLine(cr, curves.raw, -1.0, 2.0 / Distortion::kPreviewRawSize, x0, y0, size, range);
    cairo_restore(cr);

    if (range > 1.0) {
        char scale[32];
        std::snprintf(scale, sizeof(scale), "y: \xC2\xB1%g", range);
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10.0);
        cairo_move_to(cr, x0 + 4.0, y0 + size - 4.0);
        cairo_show_text(cr, scale);
    }
}

void drawHeader(cairo_t* cr, const SheetSettings& settings) {
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 18.0);
    cairo_move_to(cr, kMargin, kMargin + 14.0);
    cairo_show_text(cr, "Skarnel distortion curves (DistortionType)");
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12.0);
    char legend[200];
    std::snprintf(legend, sizeof(legend),
                  "blue: bare curve, input -1..1    orange: as the shaper applies it at Distortion %g, "
                  "input -0.5..0.5 (%s)",
                  settings.drive, Distortion::interpolationNameOf(settings.interpolationMode));
    cairo_move_to(cr, kMargin, kMargin + 34.0);
    cairo_show_text(cr, legend);
}

}  // namespace

std::string writeCurveSheet(const std::string& path, const SheetSettings& settings) {
    const int width = static_cast<int>(2.0 * kMargin + kColumns * kCellWidth);
    const int height = static_cast<int>(2.0 * kMargin + kHeader + kRows * kCellHeight);
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.93);
    cairo_paint(cr);
    drawHeader(cr, settings);

    // Building the unit builds every curve table once.
    auto unit = std::make_unique<Distortion>();
    for (int index = 0; index < Distortion::kCurveCount; ++index) {
        Curves curves;
        unit->previewFor(index, settings.drive, settings.interpolationMode, curves.full.data(), curves.raw.data());
        // Fills the grid row by row: index 9 goes to column 2 of row 1, both counted from 0, at
        // left 404 and top 278.
        double left = kMargin + (index % kColumns) * kCellWidth;
        double top = kMargin + kHeader + (index / kColumns) * kCellHeight;
        drawCell(cr, index, curves, left, top);
    }
    cairo_surface_flush(surface.get());
    // cairo keeps a context's error and ignores further drawing, so one check after all the cells
    // is enough, even when the surface could not be created.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(cairo_status(cr));
    cairo_status_t written = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (written != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(written);
    return {};
}

}  // namespace curvesheet

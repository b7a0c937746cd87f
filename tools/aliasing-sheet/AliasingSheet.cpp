/*
 * Renders a sine sweep through two factory programs, at 1x and 8x oversampling, and paints the
 * four spectrograms into one PNG. For each panel writeAliasingSheet passes the output of render to
 * spectrogramOf, which returns one spectrum per pixel column, and drawSpectrogram turns the levels
 * into colours. The axes and the legend rest on the same code and constants as the plots: the
 * frequency ticks invert the sweep's formula, and the legend calls the same colourOf. All helpers
 * draw in one cairo context, whose current colour carries over from one to the next.
 */
#include "AliasingSheet.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "Spectrogram.h"
#include "engine/Engine.h"

namespace aliasingsheet {

namespace {

constexpr double kRate = 44100.0;
constexpr double kSweepSeconds = 6.0;
constexpr double kLowHz = 20.0;
constexpr double kHighHz = 20000.0;
constexpr double kAmplitude = 0.5;  // -6 dBFS
constexpr int kBlock = 512;
// Must be a power of two for spectrogramOf. At 44.1 kHz it spans about 46 ms and gives 1025 bins
// some 21.5 Hz apart, more than the 300 pixel rows that show them.
constexpr int kWindow = 2048;

constexpr int kPlotWidth = 560;
constexpr int kPlotHeight = 300;
constexpr double kMargin = 24.0;
constexpr double kAxisWidth = 48.0;   // left of each plot: the kHz scale
constexpr double kHeader = 84.0;      // the sheet's title and how to read it
constexpr double kPanelTitle = 26.0;  // above each plot
constexpr double kAxisHeight = 40.0;  // below each plot: the sweep's frequency
constexpr double kLegendHeight = 56.0;
constexpr double kFloorDb = -100.0;  // black; 0 dB (full scale) is white

// The factory programs shown, one per row, and the factors, one per column.
struct Row {
    // Number and title are paired by hand: the title is printed as it stands and not checked
    // against the engine, so change both together.
    int program;
    const char* title;
};
constexpr Row kRows[] = {{3, "Hard Overload (a hard-clipping curve)"}, {15, "Full Clip (a stepped curve)"}};
constexpr int kFactors[] = {1, 8};

// The phase of the exponential sweep at time t.
double sweepPhase(double t) {
    // k makes the frequency 20 * exp(k * t) grow from 20 Hz at 0 s to 20 kHz at 6 s; at 3 s it is
    // about 632 Hz.
    const double k = std::log(kHighHz / kLowHz) / kSweepSeconds;
    // The phase is the integral of that frequency over time. The sine of 2 pi f(t) t would climb
    // too fast, since the frequency keeps changing.
    return 2.0 * std::numbers::pi * kLowHz * (std::exp(k * t) - 1.0) / k;
}

// The left output of a factory program for the sweep, the engine
// oversampling at `factor` from the first block.
std::vector<double> render(int program, int factor) {
    Graumholt::Engine engine;
    engine.setSampleRate(kRate);
    engine.setMaxBlock(kBlock);
    engine.selectProgram(program);
    engine.setOversampling(factor);
    const auto frames = static_cast<std::size_t>(kSweepSeconds * kRate);
    std::vector<double> out;
    out.reserve(frames);
    std::vector<float> left(kBlock), right(kBlock);
    for (std::size_t frame = 0; frame < frames; frame += kBlock) {
        // The 264600 frames do not divide by 512: after 516 full blocks the last one has 408. Only
        // n frames are filled, processed and kept.
        const std::size_t n = std::min<std::size_t>(kBlock, frames - frame);
        for (std::size_t i = 0; i < n; ++i) {
            // Time counts from the start of the sweep, not of the block, so the sine runs on
            // without a jump at block borders, which would add false lines to the plot.
            const double t = static_cast<double>(frame + i) / kRate;
            left[i] = right[i] = static_cast<float>(kAmplitude * std::sin(sweepPhase(t)));
        }
        engine.process(left.data(), right.data(), left.data(), right.data(), static_cast<int>(n));
        out.insert(out.end(), left.begin(), left.begin() + static_cast<long>(n));
    }
    return out;
}

// Black through violet, red and orange to pale yellow: loud is bright.
std::array<double, 3> colourOf(double db) {
    static constexpr double kStops[][4] = {{0.00, 0.00, 0.00, 0.02}, {0.25, 0.20, 0.04, 0.40},
                                          {0.50, 0.62, 0.12, 0.42}, {0.70, 0.92, 0.36, 0.16},
                                          {0.85, 0.99, 0.66, 0.10}, {1.00, 1.00, 1.00, 0.80}};
    // Maps the floor to 0 and full scale to 1, so -40 dB gives 0.6. That is halfway between the
    // stops 0.50 and 0.70, and the colour is their mean, about (0.77, 0.24, 0.29). Levels outside
    // the range take the end colours.
    const double x = std::clamp(1.0 - db / kFloorDb, 0.0, 1.0);
    for (std::size_t s = 1; s < std::size(kStops); ++s) {
        // The stops must rise in their first number: the first one not below x ends the segment,
        // and s starts at 1 so that a stop before it exists.
        if (x <= kStops[s][0]) {
            const double f = (x - kStops[s - 1][0]) / (kStops[s][0] - kStops[s - 1][0]);
            return {kStops[s - 1][1] + f * (kStops[s][1] - kStops[s - 1][1]),
                    kStops[s - 1][2] + f * (kStops[s][2] - kStops[s - 1][2]),
                    kStops[s - 1][3] + f * (kStops[s][3] - kStops[s - 1][3])};
        }
    }
    return {1.0, 1.0, 0.8};
}

void text(cairo_t* cr, const char* s, double x, double y, double size, bool bold, double align = 0.0) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s, &extents);
    // align is the share of the text's width that lies left of x: 0 starts the text there, 0.5
    // centres it, 1 ends it there. y is the baseline.
    cairo_move_to(cr, x - align * extents.x_advance, y);
    cairo_show_text(cr, s);
}

// The plot itself: time (the sweep) to the right, 0 Hz to the Nyquist
// frequency upwards; each pixel row shows the loudest bin it covers, so
// thin lines stay visible.
void drawSpectrogram(cairo_t* cr, const Spectrogram& s, double left, double top) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlotWidth, kPlotHeight);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < kPlotHeight; ++y) {
        // Row 0 is the top and so the highest frequencies. With 1025 bins it covers bins 1020 to
        // 1023, and the bottom row covers 0 to 2. A row's highBin is the lowBin of the row above,
        // so no bin between them is skipped.
        const int lowBin = (kPlotHeight - 1 - y) * (s.bins - 1) / kPlotHeight;
        const int highBin = std::max(lowBin + 1, (kPlotHeight - y) * (s.bins - 1) / kPlotHeight);
        for (int x = 0; x < kPlotWidth; ++x) {
            double db = kFloorDb;
            for (int bin = lowBin; bin < highBin; ++bin) db = std::max(db, s.level(x, bin));
            const auto rgb = colourOf(db);
            // RGB24 pixels are 32-bit words in the machine's byte order, red in bits 16 to 23. The
            // stride counts bytes, so it is added before the cast.
            auto* pixel = reinterpret_cast<std::uint32_t*>(data + y * stride) + x;
            *pixel = static_cast<std::uint32_t>(std::lround(rgb[0] * 255)) << 16 |
                     static_cast<std::uint32_t>(std::lround(rgb[1] * 255)) << 8 |
                     static_cast<std::uint32_t>(std::lround(rgb[2] * 255));
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_set_source_surface(cr, image, left, top);
    cairo_paint(cr);
    // Drops only this function's reference; the context holds its own while the image is its
    // source.
    cairo_surface_destroy(image);
}

void drawAxes(cairo_t* cr, double left, double top) {
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_set_line_width(cr, 1.0);
    // Half a pixel outside the plot, a line of width 1 fills whole pixels and stays sharp without
    // covering the image.
    cairo_rectangle(cr, left - 0.5, top - 0.5, kPlotWidth + 1.0, kPlotHeight + 1.0);
    cairo_stroke(cr);
    char label[32];
    for (int khz = 0; khz <= 20; khz += 5) {
        const double y = top + kPlotHeight * (1.0 - khz * 1000.0 / (kRate / 2.0));
        cairo_move_to(cr, left - 5.0, y);
        cairo_line_to(cr, left, y);
        cairo_stroke(cr);
        std::snprintf(label, sizeof label, "%d", khz);
        text(cr, label, left - 8.0, y + 4.0, 11.0, false, 1.0);
    }
    text(cr, "kHz", left - 8.0, top - 6.0, 11.0, false, 1.0);
    const double ticks[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    for (const double hz : ticks) {
        // The time at which the sweep reaches hz, the inverse of the formula in sweepPhase. 200 Hz
        // is a third of the way on the logarithmic scale, so it comes at 2 s, about 187 pixels
        // from the left.
        const double t = kSweepSeconds * std::log(hz / kLowHz) / std::log(kHighHz / kLowHz);
        const double x = left + kPlotWidth * t / kSweepSeconds;
        cairo_move_to(cr, x, top + kPlotHeight);
        cairo_line_to(cr, x, top + kPlotHeight + 5.0);
        cairo_stroke(cr);
        if (hz >= 1000) {
            std::snprintf(label, sizeof label, "%gk", hz / 1000);
        } else {
            std::snprintf(label, sizeof label, "%g", hz);
        }
        text(cr, label, x, top + kPlotHeight + 17.0, 11.0, false, 0.5);
    }
    text(cr, "sine sweep frequency (Hz), time to the right", left + kPlotWidth / 2.0, top + kPlotHeight + 33.0, 11.0,
         false, 0.5);
}

void drawLegend(cairo_t* cr, double left, double top) {
    const double width = 360.0;
    for (int x = 0; x < static_cast<int>(width); ++x) {
        const auto rgb = colourOf(kFloorDb * (1.0 - x / width));
        cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
        cairo_rectangle(cr, left + x, top, 1.0, 14.0);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    char label[16];
    for (int db = static_cast<int>(kFloorDb); db <= 0; db += 20) {
        std::snprintf(label, sizeof label, "%d", db);
        text(cr, label, left + width * (1.0 - db / kFloorDb), top + 28.0, 11.0, false, 0.5);
    }
    text(cr, "level, dB below full scale", left + width + 14.0, top + 12.0, 11.0, false);
}

}  // namespace

std::string writeAliasingSheet(const std::string& path) {
    const double panelWidth = kAxisWidth + kPlotWidth + kMargin;
    const double panelHeight = kPanelTitle + kPlotHeight + kAxisHeight + 12.0;
    // Each panel already ends in a gap of kMargin, and the last gap serves as the right margin, so
    // one is taken off: 48 + 2 * 632 - 24 = 1288 pixels.
    const int width = static_cast<int>(2.0 * kMargin + std::size(kFactors) * panelWidth - kMargin);
    const int height = static_cast<int>(kHeader + std::size(kRows) * panelHeight + kLegendHeight + kMargin);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);

    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, "Aliasing: a 20 Hz to 20 kHz sine sweep (-6 dBFS, 44.1 kHz) through two distortion curves", kMargin,
         kMargin + 10.0, 17.0, true);
    text(cr,
         "The tone and its harmonics climb with the sweep. Every line that falls, or bends back down from the top, "
         "is aliasing:",
         kMargin, kMargin + 32.0, 12.5, false);
    text(cr,
         "harmonics above 22.05 kHz folded into the audible band. Left: 1x, as Skarnel always sounded. Right: the "
         "same at 8x oversampling.",
         kMargin, kMargin + 48.0, 12.5, false);

    for (std::size_t row = 0; row < std::size(kRows); ++row) {
        for (std::size_t column = 0; column < std::size(kFactors); ++column) {
            const int factor = kFactors[column];
            // Columns lie 264600 / 560 = 472.5 frames apart, so neighbouring windows of 2048
            // frames overlap.
            const Spectrogram s = spectrogramOf(render(kRows[row].program, factor), kWindow, kPlotWidth);
            const double left = kMargin + column * panelWidth + kAxisWidth;
            const double top = kHeader + row * panelHeight + kPanelTitle;
            char title[128];
            std::snprintf(title, sizeof title, "%s, %dx%s", kRows[row].title, factor,
                          factor == 1 ? " (default)" : " oversampling");
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            text(cr, title, left, top - 9.0, 13.5, true);
            drawSpectrogram(cr, s, left, top);
            drawAxes(cr, left, top);
        }
    }
    drawLegend(cr, kMargin + kAxisWidth, height - kMargin - kLegendHeight + 20.0);

    cairo_surface_flush(surface.get());
    const cairo_status_t written = cairo_surface_write_to_png(surface.get(), path.c_str());
    return written == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(written);
}

}  // namespace aliasingsheet

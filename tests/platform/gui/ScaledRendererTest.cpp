// The renderer at editor sizes above 100 %: the logical-to-device grid,
// rectangles, clips, lines, images from their nearest rendering, the
// Lanczos resize, and text rasterised at the size.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>

#include "GuiTestSupport.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/FontAtlas.h"
#include "platform/gui/PngCodec.h"
#include "platform/gui/Resampler.h"
#include "platform/gui/UiScale.h"

namespace {

constexpr std::uint32_t kBlack = 0xff000000u;

// Pixels of `colour` in the buffer, and their bounding box.
struct Ink {
    int count = 0;
    CRect box{1 << 20, 1 << 20, -1, -1};
};
Ink inkOf(const PixelImage& image, std::uint32_t background = kBlack) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != background) {
                ++ink.count;
                ink.box.left = std::min(ink.box.left, x);
                ink.box.top = std::min(ink.box.top, y);
                ink.box.right = std::max(ink.box.right, x + 1);
                ink.box.bottom = std::max(ink.box.bottom, y + 1);
            }
        }
    }
    return ink;
}

TEST(UiScaleGrid, EveryDevicePixelBelongsToTheLogicalPixelThatDrawsIt) {
    for (const int percent : UiScale::kOffered) {
        SCOPED_TRACE(percent);
        int device = 0;
        for (int logical = 0; logical < 600; ++logical) {
            const int first = UiScale::toDevice(logical, percent);
            const int next = UiScale::toDevice(logical + 1, percent);
            // Rounded to nearest: logical × percent / 100, half up.
            EXPECT_EQ(first, static_cast<int>(std::floor(logical * percent / 100.0 + 0.5)));
            EXPECT_EQ(first, device);  // no gap, no overlap
            for (; device < next; ++device) {
                ASSERT_EQ(UiScale::toLogical(device, percent), logical) << device;
            }
        }
    }
}

TEST(ScaledRenderer, RectanglesAndClipsCoverTheirDevicePixelsExactly) {
    const struct {
        int percent;
        CRect fill;      // logical
        CRect expected;  // device
    } cases[] = {
        {200, {10, 10, 20, 15}, {20, 20, 40, 30}},
        {150, {10, 10, 20, 15}, {15, 15, 30, 23}},  // 22.5 rounds up
        {125, {1, 2, 3, 4}, {1, 3, 4, 5}},          // 1.25 → 1, 2.5 → 3, 3.75 → 4, 5
        {175, {4, 4, 8, 8}, {7, 7, 14, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        PixelImage buffer;
        buffer.resize(UiScale::toDevice(40, c.percent), UiScale::toDevice(40, c.percent), kBlack);
        CDrawContext context(buffer, c.percent);
        context.setFillColor(kWhiteCColor);
        context.fillRect(c.fill);
        const Ink ink = inkOf(buffer);
        EXPECT_EQ(ink.box, c.expected);
        EXPECT_EQ(ink.count, c.expected.width() * c.expected.height());

        // A clip in logical pixels limits drawing to its device pixels.
        buffer.resize(buffer.width, buffer.height, kBlack);
        context.setOffset(CPoint(2, 2));
        context.setClipRect(CRect(c.fill).offset(-2, -2));
        EXPECT_EQ(context.getClipRect(), CRect(c.fill).offset(-2, -2));
        context.fillRect(CRect(-10, -10, 30, 30));
        EXPECT_EQ(inkOf(buffer).box, c.expected);
    }
}

TEST(ScaledRenderer, OneLogicalPixelLinesAndFramesKeepTheirWeight) {
    PixelImage buffer;
    buffer.resize(80, 80, kBlack);
    CDrawContext context(buffer, 200);
    context.setFrameColor(kWhiteCColor);
    context.drawLine(CPoint(5, 5), CPoint(25, 5));
    Ink ink = inkOf(buffer);
    // Two device rows from x 10; the square pen may reach one pixel past 49.
    EXPECT_EQ(ink.box.left, 10);
    EXPECT_EQ(ink.box.top, 10);
    EXPECT_EQ(ink.box.bottom, 12);
    EXPECT_GE(ink.box.right, 50);
    EXPECT_LE(ink.box.right, 51);
    EXPECT_EQ(ink.count, 2 * ink.box.width());

    buffer.resize(80, 80, kBlack);
    context.frameRect(CRect(2, 2, 12, 10));
    ink = inkOf(buffer);
    EXPECT_EQ(ink.box, CRect(4, 4, 24, 20));
    EXPECT_EQ(ink.count, 20 * 16 - 16 * 12);  // a two-pixel band

    // Positions finer than a logical pixel land on the device grid.
    buffer.resize(80, 80, kBlack);
    context.moveTo(1.0, 10.25);
    context.lineTo(20.0, 10.25);
    ink = inkOf(buffer);
    EXPECT_EQ(ink.box.top, 21);  // 20.5 rounds up
    EXPECT_EQ(ink.box.bottom, 23);
}

TEST(Lanczos, KernelMatchesItsFormula) {
    // sinc(x) · sinc(x / 3), sinc(x) = sin(πx) / (πx).
    const auto sinc = [](double x) { return std::sin(std::numbers::pi * x) / (std::numbers::pi * x); };
    for (const double x : {0.25, 0.5, 1.5, 2.2, 2.9}) {
        EXPECT_NEAR(lanczos3(x), sinc(x) * sinc(x / 3.0), 1e-12) << x;
        EXPECT_NEAR(lanczos3(-x), lanczos3(x), 1e-15);
    }
    EXPECT_NEAR(lanczos3(0.5), 0.6079271, 1e-7);
    EXPECT_DOUBLE_EQ(lanczos3(0.0), 1.0);
    EXPECT_NEAR(lanczos3(1.0), 0.0, 1e-15);
    EXPECT_EQ(lanczos3(3.0), 0.0);
    EXPECT_EQ(lanczos3(4.5), 0.0);
}

TEST(Lanczos, KeepsFlatAreasFramesApartAndPremultipliedColoursValid) {
    // Two frames side by side: opaque red, then half-transparent blue.
    PixelImage strip;
    strip.resize(40, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            strip.row(y)[x] = x < 20 ? 0xffff0000u : 0x80000080u;
        }
    }
    for (const int size : {25, 30, 35, 15}) {
        SCOPED_TRACE(size);
        const PixelImage red = resampleLanczos(strip, CRect(0, 0, 20, 20), size, size);
        const PixelImage blue = resampleLanczos(strip, CRect(20, 0, 40, 20), size, size);
        ASSERT_EQ(red.width, size);
        ASSERT_EQ(red.height, size);
        for (const std::uint32_t p : red.pixels) {
            ASSERT_EQ(p, 0xffff0000u);  // nothing of the neighbouring frame
        }
        for (const std::uint32_t p : blue.pixels) {
            ASSERT_EQ(p, 0x80000080u);
        }
    }
    // A hard edge rings, but colours never exceed their alpha.
    PixelImage edge;
    edge.resize(16, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            edge.row(y)[x] = x < 8 ? 0x00000000u : 0xffffffffu;
        }
    }
    const PixelImage grown = resampleLanczos(edge, CRect(0, 0, 16, 4), 28, 7);
    for (const std::uint32_t p : grown.pixels) {
        const std::uint32_t a = p >> 24;
        EXPECT_LE((p >> 16) & 0xff, a);
        EXPECT_LE(p & 0xff, a);
    }
    EXPECT_TRUE(resampleLanczos(edge, CRect(0, 0, 0, 4), 5, 5).pixels.empty());
}

PixelImage decodeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PixelImage image;
    EXPECT_TRUE(decodePng(data.data(), data.size(), image)) << path;
    return image;
}

TEST(ScaledRenderer, ImagesComeFromTheirTwoTimesRenderingAtTwoHundredPercent) {
    // The section lamp (16 × 32, two states): its lower state at 200 % is the
    // 2x file's lower half, pixel for pixel.
    const PixelImage dense = decodeFile(std::filesystem::path(SKARNEL_SOURCE_DIR) / "resources/2x/2054.png");
    ASSERT_EQ(dense.width, 32);
    CBitmap* lamp = new CBitmap(2054);
    PixelImage buffer;
    buffer.resize(64, 64, kBlack);
    CDrawContext context(buffer, 200);
    context.drawBitmap(*lamp, CRect(4, 4, 20, 20), CPoint(0, 16));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::uint32_t src = dense.at(x, y + 32);
            if ((src >> 24) == 255) {
                ASSERT_EQ(buffer.at(8 + x, 8 + y), src) << x << "," << y;
            }
        }
    }
    lamp->forget();
}

TEST(ScaledRenderer, AnImageWithoutAHighRenderingIsResizedToItsDeviceRectangle) {
    CBitmap* bands = bandedBitmap(20, 10, 10);  // two 10-pixel bands
    for (const int percent : {125, 150, 175, 200}) {
        SCOPED_TRACE(percent);
        PixelImage buffer;
        buffer.resize(64, 64, kBlack);
        CDrawContext context(buffer, percent);
        context.drawBitmap(*bands, CRect(3, 3, 13, 13), CPoint(10, 0));  // the second band
        const Ink ink = inkOf(buffer);
        EXPECT_EQ(ink.box, UiScale::toDevice(CRect(3, 3, 13, 13), percent));
        EXPECT_EQ(bandAt(buffer, ink.box.left, ink.box.top), 1);
        EXPECT_EQ(bandAt(buffer, ink.box.right - 1, ink.box.bottom - 1), 1);
    }
    bands->forget();
}

TEST(ScaledRenderer, TextIsRasterisedAtTheSize) {
    for (const int percent : UiScale::kOffered) {
        const FontAtlas& face = findFontAtlas(false, 9, percent);
        EXPECT_EQ(face.scalePercent, percent);
        EXPECT_EQ(face.pixelSize, 9);
    }
    const auto inkHeight = [](int percent) {
        PixelImage buffer;
        buffer.resize(UiScale::toDevice(60, percent), UiScale::toDevice(20, percent), kBlack);
        CDrawContext context(buffer, percent);
        context.setFont(kNormalFontVerySmall);
        context.setFontColor(kWhiteCColor);
        context.drawString("H", CRect(0, 0, 60, 20));
        return inkOf(buffer).box.height();
    };
    const int normal = inkHeight(100);
    EXPECT_GE(normal, 6);
    for (const int percent : {125, 150, 175, 200}) {
        // The capital's height grows with the size (within the hinting's pixel).
        EXPECT_NEAR(inkHeight(percent), normal * percent / 100.0, 1.5) << percent;
    }
}

}  // namespace

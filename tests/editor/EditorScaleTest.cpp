// The editor at every offered size: window and picture sizes, presses at
// scaled positions reaching the intended control, drags in logical pixels,
// the 200 % picture's own detail, the 100 % picture unchanged, and where the
// size comes from.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "PageFixture.h"
#include "editor/EditorFrame.h"
#include "editor/EditorScalePreference.h"
#include "editor/ScaleMenu.h"
#include "platform/gui/DesktopScale.h"
#include "platform/gui/PngCodec.h"

namespace {

using namespace Graumholt;
using controlstest::kPageX;
using controlstest::kPageY;
using controlstest::quietHost;

// A device coordinate of a logical one, rounded half up (the window size
// table of the issue: 512 × 480 at 100 % … 1024 × 960 at 200 %).
int device(int logical, int percent) { return (logical * percent + 50) / 100; }

std::string outputPath(const std::string& name) {
    std::filesystem::create_directories(SKARNEL_TEST_OUTPUT_DIR);
    return std::string(SKARNEL_TEST_OUTPUT_DIR) + "/" + name;
}

PixelImage readImage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PixelImage image;
    if (data.empty() || !decodePng(data.data(), data.size(), image)) {
        image = PixelImage{};
    }
    return image;
}

// The plug-in's own screenshot request, as the command-line renderer sends it.
vst::intptr requestScreenshot(RozEDavez& effect, int tab, const std::string& path, float factor) {
    return effect.dispatcher(vst::effVendorSpecific, RozEDavez::kScreenshotRequest, tab,
                             const_cast<char*>(path.c_str()), factor);
}

struct MemoryPreference final : EditorScalePreference {
    int percent = 0;
    int chosenPercent() const override { return percent; }
    void choose(int value) override { percent = value; }
};

struct SizeCase {
    int percent;
    int width;
    int height;
};
constexpr SizeCase kSizes[] = {{100, 512, 480}, {125, 640, 600}, {150, 768, 720}, {175, 896, 840}, {200, 1024, 960}};

TEST(EditorSizes, EachSizeGivesItsHostRectangleBufferAndScreenshot) {
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(size.percent);
        RozEDavez effect(&quietHost);
        auto& editor = *static_cast<GHSynthEditor*>(effect.getEditor());
        ASSERT_TRUE(editor.setScalePercent(size.percent));
        vst::ERect* rect = nullptr;
        ASSERT_EQ(effect.dispatcher(vst::effEditGetRect, 0, 0, &rect, 0.0f), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, size.width);
        EXPECT_EQ(rect->bottom - rect->top, size.height);

        const std::string path = outputPath("scaled_" + std::to_string(size.percent) + ".png");
        ASSERT_EQ(requestScreenshot(effect, 0, path, static_cast<float>(size.percent) / 100.0f), 1);
        const PixelImage shot = readImage(path);
        EXPECT_EQ(shot.width, size.width);
        EXPECT_EQ(shot.height, size.height);

        ASSERT_TRUE(editor.openOffscreen());
        EXPECT_EQ(editor.getFrame()->getBuffer().width, size.width);
        EXPECT_EQ(editor.getFrame()->getBuffer().height, size.height);
        // Layout stays logical.
        EXPECT_EQ(editor.getFrame()->getViewSize(), CRect(0, 0, 512, 480));
        editor.close();
    }
}

TEST(EditorSizes, SizesNotOfferedAreRefusedAndWriteNoFile) {
    RozEDavez effect(&quietHost);
    auto& editor = *static_cast<GHSynthEditor*>(effect.getEditor());
    for (const int percent : {0, 99, 120, 250, 300, -100}) {
        EXPECT_FALSE(editor.setScalePercent(percent)) << percent;
    }
    EXPECT_EQ(editor.getScalePercent(), 100);
    for (const float factor : {3.0f, 1.1f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const std::string path = outputPath("scaled_refused.png");
        std::filesystem::remove(path);
        EXPECT_EQ(requestScreenshot(effect, 0, path, factor), 0) << factor;
        EXPECT_FALSE(std::filesystem::exists(path)) << factor;
    }
}

// CRC-32 of the pixel words of the screenshots the editor made before it
// could be scaled (program 0, 44.1 kHz, as `skarnel-render --screenshot`
// writes them), recorded from that build; the controls page recorded again,
// on purpose, when the oversampling selector took the badge plate's vents
// and again when its key texts grew legible at this size.
constexpr std::uint32_t kStoredControlsPage = 0x85104d3cu;
constexpr std::uint32_t kStoredAboutPage = 0xe9173cc0u;

std::uint32_t crcOf(const PixelImage& image) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(image.pixels.data()),
                                            static_cast<uInt>(image.pixels.size() * sizeof(std::uint32_t))));
}

TEST(EditorSizes, OneHundredPercentIsPixelIdenticalToTheStoredScreenshots) {
    RozEDavez effect(&quietHost);
    const std::string controls = outputPath("scaled_100_controls.png");
    const std::string about = outputPath("scaled_100_about.png");
    ASSERT_EQ(requestScreenshot(effect, 0, controls, 1.0f), 1);
    ASSERT_EQ(requestScreenshot(effect, 1, about, 0.0f), 1);  // 0: the default size
    EXPECT_EQ(crcOf(readImage(controls)), kStoredControlsPage);
    EXPECT_EQ(crcOf(readImage(about)), kStoredAboutPage);
}

// ----- presses at scaled positions ----------------------------------------

enum class Kind { Knob, Button, VerticalRocker, HorizontalRocker };

struct ControlCase {
    int tag;
    Kind kind;
    CRect page;  // the control's rectangle on the page (logical pixels)
};

// The page's parameter controls and their rectangles, from the layout table.
const ControlCase kControls[] = {
    {0, Kind::Knob, {25, 292, 70, 337}},       {1, Kind::Knob, {77, 300, 107, 330}},
    {2, Kind::Knob, {23, 204, 48, 229}},       {3, Kind::Knob, {62, 204, 87, 229}},
    {4, Kind::Knob, {101, 204, 126, 229}},     {5, Kind::Knob, {147, 189, 189, 231}},
    {6, Kind::VerticalRocker, {114, 141, 126, 165}}, {7, Kind::Button, {145, 159, 189, 175}},
    {8, Kind::HorizontalRocker, {145, 141, 189, 157}}, {9, Kind::Button, {23, 119, 39, 135}},
    {11, Kind::Knob, {77, 49, 117, 89}},       {12, Kind::Knob, {124, 49, 164, 89}},
    {13, Kind::HorizontalRocker, {20, 73, 64, 89}}, {14, Kind::HorizontalRocker, {179, 73, 223, 89}},
    {15, Kind::Button, {23, 19, 39, 35}},      {16, Kind::Knob, {249, 42, 286, 79}},
    {17, Kind::Knob, {293, 42, 330, 79}},      {18, Kind::Knob, {401, 52, 438, 89}},
    {19, Kind::Knob, {349, 74, 374, 99}},      {20, Kind::Knob, {349, 42, 374, 67}},
    {21, Kind::Button, {242, 19, 258, 35}},    {22, Kind::Knob, {212, 302, 237, 327}},
    {23, Kind::Knob, {244, 302, 269, 327}},    {24, Kind::Knob, {276, 302, 301, 327}},
    {25, Kind::Knob, {315, 302, 340, 327}},    {26, Kind::Button, {249, 241, 315, 257}},
    {27, Kind::Knob, {361, 300, 391, 330}},    {28, Kind::Knob, {398, 292, 443, 337}},
};

class ScaledPage : public ::testing::TestWithParam<int> {
protected:
    RozEDavez effect{&quietHost};
    GHSynthEditor& editor = *static_cast<GHSynthEditor*>(effect.getEditor());
    int percent = GetParam();

    void SetUp() override {
        ASSERT_TRUE(editor.setScalePercent(percent));
        ASSERT_TRUE(editor.openOffscreen());
        for (int index = 0; index < kNumParameters; ++index) {
            effect.setParameter(index, 0.5f);
        }
        editor.idle();
    }
    void TearDown() override { editor.close(); }

    std::vector<float> parameters() {
        std::vector<float> values;
        for (int index = 0; index < kNumParameters; ++index) {
            values.push_back(effect.getParameter(index));
        }
        return values;
    }
    // What the platform window does with a device position.
    CPoint logicalOf(int deviceX, int deviceY) const { return editor.getFrame()->logicalPoint(CPoint(deviceX, deviceY)); }
    void pressAt(int deviceX, int deviceY) {
        const CPoint p = logicalOf(deviceX, deviceY);
        editor.injectClick(p.x, p.y, kLButton);
        editor.idle();
    }
    void wheelAt(int deviceX, int deviceY) {
        const CPoint p = logicalOf(deviceX, deviceY);
        editor.injectWheel(p.x, p.y, 1.0f);
        editor.idle();
    }
};

TEST_P(ScaledPage, APressAtTheScaledPositionMovesTheIntendedControlAndNoOther) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.tag);
        // The control's rectangle on the device grid of this size.
        const int left = device(c.page.left + kPageX, percent);
        const int top = device(c.page.top + kPageY, percent);
        const int right = device(c.page.right + kPageX, percent);
        const int bottom = device(c.page.bottom + kPageY, percent);
        const std::vector<float> before = parameters();
        switch (c.kind) {
            case Kind::Knob: wheelAt((left + right) / 2, (top + bottom) / 2); break;
            // The outermost device pixels: the top-left one and the bottom-right one.
            case Kind::Button: pressAt(left, top); break;
            // The lower or right half steps forwards.
            case Kind::VerticalRocker: pressAt((left + right) / 2, bottom - 1); break;
            case Kind::HorizontalRocker: pressAt(right - 1, (top + bottom) / 2); break;
        }
        const std::vector<float> after = parameters();
        for (int index = 0; index < kNumParameters; ++index) {
            if (index == c.tag) {
                EXPECT_NE(after[static_cast<std::size_t>(index)], before[static_cast<std::size_t>(index)]);
            } else {
                EXPECT_EQ(after[static_cast<std::size_t>(index)], before[static_cast<std::size_t>(index)]) << index;
            }
        }
        if (c.kind == Kind::Button) {
            EXPECT_EQ(after[static_cast<std::size_t>(c.tag)], 0.0f);
            pressAt(right - 1, bottom - 1);  // toggles on
            EXPECT_EQ(effect.getParameter(c.tag), 1.0f);
        }
        if (c.kind == Kind::VerticalRocker) {
            // "Dist.Type" from 0.5 steps to the next curve.
            EXPECT_FLOAT_EQ(after[6], 0.5294118f);
        }
    }
}

TEST_P(ScaledPage, DraggingTheSliderIsMeasuredInLogicalPixels) {
    // "FilterType" at 0.5: the 14-pixel handle starts at 78 + 34 on the page, travel 68.
    const int handleX = device(78 + 34 + 7 + kPageX, percent);
    const int handleY = device(97 + 7 + kPageY, percent);
    const CPoint press = logicalOf(handleX, handleY);
    editor.injectMouseDown(press.x, press.y, kLButton);
    // 17 logical pixels to the right, whatever the size: a quarter of the travel.
    const CPoint moved = logicalOf(handleX + device(17, percent), handleY);
    editor.injectMouseMove(moved.x, moved.y, kLButton);
    editor.injectMouseUp(moved.x, moved.y, kLButton);
    editor.idle();
    EXPECT_NEAR(effect.getParameter(10), 0.75f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledPage, ::testing::Values(150, 200),
                         [](const auto& info) { return std::to_string(info.param) + "percent"; });

TEST_P(ScaledPage, IdleWithNothingChangedDrawsNothing) {
    editor.idle();
    // Paint over the whole buffer: any drawing in the next idle would show.
    auto& buffer = const_cast<PixelImage&>(editor.getFrame()->getBuffer());
    std::fill(buffer.pixels.begin(), buffer.pixels.end(), 0x12345678u);
    editor.idle();
    editor.idle();
    EXPECT_TRUE(std::all_of(buffer.pixels.begin(), buffer.pixels.end(), [](std::uint32_t p) { return p == 0x12345678u; }));
    // A changed value redraws only its control's device rectangle ("Volume" knob).
    effect.setParameter(28, 0.9f);
    editor.idle();
    const CRect knob(device(398 + kPageX, percent), device(292 + kPageY, percent), device(443 + kPageX, percent),
                     device(337 + kPageY, percent));
    int changedOutside = 0;
    int changedInside = 0;
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            if (buffer.row(y)[x] != 0x12345678u) {
                ++(knob.pointInside(CPoint(x, y)) ? changedInside : changedOutside);
            }
        }
    }
    EXPECT_EQ(changedInside, knob.width() * knob.height());
    // The volume text below the knob is rewritten too (T9 at 394, 337, 448, 351).
    const CRect text(device(394 + kPageX, percent), device(337 + kPageY, percent), device(448 + kPageX, percent),
                     device(351 + kPageY, percent));
    EXPECT_LE(changedOutside, text.width() * text.height());
}

// ----- the 200 % picture's own detail --------------------------------------

// Luminance of a window picture.
std::vector<double> luminance(const PixelImage& image) {
    std::vector<double> out;
    out.reserve(image.pixels.size());
    for (const std::uint32_t p : image.pixels) {
        out.push_back(0.299 * ((p >> 16) & 0xff) + 0.587 * ((p >> 8) & 0xff) + 0.114 * (p & 0xff));
    }
    return out;
}

// Fine detail: the mean squared difference of each pixel of a 2x picture
// from the mean of its 2 × 2 block, over the block-aligned area r (logical
// pixels). A blown-up 100 % picture has none with nearest-neighbour
// enlargement and little with a smooth one; a picture drawn at 2x keeps the
// detail of its text outlines and knob edges.
double fineDetail(const std::vector<double>& lum, int width, const CRect& r) {
    double sum = 0.0;
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const double* row0 = lum.data() + static_cast<std::size_t>(2 * y) * static_cast<std::size_t>(width);
            const double* row1 = row0 + width;
            const double block[4] = {row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]};
            const double mean = (block[0] + block[1] + block[2] + block[3]) / 4.0;
            for (const double v : block) {
                sum += (v - mean) * (v - mean);
            }
            count += 4;
        }
    }
    return sum / count;
}

// Enlargements of a 100 % picture to 2x: nearest neighbour, and bilinear
// (sample centres at (i + 0.5) / 2 − 0.5, edges repeated).
std::vector<double> enlarge(const std::vector<double>& lum, int width, int height, bool bilinear) {
    std::vector<double> out(static_cast<std::size_t>(4 * width * height));
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return lum[static_cast<std::size_t>(y * width + x)];
    };
    for (int y = 0; y < 2 * height; ++y) {
        for (int x = 0; x < 2 * width; ++x) {
            double v = at(x / 2, y / 2);
            if (bilinear) {
                const double sx = (x + 0.5) / 2.0 - 0.5;
                const double sy = (y + 0.5) / 2.0 - 0.5;
                const int x0 = static_cast<int>(std::floor(sx));
                const int y0 = static_cast<int>(std::floor(sy));
                const double fx = sx - x0;
                const double fy = sy - y0;
                v = at(x0, y0) * (1 - fx) * (1 - fy) + at(x0 + 1, y0) * fx * (1 - fy) + at(x0, y0 + 1) * (1 - fx) * fy +
                    at(x0 + 1, y0 + 1) * fx * fy;
            }
            out[static_cast<std::size_t>(y * 2 * width + x)] = v;
        }
    }
    return out;
}

TEST(EditorSizes, TwoHundredPercentCarriesDetailABlownUpPictureCannot) {
    RozEDavez effect(&quietHost);
    const std::string normalPath = outputPath("detail_100.png");
    const std::string densePath = outputPath("detail_200.png");
    ASSERT_EQ(requestScreenshot(effect, 0, normalPath, 1.0f), 1);
    ASSERT_EQ(requestScreenshot(effect, 0, densePath, 2.0f), 1);
    const PixelImage normal = readImage(normalPath);
    const PixelImage dense = readImage(densePath);
    ASSERT_EQ(dense.width, 2 * normal.width);
    const std::vector<double> normalLum = luminance(normal);
    const std::vector<double> denseLum = luminance(dense);
    const std::vector<double> nearest = enlarge(normalLum, normal.width, normal.height, false);
    const std::vector<double> smooth = enlarge(normalLum, normal.width, normal.height, true);

    const struct {
        const char* name;
        CRect area;  // window coordinates, logical pixels
    } regions[] = {
        {"program text T12", {46, 328, 191, 342}},
        {"curve text T7", {46, 234, 152, 248}},
        {"tab names", {176, 435, 336, 460}},
        {"Volume knob", {421, 356, 466, 401}},
        {"Distortion knob", {170, 253, 212, 295}},
    };
    for (const auto& region : regions) {
        SCOPED_TRACE(region.name);
        const double drawn = fineDetail(denseLum, dense.width, region.area);
        EXPECT_EQ(fineDetail(nearest, dense.width, region.area), 0.0);
        const double blownUp = fineDetail(smooth, dense.width, region.area);
        // Measured: 3.4 to 6 times the detail of the bilinear enlargement.
        EXPECT_GT(drawn, 2.5 * blownUp);
        EXPECT_GT(drawn, 20.0);
    }
    // And it is the same picture: 2 × 2 averages stay close to 100 % (measured 3.9).
    double difference = 0.0;
    for (int y = 0; y < normal.height; ++y) {
        for (int x = 0; x < normal.width; ++x) {
            const auto at = [&](int dx, int dy) {
                return denseLum[static_cast<std::size_t>((2 * y + dy) * dense.width + 2 * x + dx)];
            };
            const double mean = (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1)) / 4.0;
            difference += std::abs(mean - normalLum[static_cast<std::size_t>(y * normal.width + x)]);
        }
    }
    EXPECT_LT(difference / (normal.width * normal.height), 6.0);
}

// ----- choosing the size ----------------------------------------------------

TEST(EditorSizes, ARightClickOnTheBackgroundOffersTheSizesAndAChoiceResizesTheWindow) {
    RozEDavez effect(&quietHost);
    auto& editor = *static_cast<GHSynthEditor*>(effect.getEditor());
    MemoryPreference preference;
    editor.setScalePreference(&preference);
    ASSERT_TRUE(editor.openOffscreen());
    editor.idle();
    auto* frame = dynamic_cast<EditorFrame*>(editor.getFrame());
    ASSERT_NE(frame, nullptr);

    // On a knob ("Volume"): no menu.
    editor.injectClick(398 + 20 + kPageX, 292 + 20 + kPageY, kRButton);
    EXPECT_EQ(frame->getScaleMenu(), nullptr);
    // With a modifier, or beside the tab buttons: no menu.
    editor.injectClick(4, 470, kRButton | kShift);
    EXPECT_EQ(frame->getScaleMenu(), nullptr);
    editor.injectClick(100, 447, kRButton);
    EXPECT_EQ(frame->getScaleMenu(), nullptr);
    // On the page between the controls, the menu opens; a right click closes it.
    editor.injectClick(200 + kPageX, 180 + kPageY, kRButton);
    EXPECT_NE(frame->getScaleMenu(), nullptr);
    editor.injectClick(200 + kPageX, 180 + kPageY, kRButton);
    EXPECT_EQ(frame->getScaleMenu(), nullptr);

    // On the background: the menu; a click beside it closes it unchanged.
    editor.injectClick(4, 300, kRButton);
    ASSERT_NE(frame->getScaleMenu(), nullptr);
    editor.injectClick(500, 10, kLButton);
    EXPECT_EQ(frame->getScaleMenu(), nullptr);
    editor.idle();
    EXPECT_EQ(editor.getFrame()->getBuffer().width, 512);
    EXPECT_EQ(preference.percent, 0);

    // Open it again and choose the third row, 150 %.
    editor.injectClick(4, 300, kRButton);
    ScaleMenu* menu = frame->getScaleMenu();
    ASSERT_NE(menu, nullptr);
    const CRect& shown = menu->getViewSize();
    const CPoint third(shown.left + ScaleMenu::kWidth / 2, shown.top + 1 + 2 * ScaleMenu::kRowHeight + 8);
    EXPECT_EQ(menu->percentAt(third), 150);
    editor.injectClick(third.x, third.y, kLButton);
    EXPECT_EQ(preference.percent, 150);
    editor.idle();  // the window is rebuilt here, outside the click
    ASSERT_NE(editor.getFrame(), nullptr);
    EXPECT_EQ(editor.getFrame()->getBuffer().width, 768);
    EXPECT_EQ(editor.getFrame()->getBuffer().height, 720);
    EXPECT_EQ(editor.selectedTab(), 0);
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(editor.getRect(&rect));
    EXPECT_EQ(rect->right, 768);
    EXPECT_EQ(rect->bottom, 720);
    // The rebuilt page works: a wheel step on "Volume" reaches the effect.
    const float volume = effect.getParameter(28);
    editor.injectWheel(398 + 20 + kPageX, 292 + 20 + kPageY, -1.0f);
    EXPECT_NE(effect.getParameter(28), volume);
    editor.close();

    // A new editor takes the remembered choice.
    RozEDavez second(&quietHost);
    auto& other = *static_cast<GHSynthEditor*>(second.getEditor());
    other.setScalePreference(&preference);
    EXPECT_EQ(other.getScalePercent(), 150);
}

TEST(EditorSizes, TheUserChoiceComesFirstThenTheHostThenTheDesktop) {
    const struct {
        int user;
        double host;
        double desktop;
        int expected;
    } cases[] = {
        {0, 0.0, 0.0, 100},   {150, 2.0, 1.25, 150}, {0, 2.0, 1.25, 200}, {0, 0.0, 1.25, 125},
        {0, 0.0, 1.3, 125},   {0, 0.0, 1.4, 150},    {0, 0.0, 3.0, 200},  {0, 0.0, 0.5, 100},
        {120, 0.0, 1.75, 175}, {0, -1.0, 1.5, 150},  {0, 1.0, 2.0, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseEditorScale(c.user, c.host, c.desktop), c.expected)
            << c.user << " " << c.host << " " << c.desktop;
    }
}

TEST(EditorSizes, TheX11DesktopSaysItsSizeThroughGdkScaleOrXftDpi) {
    const struct {
        const char* gdkScale;
        const char* resources;
        double expected;
    } cases[] = {
        {"2", "Xft.dpi:\t96\n", 2.0},
        {nullptr, "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
        {"", "Xft.dpi:\t192", 2.0},
        {"2x", "Xft.dpi: 120\n", 1.25},
        {nullptr, "Xft.dpi:\tlarge\n", 0.0},
        {nullptr, "Xft.dpix:\t192\n", 0.0},
        {nullptr, nullptr, 0.0},
        {"0", nullptr, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(desktopScaleFromSettings(c.gdkScale, c.resources), c.expected)
            << (c.gdkScale ? c.gdkScale : "-") << " / " << (c.resources ? c.resources : "-");
    }
}

}  // namespace

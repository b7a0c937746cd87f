// Pictures of the page: through the renderer's dispatcher request and after
// programs and edits (written to the test output folder to look at).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "PageFixture.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/PngCodec.h"

namespace {

using namespace Graumholt;
using controlstest::kPageX;
using controlstest::kPageY;

static_assert(vst::effVendorSpecific == 50);

bool readImage(const std::string& path, PixelImage& image) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !data.empty() && decodePng(data.data(), data.size(), image);
}

// The program text box (page 23,264 to 168,278) as it must look with `text`:
// filled black, framed white, the text white and centred.
PixelImage programBoxShowing(const char* text) {
    const CRect box(0, 0, 145, 14);
    PixelImage image;
    image.resize(box.width(), box.height());
    CDrawContext context(image);
    context.setFillColor(kBlackCColor);
    context.fillRect(box);
    context.setFrameColor(kWhiteCColor);
    context.frameRect(box);
    context.setFont(kNormalFontVerySmall);
    context.setFontColor(kWhiteCColor);
    context.drawString(text, box, kCenterText);
    return image;
}

// The part of a window picture where the page shows the program text box.
PixelImage programBoxOf(const PixelImage& window) {
    PixelImage box;
    box.resize(145, 14);
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) box.row(y)[x] = window.at(23 + kPageX + x, 264 + kPageY + y);
    }
    return box;
}

class Screenshots : public controlstest::OpenPage {
protected:
    vst::intptr request(vst::intptr tab, const char* path, vst::int32 index = RozEDavez::kScreenshotRequest) {
        return effect->dispatcher(vst::effVendorSpecific, index, tab, const_cast<char*>(path), 0.0f);
    }
    PixelImage shot(const std::string& name) {
        const std::string path = outputPath(name);
        EXPECT_TRUE(editor.renderToPng(path));
        PixelImage image;
        EXPECT_TRUE(readImage(path, image));
        return image;
    }
};

TEST_F(Screenshots, TheRendererRequestWritesEitherTabAndLeavesTheEditorAsItWas) {
    editor.close();
    const std::string controls = outputPath("controls_request_page.png");
    const std::string about = outputPath("controls_request_about.png");
    ASSERT_EQ(request(0, controls.c_str()), 1);
    EXPECT_FALSE(editor.isOpen());
    ASSERT_EQ(request(1, about.c_str()), 1);
    PixelImage page0;
    PixelImage page1;
    ASSERT_TRUE(readImage(controls, page0));
    ASSERT_TRUE(readImage(about, page1));
    EXPECT_EQ(page0.width, 512);
    EXPECT_EQ(page0.height, 480);
    EXPECT_NE(page0.pixels, page1.pixels);

    // An open window keeps its tab and stays open.
    ASSERT_TRUE(editor.openOffscreen());
    ASSERT_EQ(request(1, about.c_str()), 1);
    EXPECT_TRUE(editor.isOpen());
    EXPECT_EQ(editor.selectedTab(), 0);
    PixelImage again;
    ASSERT_TRUE(readImage(about, again));
    EXPECT_EQ(again.pixels, page1.pixels);
}

TEST_F(Screenshots, OtherRequestsAreRefused) {
    const std::string path = outputPath("controls_refused.png");
    EXPECT_EQ(request(0, nullptr), 0);
    EXPECT_EQ(request(2, path.c_str()), 0);
    EXPECT_EQ(request(-1, path.c_str()), 0);
    EXPECT_EQ(request(0, path.c_str(), 0x12345678), 0);
    EXPECT_EQ(request(0, outputPath("controls_refused.txt").c_str()), 0);  // only PNG files are written
    EXPECT_EQ(request(0, "/nonexistent-folder/x.png"), 0);
    EXPECT_FALSE(std::filesystem::exists(outputPath("controls_refused.txt")));
    EXPECT_TRUE(editor.isOpen());
}

TEST_F(Screenshots, PagesOfFactoryProgramsAndEdits) {
    const PixelImage first = shot("controls_program_00.png");
    EXPECT_EQ(programBoxOf(first).pixels, programBoxShowing("0: Linear Distortion").pixels);
    const struct {
        int program;
        const char* shown;
    } programs[] = {{7, "7: Typhoon Fuzz"}, {10, "10: VUZ Kick Distortion 1"}, {55, "55: Slow Phaser"}};
    for (const auto& p : programs) {
        effect->setProgram(p.program);
        editor.idle();
        const PixelImage picture = shot("controls_program_" + std::to_string(p.program) + ".png");
        EXPECT_NE(picture.pixels, first.pixels) << p.program;
        EXPECT_EQ(programBoxOf(picture).pixels, programBoxShowing(p.shown).pixels) << p.shown;
    }
    effect->setProgram(0);
    editor.idle();
    EXPECT_EQ(shot("controls_program_00_again.png").pixels, first.pixels);

    // A few edits made with the mouse: knobs dragged, rockers and buttons pressed.
    CControl::setKnobMode(2);  // linear dragging
    for (long tag : {kDistortion, kFilterCutoff, kRingModulationAmount, kVolume}) {
        const CPoint c = centreOf(tag);
        editor.injectMouseDown(c.x + kPageX, c.y + kPageY, kLButton);
        editor.injectMouseMove(c.x + kPageX, c.y + kPageY - 60, kLButton);
        editor.injectMouseUp(c.x + kPageX, c.y + kPageY - 60, kLButton);
    }
    for (int press = 0; press < 6; ++press) {
        clickPage(centreOf(kDistortionType).x, control(kDistortionType)->getViewSize().bottom - 2);
    }
    clickPage(centreOf(kDistortionInterpMode).x, centreOf(kDistortionInterpMode).y);
    clickPage(centreOf(kFilterMode1).x + 10, centreOf(kFilterMode1).y);
    clickPage(centreOf(kDistortionLoudness).x, centreOf(kDistortionLoudness).y);
    editor.idle();
    EXPECT_GT(effect->getParameter(kDistortion), 0.2f);
    EXPECT_EQ(text(7), "7: Typhoon-Fuzz");
    EXPECT_NE(shot("controls_edited.png").pixels, first.pixels);
}

}  // namespace

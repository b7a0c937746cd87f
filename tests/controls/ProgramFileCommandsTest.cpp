// The load and save buttons with a file dialog that the test answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "PageFixture.h"
#include "platform/gui/CFileSelector.h"

namespace {

using namespace Graumholt;
namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<double> valuesOf(const DivASkarnelProgram& program) {
    std::vector<double> values;
    for (int index = 0; index < kNumParameters; ++index) {
        values.push_back(program.getValue(index));
    }
    return values;
}

class ProgramFileCommands : public controlstest::OpenPage {
protected:
    FileChooser saved = CFileSelector::chooser();
    std::vector<FileChooserRequest> asked;
    std::string answer;  // empty: the user cancels
    fs::path folder;

    void SetUp() override {
        OpenPage::SetUp();
        // One folder per test: test programs may run in parallel.
        folder = fs::path(SKARNEL_TEST_OUTPUT_DIR) / "controls_program_files" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        CFileSelector::setChooser([this](const FileChooserRequest& request, std::string& path) {
            asked.push_back(request);
            path = answer;
            return !answer.empty();
        });
    }
    void TearDown() override {
        CFileSelector::setChooser(saved);
        OpenPage::TearDown();
    }
    void press(long tag) { clickPage(centreOf(tag).x, centreOf(tag).y); }
};

TEST_F(ProgramFileCommands, SaveWritesTheCurrentProgramAddingTheExtension) {
    answer = (folder / "first").string();  // typed without an extension
    press(ControlsGUI::kTagSaveProgram);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].title, "Save BG program file");
    ASSERT_EQ(asked[0].filters.size(), 1u);
    EXPECT_EQ(asked[0].filters[0].name, "BG Program File");
    EXPECT_EQ(asked[0].filters[0].extension, "bgp");
    EXPECT_EQ(control(ControlsGUI::kTagSaveProgram)->getValue(), 0.0f);

    const fs::path written = folder / "first.bgp";
    ASSERT_TRUE(fs::exists(written));
    const fs::path reference = folder / "reference.bgp";
    ASSERT_TRUE(effect->currentProgram().writeToFile(reference.string().c_str()));
    const std::string text = readAll(written);
    EXPECT_EQ(text, readAll(reference));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
}

TEST_F(ProgramFileCommands, LoadingIntoAnotherProgramSelectsItAgainAndRefreshesThePage) {
    answer = (folder / "zero.bgp").string();
    press(ControlsGUI::kTagSaveProgram);
    const std::vector<double> zero = valuesOf(effect->currentProgram());

    effect->setProgram(9);
    editor.idle();
    ASSERT_NE(text(12), "9: Linear Distortion");
    press(ControlsGUI::kTagLoadProgram);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[1].save);
    EXPECT_EQ(asked[1].title, "Load BG program file");
    EXPECT_EQ(control(ControlsGUI::kTagLoadProgram)->getValue(), 0.0f);

    EXPECT_EQ(effect->getProgram(), 9);
    EXPECT_EQ(text(12), "9: Linear Distortion");
    for (int index = 0; index < kNumParameters; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(effect->currentProgram().getValue(index), zero[static_cast<std::size_t>(index)]);
        EXPECT_EQ(effect->getParameter(index), static_cast<float>(zero[static_cast<std::size_t>(index)]));
        const bool rocker = index == 6 || index == 8 || index == 13 || index == 14;
        if (!rocker) {
            EXPECT_EQ(control(index)->getValue(), effect->getParameter(index));
        }
    }
    EXPECT_EQ(text(7), "1: Linear");
    // The units have them after the next block.
    effect->applyPendingSettings();
    EXPECT_EQ(effect->distortionUnit().type, 0);
}

TEST_F(ProgramFileCommands, CancellingChangesNothing) {
    effect->setProgram(12);
    editor.idle();
    const std::vector<double> before = valuesOf(effect->currentProgram());
    const std::string name = effect->currentProgram().name;
    const std::string programText = text(12);
    answer.clear();
    press(ControlsGUI::kTagLoadProgram);
    press(ControlsGUI::kTagLoadProgram);  // each press runs the command once
    press(ControlsGUI::kTagSaveProgram);
    EXPECT_EQ(asked.size(), 3u);
    for (int index = 0; index < kNumParameters; ++index) {
        EXPECT_EQ(effect->currentProgram().getValue(index), before[static_cast<std::size_t>(index)]) << index;
    }
    EXPECT_EQ(effect->currentProgram().name, name);
    EXPECT_EQ(text(12), programText);
    EXPECT_EQ(control(ControlsGUI::kTagLoadProgram)->getValue(), 0.0f);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ProgramFileCommands, AnUnreadableFileStillSelectsTheProgramAgain) {
    effect->setProgram(3);
    editor.idle();
    effect->setParameter(kVolume, 0.25f);  // edited, not yet shown
    answer = (folder / "missing.bgp").string();
    press(ControlsGUI::kTagLoadProgram);
    EXPECT_EQ(effect->getParameter(kVolume), 0.25f);
    EXPECT_EQ(control(kVolume)->getValue(), 0.25f);
    EXPECT_EQ(text(9), "-12.0 dB");
}

TEST_F(ProgramFileCommands, TheWindowTakesNoInputWhileTheDialogIsOpen) {
    const float bypass = effect->getParameter(kBypassFX);
    CFileSelector::setChooser([this](const FileChooserRequest&, std::string&) {
        // The user clicks "BypassFX" and the "About" tab while the dialog is open.
        editor.injectClick(centreOf(kBypassFX).x + controlstest::kPageX, centreOf(kBypassFX).y + controlstest::kPageY,
                           kLButton);
        editor.injectClick(296, 447, kLButton);
        return false;
    });
    press(ControlsGUI::kTagLoadProgram);
    EXPECT_EQ(effect->getParameter(kBypassFX), bypass);
    EXPECT_EQ(editor.selectedTab(), 0);
    // Afterwards the window takes input again.
    press(kBypassFX);
    EXPECT_NE(effect->getParameter(kBypassFX), bypass);
}

TEST_F(ProgramFileCommands, TheButtonShowsPressedWhileTheDialogIsOpenAndReleasedAfter) {
    const CRect button(68 + controlstest::kPageX, 241 + controlstest::kPageY, 112 + controlstest::kPageX,
                       257 + controlstest::kPageY);
    auto area = [&] {
        std::vector<std::uint32_t> pixels;
        const PixelImage& buffer = editor.getFrame()->getBuffer();
        for (int y = button.top; y < button.bottom; ++y) {
            for (int x = button.left; x < button.right; ++x) {
                pixels.push_back(buffer.at(x, y));
            }
        }
        return pixels;
    };
    const std::vector<std::uint32_t> released = area();
    std::vector<std::uint32_t> duringDialog;
    CFileSelector::setChooser([&](const FileChooserRequest&, std::string&) {
        duringDialog = area();
        return false;
    });
    press(ControlsGUI::kTagSaveProgram);
    EXPECT_NE(duringDialog, released);
    EXPECT_EQ(area(), released);
}

}  // namespace

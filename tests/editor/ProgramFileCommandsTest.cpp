// The load and save buttons with a file dialog that the test answers.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "FakeDialogFiles.h"
#include "PageFixture.h"
#include "editor/ParameterBinding.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFileSelector.h"
#include "platform/gui/DesktopFileChooser.h"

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
        CFileSelector::setChooser(answeredAtOnce([this](const FileChooserRequest& request, std::string& path) {
            asked.push_back(request);
            path = answer;
            return !answer.empty();
        }));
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
    EXPECT_EQ(effect->distortionUnit().type(), 0);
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
    CFileSelector::setChooser(answeredAtOnce([this](const FileChooserRequest&, std::string&) {
        // The user clicks "BypassFX" and the "About" tab while the dialog is open.
        editor.injectClick(centreOf(kBypassFX).x + controlstest::kPageX, centreOf(kBypassFX).y + controlstest::kPageY,
                           kLButton);
        editor.injectClick(296, 447, kLButton);
        return false;
    }));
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
    CFileSelector::setChooser(answeredAtOnce([&](const FileChooserRequest&, std::string&) {
        duringDialog = area();
        return false;
    }));
    press(ControlsGUI::kTagSaveProgram);
    EXPECT_NE(duringDialog, released);
    EXPECT_EQ(area(), released);
}

// The desktop's dialog as a child process: a stand-in "zenity" on a private
// search path records its arguments and waits until the test, playing the
// user, writes its answer.
class DialogProcessCommands : public controlstest::OpenPage {
protected:
    FileChooser saved = CFileSelector::chooser();
    std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    fs::path folder;

    void SetUp() override {
        OpenPage::SetUp();
        folder = fs::path(SKARNEL_TEST_OUTPUT_DIR) / "controls_dialog_process" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder / "bin");
        setenv("PATH", (folder / "bin").c_str(), 1);
        CFileSelector::setChooser(DesktopFileChooser::open);
    }
    void TearDown() override {
        if (effect != nullptr) {  // a test may have closed the plug-in itself
            OpenPage::TearDown();
        }
        CFileSelector::setChooser(saved);
        setenv("PATH", savedPath.c_str(), 1);
    }
    void installDialog() {
        const fs::path script = folder / "bin" / "zenity";
        std::ofstream out(script);
        const std::string dir = folder.string();
        out << "#!/bin/sh\n"
            << controlstest::recordArgumentsLine(folder / "arguments")
            << "echo $$ > '" << dir << "/pid'\n"
            << "while [ ! -e '" << dir << "/answer' ]; do /bin/sleep 0.02; done\n"
            << ". '" << dir << "/answer'\n";
        out.close();
        fs::permissions(script, fs::perms::owner_all);
    }
    // The user's choice: a path, or cancelling (empty).
    void answer(const std::string& path) {
        std::ofstream out(folder / "answer.tmp");
        if (path.empty()) {
            out << "exit 1\n";
        } else {
            out << "printf '%s\\n' '" << path << "'\nexit 0\n";
        }
        out.close();
        fs::rename(folder / "answer.tmp", folder / "answer");
    }
    std::vector<std::string> arguments() const { return controlstest::readArguments(folder / "arguments"); }
    pid_t dialogPid() const { return controlstest::waitForPid(folder / "pid"); }
    // Idles as a host does until the command has run (ten seconds at most).
    bool idleUntilDone() {
        for (int i = 0; i < 1000 && editor.fileCommandRunning(); ++i) {
            editor.idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        editor.idle();
        return !editor.fileCommandRunning();
    }
    void press(long tag) { clickPage(centreOf(tag).x, centreOf(tag).y); }
};

TEST_F(DialogProcessCommands, TheHostGoesOnWhileTheLoadDialogIsOpen) {
    installDialog();
    const fs::path file = folder / "saved.bgp";
    effect->setProgram(5);
    ASSERT_TRUE(effect->currentProgram().writeToFile(file.string().c_str()));
    const std::string savedName = effect->currentProgram().name;
    effect->setProgram(2);
    editor.idle();

    press(ControlsGUI::kTagLoadProgram);  // returns while the dialog is open
    ASSERT_GT(dialogPid(), 0);
    EXPECT_TRUE(editor.fileCommandRunning());
    EXPECT_EQ(control(ControlsGUI::kTagLoadProgram)->getValue(), 1.0f);  // pressed until the command has run
    // The host's idle goes on: a host change reaches the page meanwhile...
    effect->setParameter(kVolume, 0.5f);
    editor.idle();
    EXPECT_EQ(text(9), "-6.0 dB");
    // ...while the user's clicks on the page are dropped.
    const float bypass = effect->getParameter(kBypassFX);
    press(kBypassFX);
    EXPECT_EQ(effect->getParameter(kBypassFX), bypass);

    answer(file.string());
    ASSERT_TRUE(idleUntilDone());
    EXPECT_EQ(effect->getProgram(), 2);
    EXPECT_EQ(std::string(effect->currentProgram().name), savedName);
    EXPECT_EQ(text(12), "2: " + savedName);
    EXPECT_EQ(control(ControlsGUI::kTagLoadProgram)->getValue(), 0.0f);
    press(kBypassFX);  // the window takes input again
    EXPECT_NE(effect->getParameter(kBypassFX), bypass);
}

TEST_F(DialogProcessCommands, SavingAsksBeforeReplacingAndADeclineWritesNothing) {
    installDialog();
    const fs::path existing = folder / "song.wav";
    const struct {
        bool replace;  // the user's answer to the dialog's question
        bool written;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replace);
        fs::remove(folder / "answer");
        {
            std::ofstream out(existing, std::ios::binary);
            out << "RIFF audio the user keeps";
        }
        press(ControlsGUI::kTagSaveProgram);
        ASSERT_GT(dialogPid(), 0);
        answer(c.replace ? existing.string() : std::string());  // declining the question cancels the dialog
        ASSERT_TRUE(idleUntilDone());
        const auto args = arguments();
        EXPECT_EQ(std::count(args.begin(), args.end(), "--save"), 1);
        EXPECT_EQ(std::count(args.begin(), args.end(), "--confirm-overwrite"), 1);
        EXPECT_EQ(readAll(existing) == "RIFF audio the user keeps", !c.written);
        EXPECT_EQ(control(ControlsGUI::kTagSaveProgram)->getValue(), 0.0f);
    }
}

TEST_F(DialogProcessCommands, ClosingWhileTheDialogIsOpenEndsItAndChangesNothing) {
    installDialog();
    const fs::path file = folder / "other.bgp";
    effect->setProgram(9);
    ASSERT_TRUE(effect->currentProgram().writeToFile(file.string().c_str()));
    for (const bool wholePlugin : {false, true}) {
        SCOPED_TRACE(wholePlugin);
        fs::remove(folder / "pid");
        effect->setProgram(4);
        editor.idle();
        const std::vector<double> before = valuesOf(effect->currentProgram());
        const std::string name = effect->currentProgram().name;
        press(ControlsGUI::kTagLoadProgram);
        const pid_t pid = dialogPid();
        ASSERT_GT(pid, 0);
        answer(file.string());  // too late: the window goes first
        if (wholePlugin) {
            effect.reset();  // the host closes the plug-in with its editor open
        } else {
            editor.close();
        }
        EXPECT_NE(kill(pid, 0), 0) << "the dialog process is still there";
        EXPECT_EQ(errno, ESRCH);
        if (!wholePlugin) {
            EXPECT_EQ(valuesOf(effect->currentProgram()), before);
            EXPECT_EQ(effect->currentProgram().name, name);
            ASSERT_TRUE(editor.openOffscreen());  // and it opens again as usual
            page = editor.getControls();
            EXPECT_FALSE(editor.fileCommandRunning());
            EXPECT_EQ(text(12), "4: " + name);
            fs::remove(folder / "answer");
        }
    }
}

// The notice's clock, moved on by hand.
std::chrono::steady_clock::time_point& noticeTime() {
    static std::chrono::steady_clock::time_point now{};
    return now;
}

TEST_F(DialogProcessCommands, WithoutADialogProgramTheProgramTextSaysSoForAWhile) {
    struct ClockKept {
        ParameterBinding::NoticeClock kept = ParameterBinding::noticeClock;
        ~ClockKept() { ParameterBinding::noticeClock = kept; }
    } restore;
    ParameterBinding::noticeClock = [] { return noticeTime(); };
    // No dialog program installed at all.
    const std::string programText = text(12);
    for (const long tag : {ControlsGUI::kTagLoadProgram, ControlsGUI::kTagSaveProgram}) {
        ::testing::internal::CaptureStderr();
        press(tag);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("zenity"), std::string::npos) << said;
        EXPECT_EQ(text(12), ParameterBinding::kNoDialogNotice);
        EXPECT_EQ(control(tag)->getValue(), 0.0f);
    }
    EXPECT_TRUE(fs::is_empty(folder / "bin"));
    // The notice is drawn whole inside the program text.
    PixelImage scratch;
    CDrawContext measure(scratch);
    measure.setFont(kNormalFontVerySmall);
    EXPECT_LE(measure.getStringWidth(ParameterBinding::kNoDialogNotice), page->text(12)->getViewSize().width() - 2);
    // A program change meanwhile shows once the notice is over.
    effect->setProgram(3);
    editor.idle();
    EXPECT_EQ(text(12), ParameterBinding::kNoDialogNotice);
    noticeTime() += ParameterBinding::kNoticeDuration - std::chrono::milliseconds(1);
    editor.idle();
    EXPECT_EQ(text(12), ParameterBinding::kNoDialogNotice);
    noticeTime() += std::chrono::milliseconds(1);
    editor.idle();
    EXPECT_NE(text(12), programText);
    EXPECT_EQ(text(12).substr(0, 3), "3: ");
}

}  // namespace

// The desktop's file dialog run as a child process. Stand-in "zenity" and
// "kdialog" scripts on a private search path record their arguments and
// answer as the real programs do.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FakeDialogFiles.h"
#include "platform/gui/CFileSelector.h"
#include "platform/gui/DesktopFileChooser.h"

namespace {

namespace fs = std::filesystem;

class DesktopDialog : public ::testing::Test {
protected:
    fs::path bin = fs::path(SKARNEL_TEST_OUTPUT_DIR) / "controls_fake_dialogs" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";

    void SetUp() override {
        fs::remove_all(bin);
        fs::create_directories(bin);
        setenv("PATH", bin.c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    // A dialog program that records its arguments, prints `answer` and exits with `status`.
    void install(const char* name, const std::string& answer, int status) {
        const fs::path script = bin / name;
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << controlstest::recordArgumentsLine(bin / "arguments")
            << "printf '%s' '" << answer << "'\n"
            << "exit " << status << "\n";
        out.close();
        chmod(script.c_str(), 0755);
    }
    std::vector<std::string> recordedArguments() const { return controlstest::readArguments(bin / "arguments"); }
    static FileChooserRequest request(bool save, const char* title) {
        FileChooserRequest r;
        r.save = save;
        r.title = title;
        r.filters.push_back({"BG Program File", "bgp"});
        return r;
    }
};

TEST_F(DesktopDialog, ZenityOpensWithTitleAndBothFilters) {
    install("zenity", "/home/user/my programs/crunch.bgp\n", 0);
    std::string path;
    ASSERT_TRUE(DesktopFileChooser::choose(request(false, "Load BG program file"), path));
    EXPECT_EQ(path, "/home/user/my programs/crunch.bgp");
    EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"--file-selection", "--title=Load BG program file",
                                                             "--file-filter=BG Program File | *.bgp",
                                                             "--file-filter=All files | *"}));
}

TEST_F(DesktopDialog, SavingThroughTheSelectorAddsTheExtensionToABareName) {
    install("zenity", "/tmp/songs/crunch\n", 0);
    vst::VstFileType type{};
    std::snprintf(type.name, sizeof type.name, "BG Program File");
    std::snprintf(type.unixType, sizeof type.unixType, "bgp");
    vst::VstFileSelect select{};
    select.command = vst::kVstFileSave;
    select.nbFileTypes = 1;
    select.fileTypes = &type;
    std::snprintf(select.title, sizeof select.title, "Save BG program file");
    char returned[1024] = {};
    select.returnPath = returned;
    select.sizeReturnPath = sizeof returned;
    CFileSelector selector(nullptr);
    ASSERT_EQ(selector.run(&select), 1);  // the selector's own chooser is the desktop's
    EXPECT_STREQ(returned, "/tmp/songs/crunch.bgp");
    const auto args = recordedArguments();
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[1], "--save");
    EXPECT_EQ(args[2], "--confirm-overwrite");  // replacing a file is the user's decision
}

TEST_F(DesktopDialog, OnlyTheSaveDialogAsksBeforeReplacing) {
    for (const bool save : {false, true}) {
        const auto args = DesktopFileChooser::argumentsFor(DesktopFileChooser::Program::zenity,
                                                           request(save, "BG program file"));
        EXPECT_EQ(std::count(args.begin(), args.end(), "--confirm-overwrite"), save ? 1 : 0) << save;
    }
}

TEST_F(DesktopDialog, CancelAndFailureChooseNothing) {
    install("zenity", "", 1);  // cancelled
    std::string path = "unchanged";
    EXPECT_FALSE(DesktopFileChooser::choose(request(false, "Load BG program file"), path));
    EXPECT_EQ(path, "unchanged");
    install("zenity", "/tmp/x.bgp\n", 5);  // failed
    EXPECT_FALSE(DesktopFileChooser::choose(request(false, "Load BG program file"), path));
    install("zenity", "\n", 0);  // nothing chosen
    EXPECT_FALSE(DesktopFileChooser::choose(request(false, "Load BG program file"), path));
    EXPECT_EQ(path, "unchanged");
}

TEST_F(DesktopDialog, KdialogServesWhereZenityIsMissing) {
    install("kdialog", "/tmp/a.bgp\n", 0);
    std::string executable;
    EXPECT_EQ(DesktopFileChooser::findProgram(executable), DesktopFileChooser::Program::kdialog);
    EXPECT_EQ(executable, (bin / "kdialog").string());
    std::string path;
    ASSERT_TRUE(DesktopFileChooser::choose(request(true, "Save BG program file"), path));
    EXPECT_EQ(path, "/tmp/a.bgp");
    EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"--title", "Save BG program file", "--getsavefilename",
                                                             ".", "*.bgp|BG Program File\n*|All files"}));
}

TEST_F(DesktopDialog, WithoutADialogProgramEveryRequestIsCancelled) {
    std::string executable;
    EXPECT_EQ(DesktopFileChooser::findProgram(executable), DesktopFileChooser::Program::none);
    std::string path;
    EXPECT_FALSE(DesktopFileChooser::choose(request(false, "Load BG program file"), path));
    unsetenv("PATH");
    EXPECT_FALSE(DesktopFileChooser::choose(request(false, "Load BG program file"), path));
}

TEST_F(DesktopDialog, TextsReachTheProgramAsSingleArgumentsWithoutAShell) {
    install("zenity", "", 1);
    const fs::path marker = bin / "marker";
    const std::string title = "x'; touch " + marker.string() + "; echo '$(id) `id` \"";
    std::string path;
    EXPECT_FALSE(DesktopFileChooser::choose(request(false, title.c_str()), path));
    EXPECT_FALSE(fs::exists(marker));
    const auto args = recordedArguments();
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[1], "--title=" + title);
}

// A dialog program that writes its process id, answers once `wait` (a
// shell command) has returned and exits with `status`.
class SlowDialog : public DesktopDialog {
protected:
    void installSlow(const std::string& answer, const std::string& wait, int status) {
        const fs::path script = bin / "zenity";
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << "echo $$ > '" << (bin / "pid").string() << "'\n"
            << wait << "\n"
            << "printf '%s' '" << answer << "'\n"
            << "exit " << status << "\n";
        out.close();
        chmod(script.c_str(), 0755);
    }
    pid_t dialogPid() const { return controlstest::waitForPid(bin / "pid"); }
    fs::path releaseFile() const { return bin / "release"; }
    // Waits until the test creates the release file (for at most a minute).
    std::string untilReleased() const {
        return "i=0; while [ $i -lt 1200 ] && [ ! -e '" + releaseFile().string() + "' ]; do /bin/sleep 0.05; i=$((i + 1)); done";
    }
};

TEST_F(SlowDialog, OpeningReturnsAtOnceAndTheAnswerArrivesByPolling) {
    // The dialog cannot answer before the test releases it: an open() that
    // waited for the answer would find it only after the minute is up.
    installSlow("/tmp/later.bgp\n", untilReleased(), 0);
    const auto session = DesktopFileChooser::open(request(false, "Load BG program file"));
    ASSERT_NE(session, nullptr);
    std::string path = "unchanged";
    EXPECT_EQ(session->poll(path), FileChooserState::open);
    EXPECT_EQ(path, "unchanged");
    std::ofstream(releaseFile()).close();
    EXPECT_EQ(waitForAnswer(*session, path), FileChooserState::chosen);
    EXPECT_EQ(path, "/tmp/later.bgp");
}

TEST_F(SlowDialog, ASessionEndedWhileTheDialogIsOpenEndsItsProcessAndChoosesNothing) {
    installSlow("/tmp/never.bgp\n", "/bin/sleep 30", 0);
    auto session = DesktopFileChooser::open(request(true, "Save BG program file"));
    ASSERT_NE(session, nullptr);
    const pid_t pid = dialogPid();
    ASSERT_GT(pid, 0);
    std::string path = "unchanged";
    EXPECT_EQ(session->poll(path), FileChooserState::open);
    session.reset();
    EXPECT_NE(kill(pid, 0), 0) << "the dialog process is still there";
    EXPECT_EQ(errno, ESRCH);  // ended and reaped: not even a zombie is left
    EXPECT_EQ(path, "unchanged");
}

TEST_F(SlowDialog, ASelectorTellsWhenNoDialogCanBeShown) {
    // No dialog program on the search path.
    vst::VstFileType type{};
    std::snprintf(type.unixType, sizeof type.unixType, "bgp");
    vst::VstFileSelect select{};
    select.command = vst::kVstFileLoad;
    select.nbFileTypes = 1;
    select.fileTypes = &type;
    char returned[1024] = {};
    select.returnPath = returned;
    select.sizeReturnPath = sizeof returned;
    CFileSelector selector(nullptr);
    EXPECT_EQ(selector.start(&select), FileChooserState::unavailable);
    installSlow("/tmp/x.bgp\n", "/bin/sleep 0.2", 0);
    EXPECT_EQ(selector.start(&select), FileChooserState::open);
    CFileSelector other(nullptr);
    EXPECT_EQ(other.run(&select), 1);
    EXPECT_STREQ(returned, "/tmp/x.bgp");
}

}  // namespace

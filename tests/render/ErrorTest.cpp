// Every bad input ends the run with one clear line and a non-zero exit, and
// never leaves an output file behind, whole or partial.
#include <signal.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "render/RenderFixture.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;

struct ErrorCase {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // part of the one error line
};

class ErrorTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        writeAudio(path("tone.wav"), sineAudio(2, 44100, 0.2, 440.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        writeAudio(path("three.wav"), sineAudio(3, 44100, 0.1, 440.0, 0.5, {0}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        writeText(path("notaudio.wav"), "this is text, not a sound\n");
        fs::create_directory(path("folder"));
    }

    // Only the files the fixture made may be there afterwards.
    void expectNoNewFiles() {
        EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"folder", "notaudio.wav", "three.wav", "tone.wav"}));
        EXPECT_TRUE(fs::is_empty(path("folder")));
    }
};

TEST_F(ErrorTest, BadInputGivesOneLineAndExitCode) {
    const std::vector<ErrorCase> cases = {
        {"missing input", {"missing.wav", "out.wav"}, 1, "input file not found: missing.wav"},
        {"input that is no audio", {"notaudio.wav", "out.wav"}, 1, "cannot read notaudio.wav: "},
        {"input that is a folder", {"folder", "out.wav"}, 1, "cannot read folder: it is a folder"},
        {"more than two channels", {"three.wav", "out.wav"}, 1,
         "three.wav has 3 channels; only mono and stereo files can be rendered"},
        {"unsupported output format", {"tone.wav", "out.xyz"}, 2, "unsupported output format '.xyz'"},
        {"float into a format without floats", {"--float", "tone.wav", "out.flac"}, 2, "--float needs a format"},
        {"unknown program name", {"--program", "No Such Program", "tone.wav", "out.wav"}, 2,
         "unknown program 'No Such Program'"},
        {"program names match exactly", {"--program", "slow phaser", "tone.wav", "out.wav"}, 2,
         "unknown program 'slow phaser'"},
        {"program number past the bank", {"--program", "56", "tone.wav", "out.wav"}, 2,
         "unknown program 56 (programs are numbered 0 to 55)"},
        {"parameter name instead of file key", {"--set", "Cutoff=0.3", "tone.wav", "out.wav"}, 2,
         "unknown parameter key 'Cutoff' (did you mean FilterCutoff?)"},
        {"unknown key", {"--set", "Wobble=0.3", "tone.wav", "out.wav"}, 2, "unknown parameter key 'Wobble'"},
        {"setting without value", {"--set", "FilterCutoff", "tone.wav", "out.wav"}, 2, "expected KEY=VALUE"},
        {"unknown curve name", {"--set", "DistortionType=Big-Bad", "tone.wav", "out.wav"}, 2,
         "unknown curve name 'Big-Bad'"},
        {"curve names match exactly", {"--set", "DistortionType=big-bad-drive", "tone.wav", "out.wav"}, 2,
         "unknown curve name 'big-bad-drive'"},
        {"unknown filter mode", {"--set", "FilterMode2=LP 48dB", "tone.wav", "out.wav"}, 2,
         "unknown filter mode 'LP 48dB'"},
        {"value above 1", {"--set", "FilterCutoff=1.5", "tone.wav", "out.wav"}, 2, "value 1.5 is outside 0..1"},
        {"value below 0", {"--set", "Volume=-0.1", "tone.wav", "out.wav"}, 2, "value -0.1 is outside 0..1"},
        {"value that is no number", {"--set", "Gate=loud", "tone.wav", "out.wav"}, 2,
         "'loud' is not a number from 0 to 1"},
        {"not-a-number value", {"--set", "Gate=nan", "tone.wav", "out.wav"}, 2, "is not a number from 0 to 1"},
        {"output folder missing", {"tone.wav", "no-such-folder/out.wav"}, 1, "cannot write no-such-folder/out.wav"},
        {"output is a folder", {"tone.wav", "folder"}, 1, "cannot write folder: it is a folder"},
        {"output without extension", {"tone.wav", "out"}, 2, "cannot write out: no extension"},
        {"program file missing", {"--load", "missing.bgp", "tone.wav", "out.wav"}, 1,
         "program file not found: missing.bgp"},
        {"program file that is a folder", {"--load", "folder", "tone.wav", "out.wav"}, 1,
         "cannot read program file folder: it is a folder"},
        {"program file save folder missing", {"--save", "no-such-folder/p.bgp"}, 1,
         "cannot write no-such-folder/p.bgp"},
        {"plug-in missing", {"--plugin", "missing.so", "tone.wav", "out.wav"}, 1, "plug-in not found: missing.so"},
        {"plug-in that is no library", {"--plugin", "notaudio.wav", "tone.wav", "out.wav"}, 1,
         "cannot load plug-in notaudio.wav"},
        {"block size 0", {"--block-size", "0", "tone.wav", "out.wav"}, 2, "--block-size 0: not a whole number"},
        {"block size no number", {"--block-size", "big", "tone.wav", "out.wav"}, 2, "--block-size big"},
        {"unknown option", {"--louder", "tone.wav", "out.wav"}, 2, "unknown option --louder"},
        {"input without output", {"tone.wav"}, 2, "missing output file after tone.wav"},
        {"nothing to do", {}, 2, "nothing to do"},
        {"unknown editor tab", {"--screenshot", "e.png", "--screenshot-tab", "settings"}, 2,
         "--screenshot-tab settings: unknown tab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err.rfind("skarnel-render: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        expectNoNewFiles();
    }
}

TEST_F(ErrorTest, OutputCutShortByAFullDiskIsRemoved) {
    // Five seconds of stereo 16-bit do not fit into 64 KiB.
    writeAudio(path("long.wav"), sineAudio(2, 44100, 5.0, 440.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    auto result = run({"long.wav", "out.wav"}, RunLimits{64 * 1024});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write out.wav"), std::string::npos) << result.err;
    fs::remove(path("long.wav"));
    expectNoNewFiles();
}

TEST_F(ErrorTest, FailedRunLeavesAnEarlierOutputUntouched) {
    writeAudio(path("long.wav"), sineAudio(2, 44100, 5.0, 440.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeText(path("out.wav"), "the earlier render");
    writeText(path("p.bgp"), "the earlier program");
    // Fails while writing the audio, after the program file was checked.
    auto result = run({"long.wav", "out.wav"}, RunLimits{64 * 1024});
    EXPECT_EQ(result.exitCode, 1);
    // Fails before anything is written.
    result = run({"--set", "Gate=2", "--save", "p.bgp", "long.wav", "out.wav"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(readText(path("out.wav")), "the earlier render");
    EXPECT_EQ(readText(path("p.bgp")), "the earlier program");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"folder", "long.wav", "notaudio.wav", "out.wav", "p.bgp",
                                                      "three.wav", "tone.wav"}));
}

TEST_F(ErrorTest, StoppedRenderLeavesNoPartialFile) {
    // A long file in one-frame blocks renders for seconds: time to stop it.
    writeAudio(path("long.wav"), sineAudio(2, 44100, 60.0, 440.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    bool sawPartial = false;
    auto result = runRenderWhile({"--block-size", "1", "long.wav", "out.wav"}, dir, [&](int pid) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!sawPartial && std::chrono::steady_clock::now() < deadline) {
            for (const auto& name : filesIn(dir)) sawPartial = sawPartial || name.find(".partial") != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let it write a little
        kill(pid, SIGTERM);
    });
    EXPECT_TRUE(sawPartial);
    EXPECT_EQ(result.signal, SIGTERM);
    fs::remove(path("long.wav"));
    expectNoNewFiles();
}

TEST_F(ErrorTest, ScreenshotIsWrittenWholeOrClearlyRefused) {
    auto result = run({"--program", "Typhoon Fuzz", "--screenshot", "about.png", "--screenshot-tab", "about"});
    if (result.exitCode == 3) {
        EXPECT_EQ(result.err, "skarnel-render: editor screenshots are not available in this build\n");
        expectNoNewFiles();
    } else {
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readText(path("about.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"about.png", "folder", "notaudio.wav", "three.wav",
                                                          "tone.wav"}));
    }
}

}  // namespace
}  // namespace rendertest

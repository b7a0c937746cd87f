// skarnel-render drives a plug-in as a host does, seen from a stand-in
// effect that records every call.
#include <sndfile.h>
#include <stdlib.h>

#include <sstream>

#include "render/RenderFixture.h"

namespace rendertest {
namespace {

class HostProtocolTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        logPath = dir.parent_path() / (dir.filename().string() + ".calls.txt");
        std::filesystem::remove(logPath);
        setenv("SKARNEL_RECORDING_EFFECT_LOG", logPath.c_str(), 1);
    }
    void TearDown() override { unsetenv("SKARNEL_RECORDING_EFFECT_LOG"); }

    std::vector<std::string> calls() {
        std::vector<std::string> result;
        std::istringstream in(readText(logPath));
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }

    std::filesystem::path logPath;
};

std::size_t positionOf(const std::vector<std::string>& calls, const std::string& call) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == call) return i;
    }
    ADD_FAILURE() << "no call \"" << call << "\"";
    return calls.size();
}

TEST_F(HostProtocolTest, AnnouncesRateAndBlockBeforeTheProgramAndResumesToPlay) {
    // 1000 frames at 48 kHz in blocks of 256: three whole blocks and 232.
    writeAudio(path("in.wav"), sineAudio(1, 48000, 1000.0 / 48000.0, 440.0, 0.5, {0}), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto result = run({"--plugin", RECORDING_EFFECT_PATH, "--program", "Recorded 3", "--set", "FilterCutoff=0.25",
                       "--block-size", "256", "--float", "in.wav", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto c = calls();
    ASSERT_FALSE(c.empty());
    // Asked for its folder while being created: the folder of the plug-in file.
    EXPECT_EQ(c.front(), "created in " + std::filesystem::path(RECORDING_EFFECT_PATH).parent_path().string());
    std::vector<std::string> order = {"open",          "mains 0",      "rate 48000",  "block 256",
                                      "program 3",     "parameter 11 0.25", "mains 1", "process 256"};
    std::size_t last = 0;
    for (const auto& call : order) {
        std::size_t at = positionOf(c, call);
        EXPECT_GE(at, last) << call << " comes too early";
        last = at;
    }
    std::vector<std::string> tail(c.end() - 6, c.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"process 256", "process 256", "process 256", "process 232", "mains 0",
                                              "close"}));
    // The stand-in halves the signal; mono came in on both channels.
    Audio output = readAudio(path("out.wav"));
    ASSERT_EQ(output.frames(), 1000u);
    Audio input = readAudio(path("in.wav"));
    for (std::size_t i = 0; i < output.frames(); ++i) {
        ASSERT_FLOAT_EQ(output.at(i, 0), 0.5f * input.at(i, 0));
        ASSERT_FLOAT_EQ(output.at(i, 1), 0.5f * input.at(i, 0));
    }
}

TEST_F(HostProtocolTest, EditorPictureArrivesWholeUnderItsName) {
    for (const auto& [tab, number] : std::vector<std::pair<std::string, int>>{{"controls", 0}, {"about", 1}}) {
        auto result = run({"--plugin", RECORDING_EFFECT_PATH, "--screenshot", tab + ".png", "--screenshot-tab", tab});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readText(path(tab + ".png")), "\x89PNG\r\n\x1a\ntab " + std::to_string(number));
    }
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"about.png", "controls.png"}));
    auto c = calls();
    EXPECT_NE(std::find(c.begin(), c.end(), "picture 0"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), "picture 1"), c.end());
}

TEST_F(HostProtocolTest, LoadedProgramReachesTheEffectByParameterAndName) {
    writeText(path("p.bgp"), "Name = Loaded;\nInputVolume = 0.5;\nInputSaturation = 0.25;\n");
    auto result = run({"--plugin", RECORDING_EFFECT_PATH, "--load", "p.bgp", "--save", "out.bgp"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto c = calls();
    positionOf(c, "program name Loaded");
    positionOf(c, "parameter 0 0.5");
    positionOf(c, "parameter 1 0.25");
}

}  // namespace
}  // namespace rendertest

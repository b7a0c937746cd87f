// skarnel-render --oversampling: only the offered factors, the output lined
// up with the input at every factor, and no per-user setting on a command
// line that gives none.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sndfile.h>

#include "render/RenderFixture.h"

namespace rendertest {
namespace {

class OversamplingRender : public RenderTest {};

TEST_F(OversamplingRender, AnyOtherFactorIsAUsageErrorAndWritesNothing) {
    writeAudio(path("in.wav"), sineAudio(2, 44100, 0.1, 440.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    for (const char* factor : {"0", "3", "32", "-2", "8x", ""}) {
        const RunResult result = run({"--oversampling", factor, "in.wav", "out.wav"});
        EXPECT_EQ(result.exitCode, 2) << factor;
        EXPECT_NE(result.err.find("--oversampling"), std::string::npos) << factor;
        EXPECT_FALSE(std::filesystem::exists(path("out.wav"))) << factor;
    }
}

// Through the bypassed chain the output is the input, delayed by the round
// trips: compensated, every factor leaves a 200 Hz tone where it came in
// (the best-matching lag is 0) and the file as long as the input.
TEST_F(OversamplingRender, OutputLinesUpWithTheInput) {
    const Audio input = sineAudio(2, 44100, 0.5, 200.0, 0.3, {0, 1});
    writeAudio(path("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    for (const char* factor : {"1", "2", "4", "8", "16"}) {
        const RunResult result = run({"-q", "--float", "--set", "BypassFX=1", "--set", "Volume=1", "--oversampling",
                                      factor, "in.wav", "out.wav"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Audio output = readAudio(path("out.wav"));
        ASSERT_EQ(output.frames(), input.frames()) << factor;
        int bestLag = 0;
        double bestError = 1e9;
        for (int lag = -4; lag <= 4; ++lag) {
            double error = 0.0;
            for (std::size_t i = 2000; i < 20000; ++i) {
                error += std::fabs(output.at(static_cast<std::size_t>(static_cast<long>(i) + lag), 0) - input.at(i, 0));
            }
            if (error < bestError) bestError = error, bestLag = lag;
        }
        EXPECT_EQ(bestLag, 0) << factor << "x";
    }
}

// A per-user file asking for 8x does not reach a render without the option.
TEST_F(OversamplingRender, WithoutTheOptionTheUserSettingIsIgnored) {
    std::filesystem::create_directories(path("config") / "skarnel");
    writeText(path("config") / "skarnel" / "settings.txt", "oversampling=8\n");
    const std::optional<std::string> saved =
        std::getenv("XDG_CONFIG_HOME") ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME")) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
    writeAudio(path("in.wav"), sineAudio(2, 44100, 0.2, 3163.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const RunResult plain = run({"-q", "--float", "--program", "2", "in.wav", "plain.wav"});
    const RunResult one = run({"-q", "--float", "--program", "2", "--oversampling", "1", "in.wav", "one.wav"});
    const RunResult eight = run({"-q", "--float", "--program", "2", "--oversampling", "8", "in.wav", "eight.wav"});
    saved ? ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(eight.exitCode, 0) << eight.err;
    EXPECT_EQ(readAudio(path("plain.wav")).samples, readAudio(path("one.wav")).samples);
    EXPECT_NE(readAudio(path("plain.wav")).samples, readAudio(path("eight.wav")).samples);
}

}  // namespace
}  // namespace rendertest

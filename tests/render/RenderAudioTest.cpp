// Audio through skarnel-render: channels, lengths, sample rates, block sizes
// and formats as a host hands them to the plug-in.
#include <sndfile.h>

#include <cmath>

#include "render/RenderFixture.h"

namespace rendertest {
namespace {

using RenderAudioTest = RenderTest;

double rms(const Audio& audio, int channel) {
    double sum = 0.0;
    for (std::size_t i = 0; i < audio.frames(); ++i) sum += audio.at(i, channel) * audio.at(i, channel);
    return std::sqrt(sum / static_cast<double>(audio.frames()));
}

TEST_F(RenderAudioTest, MonoInputIsFedToBothChannels) {
    Audio input = sineAudio(1, 44100, 0.5, 1000.0, 0.5, {0});
    writeAudio(path("mono.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto result = run({"--quiet", "mono.wav", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Audio output = readAudio(path("out.wav"));
    ASSERT_EQ(output.channels, 2);
    ASSERT_EQ(output.frames(), input.frames());
    for (std::size_t i = 0; i < output.frames(); ++i) ASSERT_EQ(output.at(i, 0), output.at(i, 1)) << i;
    // "Linear Distortion" passes the tone at its output volume (0.842).
    EXPECT_GT(rms(output, 0), 0.5 * rms(input, 0));
}

TEST_F(RenderAudioTest, StereoChannelsKeepTheirSides) {
    writeAudio(path("left.wav"), sineAudio(2, 44100, 0.5, 1000.0, 0.5, {0}), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto result = run({"--quiet", "left.wav", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Audio output = readAudio(path("out.wav"));
    EXPECT_GT(rms(output, 0), 0.1);
    EXPECT_LT(rms(output, 1), 1e-4);
}

TEST_F(RenderAudioTest, EveryFrameComesOutWhateverTheBlockSize) {
    // 1000 frames: a last, shorter block for every size but 1000.
    writeAudio(path("in.wav"), sineAudio(2, 44100, 1000.0 / 44100.0, 440.0, 0.5, {0, 1}),
               SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    ASSERT_EQ(run({"--quiet", "--float", "--block-size", "1000", "in.wav", "whole.wav"}).exitCode, 0);
    Audio whole = readAudio(path("whole.wav"));
    ASSERT_EQ(whole.frames(), 1000u);
    for (const char* blockSize : {"1", "64", "333", "512", "4096"}) {
        SCOPED_TRACE(blockSize);
        auto result = run({"--quiet", "--float", "--block-size", blockSize, "in.wav", "blocks.wav"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        Audio blocks = readAudio(path("blocks.wav"));
        ASSERT_EQ(blocks.frames(), whole.frames());
        for (std::size_t i = 0; i < whole.samples.size(); ++i) {
            ASSERT_NEAR(blocks.samples[i], whole.samples[i], 1e-5f) << "sample " << i;
        }
    }
}

TEST_F(RenderAudioTest, RingModulationProgramMovesAToneByFourHundredHertz) {
    // At 48 kHz too: the carrier follows the rate the host announces.
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        writeAudio(path("tone.wav"), sineAudio(2, rate, 1.0, 1000.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        auto result = run({"--quiet", "--float", "--program", "400 Hz Ring Modulation", "tone.wav", "out.wav"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        Audio output = readAudio(path("out.wav"));
        ASSERT_EQ(output.sampleRate, rate);
        // Half a second after the filters have settled; whole periods of all three tones.
        std::size_t first = output.frames() / 2, end = first + static_cast<std::size_t>(rate / 10);
        for (int channel : {0, 1}) {
            double below = toneAmplitude(output, channel, 600.0, first, end);
            double above = toneAmplitude(output, channel, 1400.0, first, end);
            double original = toneAmplitude(output, channel, 1000.0, first, end);
            // A full ring modulation halves the tone into the two sidebands
            // (0.5 / 2 at the program's volume of 0.842: about 0.21 each).
            EXPECT_GT(below, 0.15) << "channel " << channel;
            EXPECT_GT(above, 0.15) << "channel " << channel;
            EXPECT_LT(original, 0.1 * below) << "channel " << channel;
        }
    }
}

struct FormatCase {
    const char* label;
    const char* inputName;
    int inputFormat;
    std::vector<std::string> options;
    const char* outputName;
    int expectedFormat;
};

TEST_F(RenderAudioTest, OutputFormatFollowsTheExtensionAndKeepsTheEncoding) {
    const std::vector<FormatCase> cases = {
        {"16-bit WAV stays 16-bit", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}, "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"FLAC to AIFF keeps 24 bits", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, {}, "out.aiff",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {"float WAV to FLAC falls back to 24 bits", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}, "out.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"--float", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, {"--float"}, "out.wav",
         SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"OGG in, WAV out", "in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, {}, "out.WAV",
         SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"OGG out", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}, "out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Audio input = sineAudio(2, 44100, 0.25, 440.0, 0.5, {0, 1});
        writeAudio(path(c.inputName), input, c.inputFormat);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--quiet", c.inputName, c.outputName});
        auto result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        Audio output = readAudio(path(c.outputName));
        EXPECT_EQ(output.format, c.expectedFormat) << std::hex << output.format;
        EXPECT_EQ(output.channels, 2);
        EXPECT_EQ(output.frames(), input.frames());
    }
}

TEST_F(RenderAudioTest, ReportsThePeakOfTheOutput) {
    writeAudio(path("tone.wav"), sineAudio(2, 44100, 0.5, 1000.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto result = run({"--set", "BypassFX=on", "tone.wav", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Bypassed, the tone leaves at the volume 0.842: 0.421, that is -7.51 dBFS.
    EXPECT_NE(result.out.find("peak -7.5"), std::string::npos) << result.out;
    auto quiet = run({"--quiet", "--set", "BypassFX=on", "tone.wav", "out.wav"});
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RenderAudioTest, ProgressBarOnlyOnATerminalForLongFiles) {
    writeAudio(path("long.wav"), sineAudio(2, 8000, 6.0, 440.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeAudio(path("short.wav"), sineAudio(2, 8000, 2.0, 440.0, 0.5, {0, 1}), SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    auto shown = runRenderOnTerminal({"long.wav", "out.wav"}, dir);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.err.find("rendering ["), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("] 100%"), std::string::npos) << shown.err;
    // The bar's line is cleared, so the summary starts on a clean line.
    EXPECT_NE(shown.err.find("\r\033[K"), std::string::npos) << shown.err;
    EXPECT_NE(shown.out.find("peak"), std::string::npos) << shown.out;

    for (const auto& args : std::vector<std::vector<std::string>>{{"--quiet", "long.wav", "out.wav"},
                                                                  {"short.wav", "out.wav"}}) {
        auto hidden = runRenderOnTerminal(args, dir);
        ASSERT_EQ(hidden.exitCode, 0) << hidden.err;
        EXPECT_EQ(hidden.err, "") << args[0];
    }
    auto notTerminal = run({"long.wav", "out.wav"});
    EXPECT_EQ(notTerminal.err, "");
}

}  // namespace
}  // namespace rendertest

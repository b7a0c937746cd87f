// lilv's own command-line host renders a file through factory presets (their
// port values given as controls, the way lv2apply takes them); the result is
// the VST 2.4 build's rendering of the same program, bit for bit.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "filters/StereoNoise.h"
#include "lv2/Lv2TestWorld.h"
#include "lv2/ToolRun.h"
#include "render/RenderRun.h"

namespace {

// In a sanitizer build the plug-in needs the sanitizer runtime, which the
// system's lv2apply does not load itself; its own leaks are not ours.
const std::vector<std::string> kSanitizerEnvironment =
    std::string(SKARNEL_SANITIZER_PRELOAD).empty()
        ? std::vector<std::string>{}
        : std::vector<std::string>{"LD_PRELOAD=" SKARNEL_SANITIZER_PRELOAD, "ASAN_OPTIONS=detect_leaks=0"};

std::string controlText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

TEST(Lv2Apply, FactoryPresetsRenderBitForBitLikeTheVstBuild) {
    if (std::string(SKARNEL_RENDER_PATH).empty()) {
        GTEST_SKIP() << "built without skarnel-render";
    }
    const auto dir = rendertest::freshDir("lv2apply");
    const filtertest::Stereo noise = filtertest::noise(22050, 4242);
    rendertest::Audio input{2, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    for (std::size_t i = 0; i < noise.left.size(); ++i) {
        input.samples.push_back(static_cast<float>(0.8 * noise.left[i]));
        input.samples.push_back(static_cast<float>(0.8 * noise.right[i]));
    }
    const std::string in = (dir / "in.wav").string();
    rendertest::writeAudio(in, input, input.format);

    lv2test::World world;
    ASSERT_NE(world.plugin(), nullptr);
    const auto presets = world.presets();
    ASSERT_EQ(presets.size(), 56u);
    setenv("LV2_PATH", SKARNEL_LV2_PATH, 1);

    // A program of each kind: plain, filtered fuzz, Chebyshev high-pass,
    // industrial, band-limited drive, ring modulation and phaser.
    for (const int program : {0, 7, 17, 26, 43, 54, 55}) {
        const std::string name = std::to_string(program);
        const std::string vstOut = (dir / ("vst-" + name + ".wav")).string();
        const std::string lv2Out = (dir / ("lv2-" + name + ".wav")).string();
        const auto vst = rendertest::runRender({"--quiet", "--float", "--program", name, in, vstOut}, dir);
        ASSERT_EQ(vst.exitCode, 0) << vst.err;

        std::vector<std::string> args = {"lv2apply", "-i", in, "-o", lv2Out};
        for (const auto& [symbol, value] : presets[static_cast<std::size_t>(program)].values) {
            args.insert(args.end(), {"-c", symbol, controlText(value)});
        }
        args.push_back("urn:graumholt:skarnel");
        const auto lv2 = lv2test::runTool(args, kSanitizerEnvironment);
        ASSERT_EQ(lv2.exitCode, 0) << lv2.output;

        const auto expected = rendertest::readAudio(vstOut);
        const auto actual = rendertest::readAudio(lv2Out);
        ASSERT_EQ(actual.channels, 2);
        ASSERT_EQ(actual.frames(), input.frames());
        ASSERT_EQ(expected.samples.size(), actual.samples.size());
        std::size_t firstDifference = actual.samples.size();
        for (std::size_t i = 0; i < actual.samples.size(); ++i) {
            if (std::memcmp(&actual.samples[i], &expected.samples[i], sizeof(float)) != 0) {
                firstDifference = i;
                break;
            }
        }
        EXPECT_EQ(firstDifference, actual.samples.size())
            << "program " << program << " \"" << presets[static_cast<std::size_t>(program)].label
            << "\" differs from sample " << firstDifference / 2;
    }
}

}  // namespace

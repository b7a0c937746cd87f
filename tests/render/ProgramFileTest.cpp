// Program files written and read by skarnel-render through the effect record
// alone: the exact lines, the names of the selector values, the round trip,
// and the positional reading rules shared with the plug-in's editor.
#include <cstdio>
#include <random>
#include <sstream>

#include "render/RenderFixture.h"
#include "tools/skarnel-render/ProgramText.h"

namespace rendertest {
namespace {

const char* const kProgramZeroLines =
    "Name = Linear Distortion;\n"
    "InputVolume = 1;\nInputSaturation = 0;\nQuantization = 1;\nSampleRate = 1;\nGate = 0;\n"
    "Distortion = 0;\nDistortionType = Linear;\nDistortionLoudness = 0;\nDistortionInterpMode = 0.25;\n"
    "DistortionOnOff = 1;\nFilterType = 1;\nFilterCutoff = 0;\nFilterResonance = 0;\nFilterMode1 = RBJ-LP;\n"
    "FilterMode2 = HP 12dB;\nFilterOnOff = 1;\nRingModulationAmount = 0;\nRingModulationFrequency = 0.51;\n"
    "PhaserDepth = 0;\nPhaserFeedback = 0.25;\nPhaserRate = 0.5;\nModulationOnOff = 1;\nBassAmount = 0;\n"
    "MidAmount = 0;\nHighAmount = 0;\nDumpExpand = 0.5;\nBypassFX = 0;\nSaturation = 0;\nVolume = 0.842;\n";

// The value text of one key in a saved program file.
std::string valueOf(const std::string& file, const std::string& key) {
    std::istringstream lines(file);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3, line.size() - key.size() - 4);
    }
    return "<missing>";
}

using ProgramFileTest = RenderTest;

TEST_F(ProgramFileTest, FactoryProgramZeroIsWrittenLineForLine) {
    auto result = run({"--quiet", "--save", "zero.bgp"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readText(path("zero.bgp")), kProgramZeroLines);
}

TEST_F(ProgramFileTest, SavedFileLoadsBackToTheSameProgram) {
    for (const char* program : {"7", "35", "400 Hz Ring Modulation", "Slow Phaser"}) {
        SCOPED_TRACE(program);
        ASSERT_EQ(run({"--quiet", "--program", program, "--save", "a.bgp"}).exitCode, 0);
        // Loaded into a different program, then saved again.
        auto result = run({"--quiet", "--program", "0", "--load", "a.bgp", "--save", "b.bgp"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(readText(path("a.bgp")), readText(path("b.bgp")));
    }
    EXPECT_EQ(valueOf(readText(path("a.bgp")), "Name"), "Slow Phaser");
}

TEST_F(ProgramFileTest, SettingsByNameAreWrittenAsNamesAndSmallNumbersWithThreeDigitExponents) {
    auto result = run({"--quiet", "--set", "DistortionType=Big-Bad-Drive", "--set", "FilterMode1=RBJ-BP",
                       "--set", "FilterMode2=LP 24dB", "--set", "Gate=0.00005", "--set", "FilterCutoff=0.3",
                       "--set", "DistortionInterpMode=hermite", "--set", "BypassFX=on", "--save", "p.bgp"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string file = readText(path("p.bgp"));
    EXPECT_EQ(valueOf(file, "DistortionType"), "Big-Bad-Drive");
    EXPECT_EQ(valueOf(file, "FilterMode1"), "RBJ-BP");
    EXPECT_EQ(valueOf(file, "FilterMode2"), "LP 24dB");
    EXPECT_EQ(valueOf(file, "Gate"), "5e-005");
    EXPECT_EQ(valueOf(file, "FilterCutoff"), "0.3");
    EXPECT_EQ(valueOf(file, "DistortionInterpMode"), "1");
    EXPECT_EQ(valueOf(file, "BypassFX"), "1");
}

TEST_F(ProgramFileTest, SelectorNamesSetTheValuesTheEditorSets) {
    // Curves are k / 34 in double precision, filter modes k / 3 in single
    // precision: what the host reads back must be those values as floats.
    auto result = run({"--set", "DistortionType=Graumholt-Drive", "--set", "FilterMode1=RBJ-HP", "--list-parameters"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("DistortionType           Dist.Typ  0.588235"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("(Graumholt-Drive1)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("FilterMode1              FilMode1  0.333333"), std::string::npos) << result.out;
}

struct ReadCase {
    const char* label;
    std::string fileText;
    // key -> expected value text after loading into program 7 and saving
    std::vector<std::pair<std::string, std::string>> expected;
};

std::string programZeroWith(const std::string& from, const std::string& to) {
    std::string text = kProgramZeroLines;
    auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(ProgramFileTest, ReaderMatchesLinesByPosition) {
    const std::vector<ReadCase> cases = {
        {"no blank after '=' drops the next character", programZeroWith("Gate = 0;", "Gate=0.5;"),
         {{"Gate", "0.5"}}},
        {"values are limited to 1", programZeroWith("Gate = 0;", "Gate=12;"), {{"Gate", "1"}}},
        {"values are limited to 0", programZeroWith("Volume = 0.842;", "Volume = -3;"), {{"Volume", "0"}}},
        {"text that is no number reads as 0", programZeroWith("Volume = 0.842;", "Volume = loud;"),
         {{"Volume", "0"}}},
        {"a long name keeps 24 characters",
         programZeroWith("Linear Distortion", "A name of exactly forty characters long!"),
         {{"Name", "A name of exactly forty "}}},
        {"an empty name keeps the old one", programZeroWith("Name = Linear Distortion;", "Name = ;"),
         {{"Name", "Typhoon Fuzz"}, {"InputVolume", "1"}}},
        {"filter mode names match exactly", programZeroWith("FilterMode2 = HP 12dB;", "FilterMode2 = lp 24db;"),
         {{"FilterMode2", "HP 12dB"}, {"FilterMode1", "RBJ-LP"}}},
        {"filter mode names", programZeroWith("FilterMode2 = HP 12dB;", "FilterMode2 = LP 24dB;"),
         {{"FilterMode2", "LP 24dB"}}},
        {"an unknown curve name reads as the first curve",
         programZeroWith("DistortionType = Linear;", "DistortionType = big-bad-drive;"),
         {{"DistortionType", "Linear"}}},
        // Without the "Distortion" line the curve line takes its place; it holds
        // the expected key, so "Distortion" reads the curve name as 0 and every
        // later line is one late and skipped: program 7 keeps those values.
        {"a missing line shifts the rest out of place", programZeroWith("Distortion = 0;\n", ""),
         {{"Distortion", "0"},
          {"InputVolume", "1"},
          {"DistortionType", "Typhoon-Fuzz"},
          {"DistortionInterpMode", "0.75"},
          {"FilterMode1", "RBJ-BP"},
          {"Saturation", "0.3"}}},
        {"Windows line ends read the same", [] {
             std::string text;
             for (char c : programZeroWith("Gate = 0;", "Gate = 0.125;")) {
                 if (c == '\n') text += '\r';
                 text += c;
             }
             return text;
         }(),
         {{"Gate", "0.125"}, {"Volume", "0.842"}, {"FilterMode2", "HP 12dB"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeText(path("in.bgp"), c.fileText);
        auto result = run({"--quiet", "--program", "Typhoon Fuzz", "--load", "in.bgp", "--save", "out.bgp"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::string saved = readText(path("out.bgp"));
        for (const auto& [key, value] : c.expected) EXPECT_EQ(valueOf(saved, key), value) << key << "\n" << saved;
    }
}

TEST_F(ProgramFileTest, FileWithNoProgramLineIsRejectedAndChangesNothing) {
    writeText(path("notes.bgp"), "shopping list\nmilk; eggs = 3\n");
    auto result = run({"--quiet", "--load", "notes.bgp", "--save", "out.bgp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("notes.bgp is not a program file"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(path("out.bgp")));
}

// The writer's numbers are C's "%g" with the exponent widened to three digits.
TEST(ProgramNumberFormat, MatchesCPrintfGeneralWithThreeDigitExponent) {
    std::vector<double> values = {0.0, 1.0, 0.5, 0.842, 0.51, 0.25, 1.0 / 3.0, 0.0001, 0.00009999, 0.00005,
                                  1e-10, 123456.0, 1234567.0, -0.25, 1e-300, 0.999999, 0.9999996};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 2000; ++i) values.push_back(unit(random) * std::pow(10.0, -static_cast<int>(i % 9)));
    for (double v : values) {
        char reference[64];
        std::snprintf(reference, sizeof(reference), "%g", v);
        std::string expected = reference;
        auto e = expected.find('e');
        if (e != std::string::npos && expected.size() - (e + 2) == 2) expected.insert(e + 2, "0");
        EXPECT_EQ(render::formatProgramNumber(v), expected) << v;
    }
}

}  // namespace
}  // namespace rendertest

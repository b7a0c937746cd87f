// The bundle's Turtle files as the LV2 tools read them: lv2_validate accepts
// each of them and all of them together, and lv2info lists the plug-in with
// its 35 ports and its 56 presets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "lv2/ToolRun.h"

namespace {

const std::string kBundle = SKARNEL_LV2_BUNDLE;

int occurrences(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(TurtleFiles, Lv2ValidateAcceptsEveryFile) {
    const std::vector<std::vector<std::string>> cases = {
        {kBundle + "/manifest.ttl"},
        {kBundle + "/Skarnel.ttl"},
        {kBundle + "/presets.ttl"},
        {kBundle + "/manifest.ttl", kBundle + "/Skarnel.ttl", kBundle + "/presets.ttl"},
    };
    for (const auto& files : cases) {
        std::vector<std::string> args = {"lv2_validate"};
        args.insert(args.end(), files.begin(), files.end());
        const auto result = lv2test::runTool(args);
        EXPECT_EQ(result.exitCode, 0) << files.back() << ":\n" << result.output;
        // The validator's exit status does not tell its findings; its report does.
        EXPECT_EQ(occurrences(result.output, std::regex(R"((^|\n)(error|warning))")), 0)
            << files.back() << ":\n" << result.output;
        EXPECT_NE(result.output.find("Found 0 errors"), std::string::npos) << files.back() << ":\n" << result.output;
    }
}

TEST(TurtleFiles, Lv2infoListsThePluginWithItsPortsAndPresets) {
    setenv("LV2_PATH", SKARNEL_LV2_PATH, 1);
    const auto list = lv2test::runTool({"lv2ls"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.output.find("urn:graumholt:skarnel"), std::string::npos) << list.output;

    const auto info = lv2test::runTool({"lv2info", "urn:graumholt:skarnel"});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    const std::string& text = info.output;
    EXPECT_EQ(occurrences(text, std::regex(R"(\n\tPort \d+:)")), 37) << text;
    EXPECT_EQ(occurrences(text, std::regex(R"(lv2core#AudioPort)")), 4) << text;
    EXPECT_EQ(occurrences(text, std::regex(R"(lv2core#ControlPort)")), 33) << text;
    EXPECT_EQ(occurrences(text, std::regex(R"(lv2core#InputPort)")), 2 + 29 + 1) << text;
    EXPECT_EQ(occurrences(text, std::regex(R"(lv2core#OutputPort)")), 2 + 2 + 1) << text;
    const auto presets = text.find("Presets:");
    ASSERT_NE(presets, std::string::npos) << text;
    for (const char* name : {"Linear Distortion", "Typhoon Fuzz", "Tiger's Blood I/O sat", "Slow Phaser"}) {
        EXPECT_NE(text.find(name, presets), std::string::npos) << name;
    }
    // One line per preset, its name indented below "Presets:", up to the blank line.
    const std::string presetBlock = text.substr(presets, text.find("\n\n", presets) - presets);
    EXPECT_EQ(occurrences(presetBlock, std::regex(R"(\n\t +\S)")), 56) << presetBlock;
}

}  // namespace

// What skarnel-render lists comes from the plug-in through the effect record.
#include <sstream>

#include "programs/DivASkarnelProgram.h"
#include "programs/FactoryPresets.h"
#include "render/RenderFixture.h"
#include "parameters/ParameterTable.h"

namespace rendertest {
namespace {

using ListingTest = RenderTest;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

TEST_F(ListingTest, ProgramsAreListedByNumberWithTheCurrentOneMarked) {
    std::vector<Graumholt::DivASkarnelProgram> bank(Graumholt::kNumPrograms);
    Graumholt::fillFactoryBank(bank.data(), Graumholt::kNumPrograms);
    auto result = run({"--program", "Tiger's Blood", "--list-programs"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto listed = lines(result.out);
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(Graumholt::kNumPrograms)) << result.out;
    for (int i = 0; i < Graumholt::kNumPrograms; ++i) {
        char expected[64];
        std::snprintf(expected, sizeof(expected), "%c%2d  %s", i == 49 ? '*' : ' ', i,
                      bank[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(listed[static_cast<std::size_t>(i)], expected);
    }
}

TEST_F(ListingTest, ParametersAreListedInFileOrderWithDisplaysAndLabels) {
    auto result = run({"--program", "7", "--set", "Gate=0.5", "--list-parameters"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto listed = lines(result.out);
    ASSERT_EQ(listed.size(), 2u + Graumholt::kNumParameters) << result.out;
    EXPECT_EQ(listed[0], "Program 7: Typhoon Fuzz");
    for (int i = 0; i < Graumholt::kNumParameters; ++i) {
        std::istringstream row(listed[static_cast<std::size_t>(i) + 2]);
        int index = -1;
        std::string key;
        row >> index >> key;
        EXPECT_EQ(index, i);
        EXPECT_EQ(key, Graumholt::kParameters[i].fileKey);
    }
    // The display texts and labels are the plug-in's own.
    EXPECT_NE(listed[2 + 4].find("0.5       -6.02059 dB"), std::string::npos) << listed[2 + 4];
    EXPECT_NE(listed[2 + 6].find("Typhoon-  (Typhoon-Fuzz)"), std::string::npos) << listed[2 + 6];
    EXPECT_NE(listed[2 + 17].find("1020.000 Hz"), std::string::npos) << listed[2 + 17];
}

}  // namespace
}  // namespace rendertest

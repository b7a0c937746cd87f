// What the writer puts into a program file, and that the reader brings every
// factory program back unchanged.
#include <gtest/gtest.h>

#include "ProgramFileTestSupport.h"

namespace {

using Graumholt::DivASkarnelProgram;
using namespace progfile_test;

// Every test saves a program into a fresh folder, then either checks the raw text or loads the
// file into another program. The writer tests compare with literal text, and the round trips
// compare values for exact equality, so both number formatting and number parsing are pinned. This
// table is the complete text of factory program 0: the name first, then the parameters in file
// order. That order is part of the format, because the reader matches lines by position. Line ends
// are left out here because they differ by platform.
const char* const kProgramZeroLines[] = {
    "Name = Linear Distortion;",     "InputVolume = 1;",
    "InputSaturation = 0;",          "Quantization = 1;",
    "SampleRate = 1;",               "Gate = 0;",
    "Distortion = 0;",               "DistortionType = Linear;",
    "DistortionLoudness = 0;",       "DistortionInterpMode = 0.25;",
    "DistortionOnOff = 1;",          "FilterType = 1;",
    "FilterCutoff = 0;",             "FilterResonance = 0;",
    "FilterMode1 = RBJ-LP;",         "FilterMode2 = HP 12dB;",
    "FilterOnOff = 1;",              "RingModulationAmount = 0;",
    "RingModulationFrequency = 0.51;", "PhaserDepth = 0;",
    "PhaserFeedback = 0.25;",        "PhaserRate = 0.5;",
    "ModulationOnOff = 1;",          "BassAmount = 0;",
    "MidAmount = 0;",                "HighAmount = 0;",
    "DumpExpand = 0.5;",             "BypassFX = 0;",
    "Saturation = 0;",               "Volume = 0.842;",
};

#ifdef _WIN32
// The files are compared as raw bytes, so the expected text needs the platform's own line end.
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

TEST(ProgramFileWriter, FactoryProgramZeroIsExactlyThirtyLines) {
    const auto folder = freshFolder();
    const auto path = folder / "program0.bgp";
    const auto bank = factoryBank();
    ASSERT_TRUE(bank[0].writeToFile(path.string().c_str()));

    std::string expected;
    for (const char* line : kProgramZeroLines) {
        expected += line;
        expected += kLineEnd;
    }
    // Comparing the whole file also catches extra, missing or reordered lines, which a search for
    // single lines would miss.
    EXPECT_EQ(readBytes(path), expected);
}

// C's %g prints at least two exponent digits, commonly "5e-05", while the file format has "5e-005"
// on every platform.
TEST(ProgramFileWriter, NumbersUseShortestGeneralFormWithThreeDigitExponent) {
    const auto folder = freshFolder();
    const auto path = folder / "numbers.bgp";
    DivASkarnelProgram program;
    // General notation with six digits switches to an exponent below 1e-4 or from 1e6 upwards. So
    // 0.00005 becomes 5e-005, while 0.0001 is just large enough to stay in plain form.
    program.setSlot(Graumholt::kParameters[Graumholt::kGate].storageSlot, 0.00005);
    program.setSlot(Graumholt::kParameters[Graumholt::kDistortion].storageSlot, 1.0 / 3.0);
    program.setSlot(Graumholt::kParameters[Graumholt::kVolume].storageSlot, 0.0001);
    // The effect stores host values unlimited, so the writer meets these too.
    program.setSlot(Graumholt::kParameters[Graumholt::kInputVolume].storageSlot, 2500000.0);
    program.setSlot(Graumholt::kParameters[Graumholt::kSaturation].storageSlot, -0.000012345678);
    ASSERT_TRUE(program.writeToFile(path.string().c_str()));

    const std::string text = readBytes(path);
    for (const char* line : {"Gate = 5e-005;", "Distortion = 0.333333;", "Volume = 0.0001;",
                             "InputVolume = 2.5e+006;", "Saturation = -1.23457e-005;"}) {
        EXPECT_NE(text.find(std::string(line) + kLineEnd), std::string::npos) << line;
    }
}

// An empty name leaves nothing between the separator and ';'. The reader skips such a line, so
// loading the file keeps the selector value the target already had.
TEST(ProgramFileWriter, SelectorsOutsideTheirRangeWriteEmptyNames) {
    const auto folder = freshFolder();
    const auto path = folder / "selectors.bgp";
    DivASkarnelProgram program;
    program.setSlot(Graumholt::kParameters[Graumholt::kFilterMode1].storageSlot, 1.5);
    program.setSlot(Graumholt::kParameters[Graumholt::kFilterMode2].storageSlot, -0.5);
    ASSERT_TRUE(program.writeToFile(path.string().c_str()));

    const std::string text = readBytes(path);
    EXPECT_NE(text.find(std::string("FilterMode1 = ;") + kLineEnd), std::string::npos);
    EXPECT_NE(text.find(std::string("FilterMode2 = ;") + kLineEnd), std::string::npos);
}

TEST(ProgramFileRoundTrip, ProgramSevenReadIntoProgramZero) {
    const auto folder = freshFolder();
    const auto path = folder / "program7.bgp";
    auto bank = factoryBank();
    ASSERT_TRUE(bank[7].writeToFile(path.string().c_str()));

    // The target is a reference into the bank, so reading overwrites program 0 while program 7
    // stays as the reference.
    DivASkarnelProgram& target = bank[0];
    ASSERT_TRUE(target.readFromFile(path.string().c_str()));
    expectSameProgram(target, bank[7]);
    // The step is computed in float and then widened. 2.0 / 3.0 in double is a different number
    // and would fail the exact comparison.
    EXPECT_EQ(target.getValue(Graumholt::kFilterMode1), static_cast<double>(2.0f / 3.0f));
    EXPECT_EQ(target.getValue(Graumholt::kDistortionInterpMode), 0.75);
}

// Factory values have at most six significant digits and the named selectors
// sit exactly on their steps, so every factory program survives a round trip.
TEST(ProgramFileRoundTrip, EveryFactoryProgramComesBackUnchanged) {
    const auto folder = freshFolder();
    const auto path = folder / "program.bgp";
    const auto bank = factoryBank();
    for (int p = 0; p < Graumholt::kNumPrograms; ++p) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(bank[p].writeToFile(path.string().c_str()));
        // The target starts as a copy of the next program, wrapping from the last to program 0. A
        // line the reader skipped then shows up wherever the two programs differ, which reading
        // into an equal program would hide.
        DivASkarnelProgram target = bank[(p + 1) % Graumholt::kNumPrograms];
        ASSERT_TRUE(target.readFromFile(path.string().c_str()));
        expectSameProgram(target, bank[p]);
    }
}

TEST(ProgramFileRoundTrip, ValuesComeBackRoundedToSixDigits) {
    const auto folder = freshFolder();
    const auto path = folder / "rounded.bgp";
    DivASkarnelProgram program;
    program.setValue(Graumholt::kFilterCutoff, 0.123456789);
    program.setValue(Graumholt::kGate, 0.00001234567);
    ASSERT_TRUE(program.writeToFile(path.string().c_str()));

    DivASkarnelProgram target;
    ASSERT_TRUE(target.readFromFile(path.string().c_str()));
    // The file holds 0.123457, and parsing that text gives the same double as the literal here, so
    // exact equality holds although the original digits are lost.
    EXPECT_EQ(target.getValue(Graumholt::kFilterCutoff), 0.123457);
    EXPECT_EQ(target.getValue(Graumholt::kGate), 1.23457e-5);
}

}  // namespace

// How the reader takes files it did not write: lines matched by position,
// values cut from two characters after '=', numbers read as C reads them and
// limited to 0..1, and whatever bytes a file holds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "ProgramFileTestSupport.h"
#include "distortion/Distortion.h"

namespace {

using Graumholt::DivASkarnelProgram;
using namespace progfile_test;

std::vector<std::string> linesOf(const DivASkarnelProgram& program) {
    const auto path = freshFolder() / "source.bgp";
    EXPECT_TRUE(program.writeToFile(path.string().c_str()));
    std::vector<std::string> lines;
    std::istringstream in(readBytes(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, const char* lineEnd = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

// Reads `bytes` as a program file into a copy of `start`.
DivASkarnelProgram readInto(const DivASkarnelProgram& start, const std::string& bytes) {
    const auto path = freshFolder() / "input.bgp";
    writeBytes(path, bytes);
    DivASkarnelProgram program = start;
    EXPECT_TRUE(program.readFromFile(path.string().c_str()));
    return program;
}

// A record whose values all differ from what the tests' files carry.
DivASkarnelProgram markedRecord() {
    DivASkarnelProgram program;
    for (int index = 0; index < Graumholt::kNumParameters; ++index) program.setValue(index, 0.6);
    program.setName("Before");
    return program;
}

struct GateLine {
    const char* line;
    double expected;
};

// The "Gate" line sits at position 4 of a file; the record starts at 0.6.
const GateLine kGateLines[] = {
    {"Gate=0.5;", 0.5},            // read from two characters after '=': ".5"
    {"Gate=12;", 1.0},             // "2", limited
    {"Gate=1;", 0.6},              // nothing between separator and ';': skipped
    {"Gate = 0.5", 0.6},           // no ';'
    {"Gate; = 0.5", 0.6},          // ';' before '='
    {"Gate ==0.25;", 0.25},
    {"Gate = 0.3 ;", 0.3},
    {"Gate =\t\v 0.75xyz;", 0.75},  // white space skipped, trailing text ignored
    {"Gate = abc;", 0.0},           // no number
    {"Gate = 0,5;", 0.0},           // a decimal comma ends the number
    {"Gate = 5e-005;", 0.00005},
    {"Gate = +0.2;", 0.2},
    {"Gate = - 0.2;", 0.0},
    {"Gate = -0.2;", 0.0},
    {"Gate = nan;", 0.0},           // NaN is stored as 0
    {"Gate = -nan(123);", 0.0},
    {"Gate = inf;", 1.0},
    {"Gate = -Infinity;", 0.0},
    {"Gate = 1e999;", 1.0},
    {"Gate = 1e-999;", 0.0},
    {"Gate = 0x1p-2;", 0.25},
    {"Gate = 0x.8;", 0.5},
    {"Gate = 0x;", 0.0},
    {"Gate = 99999999999999999999999999999999999999999999;", 1.0},
    {"xx=0.4; Gate", 0.4},          // the key may stand anywhere in the line
};

TEST(ProgramFileReader, GateLineValues) {
    auto lines = linesOf(DivASkarnelProgram());
    for (const GateLine& c : kGateLines) {
        SCOPED_TRACE(c.line);
        lines[1 + Graumholt::kGate] = c.line;
        const DivASkarnelProgram read = readInto(markedRecord(), joined(lines));
        const double gate = read.getValue(Graumholt::kGate);
        EXPECT_EQ(gate, c.expected);
        EXPECT_FALSE(std::signbit(gate));
        // The neighbours are read as usual.
        EXPECT_EQ(read.getValue(Graumholt::kSampleRate), 1.0);
        EXPECT_EQ(read.getValue(Graumholt::kDistortion), 0.0);
    }
}

TEST(ProgramFileReader, NegativeZeroIsStoredAsZero) {
    auto lines = linesOf(DivASkarnelProgram());
    lines[1 + Graumholt::kGate] = "Gate = -0;";
    const double gate = readInto(markedRecord(), joined(lines)).getValue(Graumholt::kGate);
    EXPECT_EQ(gate, 0.0);
    EXPECT_FALSE(std::signbit(gate));
}

struct NamedLine {
    int index;
    const char* line;
    double expected;
};

TEST(ProgramFileReader, NamedSelectorsMatchExactly) {
    const NamedLine cases[] = {
        {Graumholt::kFilterMode2, "FilterMode2 = LP 24dB;", 1.0},
        {Graumholt::kFilterMode2, "FilterMode2 = lp 24db;", 0.0},
        {Graumholt::kFilterMode2, "FilterMode2 = HP 24dB;", static_cast<double>(1.0f / 3.0f)},
        {Graumholt::kFilterMode1, "FilterMode1 = RBJ-BP;", static_cast<double>(2.0f / 3.0f)},
        {Graumholt::kFilterMode1, "FilterMode1 = RBJ-BP ;", 0.0},
        {Graumholt::kFilterMode1, "FilterMode1 = ;", 0.6},  // empty value: skipped
        {Graumholt::kFilterMode1, "FilterMode1 = 1;", 0.0},  // a number is no name
        {Graumholt::kDistortionType, "DistortionType = no such curve;", 0.0},
        {Graumholt::kDistortionType, "DistortionType = 0.5;", 0.0},
    };
    auto lines = linesOf(DivASkarnelProgram());
    for (const NamedLine& c : cases) {
        SCOPED_TRACE(c.line);
        auto edited = lines;
        edited[1 + c.index] = c.line;
        EXPECT_EQ(readInto(markedRecord(), joined(edited)).getValue(c.index), c.expected);
    }
}

TEST(ProgramFileReader, EveryCurveNameSelectsItsCurve) {
    auto lines = linesOf(DivASkarnelProgram());
    for (int curve = 0; curve < Graumholt::Distortion::kCurveCount; ++curve) {
        const double value = curve / 34.0;
        lines[1 + Graumholt::kDistortionType] = std::string("DistortionType = ") + Graumholt::Distortion::typeName(value) + ";";
        EXPECT_EQ(readInto(markedRecord(), joined(lines)).getValue(Graumholt::kDistortionType), value) << curve;
    }
}

struct NameLine {
    const char* line;
    const char* expected;
};

TEST(ProgramFileReader, NameLine) {
    const NameLine cases[] = {
        {"Name = Fuzz; loud;", "Fuzz"},
        {"Name = 0123456789012345678901234567890123456789;", "012345678901234567890123"},
        {"Name = ;", "Before"},
        {"Name=X;", "Before"},
        {"Name =  padded ;", " padded "},
        {"name = lower case key;", "Before"},
    };
    auto lines = linesOf(DivASkarnelProgram());
    for (const NameLine& c : cases) {
        SCOPED_TRACE(c.line);
        lines[0] = c.line;
        const DivASkarnelProgram read = readInto(markedRecord(), joined(lines));
        EXPECT_STREQ(read.name, c.expected);
        EXPECT_EQ(read.getValue(Graumholt::kInputVolume), 1.0);  // the next line keeps its position
    }
}

TEST(ProgramFileReader, NameWithSemicolonIsWrittenWholeAndReadUpToIt) {
    DivASkarnelProgram program;
    program.setName("Gain; Loss");
    const auto lines = linesOf(program);
    EXPECT_EQ(lines[0], "Name = Gain; Loss;");
    EXPECT_STREQ(readInto(markedRecord(), joined(lines)).name, "Gain");
}

// Without the "Distortion" line the curve name line takes its place and
// reads as the number 0; every later line is one position late and skipped.
TEST(ProgramFileReader, MissingLineShiftsTheRest) {
    const auto bank = factoryBank();
    auto lines = linesOf(bank[7]);
    lines.erase(lines.begin() + 1 + Graumholt::kDistortion);
    const DivASkarnelProgram& start = bank[53];
    const DivASkarnelProgram read = readInto(start, joined(lines));

    EXPECT_STREQ(read.name, bank[7].name);
    for (int index = 0; index < Graumholt::kNumParameters; ++index) {
        SCOPED_TRACE(Graumholt::kParameters[index].fileKey);
        if (index < Graumholt::kDistortion) {
            EXPECT_EQ(read.getValue(index), bank[7].getValue(index));
        } else if (index == Graumholt::kDistortion) {
            EXPECT_EQ(read.getValue(index), 0.0);
        } else {
            EXPECT_EQ(read.getValue(index), start.getValue(index));
        }
    }
}

// The 1023-character limit of a line read: a longer line takes two positions.
TEST(ProgramFileReader, LongLinesTakeSeveralPositions) {
    const std::string filler(1022, 'x');
    // 1022 characters and the line end: one position, so "InputVolume" is next.
    DivASkarnelProgram read = readInto(markedRecord(), filler + "\nInputVolume = 0.25;\n");
    EXPECT_EQ(read.getValue(Graumholt::kInputVolume), 0.25);
    // One more character pushes the line end into a position of its own.
    read = readInto(markedRecord(), filler + "x\nInputSaturation = 0.25;\n");
    EXPECT_EQ(read.getValue(Graumholt::kInputSaturation), 0.25);
    EXPECT_EQ(read.getValue(Graumholt::kInputVolume), 0.6);
}

TEST(ProgramFileReader, LineEndsAndMissingFinalLineEnd) {
    const auto bank = factoryBank();
    const auto lines = linesOf(bank[7]);
    expectSameProgram(readInto(bank[0], joined(lines, "\r\n")), bank[7]);
    std::string unterminated = joined(lines);
    unterminated.pop_back();
    expectSameProgram(readInto(bank[0], unterminated), bank[7]);
}

TEST(ProgramFileReader, ZeroByteEndsTheTextOfItsLineOnly) {
    using namespace std::string_literals;
    const DivASkarnelProgram read =
        readInto(markedRecord(), "Name = Zero\0Byte;\nInputVolume = 0.\0" "5;\nInputSaturation = 0.125;\n"s);
    EXPECT_STREQ(read.name, "Before");
    EXPECT_EQ(read.getValue(Graumholt::kInputVolume), 0.6);
    EXPECT_EQ(read.getValue(Graumholt::kInputSaturation), 0.125);
}

TEST(ProgramFileReader, LinesAfterTheLastParameterAreIgnored) {
    const auto bank = factoryBank();
    auto lines = linesOf(bank[7]);
    lines.push_back("Volume = 0.1;");
    lines.push_back("Name = Trailing;");
    expectSameProgram(readInto(bank[0], joined(lines)), bank[7]);
}

TEST(ProgramFileReader, FilesThatCannotBeReadChangeNothing) {
    const auto folder = freshFolder();
    const DivASkarnelProgram start = markedRecord();
    DivASkarnelProgram program = start;
    EXPECT_FALSE(program.readFromFile(nullptr));
    EXPECT_FALSE(program.readFromFile(""));
    EXPECT_FALSE(program.readFromFile((folder / "missing.bgp").string().c_str()));
    program.readFromFile(folder.string().c_str());  // a folder: may open, reads nothing
    expectSameProgram(program, start);
    expectSameProgram(readInto(start, ""), start);
}

// Whatever bytes a file holds, every value stays in 0..1 and the name
// terminated within its 24 characters.
TEST(ProgramFileReader, GarbageKeepsTheRecordSound) {
    std::mt19937 random(20261215);
    const std::string pieces[] = {"Name", "=", ";", " = ", "\n", "\r\n", std::string(1, '\0'), "nan", "inf", "-",
                                  "1e308", "0x1p-1074", "Gate", "FilterMode1", "RBJ-BS", "0.5", "9"};
    for (int file = 0; file < 200; ++file) {
        std::string bytes;
        const int parts = static_cast<int>(random() % 400);
        for (int i = 0; i < parts; ++i) {
            if (random() % 2 == 0) {
                bytes += pieces[random() % std::size(pieces)];
            } else {
                bytes += static_cast<char>(random() & 0xff);
            }
        }
        if (file % 10 == 0) {
            bytes.insert(random() % (bytes.size() + 1), std::string(3000, 'x'));
        }
        for (const DivASkarnelProgram& start : {DivASkarnelProgram(), markedRecord()}) {
            const DivASkarnelProgram read = readInto(start, bytes);
            for (int slot = 0; slot < Graumholt::kNumParameters; ++slot) {
                const double value = read.slot(slot);
                ASSERT_TRUE(value >= 0.0 && value <= 1.0) << "file " << file << " slot " << slot;
            }
            ASSERT_LE(strnlen(read.name, sizeof(read.name)), static_cast<std::size_t>(DivASkarnelProgram::kNameLength));
        }
    }
}

}  // namespace

// Number texts of the program file against the C library in the "C" locale,
// and the whole file under a decimal-comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "ProgramFileTestSupport.h"
#include "programs/LocaleFreeNumbers.h"

namespace {

using Graumholt::DivASkarnelProgram;
using namespace progfile_test;

// printf's "%g" in the "C" locale with the exponent widened to three digits.
std::string referenceGeneral(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%g", value);
    std::string result = text;
    const std::size_t mark = result.find('e');
    if (mark != std::string::npos) {
        while (result.size() - (mark + 2) < 3) result.insert(mark + 2, "0");
    }
    return result;
}

std::string general(double value) {
    char text[Graumholt::kGeneralNumberMaxLength + 1];
    const std::size_t length = Graumholt::formatGeneral(value, text);
    EXPECT_EQ(length, std::strlen(text));
    return text;
}

TEST(LocaleFreeNumbers, GeneralFormatExamples) {
    EXPECT_EQ(general(0.00005), "5e-005");
    EXPECT_EQ(general(0.0001), "0.0001");
    EXPECT_EQ(general(0.842), "0.842");
    EXPECT_EQ(general(2.0 / 3.0), "0.666667");
    EXPECT_EQ(general(1e6), "1e+006");
    EXPECT_EQ(general(123456.5), "123456");
    EXPECT_EQ(general(-1e-300), "-1e-300");
    EXPECT_EQ(general(-0.0), "-0");
    EXPECT_EQ(general(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(general(-std::numeric_limits<double>::max()), "-1.79769e+308");
    EXPECT_EQ(general(std::nan("")), "nan");
}

TEST(LocaleFreeNumbers, GeneralFormatMatchesPrintf) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double edges[] = {0.0, 1.0, 0.51, 0.000099999949, 0.00009999995, 0.000099999951, 999999.4, 999999.5,
                            9.5, 0.5, 1e-320, std::numeric_limits<double>::min(), 5e-324, 1e21, 1e100};
    for (double value : edges) {
        EXPECT_EQ(general(value), referenceGeneral(value)) << value;
        EXPECT_EQ(general(-value), referenceGeneral(-value)) << -value;
    }
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double anything;
        std::memcpy(&anything, &bits, sizeof(anything));
        if (std::isnan(anything)) continue;  // printf's sign of a NaN is the platform's
        ASSERT_EQ(general(anything), referenceGeneral(anything));
        const double inUnit = unit(random);
        ASSERT_EQ(general(inUnit), referenceGeneral(inUnit));
        const double shortened = std::round(inUnit * 1e5) / 1e5;
        ASSERT_EQ(general(shortened), referenceGeneral(shortened));
    }
}

void expectParsesAsStrtod(const std::string& text) {
    const char* stop = nullptr;
    const double value = Graumholt::parseNumber(text.data(), text.data() + text.size(), &stop);
    char* referenceStop = nullptr;
    const double reference = std::strtod(text.c_str(), &referenceStop);
    EXPECT_EQ(stop - text.data(), referenceStop - text.c_str()) << '"' << text << '"';
    if (std::isnan(reference)) {
        EXPECT_TRUE(std::isnan(value)) << '"' << text << '"';
    } else {
        EXPECT_EQ(value, reference) << '"' << text << '"';
        EXPECT_EQ(std::signbit(value), std::signbit(reference)) << '"' << text << '"';
    }
}

TEST(LocaleFreeNumbers, ParsesAsStrtod) {
    const std::string texts[] = {
        "", " ", "0.5", "  \t\n\v\f\r0.5", ".5", "5.", ".", "-.", "+", "-", "+-1", "-+1", "--1", "- 1", "+0.25",
        "-0", "-0.0e0", "1e", "1e+", "1e-5", "1E5x", "1e-400", "-1e-400", "1e400", "-1e400", "1e-310",
        "123456789012345678901234567890", "0.000000000000000000000000000000000000001e-300", "2.4e-324",
        "2.5e-324", "1.7976931348623157e308", "1.7976931348623159e308", "0x", "0X", "0x.", "0x.p1", "0xg",
        "0x1", "0x1p", "0x1p+", "0x1p-2", "0X1.8P1", "0x.8", "-0x10", "0x1p99999", "0x1p-99999",
        "0x0.0000000000001p-1022", "0x-1", "0x+1", "0xinf", "inf", "INF", "-inf", "infinity", "infinit", "infx",
        "nan", "NaN", "-nan", "nan(", "nan()", "nan(123abc_)", "nan(1 2)", "nanx", "in", "na", "0,5", "1 2",
        "00000000000000000000000000000001", "1e00000000000000000000000000000000005", "1e99999999999999999999999",
        "1e-99999999999999999999999", "0e99999999999999999999999", "9" + std::string(400, '9')};
    for (const std::string& text : texts) expectParsesAsStrtod(text);
}

TEST(LocaleFreeNumbers, RandomTextsParseAsStrtod) {
    std::mt19937 random(11);
    const char alphabet[] = "0123456789.eEpPxX+- \tnaifNAIFty(_)9a";
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) text += alphabet[random() % (sizeof(alphabet) - 1)];
        expectParsesAsStrtod(text);
        if (HasFailure()) return;
    }
}

TEST(LocaleFreeNumbers, ParseStopsAtTheEndGiven) {
    const char text[] = "0.12345";
    EXPECT_EQ(Graumholt::parseNumber(text, text + 4), 0.12);
    EXPECT_EQ(Graumholt::parseNumber(text, text), 0.0);
    const char hex[] = "0x1p-1";
    EXPECT_EQ(Graumholt::parseNumber(hex, hex + 2), 0.0);  // "0x": the 0 only
    EXPECT_EQ(Graumholt::parseNumber(hex, hex + 4), 1.0);  // "0x1p": the exponent is incomplete
}

// Switches the whole process to a decimal-comma locale for one test.
class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) break;
        }
        char text[16];
        std::snprintf(text, sizeof(text), "%g", 0.5);
        if (std::strcmp(text, "0,5") != 0) {
            std::setlocale(LC_ALL, "C");
            GTEST_SKIP() << "no decimal-comma locale installed (de_DE.UTF-8)";
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(DecimalCommaLocale, ChangesNoByteWrittenAndNoValueRead) {
    const auto folder = freshFolder();
    const auto bank = factoryBank();
    DivASkarnelProgram odd = bank[7];
    odd.setValue(Graumholt::kGate, 0.00005);
    odd.setValue(Graumholt::kFilterCutoff, 1.0 / 3.0);

    const std::vector<const DivASkarnelProgram*> programs = {&bank[0], &bank[7], &bank[53], &odd};
    std::vector<std::string> underComma;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const auto path = folder / (std::to_string(i) + ".bgp");
        ASSERT_TRUE(programs[i]->writeToFile(path.string().c_str()));
        underComma.push_back(readBytes(path));
    }
    std::vector<DivASkarnelProgram> readUnderComma(programs.size(), bank[1]);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        ASSERT_TRUE(readUnderComma[i].readFromFile((folder / (std::to_string(i) + ".bgp")).string().c_str()));
    }

    std::setlocale(LC_ALL, "C");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        SCOPED_TRACE(i);
        const auto path = folder / ("c" + std::to_string(i) + ".bgp");
        ASSERT_TRUE(programs[i]->writeToFile(path.string().c_str()));
        EXPECT_EQ(underComma[i], readBytes(path));
        DivASkarnelProgram readUnderC = bank[1];
        ASSERT_TRUE(readUnderC.readFromFile(path.string().c_str()));
        expectSameProgram(readUnderComma[i], readUnderC);
    }
    EXPECT_NE(underComma[3].find("Gate = 5e-005;"), std::string::npos);
    EXPECT_EQ(readUnderComma[3].getValue(Graumholt::kFilterCutoff), 0.333333);
}

}  // namespace

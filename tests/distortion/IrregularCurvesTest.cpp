#include <gtest/gtest.h>

#include "CurveValues.h"
#include "distortion/Distortion.h"
#include "distortion/SeededNoise.h"

namespace Graumholt {
namespace {

using curvecheck::CurveValue;
using curvecheck::kExact;
using curvecheck::kFormula;
using curvecheck::kFourDecimals;

TEST(SeededNoise, FirstValuesOfSeed1980) {
    SeededNoise noise(1980);
    EXPECT_NEAR(noise.next(), -0.3496, kExact);
    EXPECT_NEAR(noise.next(), -0.6868, kExact);
    EXPECT_NEAR(noise.next(), -0.7143, kExact);
}

TEST(SeededNoise, DrawsStayInFifteenBits) {
    SeededNoise noise(0xFFFFFFFFu);
    for (int n = 0; n < 1000; ++n) {
        const int draw = noise.draw();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
    }
}

TEST(IrregularCurves, BuiltValues) {
    const Distortion unit;
    const auto pos = [](const auto& table) { return table.positiveTable.get(); };
    const auto neg = [](const auto& table) { return table.negativeTable.get(); };
    const double industrialLevel = unit.tables().industrialFuzz1Table.positiveTable[116];
    const std::vector<CurveValue> values = {
        {"DezuzIvavi-Fuzz 1", pos(unit.tables().dezuzIvaviFuzz1Table), 5, 5, 0.4983, kFourDecimals},
        {"DezuzIvavi-Fuzz 1", pos(unit.tables().dezuzIvaviFuzz1Table), 6, 6, 0.2931, kFourDecimals},
        {"DezuzIvavi-Fuzz 1", pos(unit.tables().dezuzIvaviFuzz1Table), 7, 7, 0.2266, kFourDecimals},
        {"DezuzIvavi-Fuzz 1", pos(unit.tables().dezuzIvaviFuzz1Table), 63, 63, 1.0, kExact},
        {"DezuzIvavi-Fuzz 1 -", neg(unit.tables().dezuzIvaviFuzz1Table), 5, 5, 0.1987, kFourDecimals},
        {"DezuzIvavi-Fuzz 1 -", neg(unit.tables().dezuzIvaviFuzz1Table), 6, 6, 0.7922, kFourDecimals},
        {"DezuzIvavi-Fuzz 1 -", neg(unit.tables().dezuzIvaviFuzz1Table), 63, 63, 0.0156, kFourDecimals},
        {"Big-Bad-Drive", pos(unit.tables().bigBadDriveTable), 5, 5, 0.4128, kFourDecimals},
        {"Big-Bad-Drive", pos(unit.tables().bigBadDriveTable), 6, 6, 0.4632, kFourDecimals},
        {"Big-Bad-Drive", pos(unit.tables().bigBadDriveTable), 7, 7, 0.2293, kFourDecimals},
        {"Big-Bad-Drive", pos(unit.tables().bigBadDriveTable), 31, 31, 0.1295, kFourDecimals},
        {"Big-Bad-Drive -", neg(unit.tables().bigBadDriveTable), 31, 31, 0.1295, kFourDecimals},
        {"Big-Fat-Drive", pos(unit.tables().bigFatDriveTable), 5, 5, 0.8700, kFourDecimals},
        {"Big-Fat-Drive", pos(unit.tables().bigFatDriveTable), 31, 31, 0.8630, kFourDecimals},
        {"ViciousViper", pos(unit.tables().viciousViperTable), 0, 0, -0.5079, kFourDecimals},
        {"ViciousViper", pos(unit.tables().viciousViperTable), 3, 3, 0.5556, kFourDecimals},
        {"ViciousViper", pos(unit.tables().viciousViperTable), 4, 4, -0.3175, kFourDecimals},
        {"ViciousViper", pos(unit.tables().viciousViperTable), 31, 31, 1.0, kExact},
        {"AssKicking", pos(unit.tables().assKickingTable), 0, 0, 0.5868, kFourDecimals},
        {"AssKicking", pos(unit.tables().assKickingTable), 1, 1, -0.2335, kFourDecimals},
        {"AssKicking", pos(unit.tables().assKickingTable), 8, 8, 0.6347, kFourDecimals},
        {"AssKicking", pos(unit.tables().assKickingTable), 69, 69, 1.0, kExact},
        {"TigersBlood", pos(unit.tables().tigersBloodTable), 5, 8, 1.0, kExact},
        {"TigersBlood", pos(unit.tables().tigersBloodTable), 9, 9, -0.775, kFourDecimals},
        {"TigersBlood -", neg(unit.tables().tigersBloodTable), 5, 5, 0.9532, kFourDecimals},
        {"MadDog", pos(unit.tables().madDogTable), 3, 7, 1.0, kExact},
        {"MadDog", pos(unit.tables().madDogTable), 10, 10, 0.25, kFourDecimals},
        {"MadDog -", neg(unit.tables().madDogTable), 7, 7, -0.796, kFourDecimals},
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 7, 43, 1.0, kExact},
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 100, 116, 1.0, kExact},
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 44, 54, 0.0, kExact},
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 55, 99, 0.4939, kFourDecimals},
        {"Hardcore-Fuzz1 -", neg(unit.tables().hardcoreFuzz1Table), 200, 216, 0.0, kExact},
        {"Hardcore-Fuzz1 -", neg(unit.tables().hardcoreFuzz1Table), 150, 199, 1.0, kExact},
        {"Hardcore-Fuzz2", pos(unit.tables().hardcoreFuzz2Table), 54, 54, 0.29, kFourDecimals},
        {"Hardcore-Fuzz2", pos(unit.tables().hardcoreFuzz2Table), 74, 74, 0.49, kFourDecimals},
        {"Hardcore-Fuzz2", pos(unit.tables().hardcoreFuzz2Table), 75, 75, 0.9267, kFourDecimals},
        {"Hardcore-Fuzz2 -", neg(unit.tables().hardcoreFuzz2Table), 17, 53, 1.0, kExact},
        {"Hardcore-Fuzz2 -", neg(unit.tables().hardcoreFuzz2Table), 150, 199, 0.0, kExact},
        {"Industrial-Fuzz1 -", neg(unit.tables().industrialFuzz1Table), 25, 74, 0.5097, kFourDecimals},
        {"Industrial-Fuzz1 -", neg(unit.tables().industrialFuzz1Table), 200, 216, 0.0752, kFourDecimals},
        {"Industrial-Fuzz1 -", neg(unit.tables().industrialFuzz1Table), 200, 216, industrialLevel, 0.0},
        {"Industrial-Fuzz1", pos(unit.tables().industrialFuzz1Table), 175, 255, 1.0, kExact},
        // Entries of "Hardcore-Fuzz1", "Hardcore-Fuzz2" and "Industrial-Fuzz1" outside
        // their constant patches, recomputed with the patches by make_curve_entries.py
        // (limited to the unit range, fade-in included).
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 3, 3, 0.027306946420601441, kFormula},
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 60, 60, 0.49387145920792097, kFormula},
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 120, 120, 0.49387145920792097, kFormula},
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 160, 160, 0.90977590650225737, kFormula},
        {"Hardcore-Fuzz1", pos(unit.tables().hardcoreFuzz1Table), 230, 230, 1, kFormula},
        {"Hardcore-Fuzz1 -", neg(unit.tables().hardcoreFuzz1Table), 3, 3, 0.043513579137988249, kFormula},
        {"Hardcore-Fuzz1 -", neg(unit.tables().hardcoreFuzz1Table), 60, 60, 0.54580578907158595, kFormula},
        {"Hardcore-Fuzz1 -", neg(unit.tables().hardcoreFuzz1Table), 120, 120, 0.8008817166209895, kFormula},
        {"Hardcore-Fuzz1 -", neg(unit.tables().hardcoreFuzz1Table), 160, 160, 1, kFormula},
        {"Hardcore-Fuzz1 -", neg(unit.tables().hardcoreFuzz1Table), 230, 230, 1, kFormula},
        {"Hardcore-Fuzz2", pos(unit.tables().hardcoreFuzz2Table), 3, 3, 0.060599265233857794, kFormula},
        {"Hardcore-Fuzz2", pos(unit.tables().hardcoreFuzz2Table), 60, 60, 0.35000000000000014, kFormula},
        {"Hardcore-Fuzz2", pos(unit.tables().hardcoreFuzz2Table), 120, 120, 1, kFormula},
        {"Hardcore-Fuzz2", pos(unit.tables().hardcoreFuzz2Table), 160, 160, 0.96203590030580388, kFormula},
        {"Hardcore-Fuzz2", pos(unit.tables().hardcoreFuzz2Table), 230, 230, 0.984218086248836, kFormula},
        {"Hardcore-Fuzz2 -", neg(unit.tables().hardcoreFuzz2Table), 3, 3, 0.074147510954269469, kFormula},
        {"Hardcore-Fuzz2 -", neg(unit.tables().hardcoreFuzz2Table), 60, 60, 0.46435764906067634, kFormula},
        {"Hardcore-Fuzz2 -", neg(unit.tables().hardcoreFuzz2Table), 120, 120, 0.84456364063107647, kFormula},
        {"Hardcore-Fuzz2 -", neg(unit.tables().hardcoreFuzz2Table), 160, 160, 0, kFormula},
        {"Hardcore-Fuzz2 -", neg(unit.tables().hardcoreFuzz2Table), 230, 230, 1, kFormula},
        {"Industrial-Fuzz1", pos(unit.tables().industrialFuzz1Table), 3, 3, 0.047375023919353949, kFormula},
        {"Industrial-Fuzz1", pos(unit.tables().industrialFuzz1Table), 60, 60, 0.057904999999999957, kFormula},
        {"Industrial-Fuzz1", pos(unit.tables().industrialFuzz1Table), 120, 120, 0.31517499999999954, kFormula},
        {"Industrial-Fuzz1", pos(unit.tables().industrialFuzz1Table), 160, 160, 0.45923749999999908, kFormula},
        {"Industrial-Fuzz1", pos(unit.tables().industrialFuzz1Table), 230, 230, 1, kFormula},
        {"Industrial-Fuzz1 -", neg(unit.tables().industrialFuzz1Table), 3, 3, 0.015952803857830995, kFormula},
        {"Industrial-Fuzz1 -", neg(unit.tables().industrialFuzz1Table), 60, 60, 0.50965937499999892, kFormula},
        {"Industrial-Fuzz1 -", neg(unit.tables().industrialFuzz1Table), 120, 120, 0.58774999999999999, kFormula},
        {"Industrial-Fuzz1 -", neg(unit.tables().industrialFuzz1Table), 160, 160, 0.67399999999999993, kFormula},
        {"Industrial-Fuzz1 -", neg(unit.tables().industrialFuzz1Table), 230, 230, 1, kFormula},
        // Entries of "Hardcore-Fuzz3" and "Hardcore-Fuzz4" recomputed from their base
        // arrays by make_curve_entries.py (plain Python doubles, normalised to peak 1,
        // fade-in included).
        {"Hardcore-Fuzz3", pos(unit.tables().hardcoreFuzz3Table), 3, 3, 0.068952749695525686, kFormula},
        {"Hardcore-Fuzz3", pos(unit.tables().hardcoreFuzz3Table), 42, 42, 0.050624918684292849, kFormula},
        {"Hardcore-Fuzz3", pos(unit.tables().hardcoreFuzz3Table), 100, 100, 0.42561610398670929, kFormula},
        {"Hardcore-Fuzz3", pos(unit.tables().hardcoreFuzz3Table), 200, 200, 0.69917112083537081, kFormula},
        {"Hardcore-Fuzz3", pos(unit.tables().hardcoreFuzz3Table), 255, 255, 0.76850801355213438, kFormula},
        {"Hardcore-Fuzz3 -", neg(unit.tables().hardcoreFuzz3Table), 3, 3, 0.068694107332242557, kFormula},
        {"Hardcore-Fuzz3 -", neg(unit.tables().hardcoreFuzz3Table), 42, 42, 0.08554215116092112, kFormula},
        {"Hardcore-Fuzz3 -", neg(unit.tables().hardcoreFuzz3Table), 100, 100, 0.48049528000903863, kFormula},
        {"Hardcore-Fuzz3 -", neg(unit.tables().hardcoreFuzz3Table), 200, 200, 0.72132676699083309, kFormula},
        {"Hardcore-Fuzz3 -", neg(unit.tables().hardcoreFuzz3Table), 255, 255, 0.7418039716404472, kFormula},
        {"Hardcore-Fuzz4", pos(unit.tables().hardcoreFuzz4Table), 3, 3, 0.049258190638585636, kFormula},
        {"Hardcore-Fuzz4", pos(unit.tables().hardcoreFuzz4Table), 42, 42, 0.73557174576499718, kFormula},
        {"Hardcore-Fuzz4", pos(unit.tables().hardcoreFuzz4Table), 100, 100, 0.64076330891972222, kFormula},
        {"Hardcore-Fuzz4", pos(unit.tables().hardcoreFuzz4Table), 200, 200, 0.444449006253408, kFormula},
        {"Hardcore-Fuzz4", pos(unit.tables().hardcoreFuzz4Table), 255, 255, 0.6082064138261678, kFormula},
        {"Hardcore-Fuzz4 -", neg(unit.tables().hardcoreFuzz4Table), 3, 3, 0.049846905281077394, kFormula},
        {"Hardcore-Fuzz4 -", neg(unit.tables().hardcoreFuzz4Table), 42, 42, 0.74258582033775455, kFormula},
        {"Hardcore-Fuzz4 -", neg(unit.tables().hardcoreFuzz4Table), 100, 100, 0.64040927414469717, kFormula},
        {"Hardcore-Fuzz4 -", neg(unit.tables().hardcoreFuzz4Table), 200, 200, 0.36276988408129335, kFormula},
        {"Hardcore-Fuzz4 -", neg(unit.tables().hardcoreFuzz4Table), 255, 255, 0.57195120753120632, kFormula},
    };
    curvecheck::expectCurveValues(values);

    for (int i = 1; i <= 7; ++i) EXPECT_LT(unit.tables().assKickingTable.positiveTable[i], 0.0) << "AssKicking point " << i;
}

TEST(IrregularCurves, DezuzIvaviCurvesShareTheirSides) {
    const Distortion unit;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(unit.tables().dezuzIvaviFuzz2Table.positiveTable[i], unit.tables().dezuzIvaviFuzz1Table.negativeTable[i]) << i;
        EXPECT_EQ(unit.tables().dezuzIvaviFuzz3Table.negativeTable[i], unit.tables().dezuzIvaviFuzz1Table.positiveTable[i]) << i;
        EXPECT_EQ(unit.tables().dezuzIvaviFuzz3Table.positiveTable[i], unit.tables().dezuzIvaviFuzz2Table.negativeTable[i]) << i;
    }
}

TEST(IrregularCurves, FinishedTablesStayWithinTheirLimits) {
    const Distortion unit;
    const auto withinUnit = [](const auto& table, int points, const char* what) {
        for (int i = 0; i < points; ++i) {
            EXPECT_LE(std::fabs(table.positiveTable[i]), 1.0) << what << " point " << i;
            EXPECT_LE(std::fabs(table.negativeTable[i]), 1.0) << what << " point " << i;
        }
    };
    withinUnit(unit.tables().dezuzIvaviFuzz1Table, 64, "DezuzIvavi-Fuzz 1");
    withinUnit(unit.tables().dezuzIvaviFuzz2Table, 64, "DezuzIvavi-Fuzz 2");
    withinUnit(unit.tables().bigBadDriveTable, 32, "Big-Bad-Drive");
    withinUnit(unit.tables().bigFatDriveTable, 32, "Big-Fat-Drive");
    withinUnit(unit.tables().viciousViperTable, 32, "ViciousViper");
    withinUnit(unit.tables().assKickingTable, 70, "AssKicking");
    withinUnit(unit.tables().tigersBloodTable, 80, "TigersBlood");
    withinUnit(unit.tables().madDogTable, 40, "MadDog");
    withinUnit(unit.tables().hardcoreFuzz3Table, 256, "Hardcore-Fuzz3");
    withinUnit(unit.tables().hardcoreFuzz4Table, 256, "Hardcore-Fuzz4");
    withinUnit(unit.tables().industrialFuzz1Table, 256, "Industrial-Fuzz1");
    const double* fadedSides[] = {
        unit.tables().dezuzIvaviFuzz1Table.positiveTable.get(), unit.tables().dezuzIvaviFuzz1Table.negativeTable.get(),
        unit.tables().dezuzIvaviFuzz3Table.positiveTable.get(), unit.tables().bigBadDriveTable.negativeTable.get(),
        unit.tables().bigFatDriveTable.positiveTable.get(),     unit.tables().hardcoreFuzz1Table.positiveTable.get(),
        unit.tables().hardcoreFuzz2Table.negativeTable.get(),   unit.tables().hardcoreFuzz3Table.positiveTable.get(),
        unit.tables().hardcoreFuzz4Table.negativeTable.get(),   unit.tables().industrialFuzz1Table.positiveTable.get(),
        unit.tables().industrialFuzz1Table.negativeTable.get()};
    for (const double* side : fadedSides) EXPECT_EQ(side[0], 0.0);
    // Without a fade-in the saw-tooth starts at its lowest step.
    EXPECT_LT(unit.tables().viciousViperTable.positiveTable[0], -0.5);
}

}  // namespace
}  // namespace Graumholt

/*
 * Builds the curve tables of a fresh Distortion and compares chosen points of them with values
 * worked out beforehand, then does the same for curves that are computed by formula. Table rows
 * are collected in a list that pairs a borrowed pointer to one table side with a point range, an
 * expected value and a tolerance, and the helper in CurveValues.h walks that list. The formula
 * types are read through curve() after setType(), so each group of expectations belongs to the
 * type selected just before it. The labels stored in the tables are checked separately from their
 * numbers.
 */
#include <gtest/gtest.h>

#include "distortion/Distortion.h"
#include "CurveValues.h"

namespace Graumholt {
namespace {

using curvecheck::CurveValue;
using curvecheck::kExact;
using curvecheck::kFormula;
using curvecheck::kFourDecimals;

TEST(ClosedFormCurves, BuiltValues) {
    const Distortion unit;
    // Both helpers hand out raw pointers into storage that the tables own. The unit therefore has
    // to stay alive until the list has been checked, which is why it is a local of the test and
    // not a temporary.
    const auto pos = [](const auto& table) { return table.positiveTable.get(); };
    const auto neg = [](const auto& table) { return table.negativeTable.get(); };
    // Each row gives label, side, first point, last point, expected value and tolerance. The last
    // point is included, so the Noise-Gate 1 row from 0 to 64 checks 65 entries. Several values
    // show the scale of the points: Noise-Gate 1 at 255 is 255/256 = 0.99609375. Neighbouring rows
    // such as Transistor 1 at 204 and 205 straddle a bend: 204 still equals 204/256, while 205
    // already lies below 205/256. Entries may exceed 1, as VUZ-Fuzz 2 does on its negative side.
    const std::vector<CurveValue> values = {
        {"Compressor", pos(unit.tables().compressorTable), 128, 128, 0.5, kExact},
        {"Compressor", pos(unit.tables().compressorTable), 255, 255, 0.5992, kFourDecimals},
        {"Compressor", pos(unit.tables().compressorTable), 127, 127, 0.49609375, kExact},
        {"Compressor -", neg(unit.tables().compressorTable), 255, 255, 0.5992, kFourDecimals},
        {"Tube-Distort", pos(unit.tables().tubeDistortTable), 128, 128, 0.97, kExact},
        {"Tube-Distort", pos(unit.tables().tubeDistortTable), 129, 129, 0.9681, kFourDecimals},
        {"Tube-Distort", pos(unit.tables().tubeDistortTable), 255, 255, 0.7294, kFourDecimals},
        {"Tube-Distort", pos(unit.tables().tubeDistortTable), 1, 1, 0.007578125, kExact},
        {"Soft-Tube-Distort", pos(unit.tables().softTubeDistortTable), 128, 128, 1.0, kExact},
        {"Soft-Tube-Distort", pos(unit.tables().softTubeDistortTable), 255, 255, 0.9961, kFourDecimals},
        {"Fuzz-Drive", pos(unit.tables().fuzzDriveTable), 0, 1, 0.0, kExact},
        {"Fuzz-Drive", pos(unit.tables().fuzzDriveTable), 128, 128, 0.875, kExact},
        {"Fuzz-Drive", pos(unit.tables().fuzzDriveTable), 4, 4, 0.2378, kFourDecimals},
        {"Fuzz-Drive", pos(unit.tables().fuzzDriveTable), 5, 5, 0.2902, kFourDecimals},
        {"Varn-Fuzz", pos(unit.tables().varnFuzzTable), 5, 5, -0.2355, kFourDecimals},
        {"Varn-Fuzz", pos(unit.tables().varnFuzzTable), 178, 178, 0.9105, kFourDecimals},
        {"Varn-Fuzz", pos(unit.tables().varnFuzzTable), 179, 179, 0.6126, kFourDecimals},
        {"Typhoon-Fuzz", pos(unit.tables().typhoonFuzzTable), 12, 12, 0.7202, kFourDecimals},
        {"Typhoon-Fuzz", pos(unit.tables().typhoonFuzzTable), 24, 24, 0.0270, kFourDecimals},
        {"Typhoon-Fuzz", pos(unit.tables().typhoonFuzzTable), 25, 25, 0.0, kExact},
        {"Typhoon-Fuzz", pos(unit.tables().typhoonFuzzTable), 255, 255, 0.6189, kFourDecimals},
        {"VUZ-Fuzz 2 -", neg(unit.tables().vuzFuzz2Table), 5, 5, -0.0682, kFourDecimals},
        {"VUZ-Fuzz 2 -", neg(unit.tables().vuzFuzz2Table), 255, 255, 1.1561, kFourDecimals},
        {"VUZ-Fuzz 2", pos(unit.tables().vuzFuzz2Table), 255, 255, 0.9785, kFourDecimals},
        {"VUZ-Fuzz 1", pos(unit.tables().vuzFuzz1Table), 255, 255, 0.9785, kFourDecimals},
        {"GHSigmoid1-Drive", pos(unit.tables().ghSigmoid1Table), 64, 64, 0.5305, kFourDecimals},
        {"GHSigmoid2-Drive", pos(unit.tables().ghSigmoid2Table), 5, 5, -0.1326, kFourDecimals},
        {"GHSigmoid2-Drive", pos(unit.tables().ghSigmoid2Table), 255, 255, 0.6704, kFourDecimals},
        {"GHSigmoid3-Drive", pos(unit.tables().ghSigmoid3Table), 64, 64, 0.5305, kFourDecimals},
        {"GHSigmoid3-Drive -", neg(unit.tables().ghSigmoid3Table), 5, 5, -0.1326, kFourDecimals},
        {"GHSigmoid3-Drive -", neg(unit.tables().ghSigmoid3Table), 255, 255, 0.6704, kFourDecimals},
        {"Noise-Gate 1", pos(unit.tables().noiseGate1Table), 0, 64, 0.0, kExact},
        {"Noise-Gate 1", pos(unit.tables().noiseGate1Table), 96, 96, 0.2652, kFourDecimals},
        {"Noise-Gate 1", pos(unit.tables().noiseGate1Table), 127, 127, 0.4959, kFourDecimals},
        {"Noise-Gate 1", pos(unit.tables().noiseGate1Table), 128, 128, 0.5, kExact},
        {"Noise-Gate 1", pos(unit.tables().noiseGate1Table), 255, 255, 0.99609375, kExact},
        {"Transistor 1", pos(unit.tables().transistor1Table), 204, 204, 0.7969, kFourDecimals},
        {"Transistor 1", pos(unit.tables().transistor1Table), 205, 205, 0.8002, kFourDecimals},
        {"Transistor 1", pos(unit.tables().transistor1Table), 255, 255, 0.8392, kFourDecimals},
        {"Graumholt-Drive1", pos(unit.tables().graumholtDrive1Table), 5, 5, 0.8595, kFourDecimals},
        {"Graumholt-Drive1", pos(unit.tables().graumholtDrive1Table), 128, 128, 0.75, kFourDecimals},
        {"Graumholt-Drive3", pos(unit.tables().graumholtDrive3Table), 5, 5, 1.3406, kFourDecimals},
        // Entries of the two Graumholt drives recomputed from their formulas by
        // make_curve_entries.py (plain Python doubles, fade-in included).
        {"Graumholt-Drive2", pos(unit.tables().graumholtDrive2Table), 3, 3, 0.82406846865607974, kFormula},
        {"Graumholt-Drive2", pos(unit.tables().graumholtDrive2Table), 42, 42, 0.1155667077106611, kFormula},
        {"Graumholt-Drive2", pos(unit.tables().graumholtDrive2Table), 100, 100, 0.67099323245136444, kFormula},
        {"Graumholt-Drive2", pos(unit.tables().graumholtDrive2Table), 200, 200, 0.54209537770278082, kFormula},
        {"Graumholt-Drive2", pos(unit.tables().graumholtDrive2Table), 255, 255, 0.99962402405850692, kFormula},
        {"Graumholt-Drive2 -", neg(unit.tables().graumholtDrive2Table), 3, 3, 0.82406846865607974, kFormula},
        {"Graumholt-Drive2 -", neg(unit.tables().graumholtDrive2Table), 42, 42, 0.1155667077106611, kFormula},
        {"Graumholt-Drive2 -", neg(unit.tables().graumholtDrive2Table), 100, 100, 0.67099323245136444, kFormula},
        {"Graumholt-Drive2 -", neg(unit.tables().graumholtDrive2Table), 200, 200, 0.54209537770278082, kFormula},
        {"Graumholt-Drive2 -", neg(unit.tables().graumholtDrive2Table), 255, 255, 0.99962402405850692, kFormula},
        {"Graumholt-Drive4", pos(unit.tables().graumholtDrive4Table), 3, 3, 1.1904450783594056, kFormula},
        {"Graumholt-Drive4", pos(unit.tables().graumholtDrive4Table), 42, 42, -0.39025057394688345, kFormula},
        {"Graumholt-Drive4", pos(unit.tables().graumholtDrive4Table), 100, 100, 0.86689115656684712, kFormula},
        {"Graumholt-Drive4", pos(unit.tables().graumholtDrive4Table), 200, 200, 0.74619692089833156, kFormula},
        {"Graumholt-Drive4", pos(unit.tables().graumholtDrive4Table), 255, 255, 0.99611513428890497, kFormula},
        {"Graumholt-Drive4 -", neg(unit.tables().graumholtDrive4Table), 3, 3, 1.1904450783594056, kFormula},
        {"Graumholt-Drive4 -", neg(unit.tables().graumholtDrive4Table), 42, 42, -0.39025057394688345, kFormula},
        {"Graumholt-Drive4 -", neg(unit.tables().graumholtDrive4Table), 100, 100, 0.86689115656684712, kFormula},
        {"Graumholt-Drive4 -", neg(unit.tables().graumholtDrive4Table), 200, 200, 0.74619692089833156, kFormula},
        {"Graumholt-Drive4 -", neg(unit.tables().graumholtDrive4Table), 255, 255, 0.99611513428890497, kFormula},
    };
    // A mismatch doesn't stop the walk, so one run reports each wrong point with its label and
    // index.
    curvecheck::expectCurveValues(values);
}

TEST(ClosedFormCurves, FadedTablesStartAtZero) {
    const Distortion unit;
    const LookUp<256>* faded[] = {&unit.tables().ghSigmoid1Table,      &unit.tables().ghSigmoid2Table,      &unit.tables().ghSigmoid3Table,
                                  &unit.tables().typhoonFuzzTable,     &unit.tables().varnFuzzTable,        &unit.tables().vuzFuzz1Table,
                                  &unit.tables().vuzFuzz2Table,        &unit.tables().fuzzDriveTable,       &unit.tables().graumholtDrive1Table,
                                  &unit.tables().graumholtDrive2Table, &unit.tables().graumholtDrive3Table, &unit.tables().graumholtDrive4Table};
    // Both sides must begin at zero, or the curve would jump where the input changes sign. The
    // comparison is exact, but a negative zero passes as well, because it compares equal to 0.0.
    for (const LookUp<256>* table : faded) {
        EXPECT_EQ(table->positiveTable[0], 0.0) << table->name;
        EXPECT_EQ(table->negativeTable[0], 0.0) << table->name;
    }
}

TEST(ClosedFormCurves, LabelsDifferFromNamesOnlyForTheVuzCurves) {
    const Distortion unit;
    // The label in a table is a different string from the catalogue name that typeName() returns.
    // The type called "VUZ-Fuzz 1" there has a table labelled "VUZ Drive 1", so a label can't
    // stand in for a catalogue name.
    EXPECT_EQ(unit.tables().compressorTable.name, "Compressor");
    EXPECT_EQ(unit.tables().vuzFuzz1Table.name, "VUZ Drive 1");
    EXPECT_EQ(unit.tables().vuzFuzz2Table.name, "VUZ Drive 2");
    EXPECT_EQ(unit.tables().ghSigmoid3Table.name, "GHSigmoid3-Drive");
    EXPECT_EQ(unit.tables().graumholtDrive4Table.name, "Graumholt-Drive4");
    EXPECT_EQ(unit.tables().dezuzIvaviFuzz2Table.name, "DezuzIvavi-Fuzz 2");
    // These three tables have no label at all, so code that shows one has to cope with an empty
    // string.
    EXPECT_TRUE(unit.tables().transistor1Table.name.empty());
    EXPECT_TRUE(unit.tables().noiseGate1Table.name.empty());
    EXPECT_TRUE(unit.tables().hardcoreFuzz1Table.name.empty());
}

TEST(FormulaCurves, RawCurvesOfTheFormulaTypes) {
    Distortion unit;
    // The setting is the type's index divided by 34. The clip point is exclusive: an input of
    // exactly 0.01 still gives 0, and 0.0101 already gives full scale with the sign of the input.
    unit.setType(13.0 / 34.0);  // "Full-Clip"
    EXPECT_EQ(unit.curve(0.01), 0.0);
    EXPECT_EQ(unit.curve(-0.01), 0.0);
    EXPECT_EQ(unit.curve(0.0101), 1.0);
    EXPECT_EQ(unit.curve(-0.0101), -1.0);
    unit.setType(27.0 / 34.0);  // "Invert-and-Drive"
    // The magnitude is mirrored and the sign kept, so 0.25 becomes 1 - 0.25 = 0.75. Zero is a
    // special case: the mirror rule would turn it into 1, yet silence has to stay silent.
    EXPECT_EQ(unit.curve(0.25), 0.75);
    EXPECT_EQ(unit.curve(-0.25), -0.75);
    EXPECT_EQ(unit.curve(0.0), 0.0);
    unit.setType(2.0 / 34.0);  // "Hard-Overload", at its fixed display drive
    // The curve has the form (k + 1) x / (k |x| + 1) with k close to 99, so 0.5 gives about 50 /
    // 50.5 = 0.990. The long constants carry the rounding of k, and the comparison allows a
    // difference of four units in the last place.
    EXPECT_DOUBLE_EQ(unit.curve(0.5), 99.99999999999991 * 0.5 / (0.5 * 98.99999999999991 + 1.0));
    EXPECT_DOUBLE_EQ(unit.curve(-0.5), -unit.curve(0.5));
    unit.setType(0.0);  // "Linear"
    // The raw curve isn't limited to full scale: 1.7 comes back as 1.7.
    EXPECT_EQ(unit.curve(1.7), 1.7);
}

}  // namespace
}  // namespace Graumholt

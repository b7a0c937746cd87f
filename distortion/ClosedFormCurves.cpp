/*
 * Computes transfer curves from sines, logarithms and straight pieces and stores them point by
 * point in the tables of a CurveTables. A formula sees the input's magnitude u, and its result
 * goes to the positive and the negative side alike, except in two tables whose sides differ.
 * Fading in works on finished points, so it follows the filling. Some formulas leave 0..1, which
 * the shaper's own limit catches after the gain. The builders share no state and can run in any
 * order, but the Distortion constructor calls updateReadPolynomials() after them.
 */
#include <cmath>

#include "distortion/CurveCatalogue.h"
#include "distortion/CurveTables.h"

namespace Graumholt::CurveCatalogue {
namespace {

constexpr double kPi = 3.141592653589793;
// Tied to the step 0.00390625 (1/256) and to the half-way point 128 written out below; a new size
// must change those too.
constexpr int kPoints = 256;

// Writes f(i, u) into both sides of a 256-point table for the points
// first..end-1, with u = i / 256 computed as a product.
template <class Formula>
void writeBothSides(LookUp<kPoints>& table, Formula formula, int first = 0, int end = kPoints) {
    for (int i = first; i < end; ++i) {
        // The step is a power of two, so u is exact; it ends at 255/256 = 0.99609375 and never
        // reaches 1.
        const double value = formula(i, i * 0.00390625);
        table.positiveTable[i] = value;
        table.negativeTable[i] = value;
    }
}

void fadeIn(LookUp<kPoints>& table) {
    LookUp<kPoints>::fadeIn(table.positiveTable.get(), table.negativeTable.get());
}

// Limits to 0..1, not to +-1; a NaN fails both comparisons and passes.
double limitToUnitRange(double value) {
    if (value > 1.0) return 1.0;
    if (value < 0.0) return 0.0;
    return value;
}

// The ripples scaled by 1 - u die out toward full scale. At u = 0 the cosine alone leaves 0.2, so
// the curve does not start at 0 before its fade-in.
double ghSigmoid1(double u) {
    double t = std::sin(u * 7.77 * kPi) * 0.1 * (1.0 - u);
    t = t + (std::sin(u * 2.0 * kPi) * 0.4 + u);
    t = t + std::cos(u * 21.0 * kPi) * 0.2 * (1.0 - u);
    return limitToUnitRange(t);
}

// Not limited, unlike ghSigmoid1: at u = 0 it gives 0.3 - 0.3195, slightly below 0.
double ghSigmoid2(double u) {
    double v = std::cos(u * 7.0 * kPi) * 0.3 * (1.0 - u);
    v = v + (std::sin(u * 2.0 * kPi - 1.0084512418023237) * 0.3777 + u);
    v = v - std::sin(u * 17.0 * kPi) * 0.15 * (1.0 - u);
    return v;
}

double vuzFuzz(double u) { return std::sin(u * 4.0 * kPi) * 0.35777 + u; }

void buildCompressor(LookUp<kPoints>& table) {
    writeBothSides(table, [](int, double u) {
        double e = u;
        // Above half scale the slope drops to 0.2: u = 0.75 gives 0.75 - 0.25 * 0.8 = 0.55.
        if (!(e < 0.5)) e = e - (e - 0.5) * 0.8;
        return e;
    });
    table.name = "Compressor";
}

void buildFuzzDrive(LookUp<kPoints>& table) {
    const double floorLevel = std::fabs(std::log(0.00390625));
    writeBothSides(table, [floorLevel](int i, double u) {
        // Point 0 is set by hand because log(0) is minus infinity. The rest is log2(i) / 8: point
        // 1 gives 0, point 16 gives 0.5, point 128 gives 0.875.
        return i == 0 ? 0.0 : (std::log(u) + floorLevel) / floorLevel;
    });
    fadeIn(table);
    table.name = "Fuzz-Drive";
}

void buildVarnFuzz(LookUp<kPoints>& table) {
    writeBothSides(table, [](int i, double u) {
        // A sawtooth that restarts at point 179, so the curve falls there from about 0.911 to
        // 0.613; its weight 1 - u shrinks toward full scale.
        return (static_cast<double>(i % 179) / 179.0 - 0.288) * (1.0 - u) + u;
    });
    fadeIn(table);
    table.name = "Varn-Fuzz";
}

void buildTyphoonFuzz(LookUp<kPoints>& table) {
    writeBothSides(table, [](int i, double u) {
        double f = u - std::sin(u * 2.5 * kPi) * 0.4777;
        f = f + std::sin(u * 25.0 * kPi) * 0.144;
        f = f - std::cos(u * 77.7 * kPi) * 0.1777;
        // A squared-sine bump over the first 25 points; it is 0 at point 0 and would be 0 again at
        // point 25, so it ends without a jump.
        if (i < 25) {
            const double s = std::sin(i / 25.0 * kPi);
            f = f + s * s;
        }
        return limitToUnitRange(f);
    });
    fadeIn(table);
    table.name = "Typhoon-Fuzz";
}

void buildVuzFuzz(LookUp<kPoints>& first, LookUp<kPoints>& second) {
    writeBothSides(first, [](int, double u) { return vuzFuzz(u); });
    for (int i = 0; i < kPoints; ++i) {
        const double u = i * 0.00390625;
        const double f = vuzFuzz(u);
        second.positiveTable[i] = f;
        // The negative side departs from the positive one, by -0.1777 at u = 0.
        second.negativeTable[i] = f - std::cos(u * 3.0 * kPi) * 0.1777;
    }
    fadeIn(first);
    fadeIn(second);
    first.name = "VUZ Drive 1";
    second.name = "VUZ Drive 2";
}

void buildTubes(LookUp<kPoints>& tube, LookUp<kPoints>& softTube) {
    writeBothSides(tube, [](int i, double) {
        // Rises to 0.97 at point 128, where both pieces meet (0.2425 + 0.7275), then falls to
        // about 0.729 at point 255: louder input comes out lower.
        return i < 128 ? i * 0.0078125 * 0.97 : (1.0 - (i - 128) * 0.0078125) * 0.2425 + 0.7275;
    });
    // Touches 1 at u = 0.5 (1 * 0.5 + 0.5) and dips below it after.
    writeBothSides(softTube, [](int, double u) { return std::sin(u * kPi) * (1.0 - u) + u; });
    tube.name = "Tube-Distort";
    softTube.name = "Soft-Tube-Distort";
}

void buildSigmoids(LookUp<kPoints>& first, LookUp<kPoints>& second, LookUp<kPoints>& both) {
    for (int i = 0; i < kPoints; ++i) {
        const double u = i * 0.00390625;
        const double t = ghSigmoid1(u);
        const double v = ghSigmoid2(u);
        first.positiveTable[i] = first.negativeTable[i] = t;
        second.positiveTable[i] = second.negativeTable[i] = v;
        // The third table joins the first curve's positive side to the second's negative side,
        // taken before any fade-in so that it is faded once.
        both.positiveTable[i] = t;
        both.negativeTable[i] = v;
    }
    fadeIn(first);
    fadeIn(second);
    fadeIn(both);
    first.name = "GHSigmoid1-Drive";
    second.name = "GHSigmoid2-Drive";
    both.name = "GHSigmoid3-Drive";
}

void buildGraumholtDrives(CurveTables& curves) {
    writeBothSides(curves.graumholtDrive1Table, [](int, double u) {
        // The drives start well above 0 before their fade-in: 0.5, 1, 0.5 and 1.5 at u = 0. The
        // weight 1 - u, squared in the last two, brings them to the identity at full scale.
        return (std::sin(u * 2.0 * 8.0 * kPi) * 0.5 + std::cos(u * 8.0 * kPi) * 0.5) * (1.0 - u) + u;
    });
    writeBothSides(curves.graumholtDrive2Table, [](int, double u) {
        return (std::sin(u * 2.0 * 6.0 * kPi) * 0.5 + std::cos(u * 6.0 * kPi) * 0.5 +
                std::cos(u * 4.0 * 6.0 * kPi) * 0.5) *
                   (1.0 - u) +
               u;
    });
    writeBothSides(curves.graumholtDrive3Table, [](int, double u) {
        return (std::sin(u * 3.0 * 5.0 * kPi) * 0.5 + std::cos(u * 5.0 * kPi) * 0.5 +
                std::sin(u * 5.0 * 5.0 * kPi) * 0.5) *
                   (1.0 - u) * (1.0 - u) +
               u;
    });
    writeBothSides(curves.graumholtDrive4Table, [](int, double u) {
        return (std::sin(u * 3.0 * 4.0 * kPi) * 0.5 + std::cos(u * 4.0 * kPi) * 0.5 +
                std::cos(u * 4.0 * 4.0 * kPi) * 0.5 + std::cos(u * 5.0 * 4.0 * kPi) * 0.5) *
                   (1.0 - u) * (1.0 - u) +
               u;
    });
    // Paired with labels by position, so both lists must keep the same order.
    LookUp<kPoints>* const tables[] = {&curves.graumholtDrive1Table, &curves.graumholtDrive2Table,
                                       &curves.graumholtDrive3Table, &curves.graumholtDrive4Table};
    const char* const labels[] = {"Graumholt-Drive1", "Graumholt-Drive2", "Graumholt-Drive3", "Graumholt-Drive4"};
    for (int n = 0; n < 4; ++n) {
        fadeIn(*tables[n]);
        tables[n]->name = labels[n];
    }
}

// Silence below a quarter of full scale, a sine-shaped rise to the identity
// at half scale; the upper half keeps the identity ramp the table starts as.
void buildNoiseGate(LookUp<kPoints>& table) {
    // Stops after point 127; point 96 gives sin(pi/4) * 0.375, about 0.265.
    writeBothSides(
        table,
        [](int, double u) { return u < 0.25 ? 0.0 : std::sin((u - 0.25) * 4.0 * 1.5707963267948966) * u; }, 0, 128);
}

void buildTransistor(LookUp<kPoints>& table) {
    writeBothSides(table, [](int, double u) {
        // The cubed sine pulls u = 0.4 down to 0.2 and vanishes at 0.8, where a line of slope 0.2
        // takes over: u = 0.9 gives 0.82.
        return u < 0.8 ? u - std::pow(std::sin(u / 0.8 * kPi), 3.0) * 0.2 : u - (u - 0.8) * 0.8;
    });
}

}  // namespace

void buildClosedFormCurves(CurveTables& curves) {
    buildCompressor(curves.compressorTable);
    buildFuzzDrive(curves.fuzzDriveTable);
    buildVarnFuzz(curves.varnFuzzTable);
    buildTyphoonFuzz(curves.typhoonFuzzTable);
    buildVuzFuzz(curves.vuzFuzz1Table, curves.vuzFuzz2Table);
    buildTubes(curves.tubeDistortTable, curves.softTubeDistortTable);
    buildSigmoids(curves.ghSigmoid1Table, curves.ghSigmoid2Table, curves.ghSigmoid3Table);
    buildGraumholtDrives(curves);
    buildNoiseGate(curves.noiseGate1Table);
    buildTransistor(curves.transistor1Table);
}

}  // namespace Graumholt::CurveCatalogue

/*
 * Fills the sampled transfer curves that have no simple closed form, writing a positive-side and a
 * negative-side table for each. Most builders run a loop over the table's points, where the
 * point's index divided by the table size is the input, and mix a ramp with sines, saw-teeth or
 * noise. A finishing pass then clamps, normalizes or clips the result, and some curves are faded
 * in last. One noise source is handed from builder to builder, so the order and number of draws
 * are part of the curves' shape.
 */
#include <array>
#include <cmath>

#include "distortion/CurveCatalogue.h"
#include "distortion/CurveTables.h"
#include "distortion/SeededNoise.h"

namespace Graumholt::CurveCatalogue {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::uint32_t kNoiseSeed = 1980;

// Both sides are limited in place without rescaling, so points already in range keep their value
// and peaks turn into flat tops.
template <int N>
void clampBothSides(LookUp<N>& table) {
    LookUp<N>::clampToUnit(table.positiveTable.get(), N);
    LookUp<N>::clampToUnit(table.negativeTable.get(), N);
}

// Each side goes through separately with the same target of 1.0, so a level difference between the
// two sides does not survive.
template <int N>
void normalizeBothSides(LookUp<N>& table) {
    LookUp<N>::normalizeToPeak(table.positiveTable.get(), N, 1.0);
    LookUp<N>::normalizeToPeak(table.negativeTable.get(), N, 1.0);
}

// Takes both sides in one call. Callers run it last, after clamping, normalizing or clipping, so
// those passes work on the unfaded points.
template <int N>
void fadeIn(LookUp<N>& table) {
    LookUp<N>::fadeIn(table.positiveTable.get(), table.negativeTable.get());
}

// Two noisy running values T and S and a noisy W, woven into three curves
// that share their sides. Draws 112 values: three at g = 0 mod 4, one at odd
// g, two at g = 2 mod 4.
void buildDezuzIvavi(CurveTables& curves, SeededNoise& noise) {
    LookUp<64>& first = curves.dezuzIvaviFuzz1Table;
    LookUp<64>& second = curves.dezuzIvaviFuzz2Table;
    LookUp<64>& third = curves.dezuzIvaviFuzz3Table;
    double t = 0.0;
    double s = 0.0;
    for (int g = 0; g < 64; ++g) {
        const double o = g * 0.015625;
        const double v = 1.0 - o;
        // The draws must stay in the order T, S, W: swapping them, or skipping one, shifts the
        // values later points get and also those "Big-Bad-Drive" draws afterwards.
        if (g % 4 == 0) t = noise.next();
        if (g % 2 == 0) s = noise.next();
        // Between fresh draws the old value is carried on at 0.4 of its size and pulled up by the
        // ramp, so a draw dies away within its group of points.
        t = t * 0.4 + o;
        s = s * 0.4 + o;
        double w = noise.next() * 0.5 + o;
        // The sine hits only its zeros and peaks here: the kick is +0.5 at g = 1, -0.5 at g = 3
        // and +0.5 at g = 5. As T runs on, 0.4 of a kick is still in the next point unless T is
        // redrawn there.
        if (g < 6) t = t + std::sin(g / 6.0 * kPi * 3.0) * 0.5;
        if (g < 8) {
            const double a = std::sin(g * 0.125 * kPi * 2.0);
            // The square keeps this bump from going negative: 0.25 at g = 1, 0.5 at g = 2, 0.25 at
            // g = 3 and about 0 at g = 4.
            s = s + a * 0.5 * a;
        }
        // The damped value is stored back into S, so the next odd point starts from it.
        s = s * v;
        w = w + std::sin(o * kPi * 10.0) * 0.5 * v;
        first.positiveTable[g] = t;
        first.negativeTable[g] = s;
        second.positiveTable[g] = s;
        second.negativeTable[g] = w;
        third.positiveTable[g] = w;
        third.negativeTable[g] = t;
    }
    clampBothSides(first);
    clampBothSides(second);
    clampBothSides(third);
    fadeIn(first);
    fadeIn(second);
    fadeIn(third);
    first.name = "DezuzIvavi-Fuzz 1";
    second.name = "DezuzIvavi-Fuzz 2";
    third.name = "DezuzIvavi-Fuzz 3";
}

// Coarse 32-point curves; "Big-Bad-Drive" carries one draw per point (32).
void buildBigDrives(CurveTables& curves, SeededNoise& noise) {
    LookUp<32>& bad = curves.bigBadDriveTable;
    LookUp<32>& fat = curves.bigFatDriveTable;
    for (int i = 0; i < 32; ++i) {
        const double w = i * 0.03125;
        // Only the "bad" curve uses the draw.
        const double c = noise.next();
        const double d = std::sin(w * 4.0 * kPi);
        // A square wave switches between a high and a low ramp: i = 4 (w = 0.125) gives 0.96875, i
        // = 12 (w = 0.375) gives 0.28125. At i = 8 the sine of the rounded pi is a hair above 0,
        // so that point still takes the high ramp.
        double f = d > 0.0 ? 1.0 - w + w * 0.75 : w * 0.75;
        f = f + (std::cos(w * 10.0 * kPi) * 0.25 - std::sin(w * 12.0 * kPi) * 0.25);
        const double a = std::sin(w * 8.0 * kPi) * 0.25 + c * 0.25 + (d + w);
        bad.positiveTable[i] = bad.negativeTable[i] = a;
        fat.positiveTable[i] = fat.negativeTable[i] = f;
    }
    for (LookUp<32>* table : {&bad, &fat}) {
        normalizeBothSides(*table);
        table->clip();
        fadeIn(*table);
    }
}

// A four-step saw-tooth climbing towards 1; small inputs read near -0.5.
void buildViciousViper(LookUp<32>& table) {
    for (int i = 0; i < 32; ++i) {
        const double b = i * 0.03125;
        // The steps -0.5, -1/6, 1/6 and 0.5 shrink as the ramp b grows. Before normalizing, i = 3
        // gives 0.546875 and i = 4 drops back to -0.3125.
        const double value = (static_cast<double>(i % 4) - 1.5) * (1.0 - b) / 3.0 + b;
        table.positiveTable[i] = table.negativeTable[i] = value;
    }
    normalizeBothSides(table);
}

// The amplitude flips after every seventh point.
void buildAssKicking(LookUp<70>& table) {
    double m = 0.5;
    for (int i = 0; i < 70; ++i) {
        const double c = i / 70.0;
        const double d = (1.0 - c) * m;
        table.positiveTable[i] = c + 0.2 + d;
        table.negativeTable[i] = d + c;
        // The flip comes after the store and also happens at i = 0, so point 0 stands alone on
        // +0.5 (0.7 and 0.5 on the two sides) and points 1 to 7 use -0.5.
        if (i % 7 == 0) m = -m;
    }
    normalizeBothSides(table);
}

// Silent swing for the first five points, then +-1 in runs of four.
void buildTigersBlood(LookUp<80>& table) {
    double q = 0.0;
    for (int i = 0; i < 80; ++i) {
        const double d = i / 80.0;
        table.positiveTable[i] = (1.0 - d) * q + d;
        table.negativeTable[i] = (1.0 - d) * q * (1.0 - d) + d;
        // The flip must precede the start below: at i = 4 it turns a zero, then q becomes 1, so
        // points 5 to 8 are the first high run and 9 to 12 the first low one. In the other order
        // the runs would begin low.
        if (i % 4 == 0) q = -q;
        if (i == 4) q = 1.0;
    }
    normalizeBothSides(table);
}

// A fading sine on a ramp, two cycles on the positive side and four, fading faster, on the
// negative. It is clamped, not normalized: i = 5 gives 1.25 * 0.875 + 0.125 = 1.21875, which is
// cut.
void buildMadDog(LookUp<40>& table) {
    for (int i = 0; i < 40; ++i) {
        const double e = i / 40.0;
        const double f = 1.0 - e;
        table.positiveTable[i] = std::sin(e * 12.566370614359172) * 1.25 * f + e;
        table.negativeTable[i] = std::sin(e * 25.132741228718345) * 1.5 * f * f + e;
    }
    clampBothSides(table);
}

using BaseArray = std::array<double, 256>;

// Both ends are included, and the range must lie within 0..255, as nothing checks it.
void fill(BaseArray& values, int first, int last, double value) {
    for (int n = first; n <= last; ++n) values[static_cast<std::size_t>(n)] = value;
}

// The eight raw shapes the Hardcore curves are cut from, and the patches
// that cut them, in their fixed order (later patches overwrite earlier ones).
struct HardcoreBases {
    std::array<BaseArray, 8> s{};

    HardcoreBases() {
        double h = -1.0;
        for (int i = 0; i < 256; ++i) {
            const auto n = static_cast<std::size_t>(i);
            const double u = i * 0.00390625;
            const double v = 1.0 - u;
            const double k = std::sin(u * kPi);
            s[0][n] = std::fabs(std::sin(u * 6.0 * kPi)) * 0.15 + (k * 0.25 + u);
            s[1][n] = std::fabs(std::sin(u * 4.0 * kPi)) * 0.1 + (k * 0.2 + u);
            s[2][n] = std::fabs(std::sin(u * 10.0 * kPi)) * 0.15 + (k * 0.25 + u);
            s[3][n] = std::fabs(std::sin(u * 8.0 * kPi)) * 0.25 + (k * 0.2 + u);
            // The flip at i = 0 turns the starting -1 into +1, so the first 42-point ramp rises
            // and the next one falls.
            if (i % 42 == 0) h = -h;
            const double q = static_cast<double>(i % 42) / 42.0 * h * 1.5 * v;
            s[4][n] = u - k * 0.1 + q;
            s[6][n] = u - k * 0.2 + q;
            const double r = (i % 64) * 0.015625 * 1.75;
            const double p = std::sin(u * 6.283185307179586);
            s[5][n] = p * 0.1 + u + r * v;
            s[7][n] = p * 0.2 + u + r * v;
        }
        // Needs all the shapes complete, since the patches read and scale points as well as
        // overwrite them. Only shapes 0 to 3 are changed.
        patch();
    }

    void patch() {
        BaseArray& s0 = s[0];
        BaseArray& s1 = s[1];
        BaseArray& s2 = s[2];
        BaseArray& s3 = s[3];
        // Point 74 is read afresh each time; S2's copy climbs once it has
        // overwritten point 74 itself.
        double i = 0.0;
        // With A the old S2 point 74, point 73 becomes A + 0.18 and point 74 A + 0.19. Point 75
        // then adds 0.20 to that new value and jumps to A + 0.39.
        for (std::size_t k = 0; k < 100; ++k) {
            s1[55 + k] = s1[74];
            s2[55 + k] = s2[74] - i;
            i = i - 0.01;
        }
        double l = 0.0;
        // Must follow the loop above, which still needs the old point 74 of S2. This ramp replaces
        // S2's points 25 to 74, so only 75 to 154 of the earlier climb remain.
        for (std::size_t k = 0; k < 50; ++k) {
            s1[5 + k] = 0.0;
            s2[25 + k] = l;
            l = l + 0.01;
        }
        fill(s1, 100, 116, 1.0);
        fill(s1, 200, 216, 1.0);
        fill(s0, 200, 216, 0.0);
        fill(s3, 150, 199, 0.0);
        fill(s0, 150, 199, 1.0);
        fill(s0, 7, 43, 0.0);
        fill(s1, 7, 43, 1.0);
        for (std::size_t n = 17; n <= 53; ++n) {
            // Scales the ramp just written: point 53 falls from 0.28 to 0.028, while point 54
            // stays at 0.29.
            s2[n] = s2[n] * 0.1;
            s3[n] = 1.0;
        }
    }
};

void copySides(LookUp<256>& table, const BaseArray& positive, const BaseArray& negative) {
    for (std::size_t i = 0; i < 256; ++i) {
        table.positiveTable[i] = positive[i];
        table.negativeTable[i] = negative[i];
    }
}

// The first two curves use the patched shapes and are clamped; the last two use the unpatched ones
// and are normalized.
void buildHardcore(CurveTables& curves) {
    const HardcoreBases bases;
    copySides(curves.hardcoreFuzz1Table, bases.s[1], bases.s[0]);
    clampBothSides(curves.hardcoreFuzz1Table);
    copySides(curves.hardcoreFuzz2Table, bases.s[2], bases.s[3]);
    clampBothSides(curves.hardcoreFuzz2Table);
    copySides(curves.hardcoreFuzz3Table, bases.s[6], bases.s[4]);
    normalizeBothSides(curves.hardcoreFuzz3Table);
    copySides(curves.hardcoreFuzz4Table, bases.s[5], bases.s[7]);
    normalizeBothSides(curves.hardcoreFuzz4Table);
    for (LookUp<256>* table : {&curves.hardcoreFuzz1Table, &curves.hardcoreFuzz2Table, &curves.hardcoreFuzz3Table,
                               &curves.hardcoreFuzz4Table}) {
        fadeIn(*table);
    }
}

// Two accumulators bouncing off +-0.2 with ever-growing steps, then patched.
void buildIndustrialFuzz(LookUp<256>& table) {
    double* positive = table.positiveTable.get();
    double* negative = table.negativeTable.get();
    double sum = 0.0;
    double total = 0.0;
    double a = 0.04321;
    double b = 0.001;
    for (int i = 0; i < 256; ++i) {
        const double u = i * 0.00390625;
        // The test sees the sum before this point's step, so the sum can overshoot: it reaches
        // about -0.242 at i = 7 and turns back at i = 8.
        if (sum > 0.2 || sum < -0.2) a = -a;
        if (total > 0.2 || total < -0.2) b = -b;
        sum = sum + a;
        total = total - b;
        // Subtracted whatever the sign, so an upward step weakens from point to point while a
        // downward one grows.
        a = a - 0.021;
        b = b - 0.002;
        positive[i] = sum + u;
        negative[i] = total + u;
    }
    for (int k = 0; k < 100; ++k) positive[75 + k] = positive[75 + k] * 0.25;
    // Read after the scaling above, so the negative side's plateau takes the quartered level.
    const double firstLevel = positive[174];
    for (int n = 25; n <= 74; ++n) negative[n] = firstLevel;
    // These points lie inside the range already quartered, so they end at 1/16 of their value, and
    // the second plateau copies that level.
    for (int n = 100; n <= 116; ++n) positive[n] = positive[n] * 0.25;
    const double secondLevel = positive[116];
    for (int n = 200; n <= 216; ++n) negative[n] = secondLevel;
    table.clip();
    fadeIn(table);
}

}  // namespace

void buildIrregularCurves(CurveTables& curves) {
    // The seeded tables share one sequence: 112 draws, then 32.
    SeededNoise noise(kNoiseSeed);
    // These two calls must keep their order, as they share the noise; the builders after them draw
    // nothing.
    buildDezuzIvavi(curves, noise);
    buildBigDrives(curves, noise);
    buildViciousViper(curves.viciousViperTable);
    buildAssKicking(curves.assKickingTable);
    buildTigersBlood(curves.tigersBloodTable);
    buildMadDog(curves.madDogTable);
    buildHardcore(curves);
    buildIndustrialFuzz(curves.industrialFuzz1Table);
}

}  // namespace Graumholt::CurveCatalogue

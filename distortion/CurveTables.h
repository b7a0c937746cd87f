/*
 * Keeps the sampled curves together as plain members of one object, so the distortion unit can
 * treat them as a set or pick one. Its constructor has the two builders fill the points, then runs
 * updateReadPolynomials() on the tables through forEach. Later setInterpolation stores a new mode
 * the same way, and withCurve selects a table by curve index.
 */
#pragma once

#include "distortion/LookUp.h"

namespace Graumholt {

// The 31 sampled transfer curves of the distortion unit, filled once at its
// construction; only their interpolation mode changes afterwards.
struct CurveTables {
    // Member order is not index order: the second member, softTubeDistortTable, is curve 10 in
    // withCurve.
    LookUp<256> compressorTable;
    LookUp<256> softTubeDistortTable;
    LookUp<256> tubeDistortTable;
    LookUp<256> varnFuzzTable;
    LookUp<256> vuzFuzz1Table;
    LookUp<256> vuzFuzz2Table;
    LookUp<256> fuzzDriveTable;
    LookUp<256> ghSigmoid1Table;
    LookUp<256> ghSigmoid2Table;
    LookUp<256> ghSigmoid3Table;
    LookUp<256> typhoonFuzzTable;
    // Sizes differ from here on, which makes the tables different types; a visitor must therefore
    // be generic, such as a lambda taking auto&.
    LookUp<64> dezuzIvaviFuzz1Table;
    LookUp<64> dezuzIvaviFuzz2Table;
    LookUp<64> dezuzIvaviFuzz3Table;
    LookUp<32> bigBadDriveTable;
    LookUp<32> bigFatDriveTable;
    LookUp<32> viciousViperTable;
    LookUp<70> assKickingTable;
    LookUp<80> tigersBloodTable;
    LookUp<40> madDogTable;
    LookUp<256> noiseGate1Table;
    LookUp<256> transistor1Table;
    LookUp<256> hardcoreFuzz1Table;
    LookUp<256> hardcoreFuzz2Table;
    LookUp<256> hardcoreFuzz3Table;
    LookUp<256> hardcoreFuzz4Table;
    LookUp<256> graumholtDrive1Table;
    LookUp<256> graumholtDrive2Table;
    LookUp<256> graumholtDrive3Table;
    LookUp<256> graumholtDrive4Table;
    LookUp<256> industrialFuzz1Table;

    // Calls `visit` on every table, in member order.
    template <class Visit>
    void forEach(Visit&& visit) {
        // A new member must be added here by hand, or it misses both the polynomial update and
        // mode changes.
        visit(compressorTable); visit(softTubeDistortTable); visit(tubeDistortTable); visit(varnFuzzTable);
        visit(vuzFuzz1Table); visit(vuzFuzz2Table); visit(fuzzDriveTable); visit(ghSigmoid1Table);
        visit(ghSigmoid2Table); visit(ghSigmoid3Table); visit(typhoonFuzzTable); visit(dezuzIvaviFuzz1Table);
        visit(dezuzIvaviFuzz2Table); visit(dezuzIvaviFuzz3Table); visit(bigBadDriveTable); visit(bigFatDriveTable);
        visit(viciousViperTable); visit(assKickingTable); visit(tigersBloodTable); visit(madDogTable);
        visit(noiseGate1Table); visit(transistor1Table); visit(hardcoreFuzz1Table); visit(hardcoreFuzz2Table);
        visit(hardcoreFuzz3Table); visit(hardcoreFuzz4Table); visit(graumholtDrive1Table);
        visit(graumholtDrive2Table); visit(graumholtDrive3Table); visit(graumholtDrive4Table);
        visit(industrialFuzz1Table);
    }
};

}  // namespace Graumholt

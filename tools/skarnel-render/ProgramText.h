#pragma once
// The program text file: one "Name = ...;" line, then one "Key = value;" line
// per parameter in index order. Lines are matched by position, as the
// plug-in's own editor reads them, so files move freely between the two.
#include <array>
#include <cstdio>
#include <string>

#include "ParameterKeys.h"

namespace render {

struct ProgramRecord {
    std::string name;
    std::array<double, kParameterCount> values{};
};

// "%g" as the file has always used it: 6 significant digits, no trailing
// zeros, a three-digit exponent (5e-005). Independent of the locale.
std::string formatProgramNumber(double value);

// The 30 lines of a program file, each ending in a line feed.
std::string programText(const ProgramRecord& program);

// Updates the record from an open program file; values the file does not
// supply stay as they were. Values are limited to 0..1. Returns how many
// lines were taken (0: nothing in the file looked like a program).
int readProgramText(std::FILE* file, ProgramRecord& program);

}  // namespace render

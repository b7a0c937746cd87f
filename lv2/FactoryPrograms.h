#pragma once
#include <array>
#include <string>
#include <vector>

#include "parameters/ParameterTable.h"

// The factory programs as an LV2 host holds them: the preset names and the
// port values, that is the program values narrowed to single precision.
namespace Graumholt::FactoryPrograms {

struct Program {
    int number;
    std::string name;
    std::array<float, kNumParameters> values;  // by host index
};

// Any thread after the first call (the first call builds the list).
const std::vector<Program>& all();
// The factory program whose port values equal `values`, or -1.
int shownBy(const std::array<float, kNumParameters>& values);

}  // namespace Graumholt::FactoryPrograms

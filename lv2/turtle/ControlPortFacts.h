#pragma once
#include <array>
#include <string>
#include <vector>

#include "shell/ParameterTable.h"

// What the Turtle files say about the parameters and the factory programs,
// derived from the parameter table and the factory bank.
namespace Graumholt::ControlPortFacts {

struct Choice {
    std::string label;
    float value;  // a value that selects this entry
};

struct Port {
    int index;           // host parameter index
    std::string symbol;  // the program-file key
    std::string name;    // the full parameter name
    float defaultValue;  // program 0's value
    bool toggled;
    std::vector<Choice> choices;  // the entries of a selector, else empty
};

struct Program {
    int number;
    std::string name;
    std::array<float, kNumParameters> values;  // by host index, as a host holds them
};

// The 29 control inputs in host-index order.
const std::vector<Port>& all();
const std::vector<Program>& factoryPrograms();

}  // namespace Graumholt::ControlPortFacts

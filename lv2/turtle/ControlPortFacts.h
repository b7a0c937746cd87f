#pragma once
#include <string>
#include <vector>

#include "parameters/ParameterTable.h"

// What the Turtle files say about the parameters and the factory programs,
// derived from the parameter table; defaults are factory program 0.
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

// The 29 control inputs in host-index order.
const std::vector<Port>& all();

}  // namespace Graumholt::ControlPortFacts

#pragma once
#include <string>
#include <string_view>

// Literals in Turtle syntax.
namespace Graumholt::TurtleText {

// A quoted string literal with quotes, backslashes and line breaks escaped.
std::string quoted(std::string_view text);
// The shortest decimal that reads back as the same single-precision value
// (LV2 hosts hold control values as floats), always with a decimal point or
// an exponent so it is never read as an integer.
std::string number(float value);

}  // namespace Graumholt::TurtleText

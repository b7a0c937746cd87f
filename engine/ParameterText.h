#pragma once
#include <cstddef>

#include "engine/TextFormat.h"

// A parameter's host display text for any value, and the way back: the texts
// every front-end shows (VST 2.4 display, VST3 value strings), made in one
// place from the parameter table.
namespace Graumholt {

// Any thread. The display text of `value` for host index `index`, empty for
// an index outside the table. Numbers take at most 8 characters; an entry's
// name is cut to `nameChars` (VST 2.4 shows 8, formats with longer texts the
// whole name). `text` holds the longer of the two plus a terminating zero.
void parameterDisplayText(int index, double value, char* text, std::size_t nameChars = kDisplayTextChars);

// Any thread. The value 0..1 a display text stands for: a number (decibels
// for decibel rows, "-oo" for silence; hertz for hertz rows), "on"/"off" for
// switches, an entry's exact name for named selectors. False, with `value`
// untouched, for a text that names no value of that parameter.
bool parameterValueFromText(int index, const char* text, double& value);

}  // namespace Graumholt

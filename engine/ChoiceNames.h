#pragma once

namespace Graumholt {

// The name of the entry a selector parameter's value picks, by the rule of
// the unit that reads it (curves limit the value to 0..1, interpolation modes
// count in single precision, filter modes give "" outside their range); ""
// for a parameter without named entries. Any thread.
const char* choiceName(int index, double value);

}  // namespace Graumholt

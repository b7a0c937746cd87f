#pragma once
#include <cstddef>

namespace Graumholt {

// Parameter display texts, at most 8 characters plus the terminating zero.
inline constexpr std::size_t kDisplayTextChars = 8;
// Number text: the value narrowed to single precision, in fixed point,
// truncated (not rounded) to fill 8 characters: 0.51 -> "0.509999".
void numberText(double value, char* text);
// Decibel text: "-oo" for v <= 0, otherwise the number text of 20 log10(v).
void decibelText(double value, char* text);
// Copies at most maxChars characters and terminates; null source gives "".
void copyText(char* destination, const char* source, std::size_t maxChars);

}  // namespace Graumholt

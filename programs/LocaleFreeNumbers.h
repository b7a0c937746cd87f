#pragma once
#include <cstddef>

namespace Graumholt {

// Number texts of the program file, independent of the process locale: a host
// running under a decimal-comma locale must neither write "0,5" nor read
// "0.5" as 0.

// Longest text formatGeneral() produces, without the terminating zero
// ("-1.79769e+308").
constexpr std::size_t kGeneralNumberMaxLength = 16;

// Writes `value` as the C locale's "%g" does (6 significant digits, trailing
// zeros dropped), except that an exponent always has at least three digits
// ("5e-005", "1e+006"). NaN and infinities read "nan", "-nan", "inf", "-inf".
// `out` must hold kGeneralNumberMaxLength + 1 characters; returns the length.
std::size_t formatGeneral(double value, char* out);

// Reads a number from [begin, end) as the C locale's strtod does: white space
// skipped, an optional sign, then the longest decimal, hexadecimal ("0x"),
// "inf"/"infinity" or "nan"/"nan(...)" text; a magnitude too large gives an
// infinity, too small a zero; no number gives 0. Never reads at or after
// `end`. When `stop` is given it receives where reading stopped (`begin` when
// there was no number).
double parseNumber(const char* begin, const char* end, const char** stop = nullptr);

}  // namespace Graumholt

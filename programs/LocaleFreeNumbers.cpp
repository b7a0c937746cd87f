#include "programs/LocaleFreeNumbers.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace Graumholt {
namespace {

constexpr int kSignificantDigits = 6;
constexpr std::size_t kMinExponentDigits = 3;

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars leaves the value alone when the text is out of range, while
// strtod gives an infinity or a zero. Tells the two apart from the position of
// the leading digit and the exponent of the matched text; out-of-range values
// lie hundreds of decades from 1, so this estimate cannot be wrong.
bool isTooLarge(const char* p, const char* matchedEnd, bool hex) {
    long long integerDigits = 0;      // digits before the point, from the first non-zero one
    long long leadingFractionZeros = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    for (; p < matchedEnd; ++p) {
        const char c = *p;
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (!(hex ? isHexDigit(c) : isDecimalDigit(c))) {
            break;
        }
        if (c != '0') {
            seenNonZero = true;
        }
        if (!seenNonZero) {
            leadingFractionZeros += afterPoint ? 1 : 0;
        } else if (!afterPoint) {
            ++integerDigits;
        }
    }
    if (!seenNonZero) {
        return false;
    }
    long long exponent = 0;
    if (p < matchedEnd && (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')) {
        ++p;
        bool negative = false;
        if (p < matchedEnd && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        for (; p < matchedEnd && isDecimalDigit(*p); ++p) {
            if (exponent < 1'000'000'000'000LL) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        exponent = negative ? -exponent : exponent;
    }
    const long long position = integerDigits > 0 ? integerDigits : -leadingFractionZeros;
    return position * (hex ? 4 : 1) + exponent > 0;
}

// Reads an unsigned number; nullptr when the text does not start with one.
const char* readMagnitude(const char* p, const char* end, std::chars_format format, double& magnitude) {
    const std::from_chars_result result = std::from_chars(p, end, magnitude, format);
    if (result.ec == std::errc::invalid_argument) {
        return nullptr;
    }
    if (result.ec == std::errc::result_out_of_range) {
        magnitude = isTooLarge(p, result.ptr, format == std::chars_format::hex)
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    }
    return result.ptr;
}

}  // namespace

std::size_t formatGeneral(double value, char* out) {
    char text[64];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::general, kSignificantDigits);
    if (result.ec != std::errc()) {
        out[0] = '0';
        out[1] = 0;
        return 1;
    }
    const std::size_t length = static_cast<std::size_t>(result.ptr - text);
    const char* exponentMark = static_cast<const char*>(std::memchr(text, 'e', length));
    std::size_t written = 0;
    if (exponentMark == nullptr) {
        std::memcpy(out, text, length);
        written = length;
    } else {
        // Mantissa, 'e' and sign as they are, then the digits widened to three.
        const std::size_t head = static_cast<std::size_t>(exponentMark - text) + 2;
        const std::size_t digits = length - head;
        std::memcpy(out, text, head);
        written = head;
        for (std::size_t i = digits; i < kMinExponentDigits; ++i) {
            out[written++] = '0';
        }
        std::memcpy(out + written, text + head, digits);
        written += digits;
    }
    out[written] = 0;
    return written;
}

double parseNumber(const char* begin, const char* end, const char** stop) {
    const char* p = begin;
    while (p < end && isCSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    double magnitude = 0.0;
    const char* matchedEnd = nullptr;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char* digits = p + 2;
        const bool hasMantissa =
            digits < end && (isHexDigit(*digits) || (*digits == '.' && end - digits >= 2 && isHexDigit(digits[1])));
        // "0x" without hexadecimal digits is the number 0 followed by an 'x'.
        matchedEnd = hasMantissa ? readMagnitude(digits, end, std::chars_format::hex, magnitude) : p + 1;
    } else if (p < end && *p != '+' && *p != '-') {
        matchedEnd = readMagnitude(p, end, std::chars_format::general, magnitude);
    }
    if (matchedEnd == nullptr) {
        if (stop != nullptr) {
            *stop = begin;
        }
        return 0.0;
    }
    if (stop != nullptr) {
        *stop = matchedEnd;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace Graumholt

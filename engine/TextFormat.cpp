#include "engine/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Graumholt {

void copyText(char* destination, const char* source, std::size_t maxChars) {
    if (destination == nullptr) {
        return;
    }
    std::size_t n = 0;
    if (source != nullptr) {
        while (n < maxChars && source[n] != 0) {
            destination[n] = source[n];
            ++n;
        }
    }
    destination[n] = 0;
}

void numberText(double value, char* text) {
    // -0 is no negative value: it reads 0.000000, without a sign.
    const float narrowed = static_cast<float>(value) == 0.0f ? 0.0f : static_cast<float>(value);
    if (std::isnan(narrowed)) {
        copyText(text, "nan", kDisplayTextChars);
        return;
    }
    if (std::isinf(narrowed)) {
        copyText(text, narrowed > 0 ? "inf" : "-inf", kDisplayTextChars);
        return;
    }
    // The exact decimal expansion of the float, then cut to 8 characters:
    // truncation, not rounding. Locale-independent by construction.
    char expansion[128];
    auto result = std::to_chars(expansion, expansion + sizeof(expansion) - 1, static_cast<double>(narrowed),
                                std::chars_format::fixed, 60);
    *result.ptr = 0;
    const char* point = std::strchr(expansion, '.');
    std::size_t integerChars = point != nullptr ? static_cast<std::size_t>(point - expansion) : std::strlen(expansion);
    // The sign, the integer digits and the point must fit; fraction digits
    // fill what is left, possibly none ("1234567.").
    if (integerChars + 1 > kDisplayTextChars) {
        copyText(text, "Huge!", kDisplayTextChars);
        return;
    }
    copyText(text, expansion, kDisplayTextChars);
}

void decibelText(double value, char* text) {
    if (value <= 0.0) {
        copyText(text, "-oo", kDisplayTextChars);
        return;
    }
    numberText(20.0 * std::log10(value), text);
}

}  // namespace Graumholt

// The program file's locale-free number texts against the C library in the
// "C" locale: reading must stop where strtod stops and give its value, and
// writing must give printf's "%g" with the exponent widened to three digits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/LocaleFreeNumbers.h"

namespace {

void checkParse(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* stop = nullptr;
    const double value = Graumholt::parseNumber(text.data(), text.data() + text.size(), &stop);
    // strtod reads up to the first zero byte; parseNumber reads zero bytes as
    // characters that cannot continue a number, so the two agree.
    char* referenceStop = nullptr;
    const double reference = std::strtod(text.c_str(), &referenceStop);
    if (stop - text.data() != referenceStop - text.c_str()) std::abort();
    if (std::isnan(reference) != std::isnan(value)) std::abort();
    if (!std::isnan(reference) && std::memcmp(&value, &reference, sizeof(value)) != 0) std::abort();
}

void checkFormat(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return;
    double value;
    std::memcpy(&value, data, sizeof(value));
    if (std::isnan(value)) return;  // printf's sign of a NaN is the platform's
    char reference[64];
    std::snprintf(reference, sizeof(reference), "%g", value);
    std::string expected = reference;
    const std::size_t mark = expected.find('e');
    if (mark != std::string::npos) {
        while (expected.size() - (mark + 2) < 3) expected.insert(mark + 2, "0");
    }
    char text[Graumholt::kGeneralNumberMaxLength + 1];
    Graumholt::formatGeneral(value, text);
    if (expected != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkParse(data, size);
    checkFormat(data, size);
    return 0;
}

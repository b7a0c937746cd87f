#include "engine/ParameterText.h"

#include <cmath>
#include <cstring>

#include "parameters/ParameterTable.h"
#include "engine/TextFormat.h"
#include "programs/LocaleFreeNumbers.h"

namespace Graumholt {

namespace {

constexpr const char* kSilenceText = "-oo";

double limitToUnit(double x) { return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; }

// The whole text as one number (blanks around it allowed); false otherwise.
// A text as wide as the display makes may have been cut from a longer
// number (number texts are truncated, not rounded): it reads as the middle
// of the numbers it stands for, so it shows as itself again.
bool wholeNumber(const char* text, double& number) {
    const char* end = text + std::strlen(text);
    const char* stop = text;
    const double parsed = parseNumber(text, end, &stop);
    if (stop == text) return false;
    const char* numberEnd = stop;
    while (stop < end && (*stop == ' ' || *stop == '\t')) ++stop;
    if (stop != end || !std::isfinite(parsed)) return false;
    number = parsed;
    const char* point = std::strchr(text, '.');
    if (point != nullptr && point < numberEnd && static_cast<std::size_t>(numberEnd - text) >= kDisplayTextChars) {
        const double lastDigit = std::pow(10.0, -static_cast<double>(numberEnd - point - 1));
        number += std::copysign(0.5 * lastDigit, parsed);
    }
    return true;
}

}  // namespace

void parameterDisplayText(int index, double value, char* text, std::size_t nameChars) {
    text[0] = 0;
    if (!isParameterIndex(index)) {
        return;
    }
    const ParameterInfo& row = kParameters[static_cast<std::size_t>(index)];
    switch (row.display) {
        case DisplayKind::Decibel:
            decibelText(value, text);
            break;
        case DisplayKind::Hertz:
            numberText(row.hertzScale * value, text);
            break;
        case DisplayKind::OnOff:
            copyText(text, value > 0.0 ? "on" : "off", kDisplayTextChars);
            break;
        case DisplayKind::Choice:
            copyText(text, choiceName(index, value), nameChars);
            break;
        case DisplayKind::Number:
            numberText(value, text);
            break;
    }
}

bool parameterValueFromText(int index, const char* text, double& value) {
    if (!isParameterIndex(index) || text == nullptr) {
        return false;
    }
    const ParameterInfo& row = kParameters[static_cast<std::size_t>(index)];
    double number = 0.0;
    switch (row.display) {
        case DisplayKind::OnOff:
            if (std::strcmp(text, "on") == 0 || std::strcmp(text, "off") == 0) {
                value = text[1] == 'n' ? 1.0 : 0.0;
                return true;
            }
            return false;
        case DisplayKind::Choice: {
            const int entry = choiceIndex(row, text);
            if (entry < 0) return false;
            value = choiceValue(row, entry);
            return true;
        }
        case DisplayKind::Decibel:
            if (std::strcmp(text, kSilenceText) == 0) {
                value = 0.0;
                return true;
            }
            if (!wholeNumber(text, number)) return false;
            value = limitToUnit(std::pow(10.0, number / 20.0));
            return true;
        case DisplayKind::Hertz:
            if (!wholeNumber(text, number)) return false;
            value = limitToUnit(number / row.hertzScale);
            return true;
        case DisplayKind::Number:
            if (!wholeNumber(text, number)) return false;
            value = limitToUnit(number);
            return true;
    }
    return false;
}

}  // namespace Graumholt

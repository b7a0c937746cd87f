#include "ProgramText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace render {

namespace {

constexpr std::size_t kNameLength = 24;
constexpr int kLineBufferSize = 1024;  // longer lines are read in pieces, each one line

double limitToUnit(double x) {
    if (std::isnan(x)) return 0.0;
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

std::string_view expectedKey(int position) {
    if (position < 0) return "Name";
    if (position < kParameterCount) return kFileKeys[static_cast<std::size_t>(position)];
    return "Unknown";
}

// A decimal number by the C rules: leading blanks skipped, reading stops at
// the first character that cannot continue it, no number reads as 0. The
// tool never changes the C locale, so the decimal point is always ".".
double leadingNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

void storeValue(ProgramRecord& program, int position, const std::string& value) {
    if (position < 0) {
        program.name = value.substr(0, kNameLength);
    } else if (position < kParameterCount && parameterRow(position).fileForm == Graumholt::FileForm::Choice) {
        // An unknown name reads as the first entry.
        const int index = Graumholt::choiceIndex(parameterRow(position), value);
        program.values[static_cast<std::size_t>(position)] = Graumholt::choiceValue(parameterRow(position), index < 0 ? 0 : index);
    } else if (position < kParameterCount) {
        program.values[static_cast<std::size_t>(position)] = limitToUnit(leadingNumber(value));
    }
}

}  // namespace

std::string formatProgramNumber(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
    std::string number(text, result.ptr);
    auto e = number.find('e');
    if (e == std::string::npos) return number;
    // to_chars writes at least two exponent digits, the file three.
    std::size_t digits = e + 2;
    std::size_t exponentLength = number.size() - digits;
    if (exponentLength < 3) number.insert(digits, 3 - exponentLength, '0');
    return number;
}

std::string programText(const ProgramRecord& program) {
    std::string text = "Name = " + program.name + ";\n";
    for (int i = 0; i < kParameterCount; ++i) {
        double v = program.values[static_cast<std::size_t>(i)];
        std::string value;
        if (parameterRow(i).fileForm == Graumholt::FileForm::Choice) {
            value = Graumholt::choiceName(i, v);
        } else {
            value = formatProgramNumber(v);
        }
        text += std::string(kFileKeys[static_cast<std::size_t>(i)]) + " = " + value + ";\n";
    }
    return text;
}

int readProgramText(std::FILE* file, ProgramRecord& program) {
    char buffer[kLineBufferSize];
    int taken = 0;
    for (int position = -1; std::fgets(buffer, sizeof(buffer), file) != nullptr; ++position) {
        std::string line(buffer);
        if (line.find(expectedKey(position)) == std::string::npos) continue;
        auto equals = line.find('=');
        auto semicolon = line.find(';');
        if (equals == std::string::npos || semicolon == std::string::npos || semicolon <= equals + 2) continue;
        // One separator after "=" is dropped, whatever it is.
        storeValue(program, position, line.substr(equals + 2, semicolon - equals - 2));
        ++taken;
    }
    return taken;
}

}  // namespace render

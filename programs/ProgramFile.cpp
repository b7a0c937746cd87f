// The program text file: a name line, then one "key = value;" line per
// parameter in host index order. Lines are matched by position.
#include <cstdio>
#include <cstring>
#include <string>

#include "distortion/Distortion.h"
#include "filters/FilterUnit.h"
#include "programs/AtomicFileWriter.h"
#include "programs/DivASkarnelProgram.h"
#include "programs/LocaleFreeNumbers.h"
#include "programs/Utf8Path.h"

namespace Graumholt {
namespace {

#ifdef _WIN32
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

constexpr const char* kNameKey = "Name";
// A line is read as at most 1023 characters; a longer one is read as several,
// each taking a position of its own. Files are read in binary mode on every
// platform, so a carriage return before the line feed counts as a character
// there too; it lies after the ';' of every line the writer makes.
constexpr int kLineCapacity = 1024;

void appendLine(std::string& text, const char* key, const char* value) {
    text += key;
    text += " = ";
    text += value;
    text += ';';
    text += kLineEnd;
}

// Value of a line that holds `key`: from two characters after the first '='
// (one separator is dropped, whatever it is) up to the first ';'. False
// when the line lacks the key or that shape, or the value would be empty.
bool valueOfLine(const char* line, const char* key, std::string& value) {
    if (std::strstr(line, key) == nullptr) {
        return false;
    }
    const char* equals = std::strchr(line, '=');
    const char* semicolon = std::strchr(line, ';');
    if (equals == nullptr || semicolon == nullptr || semicolon - equals <= 2) {
        return false;
    }
    value.assign(equals + 2, semicolon);
    return true;
}

// Single precision, as the editor's switches produce the filter modes.
double filterModeValue(int mode) { return static_cast<double>(static_cast<float>(mode) / 3.0f); }

}  // namespace

bool DivASkarnelProgram::writeToFile(const char* path) const {
    if (path == nullptr || path[0] == 0) {
        return false;
    }
    std::string text;
    text.reserve(1024);
    const std::string programName(name, strnlen(name, kNameLength));
    appendLine(text, kNameKey, programName.c_str());
    for (int index = 0; index < kNumParameters; ++index) {
        const double value = getValue(index);
        const char* key = kParameters[index].fileKey;
        switch (index) {
            case kDistortionType:
                appendLine(text, key, Distortion::typeName(value));
                break;
            case kFilterMode1:
                appendLine(text, key, FilterUnit::rbjModeName(value));
                break;
            case kFilterMode2:
                appendLine(text, key, FilterUnit::chebyshevModeName(value));
                break;
            default: {
                char number[kGeneralNumberMaxLength + 1];
                formatGeneral(value, number);
                appendLine(text, key, number);
                break;
            }
        }
    }
    return replaceFileAtomically(path, text.data(), text.size());
}

bool DivASkarnelProgram::readFromFile(const char* path) {
    std::FILE* file = openForReading(path);
    if (file == nullptr) {
        return false;
    }
    char line[kLineCapacity];
    std::string value;
    // Position -1 is the name; lines after the last parameter store nothing,
    // so reading ends there.
    for (int position = -1; position < kNumParameters && std::fgets(line, sizeof(line), file) != nullptr;
         ++position) {
        const char* key = position < 0 ? kNameKey : kParameters[position].fileKey;
        if (!valueOfLine(line, key, value)) {
            continue;
        }
        switch (position) {
            case -1:
                setName(value.c_str());
                break;
            case kDistortionType:
                setValue(position, Distortion::typeIndex(value.c_str()) / double(Distortion::kCurveCount - 1));
                break;
            case kFilterMode1:
                setValue(position, filterModeValue(FilterUnit::rbjModeFromName(value.c_str())));
                break;
            case kFilterMode2:
                setValue(position, filterModeValue(FilterUnit::chebyshevModeFromName(value.c_str())));
                break;
            default:
                // NaN is stored as 0 by setValue's limit.
                setValue(position, parseNumber(value.data(), value.data() + value.size()));
                break;
        }
    }
    std::fclose(file);
    return true;
}

}  // namespace Graumholt

// The program text file: a name line, then one "key = value;" line per
// parameter in host index order. Lines are matched by position.
#include <cstdio>
#include <cstring>
#include <string>

#include "parameters/ParameterTable.h"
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

}  // namespace

bool DivASkarnelProgram::writeToFile(const char* path) const {
    if (path == nullptr || path[0] == 0) {
        return false;
    }
    std::string text;
    text.reserve(1024);
    const std::string programName(name, strnlen(name, kNameLength));
    appendLine(text, kNameKey, programName.c_str());
    for (const ParameterInfo& row : kParameters) {
        const double value = getValue(row.index);
        if (row.fileForm == FileForm::Choice) {
            appendLine(text, row.fileKey, choiceName(row.index, value));
        } else {
            char number[kGeneralNumberMaxLength + 1];
            formatGeneral(value, number);
            appendLine(text, row.fileKey, number);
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
        const char* key = position < 0 ? kNameKey : kParameters[static_cast<std::size_t>(position)].fileKey;
        if (!valueOfLine(line, key, value)) {
            continue;
        }
        if (position < 0) {
            setName(value.c_str());
            continue;
        }
        const ParameterInfo& row = kParameters[static_cast<std::size_t>(position)];
        if (row.fileForm == FileForm::Choice) {
            // An unknown name selects the first entry.
            const int entry = choiceIndex(row, value.c_str());
            setValue(position, choiceValue(row, entry < 0 ? 0 : entry));
        } else {
            // NaN is stored as 0 by setValue's limit.
            setValue(position, parseNumber(value.data(), value.data() + value.size()));
        }
    }
    std::fclose(file);
    return true;
}

}  // namespace Graumholt

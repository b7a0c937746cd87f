#pragma once
// The names a program file and the command line use for the 29 parameters and
// for the values of the selector parameters, read from the plug-in's own
// header-only parameter table. The tool talks to the plug-in only through its
// effect record, which shows curve names cut to 8 characters, so it takes the
// full names from the table rather than from the plug-in.
#include <array>
#include <string_view>

#include "parameters/ParameterTable.h"

namespace render {

inline constexpr int kParameterCount = Graumholt::kNumParameters;

// Program file keys by host parameter index (also the file's line order).
inline constexpr std::array<std::string_view, kParameterCount> kFileKeys = [] {
    std::array<std::string_view, kParameterCount> keys{};
    for (const Graumholt::ParameterInfo& row : Graumholt::kParameters) {
        keys[static_cast<std::size_t>(row.index)] = row.fileKey;
    }
    return keys;
}();

inline const Graumholt::ParameterInfo& parameterRow(int index) {
    return Graumholt::kParameters[static_cast<std::size_t>(index)];
}

// Host parameter index of a file key, -1 if there is none.
inline int fileKeyIndex(std::string_view key) { return Graumholt::fileKeyIndex(key); }

}  // namespace render

#pragma once
// The process environment the data folder is chosen from, as UTF-8 text on
// every platform (Windows keeps it as UTF-16 and converts it here).
#include <optional>
#include <string>

namespace Graumholt::SystemEnvironment {

// The variable's value; nothing when it is not set.
std::optional<std::string> variable(const char* name);

// The working directory; empty when it cannot be read.
std::string currentDirectory();

// A folder path as the host hands it over. Windows hosts use the ANSI code
// page; text that already is valid UTF-8 is taken as it is.
std::string fromHostPath(const char* path);

}  // namespace Graumholt::SystemEnvironment

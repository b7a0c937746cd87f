#include "settings/SystemEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Graumholt::SystemEnvironment {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string currentDirectory() {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

std::string fromHostPath(const char* path) { return path != nullptr ? std::string(path) : std::string(); }

}  // namespace Graumholt::SystemEnvironment

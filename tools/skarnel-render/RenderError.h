#pragma once
#include <stdexcept>
#include <string>

namespace render {

// Exit codes of the tool.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,         // a file could not be read or written, the plug-in could not be used
    kExitUsage = 2,           // the command line asks for something that does not exist
    kExitNoScreenshots = 3,   // the plug-in cannot draw its editor offscreen
};

// One-line error that ends the run with its exit code.
class RenderError : public std::runtime_error {
public:
    RenderError(ExitCode code, const std::string& message) : std::runtime_error(message), exitCode(code) {}
    ExitCode exitCode;
};

inline RenderError usageError(const std::string& message) { return {kExitUsage, message}; }
inline RenderError failure(const std::string& message) { return {kExitFailure, message}; }

}  // namespace render

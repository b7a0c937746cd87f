#pragma once
// Runs a command-line tool (never through a shell) and keeps what it printed.
#include <string>
#include <vector>

namespace lv2test {

struct ToolResult {
    int exitCode = -1;  // -1 when it did not exit normally or could not start
    std::string output;  // standard output and standard error together
};

// `environment` entries ("NAME=value") are added to this process's environment.
ToolResult runTool(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

}  // namespace lv2test

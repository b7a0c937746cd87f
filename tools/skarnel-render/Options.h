#pragma once
// The command line of skarnel-render.
#include <optional>
#include <string>
#include <vector>

namespace render {

struct ParameterSetting {
    std::string text;  // as given, for messages
    int index = 0;     // host parameter index
    float value = 0.0f;
};

struct Options {
    std::string pluginPath;
    std::optional<std::string> program;  // number or exact name
    std::vector<ParameterSetting> settings;
    std::optional<std::string> loadPath;
    std::optional<std::string> savePath;
    std::optional<std::string> screenshotPath;
    int screenshotTab = 0;  // 0 controls, 1 about
    int screenshotPercent = 100;  // the editor's size
    int blockSize = 512;
    int oversampling = 1;  // never the per-user setting: a command line always gives the same file
    bool floatSamples = false;
    bool listPrograms = false;
    bool listParameters = false;
    bool quiet = false;
    bool help = false;
    std::optional<std::string> input;
    std::optional<std::string> output;
};

// Parses the arguments; throws RenderError (usage) for anything it cannot use.
Options parseOptions(int argc, char** argv, const std::string& defaultPluginPath);

// "--set KEY=VALUE" to a parameter index and value; throws RenderError.
ParameterSetting parseSetting(const std::string& text);

const char* usageText();

}  // namespace render

#pragma once
#include <string>

// Writes the Turtle files of the LV2 bundle from the parameter table and
// the factory bank, so the host's view of the plug-in can never drift from
// the code: the manifest, the plug-in and UI description, and the presets.
namespace Graumholt::BundleWriter {

struct Binaries {
    std::string dsp;  // file names inside the bundle
    std::string ui;
};

inline constexpr const char* kManifestFile = "manifest.ttl";
inline constexpr const char* kPluginFile = "Skarnel.ttl";
inline constexpr const char* kPresetsFile = "presets.ttl";

std::string manifest(const Binaries& binaries);
std::string pluginDescription();
std::string presets();

}  // namespace Graumholt::BundleWriter

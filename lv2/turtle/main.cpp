// Writes the Turtle files of the LV2 bundle into a folder:
//   skarnel-lv2-turtle BUNDLE_DIR DSP_BINARY UI_BINARY
#include <cstdio>
#include <fstream>
#include <string>

#include "lv2/turtle/BundleWriter.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "skarnel-lv2-turtle: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: skarnel-lv2-turtle BUNDLE_DIR DSP_BINARY UI_BINARY\n");
        return 2;
    }
    using namespace Graumholt::BundleWriter;
    const std::string folder = std::string(argv[1]) + "/";
    const bool written = writeFile(folder + kManifestFile, manifest({argv[2], argv[3]})) &&
                         writeFile(folder + kPluginFile, pluginDescription()) &&
                         writeFile(folder + kPresetsFile, presets());
    return written ? 0 : 1;
}

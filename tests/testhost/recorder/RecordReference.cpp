// Records the reference renderings, once, from the plug-in build whose sound
// the later builds must keep:
//   skarnel_record_reference <plug-in file> <factory-programs file> <automated-worst-case file>
#include <cstdio>

#include "testhost/FactoryProgramRender.h"
#include "testhost/TestHost.h"

namespace {

bool record(const char* pluginPath, const char* referencePath,
            testhost::StereoStream (*render)(testhost::Plugin&)) {
    testhost::Plugin plugin(pluginPath);  // a fresh instance for each performance
    if (!plugin.ok()) {
        std::fprintf(stderr, "cannot load %s: %s\n", pluginPath, plugin.error().c_str());
        return false;
    }
    const testhost::StereoStream stream = render(plugin);
    if (!testhost::writeReferenceFile(referencePath, stream)) {
        std::fprintf(stderr, "cannot write %s\n", referencePath);
        return false;
    }
    std::printf("%zu frames written to %s\n", stream.size() / 2, referencePath);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <plug-in file> <factory-programs file> <automated-worst-case file>\n",
                     argv[0]);
        return 2;
    }
    const bool ok = record(argv[1], argv[2], testhost::renderFactoryPrograms) &&
                    record(argv[1], argv[3], testhost::renderAutomatedWorstCase);
    return ok ? 0 : 1;
}

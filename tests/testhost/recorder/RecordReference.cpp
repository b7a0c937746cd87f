// Records the reference rendering of every factory program, once, from the
// plug-in build whose sound the later builds must keep:
//   skarnel_record_reference <plug-in file> <reference file>
#include <cstdio>

#include "testhost/FactoryProgramRender.h"
#include "testhost/TestHost.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <plug-in file> <reference file>\n", argv[0]);
        return 2;
    }
    testhost::Plugin plugin(argv[1]);
    if (!plugin.ok()) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], plugin.error().c_str());
        return 1;
    }
    const testhost::StereoStream stream = testhost::renderFactoryPrograms(plugin);
    if (!testhost::writeReferenceFile(argv[2], stream)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%zu frames written to %s\n", stream.size() / 2, argv[2]);
    return 0;
}

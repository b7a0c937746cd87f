#include "vst3/BundleFolder.h"

#include <dlfcn.h>

namespace Graumholt::Vst3 {

// The module lies in <bundle>/Contents/<architecture>/: three folders up.
std::string bundleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&bundleFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::string path = info.dli_fname;
    for (int level = 0; level < 3; ++level) {
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0) return {};
        path.erase(slash);
    }
    return path;
}

}  // namespace Graumholt::Vst3

// The editor kit's image table on Windows: the skin PNGs are resources of
// type "PNG" of the plug-in DLL, found by numeric ID through its module
// handle, instead of arrays compiled into the code.
#if __has_include("platform/gui/EmbeddedResources.h")
#include <vector>

#include "platform/gui/EmbeddedResources.h"
#include "platform/gui/win32/PngResources.h"

namespace {

const std::vector<EmbeddedResource>& table() {
    // Built once, on first use; resource memory stays valid while the DLL is loaded.
    static const std::vector<EmbeddedResource> resources = [] {
        std::vector<EmbeddedResource> list;
        for (int id : PngResources::ids()) {
            const PngResources::Bytes bytes = PngResources::find(id);
            if (bytes.data != nullptr) {
                list.push_back({id, bytes.data, bytes.size});
            }
        }
        return list;
    }();
    return resources;
}

}  // namespace

std::span<const EmbeddedResource> embeddedResources() { return {table().data(), table().size()}; }

const EmbeddedResource* findEmbeddedResource(int id) {
    for (const EmbeddedResource& resource : table()) {
        if (resource.id == id) {
            return &resource;
        }
    }
    return nullptr;
}
#endif

#pragma once
// The skin images as resources of type "PNG" of the plug-in module, found by
// numeric ID. The bytes stay valid while the module is loaded.
#include <cstddef>
#include <vector>

namespace PngResources {

struct Bytes {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Empty (null data) when the module has no PNG resource with this ID.
Bytes find(int id);
// Every numeric ID of a PNG resource, ascending.
std::vector<int> ids();

}  // namespace PngResources

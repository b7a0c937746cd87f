#include "platform/gui/EmbeddedResources.h"

// Generated: the table, sorted by ID.
extern const EmbeddedResource kSkarnelEmbeddedResources[];
extern const std::size_t kSkarnelEmbeddedResourceCount;

std::span<const EmbeddedResource> embeddedResources() {
    return {kSkarnelEmbeddedResources, kSkarnelEmbeddedResourceCount};
}

const EmbeddedResource* findEmbeddedResource(int id) {
    for (const EmbeddedResource& resource : embeddedResources()) {
        if (resource.id == id) {
            return &resource;
        }
    }
    return nullptr;
}

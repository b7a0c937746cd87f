#include "platform/gui/CBitmap.h"

#include <map>
#include <mutex>

#include "platform/gui/EmbeddedResources.h"
#include "platform/gui/PngCodec.h"

namespace {

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<int, std::weak_ptr<const PixelImage>>& cache() {
    static std::map<int, std::weak_ptr<const PixelImage>> images;
    return images;
}

}  // namespace

std::shared_ptr<const PixelImage> CBitmap::loadResource(int id) {
    // Several editors (one per plug-in instance) may open on different host threads.
    std::lock_guard<std::mutex> lock(cacheMutex());
    auto& slot = cache()[id];
    if (auto shared = slot.lock()) {
        return shared;
    }
    auto decoded = std::make_shared<PixelImage>();
    if (const EmbeddedResource* resource = findEmbeddedResource(id)) {
        if (!decodePng(resource->data, resource->size, *decoded, PngChecks::Skip)) {
            *decoded = PixelImage{};
        }
    }
    slot = decoded;
    return decoded;
}

CBitmap::CBitmap(int id) : resourceId(id), image(loadResource(id)) {}

CBitmap::CBitmap(std::shared_ptr<const PixelImage> pixels) : image(std::move(pixels)) {}

#include "platform/gui/CBitmap.h"

#include <map>
#include <mutex>

#include "platform/gui/EmbeddedResources.h"
#include "platform/gui/PngCodec.h"
#include "platform/gui/Resampler.h"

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

namespace {

bool allOpaque(const PixelImage& image) {
    std::uint32_t alphas = 0xff000000u;
    for (const std::uint32_t p : image.pixels) {
        alphas &= p;
    }
    return alphas == 0xff000000u;
}

}  // namespace

bool CBitmap::pixelsOpaque() const {
    if (imageOpaque < 0) {
        imageOpaque = image && allOpaque(*image) ? 1 : 0;
    }
    return imageOpaque == 1;
}

bool CBitmap::highDensityOpaque() const {
    if (denseOpaque < 0) {
        const PixelImage* dense = highDensityPixels();
        denseOpaque = dense != nullptr && allOpaque(*dense) ? 1 : 0;
    }
    return denseOpaque == 1;
}

const PixelImage* CBitmap::highDensityPixels() const {
    if (!highDensityLooked && resourceId > 0) {
        highDensityLooked = true;
        auto decoded = loadResource(resourceId + kHighDensityIdOffset);
        // A rendering that is not exactly twice the image would misplace every frame.
        if (image && decoded->width == 2 * image->width && decoded->height == 2 * image->height) {
            highDensity = std::move(decoded);
        }
    }
    return highDensity.get();
}

CBitmap::ScaledCell CBitmap::resize(const CRect& cell, int width, int height) const {
    ScaledCell resized;
    if (const PixelImage* dense = highDensityPixels()) {
        resized.pixels = resampleLanczos(*dense, CRect(2 * cell.left, 2 * cell.top, 2 * cell.right, 2 * cell.bottom),
                                         width, height);
    } else if (image) {
        resized.pixels = resampleLanczos(*image, cell, width, height);
    }
    resized.opaque = allOpaque(resized.pixels);
    return resized;
}

const CBitmap::ScaledCell& CBitmap::scaledCell(const CRect& cell, int width, int height, int percent) const {
    if (percent != cellsPercent) {
        cells.clear();
        cellsPercent = percent;
    }
    const std::array<int, 6> key{cell.left, cell.top, cell.right, cell.bottom, width, height};
    auto found = cells.find(key);
    if (found == cells.end()) {
        const auto make = [&] { return resize(cell, width, height); };
        // A skin image is the same in every editor: its cells are shared.
        // Pixels a caller made are this bitmap's alone.
        std::shared_ptr<const ScaledCell> resized =
            resourceId > 0 ? ScaledImageCache::process().find(
                                 {resourceId, cell.left, cell.top, cell.right, cell.bottom, width, height}, make)
                           : std::make_shared<const ScaledCell>(make());
        found = cells.emplace(key, std::move(resized)).first;
    }
    return *found->second;
}

CBitmap::~CBitmap() {
    if (!cells.empty() && resourceId > 0) {
        cells.clear();
        ScaledImageCache::process().trim();  // what this bitmap held may now be more than the cache keeps
    }
}

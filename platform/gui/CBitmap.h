#pragma once
#include <array>
#include <map>
#include <memory>

#include "platform/gui/CReferenceCounter.h"
#include "platform/gui/GuiTypes.h"
#include "platform/gui/PixelImage.h"
#include "platform/gui/ScaledImageCache.h"

// A skin image found by its numeric resource ID, decoded once and shared
// (premultiplied ARGB). A missing or damaged resource gives an empty bitmap
// (size 0 × 0) that draws nothing.
class CBitmap : public CReferenceCounter {
public:
    explicit CBitmap(int resourceId);
    // A bitmap over pixels the caller made (tests, generated pictures).
    explicit CBitmap(std::shared_ptr<const PixelImage> pixels);

    int getWidth() const { return image ? image->width : 0; }
    int getHeight() const { return image ? image->height : 0; }
    bool isLoaded() const { return image && image->width > 0; }
    int getResourceId() const { return resourceId; }
    const PixelImage* pixels() const { return image.get(); }
    // UI thread: whether no pixel of the image is translucent (then drawing
    // it is a copy); found on first use.
    bool pixelsOpaque() const;
    // UI thread: the rendering at twice the size (resources/2x), or null when
    // the skin has none for this image; decoded on first use.
    const PixelImage* highDensityPixels() const;
    bool highDensityOpaque() const;

    using ScaledCell = ScaledImageCache::Image;
    // UI thread: the part `cell` of the image (logical pixels) drawn as
    // width × height device pixels for the size `percent`: taken from the 2x
    // rendering where there is one (else from the 1x image) and resized with
    // the Lanczos filter. Held until the bitmap is drawn at another size;
    // a skin image's cells are shared with every other editor in the process
    // (ScaledImageCache::process()).
    const ScaledCell& scaledCell(const CRect& cell, int width, int height, int percent) const;

    // Decoded images are shared between bitmaps of the same ID while any of
    // them lives; this drops nothing that is in use.
    static std::shared_ptr<const PixelImage> loadResource(int resourceId);

private:
    ~CBitmap() override;
    ScaledCell resize(const CRect& cell, int width, int height) const;
    int resourceId = 0;
    std::shared_ptr<const PixelImage> image;
    mutable std::shared_ptr<const PixelImage> highDensity;
    mutable bool highDensityLooked = false;
    mutable int imageOpaque = -1;  // -1 until looked at
    mutable int denseOpaque = -1;
    mutable int cellsPercent = 0;
    mutable std::map<std::array<int, 6>, std::shared_ptr<const ScaledCell>> cells;
};

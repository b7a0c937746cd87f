#pragma once
#include <memory>

#include "platform/gui/CReferenceCounter.h"
#include "platform/gui/GuiTypes.h"
#include "platform/gui/PixelImage.h"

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

    // Decoded images are shared between bitmaps of the same ID while any of
    // them lives; this drops nothing that is in use.
    static std::shared_ptr<const PixelImage> loadResource(int resourceId);

private:
    ~CBitmap() override = default;
    int resourceId = 0;
    std::shared_ptr<const PixelImage> image;
};

#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "platform/gui/PixelImage.h"

// Skin images resized for an editor size, shared by every editor in the
// process: a second editor (or the same one reopened) at a size already
// shown reuses the resized pixels instead of resampling the skin again.
// Each image is made once, by the first editor that asks, while others that
// ask for the same image wait for it; editors that ask for different images
// make them at the same time. Images are immutable once made. Images that
// no editor holds are kept up to a byte budget, least recently asked for
// dropped first; images in use are never dropped.
class ScaledImageCache {
public:
    struct Image {
        PixelImage pixels;
        bool opaque = false;  // no translucent pixel: drawing it is a copy
    };
    // What identifies a resized image: the skin image's resource ID, the
    // part of it (left, top, right, bottom in its logical pixels) and the
    // size it is resized to (width, height in device pixels).
    using Key = std::array<int, 7>;

    // Any thread. `idleByteBudget`: the bytes of images no editor holds that are kept.
    explicit ScaledImageCache(std::size_t idleByteBudget);

    // Any thread: the process's cache (a budget of a few editor windows at 200 %).
    static ScaledImageCache& process();

    // Any thread: the image for `key`, made by `make` when nobody made it
    // yet. A failed make (an exception) leaves the image to the next ask.
    std::shared_ptr<const Image> find(const Key& key, const std::function<Image()>& make);

    // Any thread: drops least recently asked images no editor holds until
    // they fit `keepBytes` (the budget unless told; done whenever an image is made).
    void trim();
    void trim(std::size_t keepBytes);
    // Any thread: the bytes of every kept image, of those no editor holds,
    // and how many images are kept.
    std::size_t bytes() const;
    std::size_t idleBytes() const;
    std::size_t size() const;

private:
    struct Slot {
        // Held while the image is made: a second ask waits for the first.
        // (Not std::call_once: a make that throws would leave it stuck on
        // some standard libraries.)
        std::mutex making;
        std::weak_ptr<const Image> made;  // under `making`; does not keep the image
        // Under the store's mutex, once the image is there:
        std::shared_ptr<const Image> image;
        std::size_t bytes = 0;
        std::list<Key>::iterator recent;
    };
    bool idle(const Slot& slot) const { return slot.image != nullptr && slot.image.use_count() == 1; }
    std::size_t bytesLocked(bool idleOnly) const;
    void trimLocked(std::size_t keepBytes);

    const std::size_t budget;
    mutable std::mutex mutex;
    std::map<Key, std::shared_ptr<Slot>> slots;
    std::list<Key> recency;  // most recently asked first
};

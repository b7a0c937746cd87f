#include "platform/gui/ScaledImageCache.h"

ScaledImageCache::ScaledImageCache(std::size_t idleByteBudget) : budget(idleByteBudget) {}

ScaledImageCache& ScaledImageCache::process() {
    // One editor's resized images at 150 % are about 4 MB: a few editor sizes fit.
    static ScaledImageCache cache(16u << 20);
    return cache;
}

std::shared_ptr<const ScaledImageCache::Image> ScaledImageCache::find(const Key& key,
                                                                      const std::function<Image()>& make) {
    std::shared_ptr<Slot> slot;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto [at, added] = slots.try_emplace(key);
        if (added) {
            at->second = std::make_shared<Slot>();
            recency.push_front(key);
        } else {
            recency.splice(recency.begin(), recency, at->second->recent);
        }
        at->second->recent = recency.begin();
        slot = at->second;
        if (slot->image != nullptr) {
            return slot->image;
        }
    }
    // Made outside the store's lock: other images are made meanwhile, and a
    // second ask for this one waits here until it is there.
    std::shared_ptr<const Image> image;
    {
        std::lock_guard<std::mutex> making(slot->making);
        image = slot->made.lock();
        if (image == nullptr) {
            image = std::make_shared<const Image>(make());
            slot->made = image;
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (slot->image == nullptr) {
        slot->image = image;
        slot->bytes = image->pixels.pixels.size() * sizeof(std::uint32_t);
        trimLocked(budget);
    }
    return image;
}

std::size_t ScaledImageCache::bytesLocked(bool idleOnly) const {
    std::size_t sum = 0;
    for (const auto& entry : slots) {
        sum += !idleOnly || idle(*entry.second) ? entry.second->bytes : 0;
    }
    return sum;
}

void ScaledImageCache::trimLocked(std::size_t keepBytes) {
    std::size_t bytes = bytesLocked(true);
    for (auto key = recency.end(); bytes > keepBytes && key != recency.begin();) {
        --key;
        const auto at = slots.find(*key);
        if (idle(*at->second)) {
            bytes -= at->second->bytes;
            slots.erase(at);
            key = recency.erase(key);
        }
    }
}

void ScaledImageCache::trim() { trim(budget); }

void ScaledImageCache::trim(std::size_t keepBytes) {
    std::lock_guard<std::mutex> lock(mutex);
    trimLocked(keepBytes);
}

std::size_t ScaledImageCache::bytes() const {
    std::lock_guard<std::mutex> lock(mutex);
    return bytesLocked(false);
}

std::size_t ScaledImageCache::idleBytes() const {
    std::lock_guard<std::mutex> lock(mutex);
    return bytesLocked(true);
}

std::size_t ScaledImageCache::size() const {
    std::lock_guard<std::mutex> lock(mutex);
    return slots.size();
}

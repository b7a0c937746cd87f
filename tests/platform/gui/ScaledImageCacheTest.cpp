// The process-wide store of resized skin images: each image made once and
// shared, concurrent editors waiting only for the image they both need,
// idle images kept within the budget, a failed make leaving no trace.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <new>
#include <thread>
#include <vector>

#include "platform/gui/CBitmap.h"
#include "platform/gui/ScaledImageCache.h"

namespace {

using Image = ScaledImageCache::Image;
using Key = ScaledImageCache::Key;

Key keyFor(int id) { return Key{id, 0, 0, 10, 10, 15, 15}; }

// A 15 × 15 image (900 bytes) that counts how often it was made.
std::function<Image()> counted(std::atomic<int>& makes) {
    return [&makes] {
        ++makes;
        Image image;
        image.pixels.resize(15, 15, 0xff000000u);
        image.opaque = true;
        return image;
    };
}
constexpr std::size_t kImageBytes = 15 * 15 * 4;

TEST(ScaledImageCache, MakesEachImageOnceAndSharesIt) {
    ScaledImageCache cache(1 << 20);
    std::atomic<int> makes{0};
    const auto first = cache.find(keyFor(1), counted(makes));
    const auto again = cache.find(keyFor(1), counted(makes));
    const auto other = cache.find(keyFor(2), counted(makes));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(makes.load(), 2);
    EXPECT_EQ(cache.bytes(), 2 * kImageBytes);
}

// Two editors opening at once on two threads: an image both need is made
// once, and images only one needs are made at the same time (no editor
// waits for another's resizing).
TEST(ScaledImageCache, ConcurrentEditorsMakeASharedImageOnceAndTheirOwnInParallel) {
    ScaledImageCache cache(1 << 20);
    std::mutex mutex;
    std::condition_variable changed;
    int making = 0;
    bool bothMadeAtOnce = true;
    // Each own image is finished only when the other thread is making its own.
    auto ownImage = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        ++making;
        changed.notify_all();
        bothMadeAtOnce = changed.wait_for(lock, std::chrono::seconds(10), [&] { return making >= 2; }) && bothMadeAtOnce;
        Image image;
        image.pixels.resize(2, 2);
        return image;
    };
    std::atomic<int> sharedMakes{0};
    std::vector<std::shared_ptr<const Image>> shared(8);
    std::vector<std::thread> editors;
    for (int thread = 0; thread < 8; ++thread) {
        editors.emplace_back([&, thread] {
            if (thread < 2) {
                cache.find(keyFor(100 + thread), ownImage);
            }
            shared[static_cast<std::size_t>(thread)] = cache.find(keyFor(1), [&] {
                ++sharedMakes;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));  // others ask meanwhile
                Image image;
                image.pixels.resize(3, 3);
                return image;
            });
        });
    }
    for (std::thread& editor : editors) {
        editor.join();
    }
    EXPECT_TRUE(bothMadeAtOnce);
    EXPECT_EQ(sharedMakes.load(), 1);
    for (const auto& image : shared) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image, shared.front());
        EXPECT_EQ(image->pixels.width, 3);
    }
}

TEST(ScaledImageCache, ImagesInUseStayAndIdleOnesAreKeptWithinTheBudgetLeastRecentFirst) {
    ScaledImageCache cache(2 * kImageBytes);
    std::atomic<int> makes{0};
    std::vector<std::shared_ptr<const Image>> held;
    for (int id = 1; id <= 4; ++id) {
        held.push_back(cache.find(keyFor(id), counted(makes)));
    }
    EXPECT_EQ(cache.size(), 4u);  // all in use: over the budget, but nothing extra is held
    EXPECT_EQ(cache.idleBytes(), 0u);

    cache.find(keyFor(1), counted(makes));  // 1 is now the most recently asked
    held.clear();                           // every editor closed
    EXPECT_EQ(cache.idleBytes(), 4 * kImageBytes);
    cache.trim();
    EXPECT_EQ(cache.idleBytes(), 2 * kImageBytes);
    makes = 0;
    cache.find(keyFor(1), counted(makes));
    cache.find(keyFor(4), counted(makes));
    EXPECT_EQ(makes.load(), 0);  // the two most recent were kept
    cache.find(keyFor(2), counted(makes));
    EXPECT_EQ(makes.load(), 1);  // the oldest was dropped

    cache.trim(0);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(ScaledImageCache, AFailedMakeLeavesTheImageToTheNextAsk) {
    ScaledImageCache cache(1 << 20);
    EXPECT_THROW(cache.find(keyFor(1), []() -> Image { throw std::bad_alloc(); }), std::bad_alloc);
    std::atomic<int> makes{0};
    const auto image = cache.find(keyFor(1), counted(makes));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(makes.load(), 1);
    EXPECT_EQ(image->pixels.width, 15);
}

// Bitmaps of one skin image in two editors draw the same resized cells;
// pixels a caller made are never shared with anyone.
TEST(ScaledImageCache, SkinBitmapsShareTheirResizedCellsAndMadeUpPixelsDoNot) {
    constexpr int kLampId = 2054;  // the section lamp, 16 × 32
    CBitmap* first = new CBitmap(kLampId);
    CBitmap* second = new CBitmap(kLampId);
    ASSERT_TRUE(first->isLoaded());
    const CRect cell(0, 16, 16, 32);
    const CBitmap::ScaledCell& fromFirst = first->scaledCell(cell, 24, 24, 150);
    EXPECT_EQ(&fromFirst, &second->scaledCell(cell, 24, 24, 150));
    EXPECT_EQ(fromFirst.pixels.width, 24);

    auto pixels = std::make_shared<PixelImage>(*first->pixels());
    CBitmap* madeUp = new CBitmap(pixels);
    EXPECT_NE(&madeUp->scaledCell(cell, 24, 24, 150), &fromFirst);
    madeUp->forget();
    first->forget();
    second->forget();
}

}  // namespace

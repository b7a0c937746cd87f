// Editors of several instances share the skin resized for their size: two
// opening at once on two user-interface threads draw exactly what one draws
// alone, and a second editor at a size already shown resizes nothing.
#include <gtest/gtest.h>

#include <thread>

#include "editor/GHSynthEditor.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/ScaledImageCache.h"

namespace {

// UI thread: a fresh editor at 150 %, opened and drawn once.
PixelImage firstPictureAt150() {
    GHSynthEditor editor(nullptr);
    editor.setScalePercent(150);
    editor.openOffscreen();
    editor.idle();
    PixelImage picture = editor.getFrame()->getBuffer();
    editor.close();
    return picture;
}

TEST(SharedScaledArtwork, TwoEditorsOpeningAtOnceOnTwoThreadsDrawWhatOneDrawsAlone) {
    ScaledImageCache::process().trim(0);
    PixelImage first;
    PixelImage second;
    std::thread one([&] { first = firstPictureAt150(); });
    std::thread other([&] { second = firstPictureAt150(); });
    one.join();
    other.join();

    ScaledImageCache::process().trim(0);
    const PixelImage alone = firstPictureAt150();
    ASSERT_EQ(alone.width, 768);
    EXPECT_TRUE(first.pixels == alone.pixels);
    EXPECT_TRUE(second.pixels == alone.pixels);
}

TEST(SharedScaledArtwork, ASecondEditorAtTheSameSizeResizesNothing) {
    GHSynthEditor first(nullptr);
    first.setScalePercent(150);
    first.openOffscreen();
    first.idle();
    const std::size_t images = ScaledImageCache::process().size();
    const std::size_t bytes = ScaledImageCache::process().bytes();
    EXPECT_GT(bytes, 0u);

    GHSynthEditor second(nullptr);
    second.setScalePercent(150);
    second.openOffscreen();
    second.idle();
    EXPECT_EQ(ScaledImageCache::process().size(), images);
    EXPECT_EQ(ScaledImageCache::process().bytes(), bytes);
    EXPECT_TRUE(second.getFrame()->getBuffer().pixels == first.getFrame()->getBuffer().pixels);
}

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "distortion/Distortion.h"

namespace Graumholt {
namespace {

// The editor draws its curve views on its own thread while the audio thread
// processes and applies new settings; the preview for explicit settings must
// give the same curves throughout (and, under the thread sanitizer, show no
// race with the settings the audio thread writes).
TEST(DistortionPreviewThread, ExplicitPreviewIsStableWhileTheUnitChanges) {
    Distortion unit;
    std::vector<double> expectedFull(Distortion::kPreviewFullSize), expectedRaw(Distortion::kPreviewRawSize);
    unit.previewFor(24, 0.7, 2, expectedFull.data(), expectedRaw.data());

    std::atomic<bool> done{false};
    std::thread audio([&unit, &done] {
        std::vector<double> left(256, 0.3), right(256, -0.2);
        for (int block = 0; block < 400; ++block) {
            unit.setType((block % 35) / 34.0);
            unit.setInterpolation((block % 5) / 4.0);
            unit.setDrive((block % 3) / 2.0);
            unit.setQuantizationAmount(0.5);
            unit.setSampleRateAmount(0.8);
            unit.process(left.data(), right.data(), 256);
        }
        done = true;
    });
    std::vector<double> full(Distortion::kPreviewFullSize), raw(Distortion::kPreviewRawSize);
    int previews = 0;
    while (!done || previews == 0) {
        unit.previewFor(24, 0.7, 2, full.data(), raw.data());
        ASSERT_EQ(full, expectedFull);
        ASSERT_EQ(raw, expectedRaw);
        ++previews;
    }
    audio.join();
}

}  // namespace
}  // namespace Graumholt

#pragma once
#include <memory>
#include <vector>

#include "platform/gui/CBitmap.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CControlListener.h"

// Records every change a control reports.
struct RecordingListener : CControlListener {
    struct Change {
        long tag;
        float value;
    };
    std::vector<Change> changes;
    long modifierAnswer = 0;
    int modifierClicks = 0;

    void valueChanged(CDrawContext*, CControl* control) override {
        changes.push_back({control->getTag(), control->getValue()});
    }
    long controlModifierClicked(CDrawContext*, CControl*, long) override {
        ++modifierClicks;
        return modifierAnswer;
    }
    std::vector<float> values() const {
        std::vector<float> v;
        for (const Change& c : changes) {
            v.push_back(c.value);
        }
        return v;
    }
};

// A bitmap whose every column band of `band` pixels has its own opaque colour
// (band index in the red and green bytes), to see which part was drawn.
inline CBitmap* bandedBitmap(int width, int height, int band, bool vertical = false) {
    auto image = std::make_shared<PixelImage>();
    image->resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto index = static_cast<std::uint32_t>((vertical ? y : x) / band);
            image->row(y)[x] = 0xff000000u | ((index & 0xff) << 16) | ((index >> 8) << 8) | 0x40u;
        }
    }
    return new CBitmap(std::shared_ptr<const PixelImage>(image));
}

inline int bandAt(const PixelImage& image, int x, int y) {
    const std::uint32_t p = image.at(x, y);
    return static_cast<int>(((p >> 16) & 0xff) | (((p >> 8) & 0xff) << 8));
}

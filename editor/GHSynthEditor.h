#pragma once
#include <atomic>

#include "platform/vst/AEffEditor.h"

namespace Graumholt {
class RozEDavez;
}

// The plug-in window. Exists from the effect's construction; the window and
// its view tree live from open to close. The notification operations may be
// called from any host thread and are ignored while the window is closed.
class GHSynthEditor : public AEffEditor {
public:
    explicit GHSynthEditor(Graumholt::RozEDavez* effect);
    ~GHSynthEditor() override;

    bool getRect(vst::ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;

    void parameterChanged(int index, double value);
    void refreshAll();
    void showHostSampleRate();
    void showMaxLevel(float peakLeft, float peakRight);

private:
    [[maybe_unused]] Graumholt::RozEDavez* owner;
    vst::ERect rect{0, 0, 480, 512};
};

#pragma once
#include "lv2/core/lv2.h"

namespace Graumholt {

// What the host tells a DSP or UI instance through the options feature
// (read with the host's URID map); 0 for anything it does not tell.
struct HostOptions {
    int maxBlock = 0;         // buf-size maxBlockLength, else nominalBlockLength
    double sampleRate = 0.0;  // parameters sampleRate
    double uiScaleFactor = 0.0;  // ui:scaleFactor (2.0 for user interfaces drawn at 200 %)

    // Instantiation (suspended / UI thread).
    static HostOptions read(const LV2_Feature* const* features);
};

}  // namespace Graumholt

#include "editor/PageTexts.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "distortion/Distortion.h"
#include "filters/FilterUnit.h"

namespace PageTexts {

namespace {

template <class... Args>
std::string format(const char* pattern, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// 20 · log10(x) in single precision, as the meters show it.
float decibels(float x) { return 20.0f * std::log10(x); }

}  // namespace

int truncatedInt(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::fmax(lowest, std::fmin(highest, x))));
}

std::string cutoffText(float cutoff, double sampleRate) {
    const float hz = static_cast<float>(Graumholt::FilterUnit::cutoffHzFor(cutoff, sampleRate));
    return format("%d Hz", truncatedInt(hz));
}

std::string filterMode1Text(float mode) { return Graumholt::FilterUnit::rbjModeName(mode); }

std::string filterMode2Text(float mode) { return Graumholt::FilterUnit::chebyshevModeName(mode); }

std::string ringModFrequencyText(float frequency) { return format("%d Hz", truncatedInt(2000.0f * frequency)); }

std::string curveText(float type) {
    double v = type;
    v = std::isnan(v) ? 0.0 : std::fmax(0.0, std::fmin(1.0, v));
    return format("%d: %s", Graumholt::Distortion::curveIndexFor(v) + 1, Graumholt::Distortion::typeName(v));
}

std::string interpolationText(float mode) {
    using Graumholt::Distortion;
    return Distortion::interpolationNameOf(Distortion::interpolationModeFor(mode));
}

std::string volumeText(float volume) {
    if (!(volume > 0.0f)) {  // NaN too: no level to show
        return "-oo dB";
    }
    return format("%3.1f dB", static_cast<double>(decibels(volume)));
}

std::string hostSampleRateText(double sampleRate) { return format("Host smp. rate: %6.1f Hz", sampleRate); }

std::string maxLevelText(float peakLeft, float peakRight) {
    const float m = std::fmax(peakLeft, peakRight);  // a NaN peak yields the other one
    if (!(m > 0.0f)) {
        return "Max. level: -oo dB";
    }
    return format("Max. level: %3.1f dB", static_cast<double>(decibels(m)));
}

std::string programText(int index, const char* name) { return format("%d: %s", index, name != nullptr ? name : ""); }

}  // namespace PageTexts

// The per-block processing chain of the effect.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/GHSynthEditor.h"
#include "shell/RozEDavez.h"
#include "shell/Saturation.h"

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace Graumholt {

namespace {

// Filter tails decaying into subnormal numbers cost many times a normal
// sample on x86; flush them to zero for the duration of a block.
class DenormalGuard {
public:
#if defined(__SSE__) || defined(_M_X64)
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }  // FTZ | DAZ
    ~DenormalGuard() { _mm_setcsr(saved); }

private:
    unsigned saved;
#endif
};

double finiteOrZero(float sample) { return std::isfinite(sample) ? static_cast<double>(sample) : 0.0; }

}  // namespace

void RozEDavez::processReplacing(float** inputs, float** outputs, vst::int32 sampleFrames) {
    if (inputs == nullptr || outputs == nullptr || inputs[0] == nullptr || inputs[1] == nullptr ||
        outputs[0] == nullptr || outputs[1] == nullptr || sampleFrames < 0) {
        return;
    }
    DenormalGuard guard;
    applyPendingSettings();
    if (!firstBlockDone && sampleFrames > 0) {
        // Whatever was set before the first sound (the construction defaults,
        // program 0, a host's own program, parameters and sample rate) has no
        // sound to glide from: the filters start on it, at its settled level.
        startFiltersOnTheirSettings();
        firstBlockDone = true;
    }

    // Blocks longer than the work buffers run through the whole chain in
    // slices, so no stage ever works past a buffer.
    for (int offset = 0; offset < sampleFrames; offset += bufferCapacity) {
        const int n = std::min<int>(bufferCapacity, sampleFrames - offset);
        processSlice(inputs[0] + offset, inputs[1] + offset, outputs[0] + offset, outputs[1] + offset, n);
    }

    // The editor only receives the two numbers; it draws them on its own thread.
    if (GHSynthEditor* view = ghEditor()) {
        view->showMaxLevel(peakLeft.load(std::memory_order_relaxed), peakRight.load(std::memory_order_relaxed));
    }
    if (meterResetRequest.exchange(false)) {
        peakLeft.store(0.0f, std::memory_order_relaxed);
        peakRight.store(0.0f, std::memory_order_relaxed);
    }
}

void RozEDavez::processSlice(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) {
    double* left = channelBuffers[0].get();
    double* right = channelBuffers[1].get();
    const double inputGain = liveValue(kInputVolume);
    const double inputSaturation = liveValue(kInputSaturation);
    const bool effectsOn = liveValue(kBypassFX) < 0.5;
    const double outputSaturation = liveValue(kSaturation);
    const double dumpExpand = liveValue(kDumpExpand);
    const double volume = liveValue(kVolume);

    // 1. Input gain (every input sample is read before any output is written,
    //    so hosts may pass the same arrays for both). A non-finite sample is
    //    read as silence here: once inside a filter or the phaser's feedback
    //    it would stay there and silence every later block.
    for (int i = 0; i < n; ++i) {
        left[i] = finiteOrZero(inLeft[i]) * inputGain;
        right[i] = finiteOrZero(inRight[i]) * inputGain;
    }
    // 2. Input saturation.
    if (inputSaturation > 0.0) {
        saturate(left, n, 2.44 * inputSaturation);
        saturate(right, n, 2.44 * inputSaturation);
    }
    // 3. Effect stages.
    if (effectsOn) {
        ringModulator.process(left, right, n);
        filterUnit.process(left, right, n);
        phaser.process(left, right, n);
        distortion.process(left, right, n);
    }
    // 4. Output saturation, also when the effect stages are bypassed.
    if (outputSaturation > 0.0) {
        saturate(left, n, 2.44 * outputSaturation);
        saturate(right, n, 2.44 * outputSaturation);
    }
    // 5. Output stage: Dump/Expand filter, hard limit, equalizer.
    if (effectsOn && n <= bufferCapacity) {
        double* copies[2] = {dumpExpandBuffers[0].get(), dumpExpandBuffers[1].get()};
        std::memcpy(copies[0], left, sizeof(double) * static_cast<std::size_t>(n));
        std::memcpy(copies[1], right, sizeof(double) * static_cast<std::size_t>(n));
        (dumpExpand >= 0.5 ? expandHighPass : dumpLowPass)->process(n, copies);
        std::memcpy(left, copies[0], sizeof(double) * static_cast<std::size_t>(n));
        std::memcpy(right, copies[1], sizeof(double) * static_cast<std::size_t>(n));
        hardLimit(left, n);
        hardLimit(right, n);
        equalizer.process(left, right, n);
    }
    // 6. Output volume and 7. peak meter.
    float peakL = peakLeft.load(std::memory_order_relaxed);
    float peakR = peakRight.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        outLeft[i] = static_cast<float>(left[i] * volume);
        outRight[i] = static_cast<float>(right[i] * volume);
        const float a = std::fabs(outLeft[i]);
        const float b = std::fabs(outRight[i]);
        if (a > peakL) peakL = a;
        if (b > peakR) peakR = b;
    }
    peakLeft.store(peakL, std::memory_order_relaxed);
    peakRight.store(peakR, std::memory_order_relaxed);
}

}  // namespace Graumholt

// The per-block processing chain of the engine.
#include <algorithm>
#include <cmath>

#include "engine/DenormalGuard.h"
#include "engine/Engine.h"
#include "filters/OutputStage.h"
#include "distortion/Saturation.h"
#include "dsp/StereoVector.h"

namespace Graumholt {

namespace {
using Dsp::StereoVector;

double finiteOrZero(float sample) { return std::isfinite(sample) ? static_cast<double>(sample) : 0.0; }

// The loops below take one channel two frames at a time: each lane is one
// frame, so the result is the per-sample scalar code's, bit for bit.

// One channel of the host's input times the gain; a non-finite sample reads
// as 0 (s - s is 0 exactly when s is finite).
void readInput(const float* in, double* out, double gain, int n) {
    const StereoVector g(gain), zero(0.0);
    int i = 0;
    for (; i + 1 < n; i += 2) {
        const StereoVector s = StereoVector::loadFloats(in + i);
        (select((s - s) == zero, s, zero) * g).storePair(out + i);
    }
    if (i < n) out[i] = finiteOrZero(in[i]) * gain;
}

// One channel times the volume, narrowed for the host; returns the larger of
// `peak` and the loudest output magnitude. max() keeps its second operand
// when the first is NaN, so a NaN output never becomes the peak.
float writeOutput(const double* in, float* out, double volume, float peak, int n) {
    const StereoVector v(volume);
    StereoVector held(static_cast<double>(peak));
    int i = 0;
    for (; i + 1 < n; i += 2) {
        const StereoVector y = StereoVector::loadPair(in + i) * v;
        y.storeFloats(out + i);
        held = max(abs(roundToFloat(y)), held);
    }
    float loudest = static_cast<float>(std::max(held.left(), held.right()));
    if (i < n) {
        out[i] = static_cast<float>(in[i] * volume);
        const float a = std::fabs(out[i]);
        if (a > loudest) loudest = a;
    }
    return loudest;
}
}  // namespace

void Engine::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                     int frames) noexcept {
    if (inLeft == nullptr || inRight == nullptr || outLeft == nullptr || outRight == nullptr || frames < 0) {
        return;
    }
    DenormalGuard guard;
    applyPendingSettings();
    if (!firstBlockDone && frames > 0) {
        // Whatever was set before the first sound (the construction defaults,
        // program 0, a host's own program, parameters and sample rate) has no
        // sound to glide from: the filters start on it, at its settled level.
        startFiltersOnTheirSettings();
        regions.startAt(sampleRate());
        firstBlockDone = true;
    }

    // Blocks longer than the work buffers run through the whole chain in
    // slices, so no stage ever works past a buffer.
    for (int offset = 0; offset < frames; offset += bufferCapacity) {
        const int n = std::min<int>(bufferCapacity, frames - offset);
        processSlice(inLeft + offset, inRight + offset, outLeft + offset, outRight + offset, n);
    }

    // The listener only receives the two numbers; an editor draws them on its own thread.
    if (EngineObserver* listener = observer.load()) {
        listener->peaksMeasured(heldPeakLeft.load(std::memory_order_relaxed),
                                heldPeakRight.load(std::memory_order_relaxed));
    }
    if (meterResetRequest.exchange(false)) {
        heldPeakLeft.store(0.0f, std::memory_order_relaxed);
        heldPeakRight.store(0.0f, std::memory_order_relaxed);
    }
}

void Engine::processSlice(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                          int n) noexcept {
    double* left = channelBuffers[0].get();
    double* right = channelBuffers[1].get();
    const double inputGain = parameter(kInputVolume);
    const double inputSaturation = parameter(kInputSaturation);
    const bool effectsOn = parameter(kBypassFX) < 0.5;
    const double outputSaturation = parameter(kSaturation);
    const double volume = parameter(kVolume);

    // 1. Input gain (every input sample is read before any output is written,
    //    so hosts may pass the same arrays for both). A non-finite sample is
    //    read as silence here: once inside a filter or the phaser's feedback
    //    it would stay there and silence every later block.
    readInput(inLeft, left, inputGain, n);
    readInput(inRight, right, inputGain, n);
    regions.beginSlice(sampleRate());
    // From 4x the saturations and curves run in their antiderivative form:
    // each average over three samples adds one sample of delay at the
    // region's rate (counted in the latency) and, where the curve is
    // straight, a three-tap mean's treble loss at that rate, 0.4 dB at
    // 10 kHz and 1.5 dB at 20 kHz at 4x; 1x and 2x keep the plain reads.
    // 2. Input saturation.
    regions.run(OversampledRegions::kInputSaturation, left, right, n, inputSaturation > 0.0, [&](double* l, double* r, int frames) {
        if (inputSaturation > 0.0) {
            inputSaturationStage.setDrive(2.44 * inputSaturation);
            regions.antiderivativeIn(OversampledRegions::kInputSaturation) ? inputSaturationStage.processAntiderivative(l, r, frames)
                           : inputSaturationStage.process(l, r, frames);
        }
    });
    // 3. Effect stages; the distortion's gate and curves run with
    // 4. the output saturation (also when the effect stages are bypassed).
    if (effectsOn) {
        ringModulator.process(left, right, n);
        filterUnit.process(left, right, n);
        phaser.process(left, right, n);
        distortion.processLoFi(left, right, n);
    }
    regions.run(OversampledRegions::kShaping, left, right, n, effectsOn || outputSaturation > 0.0, [&](double* l, double* r, int frames) {
        const bool antiderivative = regions.antiderivativeIn(OversampledRegions::kShaping);
        if (effectsOn) {
            antiderivative ? distortion.processShapingAntiderivative(l, r, frames)
                           : distortion.processShaping(l, r, frames);
        }
        if (outputSaturation > 0.0) {
            outputSaturationStage.setDrive(2.44 * outputSaturation);
            antiderivative ? outputSaturationStage.processAntiderivative(l, r, frames)
                           : outputSaturationStage.process(l, r, frames);
        }
    });
    // 5. Output stage: Dump/Expand filter, hard limit, equalizer. Above 1x
    //    the bypassed limit still delays as its round trip would.
    if (regions.runningFactor() == 1) {
        if (effectsOn && n <= bufferCapacity) processOutputStage(dumpExpand, equalizer, left, right, n);
    } else {
        if (effectsOn) dumpExpand.process(left, right, n);
        regions.run(OversampledRegions::kHardLimit, left, right, n, effectsOn, [](double* l, double* r, int frames) { hardLimit(l, r, frames); });
        if (effectsOn) equalizer.process(left, right, n);
    }
    regions.applyFade(left, right, n);
    // 6. Output volume and 7. peak meter.
    heldPeakLeft.store(writeOutput(left, outLeft, volume, heldPeakLeft.load(std::memory_order_relaxed), n),
                       std::memory_order_relaxed);
    heldPeakRight.store(writeOutput(right, outRight, volume, heldPeakRight.load(std::memory_order_relaxed), n),
                        std::memory_order_relaxed);
}

}  // namespace Graumholt

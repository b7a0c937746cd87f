#include "lv2/dsp/Lv2Effect.h"

#include <bit>
#include <climits>

#include "lv2/FactoryPrograms.h"

namespace Graumholt {

Lv2Effect::Lv2Effect(double sampleRate, const std::string& bundleFolder, int maxBlock)
    : engine([folder = bundleFolder] { return folder; }) {
    engine.setSampleRate(sampleRate);
    engine.setObserver(this);
    if (maxBlock > 0) {
        engine.setMaxBlock(maxBlock);
    }
    FactoryPrograms::all();  // built here, so run only reads it
    for (int program = 0; program < kNumPrograms; ++program) {
        const DivASkarnelProgram& record = *engine.programRecord(program);
        for (int index = 0; index < kNumParameters; ++index) {
            factoryValues[static_cast<std::size_t>(program)][static_cast<std::size_t>(index)] = record.getValue(index);
        }
    }
}

void Lv2Effect::connectPort(std::uint32_t port, void* data) noexcept {
    float* buffer = static_cast<float*>(data);
    switch (port) {
        case Lv2Ports::kAudioInLeft: audioIn[0] = buffer; return;
        case Lv2Ports::kAudioInRight: audioIn[1] = buffer; return;
        case Lv2Ports::kAudioOutLeft: audioOut[0] = buffer; return;
        case Lv2Ports::kAudioOutRight: audioOut[1] = buffer; return;
        case Lv2Ports::kPeakLeft: peaks[0] = buffer; return;
        case Lv2Ports::kPeakRight: peaks[1] = buffer; return;
        case Lv2Ports::kOversampling: oversamplingPort = buffer; return;
        case Lv2Ports::kLatency: latencyPort = buffer; return;
        default: break;
    }
    if (const int index = Lv2Ports::parameterOfPort(port); index >= 0) {
        controls[index] = buffer;
    }
}

void Lv2Effect::activate() noexcept { engine.reset(); }

// A host applies a preset by writing its port values, which are the program's
// values narrowed to single precision. When the ports show a whole factory
// program, the engine gets that program's exact values, so the preset sounds
// exactly like the same program of the VST 2.4 version. Otherwise a port
// counts as changed only where it differs from the engine's value as a float
// (so a value the engine holds more exactly is kept) and is handed over as
// the host's float, as a VST host's automation is.
void Lv2Effect::takeControlChanges() noexcept {
    std::array<float, kNumParameters> ports{};
    bool changed = !seenAny;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const float* port = controls[i];
        ports[i] = port != nullptr ? *port : static_cast<float>(engine.parameter(static_cast<int>(i)));
        changed = changed || std::bit_cast<std::uint32_t>(ports[i]) != seen[i];
        seen[i] = std::bit_cast<std::uint32_t>(ports[i]);
    }
    seenAny = true;
    if (!changed) {
        return;
    }
    const int program = FactoryPrograms::shownBy(ports);
    for (int index = 0; index < kNumParameters; ++index) {
        const std::size_t i = static_cast<std::size_t>(index);
        const double held = engine.parameter(index);
        if (program >= 0) {
            const double exact = factoryValues[static_cast<std::size_t>(program)][i];
            if (std::bit_cast<std::uint64_t>(exact) != std::bit_cast<std::uint64_t>(held)) {
                engine.setParameter(index, exact);
            }
        } else if (std::bit_cast<std::uint32_t>(ports[i]) != std::bit_cast<std::uint32_t>(static_cast<float>(held))) {
            engine.setParameter(index, ports[i]);
        }
    }
}

void Lv2Effect::takeOversampling() noexcept {
    if (oversamplingPort != nullptr) {
        const int factor = Lv2Ports::oversamplingOfPort(*oversamplingPort);
        if (factor != engine.oversampling()) engine.setOversampling(factor);
    }
    if (latencyPort != nullptr) *latencyPort = static_cast<float>(engine.latencyFrames());
}

void Lv2Effect::run(std::uint32_t frames) noexcept {
    takeControlChanges();
    takeOversampling();
    if (audioIn[0] != nullptr && audioIn[1] != nullptr && audioOut[0] != nullptr && audioOut[1] != nullptr) {
        const int count = frames > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
        // The engine reports the peaks it held during this block, then restarts them.
        engine.requestMeterReset();
        engine.process(audioIn[0], audioIn[1], audioOut[0], audioOut[1], count);
    }
}

void Lv2Effect::peaksMeasured(float peakLeft, float peakRight) {
    if (peaks[0] != nullptr) {
        *peaks[0] = peakLeft;
    }
    if (peaks[1] != nullptr) {
        *peaks[1] = peakRight;
    }
}

}  // namespace Graumholt

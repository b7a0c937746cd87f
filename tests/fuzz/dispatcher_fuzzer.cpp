// Feeds the effect a sequence of host calls decoded from the fuzz input:
// dispatcher opcodes with arbitrary arguments, parameter sets and blocks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/RozEDavez.h"

namespace {

vst::intptr host(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool empty() const { return position >= size; }
    template <typename T>
    T take() {
        T value{};
        std::size_t n = sizeof(T) < size - position ? sizeof(T) : size - position;
        std::memcpy(&value, data + position, n);
        position += n;
        return value;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// Whether every parameter holds a value a host may send (0..1).
bool parametersInUnitRange(vst::AEffect* record) {
    for (int index = 0; index < record->numParams; ++index) {
        const float v = record->getParameter(record, index);
        if (!(v >= 0.0f && v <= 1.0f)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto* effect = new Graumholt::RozEDavez(&host);  // construction is costly; reuse it
    vst::AEffect* record = effect->getAeffect();
    alignas(16) static char buffer[8192];
    static float channels[2][8192];
    // Output must stay finite whatever the samples, as long as the settings
    // are ones a host sends. Gains far beyond 0..1 or absurd sample rates may
    // legitimately overflow, and what they leave behind may linger in the
    // kept effect, so from the first of them on the output goes unchecked.
    static bool outsideHostSettings = false;
    Reader input(data, size);
    while (!input.empty()) {
        const std::uint8_t kind = input.take<std::uint8_t>();
        switch (kind % 4) {
            case 0: {  // dispatcher call with a scratch buffer or null
                vst::int32 opcode = input.take<std::uint8_t>() % 90;
                vst::int32 index = input.take<std::int32_t>();
                vst::intptr value = input.take<std::int32_t>();
                float opt = input.take<float>();
                bool null = (input.take<std::uint8_t>() & 1) != 0;
                if (opcode == vst::effClose || opcode == vst::effEditOpen) break;
                if (opcode == vst::effSetBlockSize && (value > 8192 || value < 0)) value = 8192;
                if (opcode == vst::effSetSampleRate && !(opt >= 8000.0f && opt <= 768000.0f)) outsideHostSettings = true;
                std::memset(buffer, 0, sizeof(buffer));
                std::size_t textLength = input.take<std::uint8_t>() % 64;
                for (std::size_t i = 0; i < textLength && !input.empty(); ++i) buffer[i] = input.take<char>();
                record->dispatcher(record, opcode, index, value, null ? nullptr : buffer, opt);
                break;
            }
            case 1: {  // automation
                vst::int32 index = input.take<std::int8_t>();
                float value = input.take<float>();
                record->setParameter(record, index, value);
                (void)record->getParameter(record, index);
                break;
            }
            case 2: {  // a block of arbitrary samples
                int frames = input.take<std::uint16_t>() % 8193;
                float fill = input.take<float>();
                for (int i = 0; i < frames; ++i) channels[0][i] = channels[1][i] = (i & 7) ? fill : -fill;
                float* io[2] = {channels[0], channels[1]};
                record->processReplacing(record, io, io, frames);
                for (int i = 0; i < frames && !outsideHostSettings; ++i) {
                    if (!std::isfinite(channels[0][i]) || !std::isfinite(channels[1][i])) std::abort();
                }
                break;
            }
            default: {  // program change
                record->dispatcher(record, vst::effSetProgram, 0, input.take<std::int8_t>(), nullptr, 0.0f);
                break;
            }
        }
        if (!outsideHostSettings && !parametersInUnitRange(record)) outsideHostSettings = true;
    }
    return 0;
}

// Feeds arbitrary bytes to the VST3 state reader. Whatever they hold, a
// record it takes has every value in 0..1, a factory program, a terminated
// name without zero bytes and a power-of-two oversampling factor, and writes
// back to bytes that read to the very same record; a refused input leaves
// the record untouched.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vst3/PluginState.h"

using Graumholt::Vst3::PluginState;

namespace {
// Field by field: the record has padding bytes that no copy need keep.
bool sameState(const PluginState& a, const PluginState& b) {
    return std::memcmp(a.values.data(), b.values.data(), sizeof(a.values)) == 0 && a.program == b.program &&
           std::memcmp(a.name, b.name, sizeof(a.name)) == 0 && a.oversampling == b.oversampling;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PluginState state;
    state.program = 7;
    const PluginState untouched = state;
    if (!Graumholt::Vst3::decodeState(data, size, state)) {
        if (!sameState(state, untouched)) std::abort();
        return 0;
    }
    for (double v : state.values) {
        if (!(v >= 0.0 && v <= 1.0)) std::abort();
    }
    if (state.program < 0 || state.program >= Graumholt::kNumPrograms) std::abort();
    if (state.name[Graumholt::DivASkarnelProgram::kNameLength] != 0) std::abort();
    if (state.oversampling < 1 || (state.oversampling & (state.oversampling - 1)) != 0) std::abort();

    std::uint8_t written[Graumholt::Vst3::kStateBytes];
    Graumholt::Vst3::encodeState(state, written);
    PluginState again;
    if (!Graumholt::Vst3::decodeState(written, sizeof(written), again)) std::abort();
    if (!sameState(again, state)) std::abort();
    return 0;
}

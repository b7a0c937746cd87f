#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "parameters/ParameterTable.h"
#include "programs/DivASkarnelProgram.h"

namespace Steinberg {
class IBStream;
}

// The VST3 state record the host stores in a project: the 29 values as
// doubles (by host index), the program index, the current program's name
// and the oversampling factor, behind a magic word, a version and the
// payload's length. A reader takes its own version and any newer one (whose
// payload starts with these fields and may add more); a stream that is
// truncated, oversized or holds anything out of range is refused whole.
namespace Graumholt::Vst3 {

struct PluginState {
    std::array<double, kNumParameters> values{};
    int program = 0;
    char name[DivASkarnelProgram::kNameLength + 1] = {};
    // The oversampling factor (1, 2, 4, 8 or 16); records written before it
    // was a setting hold 1 here.
    int oversampling = 1;
};

inline constexpr std::uint32_t kStateVersion = 1;
inline constexpr std::size_t kStateHeaderBytes = 12;
// The payload of version 1, which every later version begins with.
inline constexpr std::size_t kStatePayloadBytes = kNumParameters * 8 + 4 + 1 + DivASkarnelProgram::kNameLength + 4;
inline constexpr std::size_t kStateBytes = kStateHeaderBytes + kStatePayloadBytes;
// Longer payloads are refused: no version will need more.
inline constexpr std::size_t kMaxStatePayloadBytes = 4096;

// Any thread. Writes the record (kStateBytes) to `out`.
void encodeState(const PluginState& state, std::uint8_t* out);
// Any thread. Reads a whole record from `size` bytes; false (and `state`
// untouched) for anything but one valid record.
bool decodeState(const std::uint8_t* bytes, std::size_t size, PluginState& state);

// UI thread. The same through a host stream: reading stops after the record.
bool writeState(Steinberg::IBStream* stream, const PluginState& state);
bool readState(Steinberg::IBStream* stream, PluginState& state);

}  // namespace Graumholt::Vst3

#include "vst3/PluginState.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "oversampling/OversamplingFactors.h"
#include "pluginterfaces/base/ibstream.h"

namespace Graumholt::Vst3 {

namespace {

constexpr std::uint8_t kMagic[4] = {'S', 'K', 'V', '3'};

void putU32(std::uint8_t*& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(v >> (8 * i));
}
void putU64(std::uint8_t*& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) *out++ = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t getU32(const std::uint8_t*& in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(*in++) << (8 * i);
    return v;
}
std::uint64_t getU64(const std::uint8_t*& in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(*in++) << (8 * i);
    return v;
}

// The payload length the header announces, or 0 for a header that is not ours.
std::size_t announcedPayload(const std::uint8_t* header) {
    if (std::memcmp(header, kMagic, sizeof(kMagic)) != 0) return 0;
    const std::uint8_t* in = header + sizeof(kMagic);
    const std::uint32_t version = getU32(in);
    const std::uint32_t payload = getU32(in);
    if (version < 1 || payload < kStatePayloadBytes || payload > kMaxStatePayloadBytes) return 0;
    if (version == kStateVersion && payload != kStatePayloadBytes) return 0;
    return payload;
}

}  // namespace

void encodeState(const PluginState& state, std::uint8_t* out) {
    std::memcpy(out, kMagic, sizeof(kMagic));
    out += sizeof(kMagic);
    putU32(out, kStateVersion);
    putU32(out, static_cast<std::uint32_t>(kStatePayloadBytes));
    for (double v : state.values) putU64(out, std::bit_cast<std::uint64_t>(v));
    putU32(out, static_cast<std::uint32_t>(state.program));
    const std::size_t nameLength = strnlen(state.name, DivASkarnelProgram::kNameLength);
    *out++ = static_cast<std::uint8_t>(nameLength);
    std::memset(out, 0, DivASkarnelProgram::kNameLength);
    std::memcpy(out, state.name, nameLength);
    out += DivASkarnelProgram::kNameLength;
    putU32(out, static_cast<std::uint32_t>(state.oversampling));
}

bool decodeState(const std::uint8_t* bytes, std::size_t size, PluginState& state) {
    if (bytes == nullptr || size < kStateHeaderBytes) return false;
    const std::size_t payload = announcedPayload(bytes);
    if (payload == 0 || size != kStateHeaderBytes + payload) return false;
    PluginState read;
    const std::uint8_t* in = bytes + kStateHeaderBytes;
    for (double& v : read.values) {
        v = std::bit_cast<double>(getU64(in));
        if (!(v >= 0.0 && v <= 1.0)) return false;  // NaN fails too
    }
    read.program = static_cast<std::int32_t>(getU32(in));
    if (read.program < 0 || read.program >= kNumPrograms) return false;
    const std::size_t nameLength = *in++;
    if (nameLength > DivASkarnelProgram::kNameLength) return false;
    std::memcpy(read.name, in, nameLength);
    if (strnlen(read.name, nameLength) != nameLength) return false;
    for (std::size_t i = nameLength; i < DivASkarnelProgram::kNameLength; ++i) {
        if (in[i] != 0) return false;
    }
    in += DivASkarnelProgram::kNameLength;
    read.oversampling = static_cast<std::int32_t>(getU32(in));
    if (!oversampling::isOffered(read.oversampling)) return false;
    state = read;
    return true;
}

bool writeState(Steinberg::IBStream* stream, const PluginState& state) {
    if (stream == nullptr) return false;
    std::uint8_t bytes[kStateBytes];
    encodeState(state, bytes);
    Steinberg::int32 written = 0;
    return stream->write(bytes, static_cast<Steinberg::int32>(kStateBytes), &written) == Steinberg::kResultOk &&
           written == static_cast<Steinberg::int32>(kStateBytes);
}

bool readState(Steinberg::IBStream* stream, PluginState& state) {
    if (stream == nullptr) return false;
    std::uint8_t bytes[kStateHeaderBytes + kMaxStatePayloadBytes];
    Steinberg::int32 got = 0;
    if (stream->read(bytes, static_cast<Steinberg::int32>(kStateHeaderBytes), &got) != Steinberg::kResultOk ||
        got != static_cast<Steinberg::int32>(kStateHeaderBytes)) {
        return false;
    }
    const std::size_t payload = announcedPayload(bytes);
    if (payload == 0) return false;
    got = 0;
    if (stream->read(bytes + kStateHeaderBytes, static_cast<Steinberg::int32>(payload), &got) != Steinberg::kResultOk ||
        got != static_cast<Steinberg::int32>(payload)) {
        return false;
    }
    return decodeState(bytes, kStateHeaderBytes + payload, state);
}

}  // namespace Graumholt::Vst3

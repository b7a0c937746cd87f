#include <limits>

#include "WaveformFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzWaveformLoader(data, size, ".raw", std::numeric_limits<float>::max());
}

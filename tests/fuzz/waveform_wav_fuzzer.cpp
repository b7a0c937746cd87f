#include "WaveformFuzzTarget.h"

// A WAV sample is at most 32768/32767 plus half of that from the right channel.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzWaveformLoader(data, size, ".wav", 1.51f);
}

#pragma once
#include <cstdint>

namespace Graumholt {

// The noise of the seeded curves and waveform tables: a 32-bit linear
// congruential generator of its own, so no other user of random numbers can
// shift its sequence and the tables come out the same on every platform.
class SeededNoise {
public:
    explicit SeededNoise(std::uint32_t seed) : state(seed) {}

    // One draw, 0..32767.
    int draw() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }

    // One draw as a noise value in -1..0.9999.
    double next() { return static_cast<double>(draw() % 20000 - 10000) / 10000.0; }

private:
    std::uint32_t state;
};

}  // namespace Graumholt

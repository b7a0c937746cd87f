#pragma once
// PNG reading and writing on Windows through the Windows Imaging Component,
// which every Windows has (there is no libpng for the mingw build). The
// pixels come out exactly as libpng gives them on Linux with expand,
// scale-16 (rounded, not truncated), gray-to-RGB and an opaque filler: 8-bit
// RGBA, colour not premultiplied, no gamma applied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace WicPng {

struct Header {
    int width = 0;
    int height = 0;
    int bitDepth = 0;   // bits per channel as stored in the file
    int colorType = 0;  // PNG colour type (0 gray, 2 RGB, 3 palette, 4 gray+alpha, 6 RGBA)
};

struct Rgba8Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top to bottom
};

// Largest side accepted; larger or damaged data is refused.
constexpr int kMaxSide = 16384;

bool readHeader(const unsigned char* data, std::size_t size, Header& header);
bool decode(const unsigned char* data, std::size_t size, Rgba8Image& image);
// Writes 8-bit RGBA (colour not premultiplied) to a UTF-8 path.
bool encode(const Rgba8Image& image, const std::string& utf8Path);

// The rounding libpng's scale-16 transform uses.
constexpr std::uint8_t scale16To8(std::uint16_t v) { return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u); }

}  // namespace WicPng

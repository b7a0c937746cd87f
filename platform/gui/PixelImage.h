#pragma once
#include <cstdint>
#include <vector>

// A picture as 32-bit words 0xAARRGGBB, rows top to bottom without padding.
// Skin images keep their colour premultiplied by alpha so blitting needs no
// division; frame buffers are opaque (alpha 255).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    void resize(int w, int h, std::uint32_t fill = 0) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const std::uint32_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }
};

// One decoded RGBA pixel (8 bits per channel, straight alpha) as the
// premultiplied ARGB word the renderer blends; both platforms' decoders use
// it, so their pixels agree exactly.
inline std::uint32_t premultipliedArgb(const std::uint8_t* rgba) {
    const std::uint32_t a = rgba[3];
    if (a == 255) {
        return 0xff000000u | (std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) | rgba[2];
    }
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(rgba[0]) << 16) | (mul(rgba[1]) << 8) | mul(rgba[2]);
}

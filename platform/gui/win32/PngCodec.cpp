// The editor kit's PNG codec on Windows, on top of the imaging component:
// the same premultiplied pixels the libpng codec gives on Linux.
#if __has_include("platform/gui/PngCodec.h")
#include "platform/gui/PngCodec.h"

#include <algorithm>
#include <cstdint>

#include "platform/gui/win32/WicPng.h"

bool readPngHeader(const unsigned char* data, std::size_t size, PngHeader& header) {
    WicPng::Header read;
    if (!WicPng::readHeader(data, size, read)) {
        return false;
    }
    header.width = read.width;
    header.height = read.height;
    header.bitDepth = read.bitDepth;
    header.colorType = read.colorType;
    return true;
}

bool decodePng(const unsigned char* data, std::size_t size, PixelImage& image, PngChecks) {
    WicPng::Rgba8Image rgba;
    if (!WicPng::decode(data, size, rgba)) {
        return false;
    }
    PixelImage decoded;
    decoded.resize(rgba.width, rgba.height);
    const std::uint8_t* p = rgba.rgba.data();
    for (std::uint32_t& word : decoded.pixels) {
        word = premultipliedArgb(p);
        p += 4;
    }
    image = std::move(decoded);
    return true;
}

bool writePng(const PixelImage& image, const std::string& path) {
    const std::size_t count = static_cast<std::size_t>(std::max(image.width, 0)) *
                              static_cast<std::size_t>(std::max(image.height, 0));
    if (count == 0 || image.pixels.size() < count) {
        return false;
    }
    WicPng::Rgba8Image out;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(count * 4);
    std::uint8_t* p = out.rgba.data();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const std::uint32_t pixel = image.pixels[i];
        const std::uint32_t a = pixel >> 24;
        auto unmul = [a](std::uint32_t c) -> std::uint8_t {
            if (a == 0) {
                return 0;
            }
            return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
        };
        p[0] = unmul((pixel >> 16) & 0xff);
        p[1] = unmul((pixel >> 8) & 0xff);
        p[2] = unmul(pixel & 0xff);
        p[3] = static_cast<std::uint8_t>(a);
    }
    return WicPng::encode(out, path);
}
#endif

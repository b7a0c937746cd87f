#pragma once
#include <cstddef>
#include <string>

#include "platform/gui/PixelImage.h"

// PNG reading and writing; each platform folder implements it (libpng on
// Linux). Reading accepts every PNG colour type at 8 and 16 bits per channel
// and yields premultiplied 8-bit ARGB; damaged or oversized data is refused.
struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;   // bits per channel as stored in the file
    int colorType = 0;  // libpng colour type (6 = RGBA)
    bool hasAlpha() const { return colorType == 4 || colorType == 6; }
};

bool readPngHeader(const unsigned char* data, std::size_t size, PngHeader& header);
// Compiled-in images may skip the checksums; data from elsewhere is checked.
enum class PngChecks { Verify, Skip };
bool decodePng(const unsigned char* data, std::size_t size, PixelImage& image, PngChecks checks = PngChecks::Verify);

// Writes an image (colour premultiplied or opaque) as 8-bit RGBA.
bool writePng(const PixelImage& image, const std::string& path);

// Skin PNGs on Windows: found as "PNG" resources by ID and decoded by the
// imaging component into exactly the pixels libpng gives on Linux. The test
// images come from tests/wine/data/make_test_pngs.py; the formulas here are
// the ones it used.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "host/Check.h"
#include "platform/gui/win32/PngResources.h"
#include "platform/gui/win32/WicPng.h"

namespace {

// Resource IDs of tests/wine/data/*.png in this program (TestImages.rc).
constexpr int kRgba8 = 9001;
constexpr int kRgba16 = 9002;
constexpr int kGray16 = 9003;
constexpr int kPalette = 9004;

constexpr std::uint16_t kWords16[] = {0x0000, 0x0080, 0x0081, 0x017F, 0x7F7F, 0x7F80,
                                      0x807F, 0x8080, 0xFE7F, 0xFE80, 0xFFFF, 0x1234};
constexpr int kWordCount = static_cast<int>(std::size(kWords16));

using Rgba = std::array<int, 4>;

Rgba rgba8At(int x, int y) {
    return {(x * 37 + y * 11) & 255, (x * 5 + y * 71) & 255, (x * 113 + 7) & 255, (255 - x * 19 - y * 3) & 255};
}

// What libpng's scale-16 makes of a 16-bit channel: the rounded value.
int rounded(std::uint16_t word) { return (word * 255 + 32767) / 65535; }

Rgba rgba16At(int x, int y) {
    Rgba out{};
    for (int c = 0; c < 4; ++c) out[static_cast<size_t>(c)] = rounded(kWords16[(x + 3 * y + c * 5) % kWordCount]);
    return out;
}

Rgba gray16At(int x, int y) {
    const int g = rounded(kWords16[(x + y * 5) % kWordCount]);
    return {g, g, g, 255};
}

Rgba paletteAt(int x, int y) {
    const Rgba entries[] = {{10, 20, 30, 255}, {200, 100, 0, 128}, {0, 255, 0, 0}, {0, 255, 255, 7}};
    return entries[(x + y) % 4];
}

Rgba pixel(const WicPng::Rgba8Image& image, int x, int y) {
    const std::uint8_t* p = image.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                                 static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::string describe(const Rgba& c) {
    char text[48];
    std::snprintf(text, sizeof(text), "(%d,%d,%d,%d)", c[0], c[1], c[2], c[3]);
    return text;
}

void expectPixels(int id, int width, int height, Rgba (*expected)(int, int)) {
    const PngResources::Bytes bytes = PngResources::find(id);
    ASSERT_TRUE(bytes.data != nullptr);
    WicPng::Rgba8Image image;
    ASSERT_TRUE(WicPng::decode(bytes.data, bytes.size, image));
    EXPECT_EQ(width, image.width);
    EXPECT_EQ(height, image.height);
    ASSERT_TRUE(image.rgba.size() == static_cast<size_t>(width * height * 4));
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixel(image, x, y) != expected(x, y) && ++wrong <= 3) {
                char where[64];
                std::snprintf(where, sizeof(where), "image %d pixel %d,%d is ", id, x, y);
                winecheck::fail(__FILE__, __LINE__,
                                where + describe(pixel(image, x, y)) + ", expected " + describe(expected(x, y)));
            }
        }
    }
    EXPECT_EQ(0, wrong);
}

}  // namespace

WINE_CASE(DecodesEightBitRgba) { expectPixels(kRgba8, 9, 4, rgba8At); }

WINE_CASE(SixteenBitChannelsAreRoundedLikeLibpng) {
    expectPixels(kRgba16, 12, 3, rgba16At);
    expectPixels(kGray16, 12, 2, gray16At);
}

WINE_CASE(PaletteWithTransparencyExpandsToRgba) { expectPixels(kPalette, 6, 2, paletteAt); }

WINE_CASE(HeaderTellsSizeDepthAndColourType) {
    const PngResources::Bytes bytes = PngResources::find(kRgba16);
    ASSERT_TRUE(bytes.data != nullptr);
    WicPng::Header header;
    ASSERT_TRUE(WicPng::readHeader(bytes.data, bytes.size, header));
    EXPECT_EQ(12, header.width);
    EXPECT_EQ(3, header.height);
    EXPECT_EQ(16, header.bitDepth);
    EXPECT_EQ(6, header.colorType);
}

WINE_CASE(ResourceLookupByNumericId) {
    const std::vector<int> ids = PngResources::ids();
    EXPECT_EQ((std::vector<int>{kRgba8, kRgba16, kGray16, kPalette}), ids);
    EXPECT_TRUE(PngResources::find(2000).data == nullptr);  // not in this program
    EXPECT_TRUE(PngResources::find(0).data == nullptr);
    EXPECT_TRUE(PngResources::find(-5).data == nullptr);
    EXPECT_TRUE(PngResources::find(70000).data == nullptr);
}

WINE_CASE(DamagedDataIsRefused) {
    const PngResources::Bytes bytes = PngResources::find(kRgba8);
    ASSERT_TRUE(bytes.data != nullptr);
    const std::vector<unsigned char> good(bytes.data, bytes.data + bytes.size);
    WicPng::Rgba8Image image;
    image.width = 77;

    std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    EXPECT_TRUE(!WicPng::decode(truncated.data(), truncated.size(), image));
    std::vector<unsigned char> badSignature = good;
    badSignature[1] = 'Q';
    EXPECT_TRUE(!WicPng::decode(badSignature.data(), badSignature.size(), image));
    std::vector<unsigned char> huge = good;
    huge[16] = 0x7f;  // width 2^30 and more
    EXPECT_TRUE(!WicPng::decode(huge.data(), huge.size(), image));
    EXPECT_TRUE(!WicPng::decode(nullptr, 100, image));
    EXPECT_TRUE(!WicPng::decode(good.data(), 7, image));
    EXPECT_EQ(77, image.width);  // a refused decode leaves the image alone
}

WINE_CASE(EncodedImageDecodesToTheSamePixels) {
    WicPng::Rgba8Image original;
    original.width = 5;
    original.height = 3;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const Rgba c = rgba8At(x, y);
            for (int k = 0; k < 4; ++k) original.rgba.push_back(static_cast<std::uint8_t>(c[static_cast<size_t>(k)]));
        }
    }
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::string folder;
    for (const wchar_t* p = temp; *p != 0; ++p) folder.push_back(static_cast<char>(*p));  // ASCII temp path under Wine
    const std::string path = folder + "skarnel-\xC3\xBC-roundtrip.png";
    ASSERT_TRUE(WicPng::encode(original, path));

    HANDLE file = CreateFileW((std::wstring(temp) + L"skarnel-\u00FC-roundtrip.png").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(file != INVALID_HANDLE_VALUE);
    std::vector<unsigned char> bytes(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    DeleteFileW((std::wstring(temp) + L"skarnel-\u00FC-roundtrip.png").c_str());

    WicPng::Rgba8Image decoded;
    ASSERT_TRUE(WicPng::decode(bytes.data(), read, decoded));
    EXPECT_EQ(5, decoded.width);
    EXPECT_TRUE(decoded.rgba == original.rgba);
}

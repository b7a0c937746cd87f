// Every skin image the editor loads by numeric ID: its file must have the
// size, frame layout and bit depth the editor's geometry is built on.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Layout { Single, FilmStrip, TwoStacked, ThreeStacked, ThreeSideBySide };

struct SkinImage {
    int id;
    std::uint32_t width;
    std::uint32_t height;
    Layout layout;
    int bitDepth;
    bool opaque = false;  // drawn without blending: a transparent pixel would show garbage
};

constexpr int kFilmFrames = 128;

constexpr SkinImage film(int id, std::uint32_t frame, int bitDepth = 16) {
    return {id, kFilmFrames * frame, frame, Layout::FilmStrip, bitDepth};
}

const std::vector<SkinImage>& skinTable() {
    static const std::vector<SkinImage> table = {
        {2000, 512, 480, Layout::Single, 8, true},
        {2001, 464, 364, Layout::Single, 8, true},
        {2006, 80, 50, Layout::TwoStacked, 8},
        {2008, 36, 24, Layout::ThreeSideBySide, 8},
        {2011, 14, 14, Layout::Single, 8},
        {2012, 82, 14, Layout::Single, 8},
        {2014, 44, 32, Layout::TwoStacked, 8},
        {2015, 44, 32, Layout::TwoStacked, 8},
        {2016, 44, 32, Layout::TwoStacked, 8},
        {2017, 66, 32, Layout::TwoStacked, 8},
        {2018, 44, 48, Layout::ThreeStacked, 8},
        {2019, 44, 48, Layout::ThreeStacked, 8},
        film(2020, 45),
        film(2021, 42),
        film(2022, 25),
        film(2023, 25),
        film(2046, 25, 8),
        film(2026, 25),
        film(2027, 25),
        film(2028, 25),
        film(2034, 25),
        film(2043, 25),
        film(2044, 37),
        film(2045, 30),
        film(2047, 40),
        film(2048, 40),
        {2052, 44, 32, Layout::TwoStacked, 8},
        {2054, 16, 32, Layout::TwoStacked, 8},
        {2055, 120, 32, Layout::TwoStacked, 8},
        {3001, 121, 41, Layout::Single, 8, true},
        {3002, 444, 77, Layout::Single, 8},
        {4000, 480, 95, Layout::Single, 8},
        {6000, 465, 131, Layout::Single, 8},
        // Spares in the set that no view shows.
        {2007, 44, 32, Layout::TwoStacked, 8},
        {2038, 44, 32, Layout::TwoStacked, 8},
        {2039, 44, 32, Layout::TwoStacked, 8},
        {2042, 44, 32, Layout::TwoStacked, 8},
        {2053, 44, 32, Layout::TwoStacked, 8},
        {2009, 10, 10, Layout::Single, 8},
        {2010, 58, 10, Layout::Single, 8},
        {2013, 24, 36, Layout::Single, 8},
        film(2024, 37),
        film(2049, 37),
        film(2050, 37),
        film(2029, 25),
        film(2030, 25),
        film(2031, 25),
        film(2032, 25),
        film(2036, 28),
        film(2037, 28),
        film(2040, 28),
        film(2041, 28),
        film(2051, 45),
        {3000, 158, 50, Layout::Single, 8},
        {5000, 580, 40, Layout::Single, 8},
        {6001, 512, 30, Layout::Single, 8},
        {7000, 110, 50, Layout::Single, 8},
    };
    return table;
}

void PrintTo(const SkinImage& image, std::ostream* os) { *os << "image " << image.id; }

fs::path resourceDir() { return fs::path(SKARNEL_SOURCE_DIR) / "resources"; }

fs::path pathOf(int id) { return resourceDir() / (std::to_string(id) + ".png"); }

std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = -1;
    int interlace = -1;
};

// The header as the file states it: signature, then IHDR as the first chunk.
::testing::AssertionResult parseHeader(const std::vector<unsigned char>& file, Header& header) {
    static constexpr std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 + 8 + 13 + 4) return ::testing::AssertionFailure() << "file too short";
    if (!std::equal(signature.begin(), signature.end(), file.begin()))
        return ::testing::AssertionFailure() << "no PNG signature";
    const unsigned char* chunk = file.data() + 8;
    if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return ::testing::AssertionFailure() << "first chunk is not a 13-byte IHDR";
    const unsigned char* ihdr = chunk + 8;
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk + 4, 4 + 13));
    if (crc != bigEndian32(ihdr + 13)) return ::testing::AssertionFailure() << "IHDR checksum mismatch";
    header.width = bigEndian32(ihdr);
    header.height = bigEndian32(ihdr + 4);
    header.bitDepth = ihdr[8];
    header.colourType = ihdr[9];
    header.interlace = ihdr[12];
    return ::testing::AssertionSuccess();
}

// Fully decoded pixels, one component per entry, 8 or 16 bits as stored.
struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint16_t> rgba;

    std::vector<std::uint16_t> region(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const {
        std::vector<std::uint16_t> out;
        out.reserve(std::size_t{w} * h * 4);
        for (std::uint32_t row = y; row < y + h; ++row) {
            const auto* begin = rgba.data() + (std::size_t{row} * width + x) * 4;
            out.insert(out.end(), begin, begin + std::size_t{w} * 4);
        }
        return out;
    }
};

::testing::AssertionResult decode(const fs::path& path, int bitDepth, Pixels& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return ::testing::AssertionFailure() << "libpng: " << image.message;
    image.format = bitDepth == 16 ? PNG_FORMAT_LINEAR_RGB_ALPHA : PNG_FORMAT_RGBA;
    std::vector<unsigned char> buffer(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) != 0;
    if (!ok) {
        const std::string message = image.message;
        png_image_free(&image);
        return ::testing::AssertionFailure() << "libpng: " << message;
    }
    pixels.width = image.width;
    pixels.height = image.height;
    pixels.rgba.resize(std::size_t{image.width} * image.height * 4);
    if (bitDepth == 16) {
        std::memcpy(pixels.rgba.data(), buffer.data(), pixels.rgba.size() * sizeof(std::uint16_t));
    } else {
        std::copy(buffer.begin(), buffer.end(), pixels.rgba.begin());
    }
    return ::testing::AssertionSuccess();
}

class SkinImageTest : public ::testing::TestWithParam<SkinImage> {};

TEST_P(SkinImageTest, FileHasTheSizeLayoutAndDepthTheEditorExpects) {
    const SkinImage& expected = GetParam();
    const fs::path path = pathOf(expected.id);
    ASSERT_TRUE(fs::exists(path)) << path;

    Header header;
    ASSERT_TRUE(parseHeader(readFile(path), header));
    EXPECT_EQ(header.width, expected.width);
    EXPECT_EQ(header.height, expected.height);
    EXPECT_EQ(header.bitDepth, expected.bitDepth);
    EXPECT_EQ(header.colourType, 6) << "RGBA expected";
    EXPECT_EQ(header.interlace, 0);

    Pixels pixels;
    ASSERT_TRUE(decode(path, expected.bitDepth, pixels));
    ASSERT_EQ(pixels.width, expected.width);
    ASSERT_EQ(pixels.height, expected.height);

    // Each frame or state must be a face of its own: a strip whose frames do
    // not move, or a button whose two states look alike, is a broken control.
    if (expected.opaque) {
        const std::uint16_t full = expected.bitDepth == 16 ? 65535 : 255;
        std::size_t seeThrough = 0;
        for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) seeThrough += pixels.rgba[i] != full;
        EXPECT_EQ(seeThrough, 0u) << "pixels not fully opaque";
    }

    std::vector<std::vector<std::uint16_t>> faces;
    switch (expected.layout) {
    case Layout::Single:
        break;
    case Layout::FilmStrip: {
        const std::uint32_t frame = expected.height;
        ASSERT_EQ(expected.width, kFilmFrames * frame);
        for (std::uint32_t k : {0u, 1u, 63u, 64u, 126u, 127u}) faces.push_back(pixels.region(k * frame, 0, frame, frame));
        break;
    }
    case Layout::TwoStacked:
        for (std::uint32_t i = 0; i < 2; ++i)
            faces.push_back(pixels.region(0, i * expected.height / 2, expected.width, expected.height / 2));
        break;
    case Layout::ThreeStacked:
        for (std::uint32_t i = 0; i < 3; ++i)
            faces.push_back(pixels.region(0, i * expected.height / 3, expected.width, expected.height / 3));
        break;
    case Layout::ThreeSideBySide:
        for (std::uint32_t i = 0; i < 3; ++i)
            faces.push_back(pixels.region(i * expected.width / 3, 0, expected.width / 3, expected.height));
        break;
    }
    for (std::size_t a = 0; a < faces.size(); ++a)
        for (std::size_t b = a + 1; b < faces.size(); ++b)
            EXPECT_NE(faces[a], faces[b]) << "faces " << a << " and " << b << " are identical";
}

std::string imageName(const ::testing::TestParamInfo<SkinImage>& info) { return "Image" + std::to_string(info.param.id); }

INSTANTIATE_TEST_SUITE_P(AllImages, SkinImageTest, ::testing::ValuesIn(skinTable()), imageName);

TEST(SkinImageSet, HoldsNoImageOutsideTheTable) {
    std::set<std::string> expected;
    for (const SkinImage& image : skinTable()) expected.insert(std::to_string(image.id) + ".png");
    std::vector<std::string> unexpected;
    for (const auto& entry : fs::directory_iterator(resourceDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && expected.count(name) == 0) unexpected.push_back(name);
    }
    std::sort(unexpected.begin(), unexpected.end());
    EXPECT_TRUE(unexpected.empty()) << "not in the skin table: " << ::testing::PrintToString(unexpected);
}

// The 2x renderings for high-density screens: every image a view shows has
// one, twice as wide and high as its 1x image (so every frame and state sits
// at twice its position), 8 bits per channel (what the editor draws with),
// and the same picture: reduced by 2 x 2 averaging it stays close to the 1x
// image.
TEST(SkinImageSet, EveryShownImageHasATwiceAsLargeRenderingOfTheSamePicture) {
    constexpr int kShown[] = {2000, 2001, 2006, 2008, 2011, 2012, 2014, 2015, 2016, 2017, 2018, 2019, 2020,
                              2021, 2022, 2023, 2026, 2027, 2028, 2034, 2043, 2044, 2045, 2046, 2047, 2048,
                              2052, 2054, 2055, 3001, 3002, 4000, 6000};
    for (const int id : kShown) {
        SCOPED_TRACE(id);
        const auto expected = std::find_if(skinTable().begin(), skinTable().end(),
                                           [id](const SkinImage& image) { return image.id == id; });
        ASSERT_NE(expected, skinTable().end());
        const fs::path dense = resourceDir() / "2x" / (std::to_string(id) + ".png");
        ASSERT_TRUE(fs::exists(dense)) << dense;
        Header header;
        ASSERT_TRUE(parseHeader(readFile(dense), header));
        EXPECT_EQ(header.width, 2 * expected->width);
        EXPECT_EQ(header.height, 2 * expected->height);
        EXPECT_EQ(header.bitDepth, 8);
        EXPECT_EQ(header.colourType, 6);

        Pixels one;
        Pixels two;
        ASSERT_TRUE(decode(pathOf(id), expected->bitDepth, one));
        // libpng hands 16-bit files over as stored, premultiplied by alpha.
        const bool premultiplied = expected->bitDepth == 16;
        ASSERT_TRUE(decode(dense, 8, two));
        // Mean absolute difference of the alpha-weighted channels, in 8-bit steps.
        double difference = 0.0;
        for (std::uint32_t y = 0; y < one.height; ++y) {
            for (std::uint32_t x = 0; x < one.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    double reduced = 0.0;
                    for (std::uint32_t k = 0; k < 4; ++k) {
                        const std::size_t at = (std::size_t{2 * y + k / 2} * two.width + 2 * x + k % 2) * 4;
                        reduced += two.rgba[at + static_cast<std::size_t>(c)] * (two.rgba[at + 3] / 255.0) / 4.0;
                    }
                    const std::size_t at = (std::size_t{y} * one.width + x) * 4;
                    const double stored = one.rgba[at + static_cast<std::size_t>(c)];
                    const double original = premultiplied ? stored / 257.0 : stored * (one.rgba[at + 3] / 255.0);
                    difference += std::abs(reduced - original);
                }
            }
        }
        EXPECT_LT(difference / (3.0 * one.width * one.height), 12.0);
    }
}

TEST(SkinImageSet, TheHighDensityFolderHoldsOnlyTableImages) {
    std::vector<std::string> unexpected;
    for (const auto& entry : fs::directory_iterator(resourceDir() / "2x")) {
        const std::string stem = entry.path().stem().string();
        const bool known = std::any_of(skinTable().begin(), skinTable().end(),
                                       [&stem](const SkinImage& image) { return std::to_string(image.id) == stem; });
        if (entry.path().extension() != ".png" || !known) unexpected.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
}

}  // namespace

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/FontAtlas.h"
#include "platform/gui/PngCodec.h"
#include "platform/gui/Utf8Text.h"

namespace {

// Encodes RGBA rows (8 or 16 bits per channel, big-endian samples) as PNG in memory.
std::vector<unsigned char> encodePng(int width, int height, int bitDepth, const std::vector<unsigned char>& rgba) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(bitDepth / 8);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(PngCodec, DecodesEightAndSixteenBitRgbaPremultiplied) {
    // Two pixels: opaque orange, and half-transparent white.
    const std::vector<unsigned char> rgba8{255, 128, 0, 255, 255, 255, 255, 128};
    const std::vector<unsigned char> rgba16{0xff, 0xff, 0x80, 0x80, 0, 0, 0xff, 0xff,
                                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x80, 0x80};
    for (const auto& [depth, data] : {std::pair{8, encodePng(2, 1, 8, rgba8)}, std::pair{16, encodePng(2, 1, 16, rgba16)}}) {
        PngHeader header;
        ASSERT_TRUE(readPngHeader(data.data(), data.size(), header));
        EXPECT_EQ(header.bitDepth, depth);
        EXPECT_EQ(header.colorType, PNG_COLOR_TYPE_RGBA);
        PixelImage image;
        ASSERT_TRUE(decodePng(data.data(), data.size(), image)) << depth;
        ASSERT_EQ(image.width, 2);
        EXPECT_EQ(image.at(0, 0), 0xffff8000u) << depth;
        EXPECT_EQ(image.at(1, 0), 0x80808080u) << depth;
    }
}

TEST(PngCodec, DecodesEveryColourTypeOfTheFuzzSeeds) {
    // Palette, grey and RGBA images at 2, 8 and 16 bits.
    int decoded = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SKARNEL_SOURCE_DIR) / "tests/fuzz/corpus/png")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PngHeader header;
        PixelImage image;
        ASSERT_TRUE(readPngHeader(bytes.data(), bytes.size(), header)) << entry.path();
        ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), image)) << entry.path();
        EXPECT_EQ(image.width, header.width);
        EXPECT_EQ(image.height, header.height);
        if (header.colorType == PNG_COLOR_TYPE_PALETTE) {
            EXPECT_EQ(image.at(1, 0), 0xff00ff00u);  // second palette entry: green, opaque
        }
        if (header.colorType == PNG_COLOR_TYPE_GRAY) {
            EXPECT_EQ(image.at(1, 0), 0xffffffffu);
        }
        ++decoded;
    }
    EXPECT_EQ(decoded, 4);
}

TEST(PngCodec, RefusesDamagedDataWithoutCrashing) {
    std::vector<unsigned char> good = encodePng(2, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8});
    PixelImage image;
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{20}, good.size() / 2, good.size() - 13}) {
        EXPECT_FALSE(decodePng(good.data(), cut, image)) << cut;
    }
    std::vector<unsigned char> corrupt = good;
    corrupt[corrupt.size() - 20] ^= 0xff;  // damage inside the data
    EXPECT_FALSE(decodePng(corrupt.data(), corrupt.size(), image));
    EXPECT_FALSE(decodePng(nullptr, 100, image));
}

TEST(PngCodec, WrittenImageReadsBackTheSame) {
    PixelImage image;
    image.resize(3, 2, 0xff102030u);
    image.row(1)[2] = 0xffabcdefu;
    const std::string path = std::string(SKARNEL_TEST_OUTPUT_DIR) + "/roundtrip.png";
    std::filesystem::create_directories(SKARNEL_TEST_OUTPUT_DIR);
    ASSERT_TRUE(writePng(image, path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PixelImage back;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.pixels, image.pixels);
}

class Renderer : public ::testing::Test {
protected:
    PixelImage buffer;
    CDrawContext context{buffer};
    Renderer() {
        buffer.resize(40, 30, 0xff000000u);
        context.resetClipRect();
    }
    int countNonBlack(const CRect& r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                n += buffer.at(x, y) != 0xff000000u;
            }
        }
        return n;
    }
};

TEST_F(Renderer, BitmapsBlendByAlphaAndRespectTheClip) {
    auto image = std::make_shared<PixelImage>();
    image->resize(4, 4, 0x80800000u);  // red at half alpha, premultiplied
    image->row(0)[0] = 0x00000000u;    // fully transparent corner
    buffer.pixels.assign(buffer.pixels.size(), 0xff0000ffu);
    Owned<CBitmap> bitmap(new CBitmap(std::shared_ptr<const PixelImage>(image)));
    context.setClipRect(CRect(0, 0, 12, 12));
    context.drawBitmap(*bitmap.get(), CRect(10, 10, 20, 20));
    EXPECT_EQ(buffer.at(10, 10), 0xff0000ffu);  // transparent: untouched
    EXPECT_EQ(buffer.at(11, 11), 0xff80007fu);  // half red over blue
    EXPECT_EQ(buffer.at(12, 11), 0xff0000ffu);  // outside the clip
    EXPECT_EQ(buffer.at(11, 14), 0xff0000ffu);
}

TEST_F(Renderer, LinesLeaveOutTheEndPixelSoJoinedSegmentsDrawEachOnce) {
    context.setFrameColor(kWhiteCColor);
    context.moveTo(CPoint(2, 5));
    context.lineTo(CPoint(7, 5));
    EXPECT_EQ(countNonBlack(CRect(0, 0, 40, 30)), 5);
    EXPECT_EQ(buffer.at(7, 5), 0xff000000u);
    context.lineTo(CPoint(7, 9));
    EXPECT_EQ(buffer.at(7, 5), 0xffffffffu);
    EXPECT_EQ(countNonBlack(CRect(0, 0, 40, 30)), 9);
    context.setClipRect(CRect(0, 0, 10, 10));
    context.drawLine(CPoint(-100, 0), CPoint(100, 0));  // clipped
    EXPECT_EQ(countNonBlack(CRect(10, 0, 40, 1)), 0);
    context.drawLine(CPoint(0, 0), CPoint(1 << 30, 1 << 30));  // absurd data draws nothing, quickly
}

TEST_F(Renderer, RectanglesFillAndFrameInsideTheirBounds) {
    context.setOffset(CPoint(5, 5));
    context.setFillColor(CColor{255, 0, 0, 255});
    context.fillRect(CRect(0, 0, 4, 3));
    EXPECT_EQ(countNonBlack(CRect(0, 0, 40, 30)), 12);
    EXPECT_EQ(buffer.at(5, 5), 0xffff0000u);
    context.setFrameColor(kWhiteCColor);
    context.frameRect(CRect(10, 10, 15, 14));
    EXPECT_EQ(countNonBlack(CRect(15, 15, 20, 19)), 14);
    EXPECT_EQ(buffer.at(17, 17), 0xff000000u);
}

TEST_F(Renderer, SmallTextIsCrispCentredAndClipped) {
    buffer.resize(120, 30, 0xff000000u);
    context.resetClipRect();
    context.setFont(kNormalFontVerySmall);
    context.setFontColor(kWhiteCColor);
    const CRect box(10, 8, 110, 22);
    const int width = context.getStringWidth("Max. level");
    EXPECT_GT(width, 35);
    EXPECT_LT(width, 55);
    context.drawString("Max. level", box, kCenterText);
    int solid = 0;
    int inked = 0;
    int top = 100;
    int bottom = -1;
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            const std::uint32_t p = buffer.at(x, y);
            if (p == 0xff000000u) {
                continue;
            }
            EXPECT_TRUE(box.pointInside(CPoint(x, y))) << x << "," << y;
            ++inked;
            solid += (p & 0xff) >= 0xf0;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GT(inked, 40);
    EXPECT_GT(solid, inked / 5) << "grid-fitted stems should be whole pixels";
    EXPECT_LE(bottom - top + 1, 11);  // one 9-pixel line (capitals and the descender-less text)
    EXPECT_NEAR((top + bottom) / 2.0, (box.top + box.bottom - 1) / 2.0, 2.0);

    buffer.pixels.assign(buffer.pixels.size(), 0xff000000u);
    context.drawString("A very long text that does not fit", CRect(10, 8, 30, 22), kLeftText);
    EXPECT_EQ(countNonBlack(CRect(30, 0, 120, 30)), 0);
    EXPECT_EQ(countNonBlack(CRect(0, 0, 10, 30)), 0);
}

TEST(FontAtlas, CarriesRegularNineAndBoldTwelvePixelFaces) {
    const FontAtlas& small = findFontAtlas(false, 9);
    const FontAtlas& bold = findFontAtlas(true, 12);
    EXPECT_EQ(small.pixelSize, 9);
    EXPECT_FALSE(small.bold);
    EXPECT_EQ(bold.pixelSize, 12);
    EXPECT_TRUE(bold.bold);
    EXPECT_GT(bold.glyphs[int{'S'}].advance, small.glyphs[int{'S'}].advance);
    EXPECT_GT(small.glyphs[0xe9].width, 0);  // Latin-1 letters are there too
    EXPECT_EQ(small.glyphs[int{'\n'}].advance, 0);
}

TEST(Utf8Text, DecodesWellFormedSequencesAndReadsStrayBytesAsLatin1) {
    // Code points from the Unicode tables.
    const struct {
        const char* bytes;
        std::u32string characters;
    } cases[] = {
        {"Ab 1", U"Ab 1"},
        {"\xC3\x9C" "ber", {0xDC, 'b', 'e', 'r'}},              // U+00DC as two bytes
        {"\xE2\x82\xAC", {0x20AC}},                             // euro sign, three bytes
        {"\xF0\x9F\x8E\xB8", {0x1F3B8}},                        // four bytes
        {"\xDC" "ber", {0xDC, 'b', 'e', 'r'}},                  // a Latin-1 byte alone
        {"\xC3", {0xC3}},                                       // a sequence cut short
        {"\xC3" "A", {0xC3, 'A'}},                              // lead without continuation
        {"\xC0\x80", {0xC0, 0x80}},                             // overlong form
        {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},                   // a surrogate half
        {"\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},         // beyond U+10FFFF
        {"\x80" "x", {0x80, 'x'}},                              // a continuation byte alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string_view text(c.bytes);
        std::u32string decoded;
        for (std::size_t pos = 0; pos < text.size();) {
            decoded.push_back(Utf8Text::next(text, pos));
        }
        EXPECT_EQ(decoded, c.characters);
    }
}

TEST(Utf8Text, PrefixesEndBetweenCharacters) {
    const struct {
        const char* bytes;
        std::size_t limit;
        std::size_t kept;
    } cases[] = {
        {"abc", 2, 2}, {"abc", 5, 3}, {"a\xC3\x9C", 2, 1}, {"a\xC3\x9C", 3, 3},
        {"ab\xE2\x82\xAC", 4, 2}, {"\xF0\x9F\x8E\xB8", 3, 0}, {"a\xDC" "b", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Utf8Text::prefixLength(c.bytes, c.limit), c.kept);
    }
}

TEST(TextDrawing, Utf8TextDrawsTheAtlasGlyphOfEachCharacter) {
    const FontAtlas& face = findFontAtlas(false, 9);
    const GlyphInfo& replacement = face.glyphs[kReplacementGlyph];
    ASSERT_GT(replacement.advance, 0);
    ASSERT_GT(replacement.width, 0);  // a visible mark, not a gap
    // What each text must show: the glyph of each character (Latin-1 and
    // ASCII from the atlas), or the replacement glyph for characters it lacks.
    const struct {
        const char* bytes;
        std::vector<int> glyphs;
    } cases[] = {
        {"\xC3\x9C" "berdrive \xC3\x84rger", {0xDC, 'b', 'e', 'r', 'd', 'r', 'i', 'v', 'e', ' ', 0xC4, 'r', 'g', 'e', 'r'}},
        {"Caf\xC3\xA9", {'C', 'a', 'f', 0xE9}},
        {"5\xE2\x82\xAC", {'5', kReplacementGlyph}},
        {"\xF0\x9F\x8E\xB8!", {kReplacementGlyph, '!'}},
        {"a\tb", {'a', kReplacementGlyph, 'b'}},
    };
    PixelImage buffer;
    buffer.resize(160, 20, 0xff000000u);
    CDrawContext context(buffer);
    context.setFont(kNormalFontVerySmall);
    context.setFontColor(kWhiteCColor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        int width = 0;
        for (const int glyph : c.glyphs) {
            width += face.glyphs[glyph].advance;
        }
        EXPECT_EQ(context.getStringWidth(c.bytes), width);
    }
    // The same letter, as UTF-8 or as a Latin-1 byte, draws the same pixels;
    // the two UTF-8 bytes read one by one would draw something else.
    const auto draw = [&](const char* text) {
        buffer.pixels.assign(buffer.pixels.size(), 0xff000000u);
        context.drawString(text, CRect(0, 0, 160, 20), kLeftText);
        return buffer.pixels;
    };
    EXPECT_EQ(draw("\xC3\x9C" "ber"), draw("\xDC" "ber"));
    EXPECT_NE(draw("\xC3\x9C" "ber"), draw("\xC3\x83?ber"));
    EXPECT_NE(draw("\xE2\x82\xAC"), draw(""));  // the replacement glyph shows
}

}  // namespace

namespace {

TEST(TextSample, WritesBothFacesForInspection) {
    PixelImage buffer;
    buffer.resize(220, 48, 0xff202830u);
    CDrawContext context(buffer);
    context.setFontColor(kWhiteCColor);
    context.setFont(kNormalFontVerySmall);
    context.drawString("Max. level: -6.0 dB  0.50  \xC3\x9C" "ber \xE2\x82\xAC", CRect(4, 2, 216, 16), kLeftText);
    context.setFontColor(CColor{160, 255, 255, 255});
    context.drawString("Host smp. rate: 44100.0 Hz", CRect(4, 16, 216, 30), kLeftText);
    context.setFont(kBoldFont);
    context.setFontColor(kBlackCColor);
    context.setFillColor(CColor{200, 200, 200, 255});
    context.fillRect(CRect(4, 31, 84, 47));
    context.drawString("Skarnel", CRect(4, 31, 84, 47), kCenterText);
    const std::string path = std::string(SKARNEL_TEST_OUTPUT_DIR) + "/text_sample.png";
    std::filesystem::create_directories(SKARNEL_TEST_OUTPUT_DIR);
    ASSERT_TRUE(writePng(buffer, path));

    // The file holds exactly the picture drawn.
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PixelImage read;
    ASSERT_TRUE(decodePng(data.data(), data.size(), read));
    EXPECT_EQ(read.width, 220);
    EXPECT_EQ(read.height, 48);
    EXPECT_EQ(read.pixels, buffer.pixels);

    // Probes of the picture: untouched background, the filled box around the
    // bold word, and in each line pixels of that line's colour only.
    const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xffu); };
    const auto count = [&](int top, int bottom, int left, int right, auto&& test) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) n += test(buffer.at(x, y)) ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(buffer.at(218, 1), 0xff202830u);
    EXPECT_EQ(buffer.at(2, 40), 0xff202830u);
    EXPECT_EQ(buffer.at(5, 32), 0xffc8c8c8u);
    EXPECT_EQ(buffer.at(82, 45), 0xffc8c8c8u);
    const auto white = [&](std::uint32_t p) { return channel(p, 16) > 0xc0 && channel(p, 16) == channel(p, 0); };
    const auto cyan = [&](std::uint32_t p) { return channel(p, 8) > 0xc0 && channel(p, 16) < channel(p, 8) - 0x30; };
    const auto dark = [&](std::uint32_t p) { return channel(p, 16) < 0x40 && channel(p, 8) < 0x40; };
    EXPECT_GT(count(2, 16, 4, 216, white), 20) << "the first line is not drawn in white";
    EXPECT_EQ(count(2, 16, 4, 216, cyan), 0);
    EXPECT_GT(count(16, 30, 4, 216, cyan), 20) << "the second line is not drawn in its colour";
    EXPECT_EQ(count(16, 30, 4, 216, white), 0);
    EXPECT_GT(count(31, 47, 4, 84, dark), 20) << "the bold word is not drawn in black";
}

}  // namespace

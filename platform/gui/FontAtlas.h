#pragma once
#include <cstdint>
#include <span>

// Pre-rasterised text faces: the plug-in carries its own glyphs (rendered at
// build time from the Liberation Sans outlines with hinting and grey-level
// anti-aliasing), so drawing text needs no installed font and no font engine.
// Glyphs cover the Latin-1 range, and one more entry holds the replacement
// glyph (the face's box for a missing character) drawn for every character
// the face does not hold.
struct GlyphInfo {
    std::int16_t left;     // from the pen position to the bitmap's left edge
    std::int16_t top;      // from the baseline up to the bitmap's top row
    std::uint8_t width;    // coverage bitmap size
    std::uint8_t rows;
    std::int16_t advance;  // pen advance, whole pixels
    std::uint32_t offset;  // first coverage byte
};

struct FontAtlas {
    const char* family;
    int pixelSize;
    bool bold;
    int ascender;   // pixels above the baseline
    int descender;  // pixels below the baseline (positive)
    const GlyphInfo* glyphs;         // 257 entries: Latin-1 codes, then the replacement glyph
    const std::uint8_t* coverage;    // 0..255 per pixel
};

constexpr int kReplacementGlyph = 256;

// The glyph that draws a character (a Unicode code point).
const GlyphInfo& glyphFor(const FontAtlas& atlas, char32_t character);

std::span<const FontAtlas> fontAtlases();
// The face of that weight whose size is nearest; never null.
const FontAtlas& findFontAtlas(bool bold, int pixelSize);

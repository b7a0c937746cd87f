#pragma once
#include <cstdint>
#include <span>

// Pre-rasterised text faces: the plug-in carries its own glyphs (rendered at
// build time from the Liberation Sans outlines with hinting and grey-level
// anti-aliasing), so drawing text needs no installed font and no font engine.
// Each face exists at every offered editor size, rasterised at that size
// (a 9-pixel face at 150 % holds 13.5-pixel glyphs).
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
    int pixelSize;     // in logical pixels (the 100 % layout)
    bool bold;
    int ascender;   // pixels above the baseline
    int descender;  // pixels below the baseline (positive)
    const GlyphInfo* glyphs;         // 257 entries: Latin-1 codes, then the replacement glyph
    const std::uint8_t* coverage;    // 0..255 per pixel
    int scalePercent;                // the editor size it was rasterised for
};

constexpr int kReplacementGlyph = 256;

// The glyph that draws a character (a Unicode code point).
const GlyphInfo& glyphFor(const FontAtlas& atlas, char32_t character);

std::span<const FontAtlas> fontAtlases();
// The face of that weight whose size is nearest, rasterised for the editor
// size nearest to scalePercent; never null.
const FontAtlas& findFontAtlas(bool bold, int pixelSize, int scalePercent = 100);

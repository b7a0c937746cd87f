#include "platform/gui/FontAtlas.h"

#include <cstdlib>

// Generated at build time.
extern const FontAtlas kSkarnelFontAtlases[];
extern const int kSkarnelFontAtlasCount;

std::span<const FontAtlas> fontAtlases() {
    return {kSkarnelFontAtlases, static_cast<std::size_t>(kSkarnelFontAtlasCount)};
}

const FontAtlas& findFontAtlas(bool bold, int pixelSize, int scalePercent) {
    const FontAtlas* best = &kSkarnelFontAtlases[0];
    int bestScore = 1 << 30;
    for (const FontAtlas& atlas : fontAtlases()) {
        // Weight first, then the editor size, then the text size.
        const int score = std::abs(atlas.pixelSize - pixelSize) + (atlas.bold != bold ? 1000000 : 0) +
                          std::abs(atlas.scalePercent - scalePercent) * 1000;
        if (score < bestScore) {
            best = &atlas;
            bestScore = score;
        }
    }
    return *best;
}

const GlyphInfo& glyphFor(const FontAtlas& atlas, char32_t character) {
    // Control characters and codes without an outline have no advance.
    if (character < kReplacementGlyph && atlas.glyphs[character].advance > 0) {
        return atlas.glyphs[character];
    }
    return atlas.glyphs[kReplacementGlyph];
}

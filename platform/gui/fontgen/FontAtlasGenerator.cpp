// Build tool: rasterises Latin-1 glyphs (and a replacement glyph for every
// other character) of TrueType faces with FreeType and
// writes them as a C++ source holding the plug-in's font atlases.
// Usage: skarnel_fontatlas <out.cpp> <family> <bold 0|1> <pixels> <scale %> <font.ttf> [...]
// A face at scale % is rasterised at pixels × scale / 100 (fractional sizes
// included), for the editor drawn at that size.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Small text must be crisp: outlines are fitted to the pixel grid in both
// directions (the auto-hinter's strong mode), then rendered with grey-level
// anti-aliasing, so stems are whole pixels and curves stay smooth.
constexpr FT_Int32 kLoadFlags = FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO;

constexpr int kReplacement = 256;

// The glyph drawn for characters the atlas lacks: the face's own box for a
// missing character (glyph 0), or a question mark where that box is empty.
bool loadReplacement(FT_Face ft) {
    if (FT_Load_Glyph(ft, 0, kLoadFlags) == 0 && ft->glyph->outline.n_points > 0) {
        return true;
    }
    return FT_Load_Char(ft, '?', kLoadFlags) == 0;
}

struct Face {
    std::string family;
    bool bold;
    int pixels;
    int scalePercent;
    std::string path;
};

bool setSize(FT_Face ft, const Face& face) {
    if (face.scalePercent == 100) {
        return FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(face.pixels)) == 0;
    }
    // 26.6 fixed point at 72 dpi: one point is one pixel.
    const long size = (static_cast<long>(face.pixels) * face.scalePercent * 64 + 50) / 100;
    return FT_Set_Char_Size(ft, 0, size, 72, 72) == 0;
}

bool emitFace(FT_Library library, const Face& face, int index, std::string& out) {
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face.path.c_str(), 0, &ft) != 0) {
        std::fprintf(stderr, "cannot open %s\n", face.path.c_str());
        return false;
    }
    if (!setSize(ft, face)) {
        FT_Done_Face(ft);
        return false;
    }
    std::vector<unsigned char> coverage;
    std::string glyphs;
    char line[160];
    // Entries 0..255 are the Latin-1 codes; entry 256 is the replacement glyph.
    for (int code = 0; code <= kReplacement; ++code) {
        int left = 0, top = 0, width = 0, rows = 0, advance = 0;
        const std::size_t offset = coverage.size();
        const bool loaded = code == kReplacement
                                ? loadReplacement(ft)
                                : code >= 32 && code != 127 && !(code >= 128 && code < 160) &&
                                      FT_Load_Char(ft, static_cast<FT_ULong>(code), kLoadFlags) == 0;
        if (loaded && FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_GlyphSlot slot = ft->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            left = slot->bitmap_left;
            top = slot->bitmap_top;
            width = static_cast<int>(bitmap.width);
            rows = static_cast<int>(bitmap.rows);
            advance = static_cast<int>((slot->advance.x + 32) >> 6);
            for (int y = 0; y < rows; ++y) {
                const unsigned char* src = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
                coverage.insert(coverage.end(), src, src + width);
            }
        }
        std::snprintf(line, sizeof line, "{%d,%d,%d,%d,%d,%zu},", left, top, width, rows, advance, offset);
        glyphs += line;
        if (code % 8 == 7) {
            glyphs += "\n";
        }
    }
    const int ascender = static_cast<int>((ft->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-ft->size->metrics.descender + 63) >> 6);
    FT_Done_Face(ft);

    out += "const GlyphInfo glyphs" + std::to_string(index) + "[" + std::to_string(kReplacement + 1) + "] = {\n" +
           glyphs + "};\n";
    out += "const std::uint8_t coverage" + std::to_string(index) + "[] = {";
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        out += (i % 24 == 0 ? "\n" : "") + std::to_string(coverage[i]) + ",";
    }
    out += "0};\n";
    std::snprintf(line, sizeof line, "{\"%s\",%d,%s,%d,%d,glyphs%d,coverage%d,%d},", face.family.c_str(), face.pixels,
                  face.bold ? "true" : "false", ascender, descender, index, index, face.scalePercent);
    out += "#define SKARNEL_FACE_" + std::to_string(index) + " " + line + "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || (argc - 2) % 5 != 0) {
        std::fprintf(stderr, "usage: %s out.cpp {family bold pixels scale%% font.ttf}...\n", argv[0]);
        return 2;
    }
    std::vector<Face> faces;
    for (int i = 2; i + 4 < argc; i += 5) {
        faces.push_back(
            Face{argv[i], std::atoi(argv[i + 1]) != 0, std::atoi(argv[i + 2]), std::atoi(argv[i + 3]), argv[i + 4]});
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return 1;
    }
    std::string out = "// Generated by skarnel_fontatlas; do not edit.\n#include \"platform/gui/FontAtlas.h\"\nnamespace {\n";
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!emitFace(library, faces[i], static_cast<int>(i), out)) {
            FT_Done_FreeType(library);
            return 1;
        }
    }
    FT_Done_FreeType(library);
    out += "}  // namespace\nextern const FontAtlas kSkarnelFontAtlases[] = {\n";
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out += "SKARNEL_FACE_" + std::to_string(i) + "\n";
    }
    out += "};\nextern const int kSkarnelFontAtlasCount = " + std::to_string(faces.size()) + ";\n";
    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        return 1;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok ? 0 : 1;
}

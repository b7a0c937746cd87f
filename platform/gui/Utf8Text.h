#pragma once
#include <cstddef>
#include <string_view>

// Texts from Linux hosts and from the program's own files are UTF-8. A byte
// that does not start a well-formed sequence is read as a Latin-1 character,
// so older single-byte names still show as they always did.
namespace Utf8Text {

// The character that starts at text[pos]; pos moves past it. Needs pos < size.
inline char32_t next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t code = lead;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, code = lead & 0x1Fu, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, code = lead & 0x0Fu, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, code = lead & 0x07u, lowest = 0x10000;
    }
    if (extra > 0 && pos + static_cast<std::size_t>(extra) < text.size()) {
        char32_t decoded = code;
        bool wellFormed = true;
        for (int i = 1; i <= extra && wellFormed; ++i) {
            const unsigned char c = byte(pos + static_cast<std::size_t>(i));
            wellFormed = (c & 0xC0u) == 0x80u;
            decoded = (decoded << 6) | (c & 0x3Fu);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if (wellFormed && decoded >= lowest && decoded <= 0x10FFFF && !(decoded >= 0xD800 && decoded <= 0xDFFF)) {
            pos += static_cast<std::size_t>(extra) + 1;
            return decoded;
        }
    }
    ++pos;
    return lead;  // ASCII, or a stray byte read as Latin-1
}

// The length of the longest start of text that has at most maxBytes bytes
// and ends between two characters.
inline std::size_t prefixLength(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        next(text, pos);
        if (pos > maxBytes) {
            break;
        }
        end = pos;
    }
    return end;
}

}  // namespace Utf8Text

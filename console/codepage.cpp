// Code page 437: the glyph of every byte, on the screen and in printed text,
// and the PC keyboard's scan code of every character. A leaf: it calls
// nothing of the console, and the console and both devices use it.
#include "console/codepage.h"

// Turns code page 437 bytes into UTF-8 and characters into scan codes, both by table lookup. The
// UTF-8 glyph table is built from the code point table, so it must stay below it: initialisation
// within a file runs from top to bottom. The two text functions copy plain ASCII and take every
// other byte from the glyph table. The scan code table is separate and built at compile time.
const std::array<char32_t, 256> cp437CodePoints = [] {
    std::array<char32_t, 256> t{};
    constexpr char32_t low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                  0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                  0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char32_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
        0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
        0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
        0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
        0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020};
    for (int i = 0; i < 32; ++i) t[static_cast<std::size_t>(i)] = low[i];
    for (int i = 32; i < 127; ++i) t[static_cast<std::size_t>(i)] = static_cast<char32_t>(i);
    // Byte 127 has a glyph of its own here, so the ASCII loop stops at 126.
    t[127] = 0x2302;
    for (int i = 0; i < 128; ++i) t[static_cast<std::size_t>(128 + i)] = high[i];
    return t;
}();

namespace {

struct Utf8Glyph {
    char bytes[4];
    std::uint8_t length;
};

const std::array<Utf8Glyph, 256> utf8Glyphs = [] {
    std::array<Utf8Glyph, 256> t{};
    // Three bytes are enough, as every code point in the table is below 0x10000. Byte 0x80 is
    // 0x00C7 and becomes C3 87; byte 127 is 0x2302 and becomes E2 8C 82.
    for (std::size_t i = 0; i < 256; ++i) {
        const char32_t c = cp437CodePoints[i];
        Utf8Glyph& g = t[i];
        if (c < 0x80) {
            g.bytes[0] = static_cast<char>(c);
            g.length = 1;
        } else if (c < 0x800) {
            g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
            g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
            g.length = 2;
        } else {
            g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
            g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
            g.length = 3;
        }
    }
    return t;
}();

constexpr std::array<std::uint8_t, 256> makeScanTable() {
    // Entries not set below stay 0: byte 0 and bytes 128 to 255.
    std::array<std::uint8_t, 256> t{};
    constexpr const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    constexpr const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    // Scan codes run on along a row, so 'e' and 'E', at index 2 of the second row, both get 0x10 +
    // 2 = 0x12. Each shifted string must be as long as its row, because the loop tests only the
    // row for its end.
    constexpr std::uint8_t firstScan[] = {0x02, 0x10, 0x1E, 0x2B};
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; rows[r][i] != '\0'; ++i) {
            t[static_cast<unsigned char>(rows[r][i])] = static_cast<std::uint8_t>(firstScan[r] + i);
            t[static_cast<unsigned char>(shifted[r][i])] = static_cast<std::uint8_t>(firstScan[r] + i);
        }
    }
    // Control characters come from Ctrl plus the letter's key.
    for (int c = 1; c <= 26; ++c) t[c] = t['a' + c - 1];
    t[' '] = 0x39;
    t[13] = 0x1C;
    t[10] = 0x1C;  // Ctrl+Enter
    t[27] = 0x01;
    t[9] = 0x0F;
    t[8] = 0x0E;
    t[127] = 0x0E;  // Ctrl+Backspace
    // 28 to 31 are Ctrl with the backslash, ], 6 and - keys, and carry the scan codes of those
    // keys.
    t[28] = 0x2B;
    t[29] = 0x1B;
    t[30] = 0x07;
    t[31] = 0x0C;
    return t;
}

constexpr std::array<std::uint8_t, 256> scanTable = makeScanTable();

}  // namespace

std::uint8_t scanCodeForCharacter(std::uint8_t character) { return scanTable[character]; }

// The view points into the static table, so it outlives the call.
std::string_view glyphUtf8(std::uint8_t character) {
    const Utf8Glyph& g = utf8Glyphs[character];
    return {g.bytes, g.length};
}

std::string printableText(std::string_view text) {
    std::string out;
    // Only a lower bound: a glyph can take three bytes, and the string then grows.
    out.reserve(text.size());
    for (const char c : text) {
        const auto character = static_cast<std::uint8_t>(c);
        // Line ends are the text's own; every other control byte and every
        // byte above 127 is shown as its glyph, as on the screen.
        if (character == '\n' || (character >= 0x20 && character < 0x7F))
            out += c;
        else
            out += glyphUtf8(character);
    }
    return out;
}

// Unlike printableText, a line feed becomes its glyph, E2 97 99, so the result cannot break into a
// second line.
std::string printableLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto character = static_cast<std::uint8_t>(c);
        if (character >= 0x20 && character < 0x7F)
            out += c;
        else
            out += glyphUtf8(character);
    }
    return out;
}

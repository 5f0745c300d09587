// Code page 437 as the terminal shows it.
#include "console/terminal/terminal.h"

#include <algorithm>

namespace {

// Plain stand-ins, 0x00-0x1F, then 0x7F-0xFF; a '*' in the mask marks a
// character of the DEC line-drawing set (j-x corners and lines, a shade,
// f degree, g plus-minus, y z less/greater-or-equal, ~ centred dot,
// ` diamond).
constexpr char lowPlain[33] = " oO*`+*o#oOmfdd*><|!PS_|^v><L-^v";
constexpr char lowMask[33] = "    *                           ";
constexpr char highPlain[130] =
    "^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl#####"
    "aBGpSsutFTOdofen"
    "=gzy()/=f~~vn2# ";
constexpr char highMask[130] =
    " "
    "                "
    "                "
    "                "
    "****************"
    "****************"
    "***********     "
    "                "
    " ***    ***     ";

}  // namespace

FallbackGlyph glyphFallback(std::uint8_t character) {
    if (character < 32) return {lowPlain[character], lowMask[character] == '*'};
    if (character < 127) return {static_cast<char>(character), false};
    const int i = character - 127;
    return {highPlain[i], highMask[i] == '*'};
}

int cp437FromCodePoint(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
    if (codePoint == 0x00A0) return 0xFF;
    // The glyphs of control codes are not typed as those codes.
    for (int i = 0x80; i < 0xFF; ++i)
        if (cp437CodePoints[static_cast<std::size_t>(i)] == codePoint) return i;
    return -1;
}

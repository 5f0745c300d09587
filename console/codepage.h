// Code page 437 as Unicode: the glyphs the screen shows, and the same
// translation for text printed on standard output and standard error; the
// PC keyboard's scan codes. A leaf library (vlcodepage) under the console
// core and both devices.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point shown for each code page 437 byte (0x00 and 0xFF
// are blanks).
extern const std::array<char32_t, 256> cp437CodePoints;

// The UTF-8 bytes of a code page 437 byte's glyph.
std::string_view glyphUtf8(std::uint8_t character);

// Text for a terminal: printable ASCII and line feeds as they are, every
// other byte as the UTF-8 of its glyph, so that no control byte gets through.
std::string printableText(std::string_view text);
// The same for one line: printable ASCII as it is, every other byte, line
// feeds included, as its glyph.
std::string printableLine(std::string_view text);

// The PC keyboard scan code that comes with a printable character
// (letters, digits, punctuation, Enter, Esc, Tab, Backspace, blank).
std::uint8_t scanCodeForCharacter(std::uint8_t character);

// The terminal device's parts that do not touch the terminal: the input
// decoder, the renderer and the code page 437 glyph table. The device glue
// (terminal.cpp) wires them to /dev/tty.
#pragma once

#include "console/codepage.h"
#include "console/console.h"
#include "console/device.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- What the terminal can do ---------------------------------------------

// sixteen: the terminal's own ANSI colours; palette256 and direct: the VGA
// palette, as the nearest of the 256 colours or as RGB.
enum class ColourDepth { none, eight, sixteen, palette256, direct };

struct TerminalCapabilities {
    bool utf8 = true;  // the locale's character set is UTF-8
    ColourDepth colours = ColourDepth::sixteen;
    bool cursorShape = true;      // DECSCUSR (CSI n SP q) is understood
    bool mouse = true;            // the terminal reports the mouse
    bool alternateScreen = true;  // the screen is left as it was when the program ends
};

// From TERM, COLORTERM, NO_COLOR and the locale variables (pass their
// values; nullptr for an unset variable), the number of colours the
// terminal's terminfo entry gives (-1 when none was found), VLPALETTE:
// "TERMINAL" keeps the terminal's own 16 colours where it has more, and
// XTERM_VERSION and MLTERM, which xterm and mlterm set.
TerminalCapabilities capabilitiesFor(const char* term, const char* colorTerm, const char* noColor,
                                     const char* lcAll, const char* lcCtype, const char* lang,
                                     int terminfoColours = -1, const char* palette = nullptr,
                                     const char* xtermVersion = nullptr, const char* mltermVersion = nullptr);

// The "colors" number of a compiled terminfo entry (either format), -1 when
// it has none or the bytes are no entry.
int terminfoColourCount(std::string_view compiled);

// ---- Code page 437 ----------------------------------------------------------

// cp437CodePoints and glyphUtf8 come from console/codepage.h.

// Outside a UTF-8 locale: a plain character, or a character of the DEC
// line-drawing set when lineDrawing is set.
struct FallbackGlyph {
    char character;
    bool lineDrawing;
};
FallbackGlyph glyphFallback(std::uint8_t character);

// The code page 437 byte of a typed character (printable ones only), or
// -1 when code page 437 does not hold it.
int cp437FromCodePoint(char32_t codePoint);

// ---- Input ------------------------------------------------------------------

struct InputDecoder {
    std::string pending;   // bytes of a sequence not complete yet
    unsigned buttons = 0;  // mouse buttons held, as reported so far
    bool utf8 = true;      // typed characters come as UTF-8, else as Latin-1
};

// Decodes bytes as they arrive (a sequence may be split over any number of
// calls) and appends the keys and mouse states; consecutive plain motions
// within one call are merged into the latest position.
void decodeInput(InputDecoder& decoder, std::string_view bytes, std::vector<InputEvent>& events);

// Whether bytes are waiting for the rest of a sequence; the caller then
// calls decodeTimeout when the Esc delay passes without more input.
bool decoderWaiting(const InputDecoder& decoder);

// The Esc delay has passed: what is pending is taken as it stands (a lone
// Esc is the Esc key; Esc and one character is Alt with that character).
void decodeTimeout(InputDecoder& decoder, std::vector<InputEvent>& events);

// ---- Output -----------------------------------------------------------------

// What the terminal shows, as far as the renderer has put it there.
struct TerminalShadow {
    bool valid = false;  // false: the terminal's screen is unknown
    std::array<Cell, screenColumns * screenRows> cells{};
    int cursorColumn = 0;  // 0: unknown
    int cursorRow = 0;
    int cursorVisible = -1;  // -1 unknown, 0 hidden, 1 shown
    int cursorShape = -1;    // DECSCUSR value sent last, -1 none
    // Graphic rendition in effect, when known.
    bool renditionKnown = false;
    int foreground = -1, background = -1;
    bool bold = false, reverse = false;
    bool underline = false, faint = false;
};

// The bytes that make the terminal show model, given shadow; updates shadow.
// Only cells that differ are sent, in runs; the cursor is moved only where a
// run breaks, colours change as deltas. Empty when nothing changed. The
// terminal must have autowrap off; the screen is drawn at its top left.
std::string renderFrame(TerminalShadow& shadow, const ScreenModel& model, const TerminalCapabilities& caps);

// A cleared terminal of the given size with a centred notice of the size
// needed and the size there is ("needs 80 x 25; this terminal is 80 x 24",
// with a multiplication sign in UTF-8).
std::string renderTooSmall(int columns, int rows, bool utf8 = true);

// The text of the rows above the cursor, for the shell after the screen is
// left: trailing blanks cut, lines ended by "\n"; empty when those rows are
// all blank.
std::string finalScreenText(const ScreenModel& model, bool utf8);

// The SGR parameters of an attribute byte (foreground, background, bold,
// reverse, underline, faint) as this terminal shows it, for tests and the
// renderer. Without colours the attribute is shown as a monochrome adapter
// shows it: intensity bold, the underline colour (blue) underlined, dark on
// light in reverse video; the other colours, dimmer than light grey, faint,
// so that pairs differing only in colour still differ.
struct Rendition {
    // SGR colour: 30-37 and 90-97 (background 40-47), paletteColour + index
    // of the 256 colours, directColour | 0xRRGGBB, or -1 for the terminal's
    // default.
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool faint = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
};
constexpr int directColour = 0x1000000;
constexpr int paletteColour = 0x2000000;
Rendition renditionFor(std::uint8_t attribute, ColourDepth depth);
// A cell as this terminal shows it: a shortcut letter that would look exactly
// like the text it marks is underlined as well (made bold where the text is
// underlined already), so that it stays visible. Without colours a letter
// set apart by faintness alone counts as alike: many terminals draw faint
// as normal.
Rendition renditionFor(const Cell& cell, ColourDepth depth);

// The 16 colours of the VGA palette as 0xRRGGBB, in PC order, and the
// nearest of them among the 256 colours (the 6 x 6 x 6 cube and the grey
// ramp).
extern const std::array<std::uint32_t, 16> vgaPalette;
extern const std::array<int, 16> vgaPaletteIn256;

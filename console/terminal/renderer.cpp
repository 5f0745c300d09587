// The screen model to terminal bytes, sending only what changed.
#include "console/terminal/terminal.h"

#include <algorithm>
#include <cstring>

namespace {

// Each entry is 0xRRGGBB, and the index is the PC colour number: bit 1 blue, 2 green, 4 red, 8
// bright. Entry 6 breaks the bit pattern: it is the brown 0xAA5500, not 0xAAAA00. An attribute's
// colour bits index this table directly, so the order must stay.
constexpr std::array<std::uint32_t, 16> vga = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr int squared(int v) { return v * v; }

// The square root is left out because the results are only compared with each other. The largest,
// 3 * 255 * 255 = 195075, fits an int easily.
constexpr int distance(std::uint32_t rgb, int red, int green, int blue) {
    return squared(static_cast<int>((rgb >> 16) & 0xFF) - red) +
           squared(static_cast<int>((rgb >> 8) & 0xFF) - green) +
           squared(static_cast<int>(rgb & 0xFF) - blue);
}

// The index of the 256 colours nearest to rgb: the cube 16-231 of the levels
// 0, 95, 135, 175, 215, 255, or the grey ramp 232-255 of 8, 18, ..., 238.
constexpr int nearestOf256(std::uint32_t rgb) {
    constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    // A negative bestDistance means that nothing has been tried yet, so the first cube colour is
    // taken whatever its distance.
    int best = 0, bestDistance = -1;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                const int d = distance(rgb, levels[r], levels[g], levels[b]);
                if (bestDistance < 0 || d < bestDistance) {
                    // For 0xAA5500 the nearest levels are 175, 95 and 0, so r = 3, g = 1, b = 0
                    // and the index is 16 + 108 + 6 + 0 = 130.
                    best = 16 + 36 * r + 6 * g + b;
                    bestDistance = d;
                }
            }
    for (int i = 0; i < 24; ++i) {
        const int grey = 8 + 10 * i;
        // A grey must be strictly nearer to replace the cube's colour. For 0xAAAAAA the cube
        // offers 175 three times at distance 75, the ramp 168 at distance 12, so i = 16 wins and
        // the result is 248.
        if (const int d = distance(rgb, grey, grey, grey); d < bestDistance) {
            best = 232 + i;
            bestDistance = d;
        }
    }
    return best;
}

constexpr std::array<int, 16> inPalette256() {
    std::array<int, 16> indices{};
    for (std::size_t k = 0; k < vga.size(); ++k) indices[k] = nearestOf256(vga[k]);
    return indices;
}

}  // namespace

const std::array<std::uint32_t, 16> vgaPalette = vga;
const std::array<int, 16> vgaPaletteIn256 = inPalette256();

namespace {

bool startsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Setting bit 0x20 folds the case of ASCII letters, which is enough for the words looked for here.
// The inner loop stops at the end of text, so a part longer than the remainder is not read past
// the terminator.
bool containsNoCase(const char* text, const char* part) {
    if (text == nullptr) return false;
    const std::size_t n = std::strlen(part);
    for (const char* p = text; *p != '\0'; ++p) {
        std::size_t i = 0;
        while (i < n && p[i] != '\0' && (p[i] | 0x20) == (part[i] | 0x20)) ++i;
        if (i == n) return true;
    }
    return false;
}

// With equal lengths a match can only begin at the first character, so containing the word means
// being the word.
bool equalsNoCase(const char* text, const char* word) {
    return text != nullptr && std::strlen(text) == std::strlen(word) && containsNoCase(text, word);
}

// PC colour bits are blue 1, green 2, red 4; ANSI ones red 1, green 2, blue 4.
int ansiIndex(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Weights red, green and blue by 3, 6 and 1. Colour 7 gives 170 * 10 = 1700 and colour 1 only 170;
// the sum is used just to tell which of two colours is lighter.
int luminance(int pc) {
    const std::uint32_t rgb = vga[static_cast<std::size_t>(pc)];
    return static_cast<int>(((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF));
}

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

// One int carries four kinds of colour: negative is the terminal's default, paletteColour plus an
// index, directColour plus 0xRRGGBB, or a finished SGR number such as 31. The palette range is
// tested first, so it has to lie above all direct values.
void appendColour(std::string& out, int value, bool background) {
    if (value < 0) {
        out += background ? "49" : "39";
    } else if (value >= paletteColour) {
        out += background ? "48;5;" : "38;5;";
        appendNumber(out, value - paletteColour);
    } else if (value >= directColour) {
        const int rgb = value - directColour;
        out += background ? "48;2;" : "38;2;";
        appendNumber(out, (rgb >> 16) & 0xFF);
        out += ';';
        appendNumber(out, (rgb >> 8) & 0xFF);
        out += ';';
        appendNumber(out, rgb & 0xFF);
    } else {
        appendNumber(out, value);
    }
}

// The SGR sequence that changes the shadow's rendition to r.
void changeRendition(std::string& out, TerminalShadow& shadow, const Rendition& r) {
    // All changes are gathered here and go out as one sequence, joined by semicolons.
    std::string params;
    auto add = [&params](std::string_view p) {
        if (!params.empty()) params += ';';
        params += p;
    };
    // When the terminal's state is unknown, a reset comes first and the shadow is set to what the
    // reset leaves. The comparisons below then add only what differs from the defaults.
    if (!shadow.renditionKnown) {
        add("0");
        shadow.renditionKnown = true;
        shadow.foreground = shadow.background = -1;
        shadow.bold = shadow.reverse = shadow.underline = shadow.faint = false;
    }
    // 22 ends bold and faint together.
    if ((shadow.bold && !r.bold) || (shadow.faint && !r.faint)) {
        // Since this code ends both attributes, the one still wanted must be set again after it:
        // going from bold to faint sends 22;2.
        add("22");
        if (r.bold) add("1");
        if (r.faint) add("2");
    } else {
        if (r.bold && !shadow.bold) add("1");
        if (r.faint && !shadow.faint) add("2");
    }
    if (shadow.reverse != r.reverse) add(r.reverse ? "7" : "27");
    if (shadow.underline != r.underline) add(r.underline ? "4" : "24");
    if (shadow.foreground != r.foreground) {
        std::string c;
        appendColour(c, r.foreground, false);
        add(c);
    }
    if (shadow.background != r.background) {
        std::string c;
        appendColour(c, r.background, true);
        add(c);
    }
    // Nothing differs, so the shadow already equals r and no bytes are needed. After an unknown
    // state the list holds at least the reset, so that is sent even for the default rendition.
    if (params.empty()) return;
    out += "\x1b[";
    out += params;
    out += 'm';
    shadow.bold = r.bold;
    shadow.reverse = r.reverse;
    shadow.underline = r.underline;
    shadow.faint = r.faint;
    shadow.foreground = r.foreground;
    shadow.background = r.background;
}

// The shortest sequence that moves the cursor from the shadow's position.
void moveCursor(std::string& out, TerminalShadow& shadow, int column, int row) {
    if (shadow.cursorColumn == column && shadow.cursorRow == row) return;
    std::string best = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
    // Omitted parameters count as 1, so column 1 needs only the row, and the top left corner needs
    // neither.
    if (column == 1) best = row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
    // Column 0 in the shadow means that the column is not known, as after a write to the last
    // column. A relative move would then start from the wrong place, so the absolute one is kept.
    if (shadow.cursorRow == row && shadow.cursorColumn > 0) {
        // This cannot be zero, because the same row and column returned above. From column 10 to
        // 14 in row 5 the distance 4 gives a sequence of 4 bytes, against 7 for the absolute move.
        const int distance = column - shadow.cursorColumn;
        std::string candidate = distance > 0 ? "\x1b[" + (distance > 1 ? std::to_string(distance) : "") + "C"
                                             : "\x1b[" + std::to_string(column) + "G";
        if (candidate.size() < best.size()) best = candidate;
    }
    out += best;
    shadow.cursorColumn = column;
    shadow.cursorRow = row;
}

// A cursor whose top line lies below its bottom line has no lines to show and counts as hidden.
bool cursorShown(const ScreenModel& model) {
    return model.cursorVisible && model.cursorTop <= model.cursorBottom;
}

// DECSCUSR: blinking underline for a thin cursor, blinking block otherwise.
int cursorShapeFor(const ScreenModel& model) { return model.cursorBottom - model.cursorTop + 1 <= 4 ? 3 : 1; }

// A plain stand-in for a line-drawing character outside the terminal.
char plainLineDrawing(char c) {
    // Only characters with an obvious ASCII likeness are listed; corners, tees, the crossing and
    // the diamond all become a plus sign.
    switch (c) {
    case 'q':
        return '-';
    case 'x':
        return '|';
    case 'a':
        return '#';
    case 'f':
        return 'o';
    case 'g':
        return '+';
    case 'y':
        return '<';
    case 'z':
        return '>';
    case '~':
        return '.';
    default:
        return '+';
    }
}

}  // namespace

// Decides from the values passed in alone and reads no environment itself. Any of the strings may
// be null, and the order of the colour tests is the order of precedence.
TerminalCapabilities capabilitiesFor(const char* term, const char* colorTerm, const char* noColor,
                                     const char* lcAll, const char* lcCtype, const char* lang,
                                     int terminfoColours, const char* palette, const char* xtermVersion,
                                     const char* mltermVersion) {
    TerminalCapabilities caps;
    // The first variable that is set and not empty decides, as in POSIX: LC_ALL, then LC_CTYPE,
    // then LANG. An LC_ALL of "C" therefore turns UTF-8 off even when LANG names it.
    const char* locale = lcAll != nullptr && *lcAll != '\0'       ? lcAll
                         : lcCtype != nullptr && *lcCtype != '\0' ? lcCtype
                                                                  : lang;
    caps.utf8 = containsNoCase(locale, "utf-8") || containsNoCase(locale, "utf8");

    const bool noTerm = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
    const bool linux = startsWith(term, "linux");
    // Terminals that predate colour and mouse reports.
    const bool plain = noTerm || startsWith(term, "vt") || startsWith(term, "ansi") ||
                       containsNoCase(term, "mono") || startsWith(term, "cons") || startsWith(term, "sun");
    // These come before every sign of colour support, so a non-empty NO_COLOR wins even over
    // COLORTERM=truecolor.
    if (plain || (noColor != nullptr && *noColor != '\0'))
        caps.colours = ColourDepth::none;
    else if (linux)
        caps.colours = ColourDepth::eight;
    else if (colorTerm != nullptr &&
             (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        caps.colours = ColourDepth::direct;
    else if (containsNoCase(term, "256col") || terminfoColours >= 256)
        caps.colours = ColourDepth::palette256;
    // The default TERMs of xterm and mlterm, "xterm" and "mlterm", say 8
    // colours; both have 256.
    else if ((startsWith(term, "xterm") && xtermVersion != nullptr && *xtermVersion != '\0') ||
             (startsWith(term, "mlterm") && mltermVersion != nullptr && *mltermVersion != '\0'))
        caps.colours = ColourDepth::palette256;
    else
        caps.colours = ColourDepth::sixteen;
    // The VGA palette shows what VL.EXE shows whatever the terminal's theme;
    // a user who wants the theme's own colours keeps the 16 ANSI ones.
    if (equalsNoCase(palette, "terminal") &&
        (caps.colours == ColourDepth::palette256 || caps.colours == ColourDepth::direct))
        caps.colours = ColourDepth::sixteen;
    // Cursor shape and mouse depend on the kind of terminal, not on the colour depth, so NO_COLOR
    // leaves both available.
    caps.cursorShape = !plain && !linux;
    caps.mouse = !plain && !linux;
    // The Linux console keeps one screen: the program's last one stays.
    caps.alternateScreen = !linux;
    return caps;
}

// Walks a compiled terminfo entry: a header of 12 bytes, the names, the booleans, a padding byte
// if needed, then the numbers. Gives -1 for a wrong magic number, an entry that is too short, or a
// colour count that is absent or cancelled.
int terminfoColourCount(std::string_view compiled) {
    const auto byte = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(compiled[at]));
    };
    const auto number16 = [&](std::size_t at) { return static_cast<int>(byte(at) | (byte(at + 1) << 8)); };
    if (compiled.size() < 12) return -1;
    const int magic = number16(0);
    // 0432: numbers of 16 bits; 01036: of 32 bits (ncurses 6.1 and later).
    if (magic != 0432 && magic != 01036) return -1;
    const std::size_t width = magic == 0432 ? 2 : 4;
    const int namesSize = number16(2), booleans = number16(4), numbers = number16(6);
    if (namesSize < 0 || booleans < 0 || numbers < 0) return -1;
    constexpr int colors = 13;  // the standard numbers: cols, it, lines, ..., wnum, colors
    // An entry stores its numbers only up to the last one it needs, so a short table simply has no
    // colour count.
    if (numbers <= colors) return -1;
    // With 20 bytes of names and 38 booleans the numbers start at 12 + 20 + 38 = 70, already even;
    // at 2 bytes each, the colour count is then at 70 + 26 = 96.
    std::size_t at = 12 + static_cast<std::size_t>(namesSize) + static_cast<std::size_t>(booleans);
    if (at % 2 != 0) ++at;  // numbers start on an even byte
    at += width * colors;
    if (at + width > compiled.size()) return -1;
    long value = 0;
    // Numbers are little-endian, so the highest byte is taken first: the bytes 00 01 give 256.
    for (std::size_t k = width; k-- > 0;) value = (value << 8) | static_cast<long>(byte(at + k));
    const long top = 1L << (8 * width - 1);
    // The bytes were read as unsigned. For 16 bits top is 32768, so 0xFFFF becomes 65535 - 65536 =
    // -1.
    if (value >= top) value -= 2 * top;  // -1 absent, -2 cancelled
    return value < 0 ? -1 : static_cast<int>(std::min(value, 1L << 24));
}

// The low four bits are the foreground and the next three the background. Bit 7 is dropped, so it
// has no effect at any depth.
Rendition renditionFor(std::uint8_t attribute, ColourDepth depth) {
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    Rendition r;
    switch (depth) {
    case ColourDepth::none:
        // Light on dark reads as normal text, dark on light as reverse video.
        r.reverse = luminance(bg) > luminance(fg);
        // Without colour the foreground is told by weight: 8 to 15 bold, 2 to 6 faint, 7 plain,
        // and 1 and 9 underlined. Underline and faint are left out in reverse video.
        r.bold = fg >= 8;
        r.underline = !r.reverse && (fg & 7) == 1;
        r.faint = !r.reverse && fg >= 2 && fg <= 6;
        break;
    case ColourDepth::eight:
        // PC red, 4, becomes ANSI 1 and so 31. This depth has no codes for bright foregrounds, so
        // bold stands for them.
        r.foreground = 30 + ansiIndex(fg & 7);
        r.background = 40 + ansiIndex(bg);
        r.bold = fg >= 8;
        break;
    case ColourDepth::sixteen:
        r.foreground = (fg >= 8 ? 90 : 30) + ansiIndex(fg & 7);
        r.background = 40 + ansiIndex(bg);
        break;
    case ColourDepth::palette256:
        r.foreground = paletteColour + vgaPaletteIn256[static_cast<std::size_t>(fg)];
        r.background = paletteColour + vgaPaletteIn256[static_cast<std::size_t>(bg)];
        break;
    case ColourDepth::direct:
        r.foreground = directColour | static_cast<int>(vgaPalette[static_cast<std::size_t>(fg)]);
        r.background = directColour | static_cast<int>(vgaPalette[static_cast<std::size_t>(bg)]);
        break;
    }
    return r;
}

// Makes sure a shortcut character stands out. Two different attributes can come out alike at a low
// depth, so the cell's rendition is compared with that of cell.marked and altered if they match.
Rendition renditionFor(const Cell& cell, ColourDepth depth) {
    Rendition r = renditionFor(cell.attribute, depth);
    if (!cell.shortcut) return r;
    Rendition text = renditionFor(cell.marked, depth);
    // xterm, rxvt-unicode and mlterm draw faint exactly like normal weight.
    if (depth == ColourDepth::none) text.faint = r.faint;
    if (r != text) return r;
    // Underline is the first choice. Where the character is underlined already, that would change
    // nothing, so its weight is flipped instead.
    if (!r.underline)
        r.underline = true;
    else
        r.bold = !r.bold;
    return r;
}

// Returns the bytes that turn what the shadow describes into the model, and updates the shadow as
// if they had been sent. The caller must therefore write all of them, or clear shadow.valid to get
// a full redraw next time.
std::string renderFrame(TerminalShadow& shadow, const ScreenModel& model, const TerminalCapabilities& caps) {
    std::string out;
    const bool full = !shadow.valid;
    if (full) {
        shadow = TerminalShadow{};
        // The rendition is reset before the clear, because many terminals fill erased cells with
        // the current background colour.
        changeRendition(out, shadow, Rendition{});
        out += "\x1b[H\x1b[2J";
        shadow.cursorColumn = 1;
        shadow.cursorRow = 1;
    }
    bool lineDrawing = false;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const auto index = static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
            const Cell cell = model.cells[index];
            Cell& shown = shadow.cells[index];
            // Unchanged cells send nothing. The cursor stays behind, and moveCursor bridges the
            // gap at the next changed cell.
            if (!full && cell == shown) continue;
            moveCursor(out, shadow, column, row);
            changeRendition(out, shadow, renditionFor(cell, caps.colours));
            if (caps.utf8) {
                out += glyphUtf8(cell.character);
            } else {
                const FallbackGlyph g = glyphFallback(cell.character);
                // Only 0x5F-0x7E differ in the line-drawing set.
                const bool differs = g.character >= 0x5F && g.character <= 0x7E;
                // The character set is switched only when it matters: blanks, digits and capitals
                // look the same in both sets, so they do not interrupt a run of line drawing.
                if (g.lineDrawing && !lineDrawing) {
                    out += "\x1b(0";
                    lineDrawing = true;
                } else if (!g.lineDrawing && lineDrawing && differs) {
                    out += "\x1b(B";
                    lineDrawing = false;
                }
                out += g.character;
            }
            shown = cell;
            // With autowrap off the cursor stays on the last column.
            shadow.cursorColumn = column < screenColumns ? column + 1 : 0;
        }
    }
    // Each frame ends in the ASCII set, which is what the next frame and renderTooSmall start
    // from.
    if (lineDrawing) out += "\x1b(B";

    const int visible = cursorShown(model) ? 1 : 0;
    if (visible != 0) {
        // The model's position may lie off the screen, so it is clamped. A hidden cursor is not
        // moved at all and stays where the last cell left it.
        moveCursor(out, shadow, std::clamp(model.cursorColumn, 1, screenColumns),
                   std::clamp(model.cursorRow, 1, screenRows));
        if (caps.cursorShape) {
            const int shape = cursorShapeFor(model);
            if (shape != shadow.cursorShape) {
                out += "\x1b[" + std::to_string(shape) + " q";
                shadow.cursorShape = shape;
            }
        }
    }
    // Comes after the move, so a cursor that was hidden appears at its proper place.
    if (visible != shadow.cursorVisible) {
        out += visible != 0 ? "\x1b[?25h" : "\x1b[?25l";
        shadow.cursorVisible = visible;
    }
    shadow.valid = true;
    return out;
}

// Builds a whole screen without touching any shadow, so the caller must mark its shadow invalid
// before the next normal frame.
std::string renderTooSmall(int columns, int rows, bool utf8) {
    const std::string by = utf8 ? " \u00D7 " : " x ";
    const std::string paragraphs[] = {"Velmora needs " + std::to_string(screenColumns) + by +
                                          std::to_string(screenRows) + "; this terminal is " +
                                          std::to_string(columns) + by + std::to_string(rows) + ".",
                                      "Please make the window larger."};
    // Characters on the screen, not bytes.
    const auto shown = [](const std::string& text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the
        // multiplication sign counts once though it takes two bytes.
        return static_cast<std::size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    // Each paragraph wrapped at blanks to the width there is.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string::npos) end = paragraph.size();
            std::string word = paragraph.substr(at, end - at);
            at = end + 1;
            // The 1 is the blank that would join the word to the line. The line is closed first if
            // the word no longer fits; a word on an empty line always stays there.
            if (!line.empty() && shown(line) + 1 + shown(word) > width) {
                lines.push_back(line);
                line.clear();
            }
            if (!line.empty()) line += ' ';
            // A word wider than the whole window is cut, so that no line runs past the right edge.
            line += shown(word) > width ? word.substr(0, width) : word;
        }
        lines.push_back(line);
    }
    std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    // Centres the lines: 2 lines in 20 rows start at row 18 / 2 + 1 = 10. With more lines than
    // rows it starts at row 1, and the loop drops those that do not fit.
    const int first = std::max(1, (rows - static_cast<int>(lines.size())) / 2 + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = first + static_cast<int>(i);
        if (row > rows) break;
        const int column = std::max(1, (columns - static_cast<int>(shown(lines[i]))) / 2 + 1);
        out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + lines[i];
    }
    return out;
}

// Gives the rows above the cursor as plain text without colours, for the shell's screen. A cursor
// in row 5 keeps rows 1 to 4; one in row 1 keeps nothing.
std::string finalScreenText(const ScreenModel& model, bool utf8) {
    std::string text;
    bool any = false;
    const int rows = std::clamp(model.cursorRow, 1, screenRows) - 1;
    for (int row = 1; row <= rows; ++row) {
        std::string line;
        // The length in bytes up to the last character that is not blank, where 0x00 and 0xFF
        // count as blanks too. Taken after a whole glyph is appended, it never cuts a UTF-8
        // character in two.
        std::size_t kept = 0;
        for (int column = 1; column <= screenColumns; ++column) {
            const std::uint8_t c =
                model.cells[static_cast<std::size_t>((row - 1) * screenColumns + (column - 1))].character;
            if (utf8) {
                line += glyphUtf8(c);
            } else {
                const FallbackGlyph g = glyphFallback(c);
                line += g.lineDrawing ? plainLineDrawing(g.character) : g.character;
            }
            if (c != ' ' && c != 0x00 && c != 0xFF) kept = line.size();
        }
        line.resize(kept);
        if (kept != 0) any = true;
        text += line;
        text += '\n';
    }
    // If every row was blank, the result is empty rather than a run of newlines; otherwise blank
    // rows are kept as empty lines.
    return any ? text : std::string();
}

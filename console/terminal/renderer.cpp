// The screen model to terminal bytes, sending only what changed.
#include "console/terminal/terminal.h"

#include <algorithm>
#include <cstring>

// Turns a screen of character cells into the bytes that bring a terminal to the same picture.
// renderFrame walks the cells row by row and, for one that differs from the shadow, moves the
// cursor, changes the rendition and writes the glyph. The shadow records what the terminal is
// taken to show, and it is updated as bytes are appended, so a frame must be sent whole and in
// order. capabilitiesFor settles beforehand, from environment strings, which colours, characters
// and cursor shapes may be used. The too-small notice and the text left behind at the end are
// built without the shadow.
const std::array<std::uint32_t, 16> vgaPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

// Null counts as no match, so capabilitiesFor can pass an unset TERM straight in.
bool startsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool containsNoCase(const char* text, const char* part) {
    if (text == nullptr) return false;
    const std::size_t n = std::strlen(part);
    for (const char* p = text; *p != '\0'; ++p) {
        // Setting bit 0x20 folds ASCII case, so "UTF-8" matches "utf-8"; digits and the hyphen
        // already have that bit. The check for the terminator keeps p[i] inside the text when the
        // part is longer than what is left.
        std::size_t i = 0;
        while (i < n && p[i] != '\0' && (p[i] | 0x20) == (part[i] | 0x20)) ++i;
        if (i == n) return true;
    }
    return false;
}

// PC colour bits are blue 1, green 2, red 4; ANSI ones red 1, green 2, blue 4.
int ansiIndex(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Weights red, green and blue 3, 6 and 1, for comparison only: colour 7 (0xAAAAAA) gives 1700,
// colour 4 (0xAA0000) gives 510.
int luminance(int pc) {
    const std::uint32_t rgb = vgaPalette[static_cast<std::size_t>(pc)];
    return static_cast<int>(((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF));
}

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

void appendColour(std::string& out, int value, bool background) {
    if (value < 0) {
        out += background ? "49" : "39";
    } else if (value >= directColour) {
        // renditionFor packs the colour with OR and this unpacks it by subtraction, so
        // directColour must share no bits with a 24-bit colour. It must also be larger than the
        // plain SGR codes, which go up to 97.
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
    std::string params;
    auto add = [&params](std::string_view p) {
        if (!params.empty()) params += ';';
        params += p;
    };
    // With the rendition unknown, differences mean nothing, so a reset comes first and the shadow
    // takes the reset state. The rest then adds to it: bold with colours 37 and 44 gives
    // ESC[0;1;37;44m.
    if (!shadow.renditionKnown) {
        add("0");
        shadow.renditionKnown = true;
        shadow.foreground = shadow.background = -1;
        shadow.bold = shadow.reverse = shadow.underline = shadow.faint = false;
    }
    // 22 ends bold and faint together.
    if ((shadow.bold && !r.bold) || (shadow.faint && !r.faint)) {
        add("22");
        // Whichever of the two is still wanted has to be set again: going from bold to faint sends
        // 22;2.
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
    // An empty list must send nothing, because ESC[m without parameters resets the whole
    // rendition.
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
    if (column == 1) best = row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
    // Column 0 marks a position that is not known, as after writing the last column, and only an
    // absolute move is right then. Otherwise a move within the row may be shorter: from column 5
    // to 8 in row 3, ESC[3C takes 4 bytes and ESC[3;8H takes 6.
    if (shadow.cursorRow == row && shadow.cursorColumn > 0) {
        const int distance = column - shadow.cursorColumn;
        std::string candidate = distance > 0 ? "\x1b[" + (distance > 1 ? std::to_string(distance) : "") + "C"
                                             : "\x1b[" + std::to_string(column) + "G";
        if (candidate.size() < best.size()) best = candidate;
    }
    out += best;
    shadow.cursorColumn = column;
    shadow.cursorRow = row;
}

// A start line below the end line also hides the cursor. renderFrame asks for the shape only when
// this holds, so the height is at least one line there.
bool cursorShown(const ScreenModel& model) {
    return model.cursorVisible && model.cursorTop <= model.cursorBottom;
}

// DECSCUSR: blinking underline for a thin cursor, blinking block otherwise.
int cursorShapeFor(const ScreenModel& model) { return model.cursorBottom - model.cursorTop + 1 <= 4 ? 3 : 1; }

// A plain stand-in for a line-drawing character outside the terminal.
char plainLineDrawing(char c) {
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
    // Corners, tees and the crossing (j to n, t to w) and the diamond all end up here.
    default:
        return '+';
    }
}

}  // namespace

TerminalCapabilities capabilitiesFor(const char* term, const char* colorTerm, const char* noColor,
                                     const char* lcAll, const char* lcCtype, const char* lang) {
    TerminalCapabilities caps;
    // The first variable that is set and not empty decides alone: LC_ALL=C turns UTF-8 off even
    // when LANG names a UTF-8 locale.
    const char* locale = lcAll != nullptr && *lcAll != '\0'       ? lcAll
                         : lcCtype != nullptr && *lcCtype != '\0' ? lcCtype
                                                                  : lang;
    caps.utf8 = containsNoCase(locale, "utf-8") || containsNoCase(locale, "utf8");

    const bool noTerm = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
    const bool linux = startsWith(term, "linux");
    // Terminals that predate colour and mouse reports.
    const bool plain = noTerm || startsWith(term, "vt") || startsWith(term, "ansi") ||
                       containsNoCase(term, "mono") || startsWith(term, "cons") || startsWith(term, "sun");
    // NO_COLOR takes away colours only; the cursor shape and the mouse depend on the terminal type
    // below.
    if (plain || (noColor != nullptr && *noColor != '\0'))
        caps.colours = ColourDepth::none;
    else if (linux)
        caps.colours = ColourDepth::eight;
    else if (colorTerm != nullptr &&
             (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        caps.colours = ColourDepth::direct;
    else
        caps.colours = ColourDepth::sixteen;
    caps.cursorShape = !plain && !linux;
    caps.mouse = !plain && !linux;
    // The Linux console keeps one screen: the program's last one stays.
    caps.alternateScreen = !linux;
    return caps;
}

Rendition renditionFor(std::uint8_t attribute, ColourDepth depth) {
    const int fg = attribute & 0x0F;
    // Bit 7 is dropped, so backgrounds are limited to colours 0 to 7 and 0x9F renders like 0x1F.
    const int bg = (attribute >> 4) & 0x07;
    Rendition r;
    switch (depth) {
    case ColourDepth::none:
        // Light on dark reads as normal text, dark on light as reverse video.
        r.reverse = luminance(bg) > luminance(fg);
        // Without colour the foreground survives as attributes: bright ones are bold, 1 and 9
        // underlined, 2 to 6 faint. The last two apply only when not reversed, so 0x70 and 0x74
        // both come out as plain reverse video.
        r.bold = fg >= 8;
        r.underline = !r.reverse && (fg & 7) == 1;
        r.faint = !r.reverse && fg >= 2 && fg <= 6;
        break;
    case ColourDepth::eight:
        r.foreground = 30 + ansiIndex(fg & 7);
        r.background = 40 + ansiIndex(bg);
        // Only eight foreground codes exist here, so bold stands for the bright half: 0x1F becomes
        // bold, 37 and 44. With sixteen colours it is 97 and 44 without bold.
        r.bold = fg >= 8;
        break;
    case ColourDepth::sixteen:
        r.foreground = (fg >= 8 ? 90 : 30) + ansiIndex(fg & 7);
        r.background = 40 + ansiIndex(bg);
        break;
    case ColourDepth::direct:
        r.foreground = directColour | static_cast<int>(vgaPalette[static_cast<std::size_t>(fg)]);
        r.background = directColour | static_cast<int>(vgaPalette[static_cast<std::size_t>(bg)]);
        break;
    }
    return r;
}

Rendition renditionFor(const Cell& cell, ColourDepth depth) {
    Rendition r = renditionFor(cell.attribute, depth);
    // Renditions are compared, not attributes, because different attributes can look alike at a
    // low depth. Without colour, 0x74 against 0x70 shows no difference, so the shortcut gets an
    // underline, or a change of bold where it is underlined already.
    if (!cell.shortcut || r != renditionFor(cell.marked, depth)) return r;
    if (!r.underline)
        r.underline = true;
    else
        r.bold = !r.bold;
    return r;
}

// Returns the bytes that bring the terminal from the shadow to the model. The shadow is already
// updated on return, so a caller that doesn't send them, or writes to the screen by other means,
// must clear shadow.valid to get a full redraw.
std::string renderFrame(TerminalShadow& shadow, const ScreenModel& model, const TerminalCapabilities& caps) {
    std::string out;
    const bool full = !shadow.valid;
    if (full) {
        shadow = TerminalShadow{};
        // The rendition is reset before the clear, since many terminals erase with the current
        // background colour.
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
            if (!full && cell == shown) continue;
            moveCursor(out, shadow, column, row);
            changeRendition(out, shadow, renditionFor(cell, caps.colours));
            if (caps.utf8) {
                out += glyphUtf8(cell.character);
            } else {
                const FallbackGlyph g = glyphFallback(cell.character);
                // Only 0x5F-0x7E differ in the line-drawing set.
                const bool differs = g.character >= 0x5F && g.character <= 0x7E;
                // The character set is switched only when it matters. After a line 'q', a blank or
                // 'A' goes out unchanged, while 'a' (0x61) would show as a shade and so switches
                // back first.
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
    // Every frame starts on the assumption that the ASCII set is active, so it must also end that
    // way.
    if (lineDrawing) out += "\x1b(B";

    const int visible = cursorShown(model) ? 1 : 0;
    if (visible != 0) {
        // The model's position may lie outside the screen and is clamped. A hidden cursor is
        // neither moved nor reshaped; that waits until it is shown.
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
    if (visible != shadow.cursorVisible) {
        out += visible != 0 ? "\x1b[?25h" : "\x1b[?25l";
        shadow.cursorVisible = visible;
    }
    shadow.valid = true;
    return out;
}

// Builds a centred notice for a window of any size. It clears the screen without touching the
// shadow, so the caller must invalidate that, as refresh does.
std::string renderTooSmall(int columns, int rows, bool utf8) {
    const std::string by = utf8 ? " \u00D7 " : " x ";
    const std::string paragraphs[] = {"Velmora needs " + std::to_string(screenColumns) + by +
                                          std::to_string(screenRows) + "; this terminal is " +
                                          std::to_string(columns) + by + std::to_string(rows) + ".",
                                      "Please make the window larger."};
    // Characters on the screen, not bytes.
    const auto shown = [](const std::string& text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the multiplication
        // sign counts once for its two bytes.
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
            // The 1 is the joining blank. At width 20, "Please make the" has 15 characters and
            // "window" would make it 22, so a new line starts.
            if (!line.empty() && shown(line) + 1 + shown(word) > width) {
                lines.push_back(line);
                line.clear();
            }
            if (!line.empty()) line += ' ';
            // The cut counts bytes, which is right here: the only multi-byte word is one character
            // wide and the width is at least 1, so it is never cut.
            line += shown(word) > width ? word.substr(0, width) : word;
        }
        lines.push_back(line);
    }
    std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    // If there are more lines than rows, the text starts at row 1 and the loop drops what doesn't
    // fit.
    const int first = std::max(1, (rows - static_cast<int>(lines.size())) / 2 + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = first + static_cast<int>(i);
        if (row > rows) break;
        const int column = std::max(1, (columns - static_cast<int>(shown(lines[i]))) / 2 + 1);
        out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + lines[i];
    }
    return out;
}

// Gives the rows above the cursor's row as plain text without attributes; with the cursor in row 1
// there are none.
std::string finalScreenText(const ScreenModel& model, bool utf8) {
    std::string text;
    bool any = false;
    const int rows = std::clamp(model.cursorRow, 1, screenRows) - 1;
    for (int row = 1; row <= rows; ++row) {
        std::string line;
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
            // Remembers the length in bytes after the last visible character, so that resize trims
            // trailing blanks without cutting a UTF-8 sequence. Codes 0x00 and 0xFF count as
            // blanks too.
            if (c != ' ' && c != 0x00 && c != 0xFF) kept = line.size();
        }
        line.resize(kept);
        if (kept != 0) any = true;
        text += line;
        // A bare newline relies on deviceShutdown having put the saved terminal modes back first,
        // since raw mode turns output processing off.
        text += '\n';
    }
    // Blank rows between text are kept as empty lines, but if every row is blank nothing is
    // returned.
    return any ? text : std::string();
}

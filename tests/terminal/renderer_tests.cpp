// The renderer: what it sends for a frame, and the glyphs and colours.
#include "console/terminal/terminal.h"
#include "datafiles/datafiles.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

// The "colors" number of a compiled terminfo entry, in the 16-bit and the
// 32-bit format, with the padding byte before the numbers.
TEST(TerminalCapabilities, TheColoursOfACompiledTerminfoEntry) {
    // Builds an entry in memory: six little-endian 16-bit header fields (magic, size of the names,
    // count of booleans, count of numbers, two zeros for the strings), then names, booleans,
    // padding and numbers. The header always uses 2 bytes per field; width applies to the numbers
    // alone, which is how the two formats differ here.
    const auto entry = [](int magic, std::size_t width, int booleans, const std::vector<long>& numbers) {
        const std::string names = "t|test";  // 7 bytes with its NUL
        std::string bytes;
        const auto put = [&bytes](long value, std::size_t size) {
            // Lowest byte first. A negative value keeps its sign pattern when cut: -1 becomes FF
            // FF in two bytes and FF FF FF FF in four, the mark of an absent number in both
            // widths.
            for (std::size_t k = 0; k < size; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
        };
        for (const long v : {static_cast<long>(magic), static_cast<long>(names.size() + 1),
                             static_cast<long>(booleans), static_cast<long>(numbers.size()), 0L, 0L})
            put(v, 2);
        bytes += names;
        bytes += '\0';
        bytes.append(static_cast<std::size_t>(booleans), '\1');
        // The numbers must start at an even offset. The header and names take 12 + 7 = 19 bytes,
        // so two booleans end at 21 and need the padding byte, while three end at 22 and need
        // none.
        if (bytes.size() % 2 != 0) bytes += '\0';
        for (const long n : numbers) put(n, width);
        return bytes;
    };
    // Fourteen numbers, so that index 13, where the colours stand, is the last one. The width at
    // index 0 is a decoy: a reader that picks the wrong number returns 80 or -1.
    std::vector<long> numbers(14, -1);
    numbers[0] = 80;
    numbers[13] = 256;
    EXPECT_EQ(terminfoColourCount(entry(0432, 2, 2, numbers)), 256);
    // The same numbers behind three booleans, so without a padding byte: a reader that skips one
    // regardless would be a byte off from here on.
    EXPECT_EQ(terminfoColourCount(entry(0432, 2, 3, numbers)), 256);
    numbers[13] = 16777216;
    // 16777216 is 2 to the 24th and fits only the 32-bit format; read as two bytes it would come
    // out as 0.
    EXPECT_EQ(terminfoColourCount(entry(01036, 4, 2, numbers)), 16777216);
    numbers[13] = -1;
    EXPECT_EQ(terminfoColourCount(entry(0432, 2, 2, numbers)), -1) << "absent";
    // Thirteen numbers end at index 12. They are all 8, so a reader that ignores the count and
    // takes a neighbour shows itself by returning 8 instead of -1.
    EXPECT_EQ(terminfoColourCount(entry(0432, 2, 2, std::vector<long>(13, 8))), -1) << "too few numbers";
    EXPECT_EQ(terminfoColourCount(entry(0433, 2, 2, std::vector<long>(14, 8))), -1) << "no entry";
    // The header still announces 14 numbers, but these start at byte 22 and the one at index 13
    // would stand at bytes 48 and 49. With 30 bytes left it has to be refused by the real length,
    // not by the announced count.
    EXPECT_EQ(terminfoColourCount(entry(0432, 2, 2, std::vector<long>(14, 8)).substr(0, 30)), -1)
        << "cut short";
    EXPECT_EQ(terminfoColourCount(""), -1);
}

#ifdef VL_HAVE_VTERM
#include <vterm.h>
#endif

namespace {

// The capabilities that most tests here start from. Those that need another encoding, colour depth
// or cursor setting change one field of a copy, so this must stay a constant with everything
// switched on.
const TerminalCapabilities utf8Sixteen{true, ColourDepth::sixteen, true, true};

// A full screen of spaces in one attribute. The attribute holds the background in its high four
// bits and the foreground in the low four, so 0x17 is background 1 with foreground 7. The cursor
// keeps the model's own defaults, which tests override where it matters.
ScreenModel blankModel(std::uint8_t attribute = 0x07) {
    ScreenModel model;
    for (Cell& c : model.cells) c = Cell{' ', attribute};
    model.drawn = true;
    return model;
}

// Column and row count from 1 while the cells are one flat array: with 80 columns, column 30 of
// row 5 is index 4 * 80 + 29 = 349. Nothing is clipped, so text longer than the row runs on into
// the next one, and the caller must keep it inside the screen. Each byte is one code page 437
// code, not UTF-8.
void put(ScreenModel& model, int column, int row, std::string_view text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
        model.cells[static_cast<std::size_t>((row - 1) * screenColumns + column - 1 + static_cast<int>(i))] =
            Cell{static_cast<std::uint8_t>(text[i]), attribute};
}

struct Split {
    std::string text;                    // the bytes outside escape sequences
    std::vector<std::string> sequences;  // the escape sequences, in order
    bool wellFormed = true;              // no control byte outside a sequence
};

// Separates the escape sequences the renderer may send (CSI, charset
// selection) from the text between them.
Split split(const std::string& bytes) {
    // Three kinds of byte are told apart: a sequence is stored whole, a stray control byte clears
    // wellFormed but scanning goes on, and the rest is text. Text keeps its raw bytes, so UTF-8
    // glyphs still have to go through decodeUtf8 before characters can be counted.
    Split s;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            // The search starts after the '[' because that byte (0x5B) itself lies in the range
            // 0x40 to 0x7E of final bytes. A sequence without a final byte runs to the end of the
            // input and is stored as far as it goes.
            std::size_t j = i + 2;
            while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
            s.sequences.push_back(bytes.substr(i, j - i + 1));
            i = j;
        } else if (b == 0x1B && i + 2 < bytes.size() && bytes[i + 1] == '(') {
            s.sequences.push_back(bytes.substr(i, 3));
            i += 2;
        } else if (b < 0x20 || b == 0x7F) {
            // An ESC that starts neither of the two known forms also ends up here, being below
            // 0x20, so an unexpected kind of sequence fails the wellFormed check instead of
            // passing as text.
            s.wellFormed = false;
        } else {
            s.text += static_cast<char>(b);
        }
    }
    return s;
}

// Decodes UTF-8; false on a malformed sequence or a C1 control.
bool decodeUtf8(const std::string& text, std::u32string& out) {
    // Takes one character per round. Results are appended to out, which is not cleared first, and
    // after a failure out still holds what was decoded before it.
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length. A continuation byte (0x80 to 0xBF) in this place matches
        // none of the patterns and gives 0, which is refused below.
        const int length = b < 0x80             ? 1
                           : (b & 0xE0) == 0xC0 ? 2
                           : (b & 0xF0) == 0xE0 ? 3
                           : (b & 0xF8) == 0xF0 ? 4
                                                : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return false;
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. For C3
        // A9: 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 is 0xE9, e acute.
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < length; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        // U+0080 to U+009F are well-formed UTF-8 but control characters, which a terminal may obey
        // as commands, so they are refused like a malformed sequence.
        if (c >= 0x80 && c < 0xA0) return false;
        out += c;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Counts the CSI sequences with a given final byte: 'H' for absolute cursor moves, 'C' for moves
// to the right, 'm' for colours. The test of the second byte leaves out character set selections,
// whose last byte names a set and could be the same letter.
int count(const std::vector<std::string>& sequences, char final) {
    int n = 0;
    for (const std::string& s : sequences)
        if (s.back() == final && s[1] == '[') ++n;
    return n;
}

}  // namespace

TEST(TerminalGlyphs, EveryCodeHasItsOwnGlyph) {
    std::set<char32_t> seen;
    for (int c = 0; c < 256; ++c) {
        const char32_t g = cp437CodePoints[static_cast<std::size_t>(c)];
        // These three codes share the space, so they are left out of the uniqueness check; the
        // other 253 must each have a glyph of their own.
        if (c == 0x00 || c == 0x20 || c == 0xFF) {
            EXPECT_EQ(g, U' ') << c;
            continue;
        }
        // From here on a glyph may be neither a space nor a control character: below 0x21 is
        // refused, and the next check refuses DEL and the C1 range up to 0x9F.
        EXPECT_GE(g, 0x21u) << c;
        EXPECT_TRUE(g < 0x7F || g >= 0xA0) << c;
        EXPECT_TRUE(seen.insert(g).second) << "glyph of " << c << " used twice";
    }
    // Anchors for the table as a whole, which uniqueness alone cannot give: a shifted table would
    // still be unique. Several are codes with look-alikes in Unicode, such as 0xE1 as sharp s
    // rather than beta, 0xE6 as the micro sign rather than Greek mu, and 0xF9 and 0xFA as two
    // different dots.
    const std::pair<int, const char*> known[] = {
        {0x01, "\u263A"}, {0x03, "\u2665"}, {0x10, "\u25BA"}, {0x1F, "\u25BC"}, {0x7F, "\u2302"},
        {0x80, "\u00C7"}, {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xB3, "\u2502"}, {0xC9, "\u2554"},
        {0xCD, "\u2550"}, {0xDA, "\u250C"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xE6, "\u00B5"},
        {0xF9, "\u2219"}, {0xFA, "\u00B7"}, {0xFE, "\u25A0"}, {'A', "A"},       {0x00, " "},
        {0xFF, " "}};
    for (const auto& [code, utf8] : known)
        EXPECT_EQ(glyphUtf8(static_cast<std::uint8_t>(code)), utf8) << code;
}

TEST(TerminalGlyphs, TypedCharactersBackToCodePage437) {
    // Stops before 0xFF because that code does not make the round trip: its glyph is a plain
    // space, which as a typed character is 0x20. The way back to 0xFF is from the no-break space
    // U+00A0, checked below.
    for (int c = 0x80; c < 0xFF; ++c)
        EXPECT_EQ(cp437FromCodePoint(cp437CodePoints[static_cast<std::size_t>(c)]), c) << c;
    EXPECT_EQ(cp437FromCodePoint(U'a'), 'a');
    EXPECT_EQ(cp437FromCodePoint(0x00A0), 0xFF);
    EXPECT_EQ(cp437FromCodePoint(0x20AC), -1);  // euro sign
    EXPECT_EQ(cp437FromCodePoint(0x263A), -1);  // a control code's glyph is not typed
}

TEST(TerminalGlyphs, FallbackIsPlainOrLineDrawing) {
    // Each row is a code, the ASCII character sent for it and whether that character is meant in
    // the DEC line-drawing set. Double lines fall back to single ones, so 0xC4 and 0xCD both
    // become 'q'; accented letters lose their accent; the full block becomes '#'.
    const std::tuple<int, char, bool> known[] = {
        {0xC4, 'q', true},  {0xB3, 'x', true},  {0xDA, 'l', true},  {0xBF, 'k', true},  {0xC0, 'm', true},
        {0xD9, 'j', true},  {0xC5, 'n', true},  {0xCD, 'q', true},  {0xBA, 'x', true},  {0xC9, 'l', true},
        {0xB1, 'a', true},  {0xF8, 'f', true},  {0x82, 'e', false}, {0x9A, 'U', false}, {'x', 'x', false},
        {0x00, ' ', false}, {0xFF, ' ', false}, {0xDB, '#', false}};
    for (const auto& [code, character, lineDrawing] : known) {
        const FallbackGlyph g = glyphFallback(static_cast<std::uint8_t>(code));
        EXPECT_EQ(g.character, character) << code;
        EXPECT_EQ(g.lineDrawing, lineDrawing) << code;
    }
    for (int c = 0; c < 256; ++c) {
        const FallbackGlyph g = glyphFallback(static_cast<std::uint8_t>(c));
        // Printable ASCII for every code, so that one byte sent is one cell on a terminal without
        // UTF-8.
        EXPECT_TRUE(g.character >= 0x20 && g.character < 0x7F) << c;
        if (g.lineDrawing) {
            // The line-drawing set gives pictures to characters in this range. A character below
            // 0x60 marked as line drawing would not come out as a line.
            EXPECT_TRUE(g.character >= 0x60 && g.character <= 0x7E) << c;
        }
    }
}

TEST(TerminalRenderer, NoControlByteIsEverSentForText) {
    ScreenModel model = blankModel();
    // Spreads the codes seven cells apart, so each stands alone between blanks and none overwrites
    // another. The last, 255, lands at index 1785, inside the 2000 cells of an 80 by 25 screen.
    for (int c = 0; c < 256; ++c)
        model.cells[static_cast<std::size_t>(c * 7)] = Cell{static_cast<std::uint8_t>(c), 0x1E};
    for (bool utf8 : {true, false}) {
        // A new shadow for each encoding, so the whole screen is sent both times and the count of
        // characters below can be compared with the number of cells.
        TerminalShadow shadow;
        TerminalCapabilities caps = utf8Sixteen;
        caps.utf8 = utf8;
        const Split s = split(renderFrame(shadow, model, caps));
        EXPECT_TRUE(s.wellFormed) << utf8;
        std::u32string text;
        ASSERT_TRUE(decodeUtf8(s.text, text)) << utf8;
        // Counted in decoded characters rather than bytes, because a glyph such as U+2554 takes
        // three bytes. A code that produced no character or two would shift the rest of its row.
        EXPECT_EQ(text.size(), std::size_t{screenColumns * screenRows}) << utf8;
        if (!utf8) {
            for (char32_t c : text) EXPECT_LT(c, 0x80u);
        }
    }
}

TEST(TerminalRenderer, ADiffSendsOnlyTheChangedCellsInRuns) {
    ScreenModel model = blankModel(0x17);
    // With the cursor hidden the renderer has no final cursor position to send, so the moves
    // counted below belong to the runs of text.
    model.cursorVisible = false;
    put(model, 1, 1, "Title", 0x70);
    TerminalShadow shadow;
    renderFrame(shadow, model, utf8Sixteen);
    EXPECT_EQ(renderFrame(shadow, model, utf8Sixteen), "") << "nothing changed";

    // A one-row highlight move: row 5 loses the bar, row 6 gets it.
    ScreenModel before = model;
    put(model, 30, 5, " Item 1             ", 0x1F);
    put(before, 30, 5, " Item 1             ", 0x70);
    put(before, 30, 6, " Item 2             ", 0x1F);
    put(model, 30, 6, " Item 2             ", 0x70);
    // Starting over with an empty shadow paints the state before the move in full. The next frame
    // then holds nothing but the difference between the two models.
    shadow = TerminalShadow{};
    renderFrame(shadow, before, utf8Sixteen);
    const std::string bytes = renderFrame(shadow, model, utf8Sixteen);
    const Split s = split(bytes);
    // The characters are the same in both models and only their attributes differ, yet both rows
    // are sent again: a cell counts as changed when either part changes.
    EXPECT_EQ(s.text, std::string(" Item 1             ") + " Item 2             ");
    EXPECT_EQ(count(s.sequences, 'H'), 2) << "one cursor move per run";
    EXPECT_EQ(count(s.sequences, 'm'), 2) << "one colour change per run";

    // Cells in between that did not change are skipped with a short move.
    ScreenModel next = model;
    // Two runs on one row, at columns 10 to 11 and 15 to 16, with three untouched cells between
    // them.
    put(next, 10, 10, "ab", 0x17);
    put(next, 15, 10, "cd", 0x17);
    const Split t = split(renderFrame(shadow, next, utf8Sixteen));
    EXPECT_EQ(t.text, "abcd");
    // One move to reach row 10 and one to hop over the gap. Whether the hop is absolute (H) or
    // relative (C) is left to the renderer, so the two are added up.
    EXPECT_EQ(count(t.sequences, 'H') + count(t.sequences, 'C'), 2);
}

TEST(TerminalRenderer, ForgottenShadowRedrawsEverything) {
    ScreenModel model = blankModel(0x1F);
    TerminalShadow shadow;
    renderFrame(shadow, model, utf8Sixteen);
    // Marks the screen's contents as unknown, although model and shadow still agree. The frame
    // must then clear the screen and send every cell, blanks included, where a valid shadow would
    // have given an empty string.
    shadow.valid = false;
    const std::string bytes = renderFrame(shadow, model, utf8Sixteen);
    const Split s = split(bytes);
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(s.text.size(), std::size_t{screenColumns * screenRows});
}

TEST(TerminalRenderer, ColourMapping) {
    struct Case {
        std::uint8_t attribute;
        ColourDepth depth;
        Rendition expected;
    };
    // A colour in a Rendition is one integer of several kinds: an SGR number such as 97,
    // directColour combined with an RGB value, paletteColour plus an index, or -1 for the
    // terminal's default.
    const int d = directColour;
    // Entry n of the 256-colour grey ramp has the level 8 + 10 * (n - 232). So 248 is level 168,
    // the nearest to #AAAAAA (170), and 240 is level 88, the nearest to #555555 (85).
    const int p = paletteColour;
    // VGA and ANSI number the colours with red and blue swapped. For 0x4E the background is 4, VGA
    // red, which is ANSI 1 and so 41; the foreground 14 is bright yellow, ANSI 3 in the bright
    // range, so 93. The flags after the colours are bold, reverse, underline and faint, and the
    // short rows leave the last two off.
    const std::vector<Case> cases = {
        {0x07, ColourDepth::sixteen, {37, 40, false, false}},
        {0x1F, ColourDepth::sixteen, {97, 44, false, false}},  // white on blue
        {0x4E, ColourDepth::sixteen, {93, 41, false, false}},  // yellow on red
        {0x36, ColourDepth::sixteen, {33, 46, false, false}},  // brown on cyan
        {0x25, ColourDepth::sixteen, {35, 42, false, false}},  // magenta on green
        {0x79, ColourDepth::sixteen, {94, 47, false, false}},  // light blue on grey
        {0x08, ColourDepth::sixteen, {90, 40, false, false}},  // dark grey
        {0x1F, ColourDepth::eight, {37, 44, true, false}},     // bright drawn bold
        {0x17, ColourDepth::eight, {37, 44, false, false}},
        {0x4E, ColourDepth::eight, {33, 41, true, false}},
        {0x06, ColourDepth::direct, {d | 0xAA5500, d | 0x000000, false, false}},
        {0x1E, ColourDepth::direct, {d | 0xFFFF55, d | 0x0000AA, false, false}},
        {0x78, ColourDepth::direct, {d | 0x555555, d | 0xAAAAAA, false, false}},
        // 256 colours: the VGA palette's nearest, the greys from the ramp.
        {0x06, ColourDepth::palette256, {p + 130, p + 16, false, false}},
        {0x1E, ColourDepth::palette256, {p + 227, p + 19, false, false}},
        {0x78, ColourDepth::palette256, {p + 240, p + 248, false, false}},
        {0x7F, ColourDepth::palette256, {p + 231, p + 248, false, false}},
        // Without colours, as a monochrome adapter: intensity bold, blue
        // underlined, the inverse pair reversed; other colours faint.
        {0x07, ColourDepth::none, {-1, -1, false, false}},
        {0x70, ColourDepth::none, {-1, -1, false, true}},  // dark on light: reverse
        {0x0F, ColourDepth::none, {-1, -1, true, false}},
        {0x1F, ColourDepth::none, {-1, -1, true, false}},
        {0x30, ColourDepth::none, {-1, -1, false, true}},
        {0x01, ColourDepth::none, {-1, -1, false, false, true, false}},
        {0x09, ColourDepth::none, {-1, -1, true, false, true, false}},
        {0x13, ColourDepth::none, {-1, -1, false, false, false, true}},
        {0x17, ColourDepth::none, {-1, -1, false, false, false, false}},
        {0x71, ColourDepth::none, {-1, -1, false, true, false, false}},
        {0x78, ColourDepth::none, {-1, -1, true, true, false, false}},
    };
    for (const Case& c : cases) {
        const Rendition r = renditionFor(c.attribute, c.depth);
        // The fields are compared one by one so that a failure names the one that differs; the
        // attribute is cast to int because a uint8_t would print as a character.
        EXPECT_EQ(r.foreground, c.expected.foreground) << int(c.attribute) << " depth " << int(c.depth);
        EXPECT_EQ(r.background, c.expected.background) << int(c.attribute) << " depth " << int(c.depth);
        EXPECT_EQ(r.bold, c.expected.bold) << int(c.attribute) << " depth " << int(c.depth);
        EXPECT_EQ(r.reverse, c.expected.reverse) << int(c.attribute) << " depth " << int(c.depth);
        EXPECT_EQ(r.underline, c.expected.underline) << int(c.attribute) << " depth " << int(c.depth);
        EXPECT_EQ(r.faint, c.expected.faint) << int(c.attribute) << " depth " << int(c.depth);
    }
}

// Each default colour table keeps, without colours, the difference between a
// shortcut letter and its neighbours: on the bar, in a pull-down, and for
// the highlighted item, wherever the table itself makes one; and by an
// attribute every terminal shows (bold, reverse, underline), never by
// faintness alone, which xterm, rxvt-unicode and mlterm draw as normal.
TEST(TerminalRenderer, WithoutColoursShortcutLettersStayMarked) {
    struct Pair {
        int text, letter;  // components, 1-based
    };
    constexpr Pair pairs[] = {{1, 2}, {3, 4}, {6, 7}, {8, 9}};
    for (const ColourTable* table : {&colourSet, &fontModeSet, &monochromeSet}) {
        for (const Pair& p : pairs) {
            const auto attribute = [&](int k) {
                // Packs component k of the table into an attribute, with k counting from 1 and the
                // arrays from 0. Background 1 with foreground 14 gives 1 * 16 + 14 = 30, that is
                // 0x1E.
                return static_cast<std::uint8_t>(table->background[k - 1] * 16 + table->foreground[k - 1]);
            };
            if (attribute(p.text) == attribute(p.letter)) continue;  // the table makes no difference
            const Rendition text = renditionFor(attribute(p.text), ColourDepth::none);
            // The cell of a shortcut letter carries a flag and, last, the attribute of the text
            // around it. renditionFor needs both to see whether the letter would stand out.
            const Rendition letter =
                renditionFor(Cell{'F', attribute(p.letter), true, attribute(p.text)}, ColourDepth::none);
            // Faint is left out of this condition on purpose: a letter that differs from its text
            // by faintness alone has to fail.
            EXPECT_TRUE(text.bold != letter.bold || text.reverse != letter.reverse ||
                        text.underline != letter.underline)
                << "components " << p.text << " and " << p.letter << " of the table with pair 1 "
                << table->foreground[0] << "/" << table->background[0];
        }
    }
}

// A shortcut letter never looks exactly like the text it marks, whatever the
// table and the terminal: where the two would look alike (without colours:
// alike but for faintness) it is underlined (or, on text that is underlined
// already, made bold or not bold); where they differ it is shown as its
// attribute alone.
TEST(TerminalRenderer, AShortcutLetterNeverLooksLikeTheTextItMarks) {
    struct Pair {
        int text, letter;  // components, 1-based
    };
    constexpr Pair pairs[] = {{1, 2}, {3, 4}, {6, 7}, {8, 9}};
    const ColourTable* const tables[] = {&colourSet, &fontModeSet, &monochromeSet, &fontAttributeSet,
                                         &noColourSet};
    for (const ColourDepth depth : {ColourDepth::none, ColourDepth::eight, ColourDepth::sixteen,
                                    ColourDepth::palette256, ColourDepth::direct}) {
        for (const ColourTable* table : tables) {
            for (const Pair& p : pairs) {
                const auto attribute = [&](int k) {
                    return static_cast<std::uint8_t>(table->background[k - 1] * 16 +
                                                     table->foreground[k - 1]);
                };
                const Cell letter{'F', attribute(p.letter), true, attribute(p.text)};
                const Rendition text = renditionFor(attribute(p.text), depth);
                const Rendition shown = renditionFor(letter, depth);
                EXPECT_NE(shown, text)
                    << "components " << p.text << " and " << p.letter << " depth " << int(depth);
                // Works out what the letter would have to look like to be lost in its text.
                // Without colours the letter's own faintness is copied in first, so that it cannot
                // count as a difference: 0x13 beside 0x17 differs by faintness alone and is
                // treated as alike.
                Rendition seen = text;
                if (depth == ColourDepth::none) seen.faint = renditionFor(attribute(p.letter), depth).faint;
                // Decides by the letter's plain attribute, without the flag. If that already
                // stands out it must be shown unchanged; otherwise the underline is required, also
                // where the text is underlined itself and bold makes the difference.
                if (renditionFor(attribute(p.letter), depth) != seen) {
                    EXPECT_EQ(shown, renditionFor(attribute(p.letter), depth));
                } else {
                    EXPECT_TRUE(shown.underline);
                }
            }
        }
    }
    // Blue on black is underlined without colours already: the letter is bold.
    const Rendition blue = renditionFor(Cell{'F', 0x01, true, 0x01}, ColourDepth::none);
    EXPECT_TRUE(blue.underline);
    EXPECT_TRUE(blue.bold);
    EXPECT_EQ(renditionFor(Cell{'F', 0x70, false, 0x70}, ColourDepth::sixteen),
              renditionFor(0x70, ColourDepth::sixteen))
        << "only a shortcut letter is marked";
}

// The pull-down shortcut letters users could not see: without colours in
// the font-mode set (items faint, letters of normal weight), and white on
// light grey in the colour set, which the VGA palette shows as #FFFFFF on
// #AAAAAA where the terminal can and the 16 ANSI colours as 97 on 47.
TEST(TerminalRenderer, PullDownShortcutLettersOfTheDefaultTables) {
    const auto attribute = [](const ColourTable& table, int k) {
        return static_cast<std::uint8_t>(table.background[k - 1] * 16 + table.foreground[k - 1]);
    };
    const Cell fontModeLetter{'D', attribute(fontModeSet, 7), true, attribute(fontModeSet, 6)};
    const Rendition item = renditionFor(attribute(fontModeSet, 6), ColourDepth::none);
    const Rendition letter = renditionFor(fontModeLetter, ColourDepth::none);
    // The premise of the next check: if the items were no longer faint, the case this test is
    // about would not be exercised.
    EXPECT_TRUE(item.faint);
    EXPECT_TRUE(letter.underline != item.underline || letter.bold != item.bold) << "not by faintness alone";

    const Cell colourLetter{'D', attribute(colourSet, 7), true, attribute(colourSet, 6)};
    const struct {
        ColourDepth depth;
        int foreground, background;
    } cases[] = {
        {ColourDepth::palette256, paletteColour + 231, paletteColour + 248},
        {ColourDepth::direct, directColour | 0xFFFFFF, directColour | 0xAAAAAA},
        {ColourDepth::sixteen, 97, 47},
    };
    // White on light grey has to keep its own colours at each of these depths; the mark for a
    // letter must not replace them.
    for (const auto& c : cases) {
        const Rendition shown = renditionFor(colourLetter, c.depth);
        EXPECT_EQ(shown.foreground, c.foreground) << int(c.depth);
        EXPECT_EQ(shown.background, c.background) << int(c.depth);
    }
    TerminalCapabilities caps = utf8Sixteen;
    caps.colours = ColourDepth::palette256;
    // Fills the screen with the item's attribute and puts the letter into the first cell, so its
    // colours are the first that the new shadow needs and are sent in full directly before the
    // 'D'.
    ScreenModel model = blankModel(attribute(colourSet, 6));
    model.cells[0] = colourLetter;
    TerminalShadow shadow;
    EXPECT_NE(renderFrame(shadow, model, caps).find("\x1b[38;5;231;48;5;248mD"), std::string::npos);
}

TEST(TerminalRenderer, ColourChangesAreDeltas) {
    struct Case {
        ColourDepth depth;
        std::uint8_t first, second;
        std::string change;  // the SGR between the two cells
    };
    // Only what differs is sent. From 0x17 to 0x1E the background stays and 93 is enough; from
    // 0x1F to 0x17 with eight colours both foregrounds are 37, so bold goes off and no colour is
    // sent. SGR 22 ends bold and faint together, which is why going from one to the other takes 22
    // and then the new one.
    const std::vector<Case> cases = {
        {ColourDepth::sixteen, 0x17, 0x1E, "\x1b[93m"},
        {ColourDepth::sixteen, 0x17, 0x47, "\x1b[41m"},
        {ColourDepth::sixteen, 0x17, 0x2E, "\x1b[93;42m"},
        {ColourDepth::eight, 0x1F, 0x17, "\x1b[22m"},
        {ColourDepth::eight, 0x17, 0x1F, "\x1b[1m"},
        {ColourDepth::direct, 0x17, 0x1F, "\x1b[38;2;255;255;255m"},
        {ColourDepth::palette256, 0x17, 0x1F, "\x1b[38;5;231m"},
        {ColourDepth::palette256, 0x17, 0x47, "\x1b[48;5;124m"},
        {ColourDepth::none, 0x07, 0x70, "\x1b[7m"},
        {ColourDepth::none, 0x07, 0x01, "\x1b[4m"},
        {ColourDepth::none, 0x0F, 0x03, "\x1b[22;2m"},  // bold off, faint on
        {ColourDepth::none, 0x03, 0x0F, "\x1b[22;1m"},
        {ColourDepth::none, 0x01, 0x71, "\x1b[7;24m"},
    };
    for (const Case& c : cases) {
        TerminalCapabilities caps = utf8Sixteen;
        caps.colours = c.depth;
        ScreenModel model = blankModel(c.first);
        TerminalShadow shadow;
        renderFrame(shadow, model, caps);
        // Flipping the lowest bit gives a foreground that is neither the first nor the second
        // attribute of any case. The renderer must therefore switch to the first attribute for
        // 'b', which fixes the state it starts from at 'c'.
        put(model, 40, 12, "a", c.first ^ 0x01);  // a changed cell in a third colour
        put(model, 41, 12, "b", c.first);
        put(model, 42, 12, "c", c.second);
        const std::string bytes = renderFrame(shadow, model, caps);
        // The rest of the screen is blank, so the two letters serve as landmarks. Their cells are
        // neighbours and need no cursor move between them, which leaves the colour change as the
        // only thing in between.
        const std::size_t b = bytes.find('b');
        const std::size_t cpos = bytes.find('c');
        ASSERT_NE(cpos, std::string::npos);
        EXPECT_EQ(bytes.substr(b + 1, cpos - b - 1), c.change) << int(c.depth) << " " << int(c.second);
    }
}

TEST(TerminalRenderer, CursorShapeAndVisibility) {
    ScreenModel model = blankModel();
    model.cursorColumn = 10;
    model.cursorRow = 3;
    TerminalShadow shadow;
    std::string bytes = renderFrame(shadow, model, utf8Sixteen);
    EXPECT_NE(bytes.find("\x1b[3 q"), std::string::npos) << "underline for lines 12-13";
    EXPECT_NE(bytes.rfind("\x1b[3;10H"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[?25h"), std::string::npos);

    model.cursorTop = 0;
    model.cursorBottom = 13;
    EXPECT_EQ(renderFrame(shadow, model, utf8Sixteen), "\x1b[1 q");

    // A top line below the bottom line means no cursor, as on the text-mode hardware, so the
    // cursor is hidden although cursorVisible is still true.
    model.cursorTop = 7;  // message windows: no cursor
    model.cursorBottom = 0;
    EXPECT_EQ(renderFrame(shadow, model, utf8Sixteen), "\x1b[?25l");
    model.cursorTop = 12;
    model.cursorBottom = 13;
    // Now the lines are valid again and the flag hides the cursor instead. The terminal's cursor
    // is hidden already, so the change of reason sends nothing.
    model.cursorVisible = false;
    EXPECT_EQ(renderFrame(shadow, model, utf8Sixteen), "");

    TerminalCapabilities noShape = utf8Sixteen;
    noShape.cursorShape = false;
    model.cursorVisible = true;
    // A new shadow, because the old one already records a shape and might give no reason to send
    // one. The text is blank, so \" q\" can come from nothing but a shape sequence.
    TerminalShadow other;
    EXPECT_EQ(renderFrame(other, model, noShape).find(" q"), std::string::npos);
}

TEST(TerminalRenderer, TooSmallNamesTheSizeNeededAndTheSizeThere) {
    struct Case {
        int columns, rows;
        bool utf8;
    };
    // Covers too few columns, too few rows and both. At 20 by 5 the notice does not fit on one
    // line and has to be wrapped.
    for (auto [columns, rows, utf8] : {Case{79, 25, true}, Case{40, 10, true}, Case{80, 24, true},
                                       Case{80, 24, false}, Case{20, 5, true}}) {
        const std::string bytes = renderTooSmall(columns, rows, utf8);
        EXPECT_TRUE(split(bytes).wellFormed);
        // The lines as they stand on the screen, joined.
        std::string words;
        std::size_t at = 0;
        while ((at = bytes.find('H', at)) != std::string::npos) {
            const std::size_t start = bytes.rfind("\x1b[", at);
            int row = 0, column = 0;
            if (std::sscanf(bytes.c_str() + start, "\x1b[%d;%dH", &row, &column) == 2) {
                // A line's text runs up to the next escape sequence; for the last line find gives
                // npos, which min turns into the end of the bytes.
                const std::size_t end = std::min(bytes.find('\x1b', at), bytes.size());
                const std::string line = bytes.substr(at + 1, end - at - 1);
                EXPECT_LE(row, rows) << line;
                EXPECT_GE(column, 1) << line;
                // Counts columns rather than bytes by leaving out UTF-8 continuation bytes: the
                // multiplication sign is two bytes, C3 97, but one column wide.
                const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
                    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                });
                // The last column used. A line of 18 characters that starts at column 3 ends at 2
                // + 18 = 20, which just fits a width of 20.
                EXPECT_LE(column - 1 + static_cast<int>(characters), columns) << line;
                // Joining with one space undoes the wrapping, so the same sentence can be looked
                // for at every size.
                words += (words.empty() ? "" : " ") + line;
            }
            // Steps past the H just handled; without it find would return the same place for ever.
            ++at;
        }
        const std::string by = utf8 ? " \u00D7 " : " x ";
        EXPECT_NE(words.find("Velmora needs 80" + by + "25; this terminal is " + std::to_string(columns) +
                             by + std::to_string(rows) + "."),
                  std::string::npos)
            << words;
    }
    EXPECT_NE(renderTooSmall(80, 24).find("needs 80 \u00D7 25; this terminal is 80 \u00D7 24."),
              std::string::npos);
}

TEST(TerminalRenderer, FinalScreenTextIsTheRowsAboveTheCursor) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> rows;  // row, text at column 1
        int cursorRow;
        bool utf8;
        std::string expected;
    };
    // Blank cells at the end of a row are cut, and a screen that is blank above the cursor gives
    // nothing at all. A blank row between two others is kept as an empty line: \"a\" in row 1 and
    // \"c\" in row 3 with the cursor in row 4 give \"a\\n\\nc\\n\".
    const std::vector<Case> cases = {
        {"blank screen, cursor home", {}, 1, true, ""},
        {"blank rows only", {}, 5, true, ""},
        {"message then cursor below",
         {{1, "Velmora successfully installed."}},
         2,
         true,
         "Velmora successfully installed.\n"},
        {"row of the cursor is not kept", {{1, "one"}, {2, "two"}}, 2, true, "one\n"},
        {"blank rows between", {{1, "a"}, {3, "c   "}}, 4, true, "a\n\nc\n"},
        {"glyphs", {{1, "\xC9\xCD\xBB\x01"}}, 2, true, "\u2554\u2550\u2557\u263A\n"},
        {"plain outside UTF-8", {{1, "\xC9\xCD\xBB\x82"}}, 2, false, "+-+e\n"},
    };
    for (const Case& c : cases) {
        ScreenModel model = blankModel();
        for (const auto& [row, text] : c.rows) put(model, 1, row, text, 0x07);
        model.cursorRow = c.cursorRow;
        EXPECT_EQ(finalScreenText(model, c.utf8), c.expected) << c.what;
    }
}

TEST(TerminalCapabilities, FromTheEnvironment) {
    struct Case {
        const char* term;
        const char* colorTerm;
        const char* noColor;
        const char* lang;
        ColourDepth colours;
        bool mouse;
        bool utf8;
    };
    // A non-empty NO_COLOR beats the terminal's type but leaves the mouse on; an empty one counts
    // as unset. COLORTERM raises the depth to direct, as \"truecolor\" or \"24bit\". The encoding
    // depends on the locale alone, so it can be UTF-8 with no TERM set.
    const std::vector<Case> cases = {
        {"xterm-256color", nullptr, nullptr, "en_US.UTF-8", ColourDepth::palette256, true, true},
        {"xterm-256color", "truecolor", nullptr, "C.UTF-8", ColourDepth::direct, true, true},
        {"tmux-256color", "24bit", nullptr, "de_DE.utf8", ColourDepth::direct, true, true},
        {"linux", nullptr, nullptr, "C", ColourDepth::eight, false, false},
        {"dumb", nullptr, nullptr, nullptr, ColourDepth::none, false, false},
        {nullptr, nullptr, nullptr, "C.UTF-8", ColourDepth::none, false, true},
        {"xterm", nullptr, "1", "C.UTF-8", ColourDepth::none, true, true},
        {"xterm", "truecolor", "", "POSIX", ColourDepth::direct, true, false},
        {"vt100", nullptr, nullptr, "C", ColourDepth::none, false, false},
        {"screen", nullptr, nullptr, "C.UTF-8", ColourDepth::sixteen, true, true},
        {"rxvt-unicode-256color", nullptr, nullptr, "C.UTF-8", ColourDepth::palette256, true, true},
        {"screen-256color", nullptr, nullptr, "C.UTF-8", ColourDepth::palette256, true, true},
    };
    for (const Case& c : cases) {
        const TerminalCapabilities caps =
            capabilitiesFor(c.term, c.colorTerm, c.noColor, nullptr, nullptr, c.lang);
        EXPECT_EQ(caps.colours, c.colours) << (c.term ? c.term : "(unset)");
        EXPECT_EQ(caps.mouse, c.mouse) << (c.term ? c.term : "(unset)");
        EXPECT_EQ(caps.utf8, c.utf8) << (c.lang ? c.lang : "(unset)");
    }
    // LC_ALL wins over LANG.
    EXPECT_FALSE(capabilitiesFor("xterm", nullptr, nullptr, "C", nullptr, "C.UTF-8").utf8);
    // The terminfo entry's colours, and VLPALETTE=TERMINAL for the terminal's own 16.
    struct Palette {
        const char* term;
        const char* colorTerm;
        const char* noColor;
        int terminfoColours;
        const char* palette;
        ColourDepth colours;
    };
    // Shows which setting wins. NO_COLOR beats the palette setting, and that, in any case of
    // letters, beats COLORTERM. It does not raise a terminal with eight colours to sixteen. A
    // count of 8 does not take xterm below sixteen, and a count of 16777216 without COLORTERM
    // gives the 256-colour palette, not direct colour.
    const Palette palettes[] = {
        {"xterm", nullptr, nullptr, 256, nullptr, ColourDepth::palette256},
        {"xterm", nullptr, nullptr, 8, nullptr, ColourDepth::sixteen},
        {"xterm", nullptr, nullptr, -1, nullptr, ColourDepth::sixteen},
        {"xterm-direct", nullptr, nullptr, 16777216, nullptr, ColourDepth::palette256},
        {"xterm-256color", nullptr, nullptr, 256, "TERMINAL", ColourDepth::sixteen},
        {"xterm-256color", nullptr, nullptr, 256, "terminal", ColourDepth::sixteen},
        {"xterm-256color", "truecolor", nullptr, 256, "Terminal", ColourDepth::sixteen},
        {"xterm-256color", nullptr, nullptr, 256, "VGA", ColourDepth::palette256},
        {"xterm-256color", nullptr, "1", 256, "TERMINAL", ColourDepth::none},
        {"linux", nullptr, nullptr, 8, "TERMINAL", ColourDepth::eight},
    };
    for (const Palette& p : palettes)
        EXPECT_EQ(capabilitiesFor(p.term, p.colorTerm, p.noColor, nullptr, nullptr, "C.UTF-8",
                                  p.terminfoColours, p.palette)
                      .colours,
                  p.colours)
            << p.term << " " << p.terminfoColours << " " << (p.palette ? p.palette : "(unset)");
    // An empty LC_ALL counts as unset, so the next argument decides, and it comes before LANG,
    // which would say no here.
    EXPECT_TRUE(capabilitiesFor("xterm", nullptr, nullptr, "", "en_GB.UTF-8", "C").utf8);
    // xterm and mlterm themselves (they set XTERM_VERSION and MLTERM) have
    // 256 colours although their default TERMs, "xterm" and "mlterm", have
    // 8 in terminfo; a multiplexer inside them sets a TERM of its own and is
    // judged by that.
    struct Emulator {
        const char* term;
        const char* xtermVersion;
        const char* mltermVersion;
        const char* palette;
        ColourDepth colours;
    };
    // The terminfo count passed below is 8 for every row, so 256 colours can come only from the
    // version variable. It counts only when TERM belongs to the same terminal: each version
    // variable with the other's TERM is ignored, and so is an empty one.
    const Emulator emulators[] = {
        {"xterm", "XTerm(379)", nullptr, nullptr, ColourDepth::palette256},
        {"xterm-color", "XTerm(379)", nullptr, nullptr, ColourDepth::palette256},
        {"xterm", "XTerm(379)", nullptr, "TERMINAL", ColourDepth::sixteen},
        {"xterm", "", nullptr, nullptr, ColourDepth::sixteen},
        {"xterm", nullptr, nullptr, nullptr, ColourDepth::sixteen},
        {"screen", "XTerm(379)", nullptr, nullptr, ColourDepth::sixteen},
        {"vt100", "XTerm(379)", nullptr, nullptr, ColourDepth::none},
        {"mlterm", nullptr, "3.9.0", nullptr, ColourDepth::palette256},
        {"mlterm", nullptr, nullptr, nullptr, ColourDepth::sixteen},
        {"xterm", nullptr, "3.9.0", nullptr, ColourDepth::sixteen},
        {"screen", nullptr, "3.9.0", nullptr, ColourDepth::sixteen},
    };
    for (const Emulator& e : emulators)
        EXPECT_EQ(capabilitiesFor(e.term, nullptr, nullptr, nullptr, nullptr, "C.UTF-8", 8, e.palette,
                                  e.xtermVersion, e.mltermVersion)
                      .colours,
                  e.colours)
            << e.term << " " << (e.xtermVersion ? e.xtermVersion : "-") << " "
            << (e.mltermVersion ? e.mltermVersion : "-");
}

namespace {

// Where a terminal with autowrap off puts its cursor for the bytes the
// renderer sends: cursor moves, and one column on per character, staying
// on the last column. Enough to follow the renderer without an emulator.
struct CursorFollower {
    int column = 1, row = 1;
    // Knows the moves H, G and C and passes over other sequences, so a renderer that came to use
    // another move, such as D to the left, would need it added here. The position carries over
    // between calls but a partial sequence does not: each call must end on a complete one.
    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '(') {
                i += 2;  // a character set
            } else if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
                const std::string parameters = bytes.substr(i + 2, end - i - 2);
                const char final = bytes[end];
                // Private modes such as ?25h have no number to read here and count as 0. For the
                // others atoi stops at the semicolon, so \"3;10\" gives 3, the row.
                const int first =
                    parameters.empty() || parameters[0] == '?' ? 0 : std::atoi(parameters.c_str());
                if (final == 'H') {
                    const std::size_t semicolon = parameters.find(';');
                    row = first == 0 ? 1 : first;
                    column =
                        semicolon == std::string::npos ? 1 : std::atoi(parameters.c_str() + semicolon + 1);
                } else if (final == 'G') {
                    column = first == 0 ? 1 : first;
                } else if (final == 'C') {
                    column = std::min(screenColumns, column + (first == 0 ? 1 : first));
                }
                i = end;
            } else if (b >= 0x20 && (b & 0xC0) != 0x80) {
                // Staying on column 80 after a character in column 80 is the behaviour under test;
                // with autowrap on, the next character would go to the following row.
                column = std::min(screenColumns, column + 1);  // the first byte of a character
            }
        }
    }
};

}  // namespace

// With autowrap off the cursor stays on the last column after a cell drawn
// there, wherever the renderer assumed it went: the cursor the model wants
// next on that row is where the terminal shows it, and a cell drawn there
// next lands in its column.
TEST(TerminalRenderer, TheCursorArrivesAfterACellInTheLastColumns) {
    for (int drawn : {78, 79, 80}) {
        for (int wanted : {1, 2, 5, 77, 78, 79, 80}) {
            SCOPED_TRACE("drawn at " + std::to_string(drawn) + ", cursor to " + std::to_string(wanted));
            CursorFollower terminal;
            TerminalShadow shadow;
            ScreenModel model = blankModel();
            // Parks the cursor far from row 3, so that the second frame has to move to the cell
            // first and then from there to the wanted column.
            model.cursorColumn = 40;
            model.cursorRow = 10;
            terminal.feed(renderFrame(shadow, model, utf8Sixteen));
            // After a cell in column 80 the terminal is still at 80. A renderer that believed it
            // was at 81 and moved by the difference would land one column off; drawing at 78 and
            // 79 gives the cases just before the edge.
            put(model, drawn, 3, "X", 0x1E);
            model.cursorColumn = wanted;
            model.cursorRow = 3;
            terminal.feed(renderFrame(shadow, model, utf8Sixteen));
            EXPECT_EQ(terminal.row, 3);
            EXPECT_EQ(terminal.column, wanted);
        }
    }
}

#ifdef VL_HAVE_VTERM

namespace {

// A real terminal emulator replays what the renderer sends.
struct Emulator {
    VTerm* vt = vterm_new(screenRows, screenColumns);
    VTermScreen* screen = nullptr;
    Emulator() {
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
        // The renderer's frames count on autowrap being off but do not switch it off themselves.
        // This has to follow the reset, which puts the terminal's modes back to their defaults.
        feed("\x1b[?7l");
    }
    ~Emulator() { vterm_free(vt); }
    // The destructor frees vt, so a copy would free the same terminal twice.
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
    void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermScreenCell cell(int column, int row) const {
        VTermScreenCell c{};
        // The model counts rows and columns from 1 and the emulator from 0, with the row first.
        vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &c);
        return c;
    }
    VTermPos cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
        return p;
    }
};

// Brings the emulator's colours to the same numbers as expectedColour: -1 for a default, an index
// as it is, RGB marked with directColour. The defaults are tested first because they also carry a
// concrete colour value and would otherwise match one of the later tests.
int emulatorColour(const VTermColor& c) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    if (VTERM_COLOR_IS_RGB(&c)) return directColour | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return -1;
}

int expectedColour(int sgr) {
    // The order of the tests matters. Palette values lie above the direct ones, and bright
    // foregrounds (90 to 97) above the backgrounds (40 to 47). So 97 gives 15, 44 gives 4 and 37
    // gives 7, while -1 and direct colours pass unchanged.
    if (sgr >= paletteColour) return sgr - paletteColour;
    if (sgr < 0 || sgr >= directColour) return sgr;
    if (sgr >= 90) return sgr - 90 + 8;
    if (sgr >= 40 && sgr < 50) return sgr - 40;
    return sgr - 30;
}

// What the DEC line-drawing set shows for its characters.
char32_t lineDrawingGlyph(char c) {
    switch (c) {
    case 'j':
        return 0x2518;
    case 'k':
        return 0x2510;
    case 'l':
        return 0x250C;
    case 'm':
        return 0x2514;
    case 'n':
        return 0x253C;
    case 'q':
        return 0x2500;
    case 't':
        return 0x251C;
    case 'u':
        return 0x2524;
    case 'v':
        return 0x2534;
    case 'w':
        return 0x252C;
    case 'x':
        return 0x2502;
    case 'a':
        return 0x2592;
    case 'f':
        return 0x00B0;
    case 'g':
        return 0x00B1;
    case 'y':
        return 0x2264;
    case 'z':
        return 0x2265;
    case '~':
        return 0x00B7;
    case '`':
        return 0x25C6;
    default:
        // Other characters are expected to appear as themselves. If glyphFallback comes to use a
        // further line-drawing character, its picture has to be added above, or the comparison
        // will expect the letter.
        return static_cast<char32_t>(c);
    }
}

char32_t expectedGlyph(std::uint8_t character, bool utf8) {
    if (utf8) return cp437CodePoints[character];
    const FallbackGlyph g = glyphFallback(character);
    return g.lineDrawing ? lineDrawingGlyph(g.character) : static_cast<char32_t>(g.character);
}

void expectSame(const Emulator& emulator, const ScreenModel& model, ColourDepth depth, const char* what,
                bool utf8 = true) {
    // Stops after five wrong cells, since one misplaced run could otherwise report hundreds.
    int wrong = 0;
    for (int row = 1; row <= screenRows && wrong < 5; ++row) {
        for (int column = 1; column <= screenColumns && wrong < 5; ++column) {
            const Cell cell = model.cells[static_cast<std::size_t>((row - 1) * screenColumns + column - 1)];
            const VTermScreenCell shown = emulator.cell(column, row);
            // The emulator gives 0 for a cell that was never written or was erased, which looks
            // the same as a space.
            const char32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
            // Uses the attribute alone, so this comparison is for models without marked shortcut
            // letters. Faint is not compared below; ColourMapping and ColourChangesAreDeltas cover
            // it.
            const Rendition r = renditionFor(cell.attribute, depth);
            const bool same = glyph == expectedGlyph(cell.character, utf8) &&
                              emulatorColour(shown.fg) == expectedColour(r.foreground) &&
                              emulatorColour(shown.bg) == expectedColour(r.background) &&
                              static_cast<bool>(shown.attrs.bold) == r.bold &&
                              static_cast<bool>(shown.attrs.reverse) == r.reverse &&
                              static_cast<bool>(shown.attrs.underline) == r.underline;
            if (!same) {
                ++wrong;
                ADD_FAILURE() << what << ": cell " << column << "," << row << " shows U+" << std::hex
                              << static_cast<unsigned>(glyph) << " for " << int(cell.character) << std::dec
                              << " fg " << emulatorColour(shown.fg) << " bg " << emulatorColour(shown.bg)
                              << " bold " << shown.attrs.bold << " reverse " << shown.attrs.reverse
                              << ", want fg " << expectedColour(r.foreground) << " bg "
                              << expectedColour(r.background);
            }
        }
    }
    if (model.cursorVisible) {
        EXPECT_EQ(emulator.cursor().row, model.cursorRow - 1) << what;
        EXPECT_EQ(emulator.cursor().col, model.cursorColumn - 1) << what;
    }
}

}  // namespace

TEST(TerminalRendererOracle, EveryFrameLeavesTheEmulatorShowingTheModel) {
    // A fixed seed makes a failure repeatable. The values are reduced with % instead of a
    // distribution because the generator's sequence is set by the standard and a distribution's
    // results are not.
    std::mt19937 random(437);
    for (ColourDepth depth : {ColourDepth::sixteen, ColourDepth::eight, ColourDepth::palette256,
                              ColourDepth::direct, ColourDepth::none}) {
        TerminalCapabilities caps = utf8Sixteen;
        caps.colours = depth;
        // Emulator and shadow start together and live through all the frames of one depth, since
        // the shadow must describe what this emulator shows. An error in one frame therefore stays
        // visible in the later ones.
        Emulator emulator;
        TerminalShadow shadow;
        ScreenModel model = blankModel(0x17);
        for (int frame = 0; frame < 60; ++frame) {
            // Runs, single cells and whole rows, with every code and colour.
            const int edits = 1 + static_cast<int>(random() % 12);
            for (int e = 0; e < edits; ++e) {
                const int row = 1 + static_cast<int>(random() % screenRows);
                const int column = 1 + static_cast<int>(random() % screenColumns);
                // Keeps the run inside its row: from column 78 of 80 it is at most 3 cells long.
                const int length = 1 + static_cast<int>(random() % (screenColumns - column + 1));
                // Below 128 the background stays within 0 to 7, the codes 40 to 47 that
                // expectedColour can turn back into an index.
                const auto attribute = static_cast<std::uint8_t>(random() % 128);
                for (int i = 0; i < length; ++i)
                    model.cells[static_cast<std::size_t>((row - 1) * screenColumns + column - 1 + i)] =
                        Cell{static_cast<std::uint8_t>(random() % 256), attribute};
            }
            model.cursorColumn = 1 + static_cast<int>(random() % screenColumns);
            model.cursorRow = 1 + static_cast<int>(random() % screenRows);
            if (frame == 30) shadow.valid = false;  // as after a resize
            emulator.feed(renderFrame(shadow, model, caps));
            expectSame(emulator, model, depth, ("frame " + std::to_string(frame)).c_str());
        }
    }
}

TEST(TerminalRendererOracle, OutsideUtf8TheLineDrawingSetIsSwitchedCorrectly) {
    std::mt19937 random(850);
    TerminalCapabilities caps = utf8Sixteen;
    caps.utf8 = false;
    Emulator emulator;
    TerminalShadow shadow;
    ScreenModel model = blankModel(0x17);
    for (int frame = 0; frame < 40; ++frame) {
        // Scattered single cells in one unchanging colour: neighbours often need different
        // character sets, so the switching between the sets is what gets tested. A missed switch
        // back would show an 'x' as a vertical line.
        for (int e = 0; e < 20; ++e) {
            const auto index = static_cast<std::size_t>(random() % (screenColumns * screenRows));
            // Box characters mixed with the letters that mean lines in the other set.
            const char* mix = "\xB3\xC4\xDA\xBF\xC9\xCD\xB0 jklmnqx`a~Az";
            // The string has 20 codes, and index 20 is its closing NUL, so code 0x00, drawn as a
            // space, is part of the mix. Adding a code to the string means raising the 21.
            model.cells[index] = Cell{static_cast<std::uint8_t>(mix[random() % 21]), 0x17};
        }
        emulator.feed(renderFrame(shadow, model, caps));
        expectSame(emulator, model, caps.colours, ("frame " + std::to_string(frame)).c_str(), false);
    }
}

#endif

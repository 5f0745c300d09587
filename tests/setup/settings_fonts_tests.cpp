// The fonts and attributes screen of the two Hercules font modes: the font
// number in the foreground byte, the attribute bits in the background byte.
#include "tests/setup/settings_fixture.h"

#include <sstream>

namespace {

// Calls the font editor directly with a font count and a component, past the component list that
// normally leads to it. useComponent stores raw bytes for that one component, and the other nine
// keep their defaults. The tests then check how the bytes are shown, how keys and clicks change
// them, and what is written back. Two encodings share the foreground byte: 2(n - 1) for font n of
// six, and n - 1 for font n of twelve.
struct Fonts : SettingsRun {
    // The component counts from 1, its index from 0. The bytes are stored unchecked, so a test can
    // also pass values that stand for no font.
    void useComponent(std::uint8_t mode, int component, std::uint8_t font, std::uint8_t attributes) {
        SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
        record.displayMode = mode;
        record.foreground[static_cast<std::size_t>(component - 1)] = font;
        record.background[static_cast<std::size_t>(component - 1)] = attributes;
        useSettings(record);
    }
};

TEST_F(Fonts, TheScreenInBothModes) {
    // The position in the list is the font's number, so the order matters: Italics is second of
    // six but third of twelve.
    const char* const six[] = {"Normal", "Italics", "Superscript", "Subscript", "Dbl Underline", "Small"};
    const char* const twelve[] = {"Normal",  "Dbl Underline", "Italics",     "Small Caps",
                                  "Outline", "Subscript",     "Superscript", "Fine",
                                  "Small",   "Large",         "Very Large",  "Extra Large"};
    for (int fonts : {6, 12}) {
        SCOPED_TRACE(fonts);
        // Font number 4 is "Superscript" with six fonts and "Outline" with twelve.
        useComponent(fonts == 6 ? 4 : 5, 2, 4, 9);
        runUntilWaiting([fonts] { editFontAttributes(fonts, 2); });
        for (int f = 1; f <= fonts; ++f) {
            std::string name = std::string(" ") + (fonts == 6 ? six : twelve)[f - 1];
            name.resize(15, ' ');
            EXPECT_EQ(headlessText(26, f + 6, 15), name) << f;
            // The stored 4 is 2(3 - 1) with six fonts and 5 - 1 with twelve, hence the third row
            // or the fifth.
            const int highlighted = fonts == 6 ? 3 : 5;
            EXPECT_TRUE(
                inPair(26, f + 6, f == highlighted ? componentWindowHighlighter : componentWindowInterior))
                << f;
        }
        EXPECT_EQ(headlessText(31, 5, 5), "Fonts");
        EXPECT_EQ(headlessText(44, 5, 10), "Attributes");
        EXPECT_EQ(headlessChar(41, 5), 0xCB);
        EXPECT_EQ(headlessChar(41, 6), 0xBA);
        // The divider and the frame grow with the number of fonts: the bottom border is on row 14
        // for six and row 20 for twelve. The attributes stay on rows 7 to 10, and "Done" is two
        // rows above the border.
        EXPECT_EQ(headlessChar(41, fonts + 7), 0xBA);
        EXPECT_EQ(headlessChar(41, fonts + 8), 0xCA);
        EXPECT_EQ(headlessChar(56, fonts + 7), 0xBA) << "the window's last row is " << fonts + 7;
        EXPECT_EQ(headlessText(43, 7, 10), "*Underline");
        EXPECT_EQ(headlessText(43, 8, 10), " Strikeout");
        EXPECT_EQ(headlessText(43, 9, 8), " Inverse");
        EXPECT_EQ(headlessText(43, 10, 5), "*Bold");
        EXPECT_TRUE(inPair(44, 8, componentWindowShortcuts));
        EXPECT_TRUE(inPair(45, 8, componentWindowInterior));
        EXPECT_EQ(headlessText(44, fonts + 6, 4), "Done");
        EXPECT_TRUE(inPair(44, fonts + 6, componentWindowShortcuts));
    }
}

// The number of fonts, the two bytes before, the steps, and the two bytes expected after a save.
struct FontCase {
    int fonts;
    std::uint8_t font, attributes;  // stored before
    const char* steps;
    int foreground, background;  // stored after
    bool saved;
};

TEST_F(Fonts, EncodingsAndAttributeBits) {
    // With six fonts, 4 is the third; three steps down reach the sixth, stored as 10. Down from
    // the sixth wraps to 0. With twelve, a click on row 16 is font 10, stored as 9. The letters
    // toggle bits: u is 1, s is 2, i is 4 and b is 8, so u, s and i give 7 and pressing u twice
    // gives nothing new. Clicks on rows 8 and 10 give 2 + 8 = 10.
    const FontCase cases[] = {
        // Six fonts: font n is 2(n - 1).
        {6, 4, 0, "<Down> <Down> <Down> d", 10, 0, true},
        {6, 10, 0, "<Down> D", 0, 0, true},
        {6, 0, 0, "<Up> <Up> d", 8, 0, true},
        {6, 2, 0, "click:30,10 click:45,12", 6, 0, true},
        // Twelve fonts: font n is n - 1.
        {12, 0, 0, "<Up> d", 11, 0, true},
        {12, 11, 0, "<Down> d", 0, 0, true},
        {12, 3, 0, "click:40,16 click:47,18", 9, 0, true},
        // The attribute bits.
        {6, 0, 0, "u s i d", 0, 7, true},
        {6, 0, 0, "b d", 0, 8, true},
        {6, 0, 0, "U S I B D", 0, 15, true},
        {6, 0, 15, "u s i b d", 0, 0, true},
        {6, 0, 5, "u u d", 0, 5, true},
        {6, 0, 0, "click:42,8 click:55,10 d", 0, 10, true},
        {6, 0, 0, "click:41,8 click:56,10 d", 0, 0, true},  // the divider and the frame
        // Enter does nothing; only D or "Done" saves.
        {6, 0, 0, "u <Enter> <Esc>", 0, 0, false},
        {6, 0, 0, "u <Down> <Esc>", 0, 0, false},
        {12, 0, 0, "b <Down> rclick:30,10", 0, 0, false},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.steps);
        useComponent(c.fonts == 6 ? 4 : 5, 7, c.font, c.attributes);
        const SettingsRecord original = settings;
        script(c.steps);
        // The editor's result is not looked at, but run still fails the test if the editor waits
        // for more input than the script holds.
        run([&c] { editFontAttributes(c.fonts, 7); });
        EXPECT_EQ(MouseHideCount(), 0);
        EXPECT_EQ(headlessText(25, 5, 32), std::string(32, ' ')) << "window removed";
        // Both ways of cancelling must undo the toggles and font moves in memory and leave the
        // file as it was.
        if (!c.saved) {
            EXPECT_EQ(fileBytes(), before);
            EXPECT_EQ(settings.foreground, original.foreground);
            EXPECT_EQ(settings.background, original.background);
            continue;
        }
        EXPECT_EQ(saved().foreground[6], c.foreground);
        EXPECT_EQ(saved().background[6], c.background);
        std::istringstream offsets(changedOffsets());
        // Component 7 has index 6, so its font is byte 6 and its attributes byte 16 of the file.
        for (int offset; offsets >> offset;) EXPECT_TRUE(offset == 6 || offset == 16) << offset;
    }
}

// Bytes that stand for no font or no set of attributes show as the first font
// and no flags, and Done stores what the screen showed.
TEST_F(Fonts, BytesThatStandForNothingAreStoredAsShown) {
    // Like the cases above, but each one ends in a save, so there is no flag for it.
    struct Case {
        int fonts;
        std::uint8_t font, attributes;
        const char* steps;
        int foreground, background;
    };
    // Attributes above 15 lose all their flags and are not cut down to the low bits: 200 contains
    // the bit for Bold, yet "Normal" without flags is stored as 0. The two bytes are judged apart,
    // so a bad font 3 beside valid attributes 5 still keeps the 5. Movement starts from the font
    // shown, which is why Down from 20 stores 1.
    const Case cases[] = {
        {12, 20, 200, "d", 0, 0},  // shown as "Normal" without flags
        {12, 20, 200, "u d", 0, 1},
        {12, 20, 200, "<Down> d", 1, 0},
        {6, 3, 16, "d", 0, 0},  // an odd number is no font of the six
        {6, 3, 5, "d", 0, 5},
        {6, 11, 0, "click:45,12", 0, 0},
        {6, 3, 16, "<Up> <Down> i d", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        useComponent(c.fonts == 6 ? 4 : 5, 1, c.font, c.attributes);
        // Done has to write even when nothing was moved or toggled, since the shown state already
        // differs from the stored bytes.
        script(c.steps);
        run([&c] { editFontAttributes(c.fonts, 1); });
        EXPECT_EQ(saved().foreground[0], c.foreground);
        EXPECT_EQ(saved().background[0], c.background);
    }
    // The same bytes seen before any key, first with six fonts and then with twelve: the highlight
    // must open on the first font, on row 7.
    useComponent(4, 1, 3, 16);
    runUntilWaiting([] { editFontAttributes(6, 1); });
    EXPECT_TRUE(inPair(26, 7, componentWindowHighlighter));
    useComponent(5, 1, 20, 200);
    runUntilWaiting([] { editFontAttributes(12, 1); });
    EXPECT_TRUE(inPair(26, 7, componentWindowHighlighter));
    // The flag column of the four attributes, joined to one string; a star in any of them would
    // fail the comparison.
    EXPECT_EQ(
        headlessText(43, 7, 1) + headlessText(43, 8, 1) + headlessText(43, 9, 1) + headlessText(43, 10, 1),
        "    ");
}

}  // namespace

// The data files the build writes into demo/: VLSET's own menu set, the
// libraries and the menu sets, read back through the record readers.
#include "tests/setup/mainloop_fixture.h"

#include <cctype>
#include <map>
#include <set>

namespace {

std::string demoFile(const std::string& name) { return (SetupRun::demoDirectory() / name).string(); }

// The parameter is unsigned, so a byte above 127 reaches toupper() as 128 to 255. A negative char
// would be outside the range it accepts.
std::uint8_t upper(std::uint8_t c) { return static_cast<std::uint8_t>(std::toupper(c)); }

// The letter at a 1-based shortcut position, upper case; 0 for none.
std::uint8_t letterOf(const std::string& text, std::uint8_t shortcut) {
    // A position past the end gives 0 just as a missing shortcut does, so one check against 0
    // finds both. "Exit" with 2 gives X.
    return shortcut >= 1 && shortcut <= text.size() ? upper(static_cast<std::uint8_t>(text[shortcut - 1u]))
                                                    : 0;
}

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // Text of nothing but spaces has no first letter, and substr() would throw on npos, so it
    // returns early.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A macro is either a bare word of 1 to 8 capitals and digits, or starts with a bar and has at
// most 14 characters in all, with no check on what follows the bar. The underscore in VLSET's
// command words, such as A_LOAD, fails the first form, which is why that set is left out of this
// check below.
bool validMacro(const std::string& macro) {
    if (!macro.empty() && macro[0] == '|') return macro.size() <= 14;
    if (macro.empty() || macro.size() > 8) return false;
    for (char c : macro) {
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

TEST(DemoData, VlsetMenuCarriesTheThirteenCommandWordsUnderTheirHeadings) {
    std::vector<HeadingRecord> headings = readHeadings(demoFile("VLSET.HGS"));
    ASSERT_EQ(headings.size(), 4u);
    EXPECT_EQ(headings[0].column, 1);
    ItemList items = readItemFile(demoFile("VLSET.MNU"));
    std::map<std::string, char> headingOf;
    // The map keeps one entry for each command word, so a word used twice would not show in it.
    // Together with the count of 13 items below, the 13 expected entries prove that each word
    // occurs once.
    for (const ItemNode& item : items) headingOf[item.macro] = static_cast<char>(item.heading);
    const std::map<std::string, char> expected = {
        {"A_LOAD", 'A'},    {"A_NEW", 'A'},     {"A_DELETE", 'A'},  {"B_BUILD", 'B'},    {"B_HEAD", 'B'},
        {"B_LIBRARY", 'B'}, {"B_PREVIEW", 'B'}, {"C_DEFAULT", 'C'}, {"C_LOCATION", 'C'}, {"C_ADAPTER", 'C'},
        {"C_COLORS", 'C'},  {"C_HOTKEYS", 'C'}, {"C_MOUSE", 'C'},
    };
    EXPECT_EQ(headingOf, expected);
    EXPECT_EQ(items.size(), 13u);
}

TEST(DemoData, MenuSetsKeepTheirLayoutAndShortcutRules) {
    const char* names[] = {"VLSET", "WP5ADV", "WP5BASIC", "WP2ADV", "WP2BASIC"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::vector<HeadingRecord> headings = readHeadings(demoFile(std::string(name) + ".HGS"));
        ASSERT_FALSE(headings.empty());
        // The gap is taken from the set itself and then has to hold between all neighbours. A
        // heading of 5 letters at column 1 with a gap of 3 puts the next at 9.
        const int gap = headingGap(headings);
        std::set<std::uint8_t> headingLetters;
        for (std::size_t h = 0; h < headings.size(); ++h) {
            const std::string text = headings[h].text.str();
            EXPECT_GE(text.size(), 1u);
            EXPECT_LE(text.size(), 15u);
            EXPECT_LE(headings[h].column + text.size() - 1, 80u);
            if (h > 0) {
                EXPECT_EQ(headings[h].column, headings[h - 1].column + headings[h - 1].text.length + gap);
            }
            std::uint8_t letter = letterOf(text, headings[h].shortcut);
            EXPECT_NE(letter, 0) << text;
            EXPECT_TRUE(headingLetters.insert(letter).second) << text;
        }
        ItemList items = readItemFile(demoFile(std::string(name) + ".MNU"));
        // Letters must be unique within one heading only, so they are collected by heading. The
        // same letter may serve again in another pull-down.
        std::map<std::uint8_t, std::set<std::uint8_t>> itemLetters;
        std::map<std::uint8_t, int> itemCount;
        for (const ItemNode& item : items) {
            // Shortcut positions count from the first letter of the text, so the blanks around it
            // are cut off before letterOf() looks one up.
            const std::string text = trimmed(item.displayText);
            SCOPED_TRACE(text);
            EXPECT_GE(item.heading, 'A');
            EXPECT_LT(item.heading, 'A' + headings.size());
            EXPECT_LE(text.size(), 35u);
            std::uint8_t letter = letterOf(text, item.shortcut);
            EXPECT_NE(letter, 0);
            EXPECT_TRUE(itemLetters[item.heading].insert(letter).second);
            // The count goes up before the comparison, so the twentieth item passes and the
            // twenty-first fails.
            EXPECT_LE(++itemCount[item.heading], 20);
            if (std::string(name) != "VLSET") {
                EXPECT_TRUE(validMacro(item.macro)) << item.macro;
                EXPECT_FALSE(item.referenceBox[0].empty());
            }
        }
        if (std::string(name) == "VLSET") {
            EXPECT_EQ(itemCount.count('D'), 0u) << "the exit heading has no items";
        }
    }
}

TEST(DemoData, LibrariesHoldReadyMadeCommandsWithReferenceBoxes) {
    struct LibraryCase {
        const char* name;
        std::size_t least, most;
    };
    for (const LibraryCase& c : {LibraryCase{"WP5", 40, 60}, LibraryCase{"WP2", 30, 40}}) {
        SCOPED_TRACE(c.name);
        ItemList items = readItemFile(demoFile(std::string(c.name) + ".LIB"));
        EXPECT_GE(items.size(), c.least);
        EXPECT_LE(items.size(), c.most);
        bool blockCode = false;
        std::set<std::string> macros;
        for (const ItemNode& item : items) {
            SCOPED_TRACE(item.displayText);
            // Library items belong to no heading yet: they carry a star in place of the heading
            // letter, and no shortcut.
            EXPECT_EQ(item.heading, '*');
            EXPECT_EQ(item.shortcut, 0);
            EXPECT_TRUE(validMacro(item.macro)) << item.macro;
            EXPECT_TRUE(macros.insert(item.macro).second);
            int lines = 0;
            for (const std::string& line : item.referenceBox) {
                EXPECT_LE(line.size(), 76u);
                lines += line.empty() ? 0 : 1;
            }
            EXPECT_EQ(lines, 5);
            // The flag starts as false and only the item with this macro can set it, so the check
            // after the loop fails when the item is absent as well as when its text is wrong.
            if (item.macro == "|k") blockCode = trimmed(item.displayText) == "Block On/Off";
        }
        EXPECT_TRUE(blockCode) << "\"|k\" is Block On/Off";
    }
}

}  // namespace

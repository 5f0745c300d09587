// The mouse buttons screen: a combination chosen from the list, then an
// entry from a library headed by three built-in ones.
#include "tests/setup/settings_fixture.h"

#include <sstream>
#include <utility>
#include <vector>

namespace {

// Scripts sessions of the editMouseButtons screen and compares the headless screen and VL.SET with
// what each should leave. The base fixture supplies the library files, the keys up to a library
// window and the bytes of one slot. Parameterised fixtures derive from it and take their sessions
// from case tables, so each row runs as a test of its own with a fresh fixture. Checks of open
// windows use runUntilWaiting; checks of stored data run the screen until it returns, so their
// scripts must also close the combination list.
struct MouseButtons : SettingsRun {
    // An entry is stored as it will be shown: one blank, the text, then blanks up to 39
    // characters. A text of more than 38 letters would be cut. The file lands in dataDirectory
    // under the given name, so the fixture's set-up must have run.
    void writeLibrary(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
        ItemList items;
        for (const auto& [text, macro] : entries) {
            ItemNode node;
            node.displayText = " " + text;
            node.displayText.resize(39, ' ');
            node.macro = macro;
            node.heading = 'A';
            items.push_back(node);
        }
        writeLibraryFile(dataDirectory + name + ".LIB", items);
    }
    void writeStandardLibrary() { writeLibrary("WP5", {{"Block On/Off", "|k"}, {"Bold", "BOLD"}}); }
    // The bytes of one combination's command and description in VL.SET.
    std::string slotBytes(int combination) const {
        const std::string bytes = fileBytes();
        // Two tables lie one behind the other: seven commands of 16 bytes from offset 80, seven
        // descriptions of 36 from 192. Combination 7 gives k = 6, so its description takes bytes
        // 408 to 443, the last of the record. Combination 0 would wrap k.
        const std::size_t k = static_cast<std::size_t>(combination - 1);
        return bytes.substr(80 + 16 * k, 16) + bytes.substr(192 + 36 * k, 36);
    }
    // The highlight starts on combination 1: that one needs Enter alone, combination 5 four times
    // Down before it. The result ends in a blank so that further steps can follow.
    static std::string combinationKeys(int combination) {
        std::string steps;
        for (int k = 1; k < combination; ++k) steps += "<Down> ";
        return steps + "<Enter> ";
    }
};

TEST_F(MouseButtons, TheCombinationList) {
    // One Up from the top entry must wrap round to Left-Right-Center, the seventh label on row 11.
    script("<Up>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(51, 4, 12), "Mouse Button");
    EXPECT_TRUE(inPair(51, 4, componentWindowShortcuts));
    const char* const labels[] = {" Left              ", " Right             ", " Left-Right        ",
                                  " Center            ", " Left-Center       ", " Right-Center      ",
                                  " Left-Right-Center "};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(headlessText(48, k + 4, 19), labels[k - 1]) << k;
        EXPECT_TRUE(inPair(48, k + 4, k == 7 ? componentWindowHighlighter : componentWindowInterior)) << k;
    }
}

TEST_F(MouseButtons, TheLibraryWindow) {
    writeStandardLibrary();
    // The window is opened for combination 3 and the highlight then moved to row 13, so the
    // description checked on row 20 can't come from the highlighted entry.
    script("<Down> <Down> <Enter> <Down>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(53, 11, 14), " Library: WP5 ");
    EXPECT_TRUE(inPair(53, 11, componentWindowShortcuts));
    const char* const rows[] = {" Velmora", " The Repeat Key", " Undefined", " Block On/Off", " Bold"};
    for (int i = 0; i < 5; ++i) {
        std::string expected = rows[i];
        // Library entries fill the whole inside of the window, 39 columns; for the three built-ins
        // only the first 36 are compared.
        expected.resize(i < 3 ? 36 : 39, ' ');
        EXPECT_EQ(headlessText(41, 12 + i, static_cast<int>(expected.size())), expected) << i;
        EXPECT_TRUE(inPair(41, 12 + i, i == 1 ? componentWindowHighlighter : componentWindowInterior)) << i;
    }
    EXPECT_EQ(headlessChar(40, 19), 0xCC);
    EXPECT_EQ(headlessChar(80, 19), 0xB9);
    EXPECT_EQ(headlessText(41, 19, 39), std::string(39, '\xCD'));
    EXPECT_TRUE(inPair(41, 19, componentWindowInterior));
    EXPECT_EQ(headlessText(42, 20, 12), "Block On/Off") << "combination 3's description";
    EXPECT_EQ(headlessText(45, 22, 31), "(Press L to change the Library)");
    EXPECT_TRUE(inPair(45, 22, componentHeadings));
    // Column 52 is the L of the hint that begins in column 45; it has a colour pair of its own.
    EXPECT_TRUE(inPair(52, 22, componentHeadingShortcuts));
}

// One row of the table: which combination is opened, what is done in its library window, and the
// two texts its slot must hold afterwards.
struct AssignCase {
    const char* name;
    const char* steps;  // in the library window
    int combination;
    const char* command;
    const char* description;
};

// The case by its name in the test log.
void PrintTo(const AssignCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds GetParam to the fixture. Each row gets a new fixture object and its own
// set-up, so a stored choice does not carry over to the next row.
struct ChoosingAnEntry : MouseButtons, ::testing::WithParamInterface<AssignCase> {};

TEST_P(ChoosingAnEntry, StoresItsCommandAndDescriptionOnly) {
    const AssignCase& c = GetParam();
    writeStandardLibrary();
    // Read before the run, from a slot that is not the target: slot 1, or slot 2 when combination
    // 1 is the one being changed.
    const std::string otherSlots = slotBytes(c.combination == 1 ? 2 : 1);
    // After the choice the combination list is active again. The added Esc leaves it, and the
    // result is therefore 1 even though an entry was stored.
    script(combinationKeys(c.combination) + c.steps + " <Esc>");
    EXPECT_EQ(run(editMouseButtons), 1);
    const SettingsRecord stored = saved();
    const std::size_t k = static_cast<std::size_t>(c.combination - 1);
    EXPECT_EQ(stored.mouseCommand[k].str(), c.command);
    EXPECT_EQ(stored.mouseDescription[k].str(), c.description);
    EXPECT_EQ(slotBytes(c.combination == 1 ? 2 : 1), otherSlots);
    std::istringstream offsets(changedOffsets());
    // Reading stops at the end of the list of offsets. For combination 6, k is 5, which allows 160
    // to 175 for the command and 372 to 407 for the description; a change anywhere else fails with
    // its offset.
    for (std::size_t offset; offsets >> offset;) {
        const bool inCommand = offset >= 80 + 16 * k && offset < 96 + 16 * k;
        const bool inDescription = offset >= 192 + 36 * k && offset < 228 + 36 * k;
        EXPECT_TRUE(inCommand || inDescription) << offset;
    }
    EXPECT_EQ(headlessText(40, 22, 37), std::string(37, ' ')) << "hint erased";
    EXPECT_EQ(headlessText(47, 4, 21), std::string(21, ' ')) << "combination window removed";
    EXPECT_EQ(MouseHideCount(), 0);
}

// Items 1 to 3 are the built-ins on rows 12 to 14. Three times Down therefore reaches Block
// On/Off, the first library entry, and a click on row 16 takes Bold, the second.
const AssignCase assignCases[] = {
    {"TheFirstBuiltIn", "<Enter>", 4, "ACTIVATE", "Velmora"},
    {"TheRepeatKey", "<Down> <Enter>", 6, "REPEAT", "The Repeat Key"},
    {"UndefinedHasNoCommand", "<Down> <Down> <Enter>", 1, "", "Undefined"},
    {"TheLastLibraryEntry", "<End> <Enter>", 7, "BOLD", "Bold"},
    {"AClickTakesAnEntryAtOnce", "click:60,16", 5, "BOLD", "Bold"},
    {"ABuiltInCodeOfTheLibrary", "<Down> <Down> <Down> <Enter>", 6, "|k", "Block On/Off"},
};

// The name of the case becomes part of the test's name. GoogleTest accepts letters, digits and
// underscores there and needs the names in one table to differ.
INSTANTIATE_TEST_SUITE_P(MouseButtons, ChoosingAnEntry, ::testing::ValuesIn(assignCases),
                         [](const ::testing::TestParamInfo<AssignCase>& param) { return param.param.name; });

TEST_F(MouseButtons, ALibraryEntryGivesTheDefaultRecordsBlockCommand) {
    writeStandardLibrary();
    script(combinationKeys(5) + "<Down> <Down> <Down> <Enter> <Esc>");
    run(editMouseButtons);
    // The starting record already has Block On/Off in slot 3, so an equal slot 5 shows that a
    // chosen entry is written in the same form, byte for byte.
    EXPECT_EQ(slotBytes(5), slotBytes(3));
}

TEST_F(MouseButtons, LeavingTheLibraryWindowChangesNothing) {
    writeStandardLibrary();
    // Esc and a right click both go back one window. The click on row 14 lies on an entry and
    // still must not take it; the one at 10,10 lies outside the combination window and leaves the
    // screen.
    for (const char* steps :
         {"<Down> <Esc> <Esc>", "<Down> rclick:60,14 <Esc>", "<Down> <Esc> rclick:10,10"}) {
        SCOPED_TRACE(steps);
        script(combinationKeys(2) + steps);
        EXPECT_EQ(run(editMouseButtons), 1);
        EXPECT_EQ(fileBytes(), before);
    }
}

TEST_F(MouseButtons, AnEmptyListSaysSo) {
    // No WP5.LIB: the built-in entries are not offered either.
    script(combinationKeys(1));
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(41, 12, 33), " Library empty or non-existant...");
}

struct EmptyListCase {
    const char* name;
    const char* steps;  // in the library window
};

// The case by its name in the test log.
void PrintTo(const EmptyListCase& c, std::ostream* out) { *out << c.name; }

// Writes no library in its set-up, which is what leaves the list empty for these cases.
struct AnEmptyList : MouseButtons, ::testing::WithParamInterface<EmptyListCase> {};

TEST_P(AnEmptyList, OffersNothingToChoose) {
    script(combinationKeys(1) + GetParam().steps);
    EXPECT_EQ(run(editMouseButtons), 1);
    EXPECT_EQ(fileBytes(), before);
    // Both Esc keys must have been read: one for the library window, one for the combination list.
    // If an earlier step had closed a window, an Esc would be left over.
    EXPECT_EQ(headlessScriptLeft(), 0u);
}

const EmptyListCase emptyListCases[] = {
    {"Enter", "<Enter> <Esc> <Esc>"},
    {"AClickOnTheMessage", "click:50,12 <Esc> <Esc>"},
    {"MovesThenEnter", "<Down> <End> <Enter> <Esc> <Esc>"},
};

INSTANTIATE_TEST_SUITE_P(MouseButtons, AnEmptyList, ::testing::ValuesIn(emptyListCases),
                         [](const ::testing::TestParamInfo<EmptyListCase>& param) {
                             return param.param.name;
                         });

TEST_F(MouseButtons, AfterChoosingTheSameCombinationIsHighlightedAgain) {
    writeStandardLibrary();
    // Enter takes the first entry and closes the library window. The highlight must come back on
    // row 7, combination 3, and not on row 5 where the list first opens.
    script(combinationKeys(3) + "<Enter>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(51, 4, 12), "Mouse Button");
    EXPECT_TRUE(inPair(48, 7, componentWindowHighlighter));
    EXPECT_TRUE(inPair(48, 5, componentWindowInterior));
    EXPECT_EQ(headlessText(40, 13, 41), std::string(41, ' ')) << "library window removed";
    EXPECT_EQ(headlessText(40, 21, 41), std::string(41, ' '));
}

// Text and command carry the same number, from 1 on, so a row on the screen or a stored command
// tells which entry it came from.
std::vector<std::pair<std::string, std::string>> numberedEntries(int count) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 1; i <= count; ++i)
        entries.emplace_back(std::string("Entry ").append(std::to_string(i)),
                             std::string("M").append(std::to_string(i)));
    return entries;
}

// A position in the long list, given by what stands on the top row and where the highlight is.
// Seven items are visible, on rows 12 to 18.
struct LongListCase {
    const char* name;
    const char* steps;  // in the library window of 300 entries
    int firstEntry;     // the number of the library entry on row 12
    int highlightedRow;
};

// The case by its name in the test log.
void PrintTo(const LongListCase& c, std::ostream* out) { *out << c.name; }

struct ALongLibrary : MouseButtons, ::testing::WithParamInterface<LongListCase> {};

TEST_P(ALongLibrary, ShowsSevenEntriesFromTheOneOnTop) {
    const LongListCase& c = GetParam();
    writeLibrary("WP5", numberedEntries(300));
    script(combinationKeys(1) + c.steps);
    runUntilWaiting(editMouseButtons);
    for (int i = 0; i < 7; ++i) {
        // The width compared follows the number's digits: 9 columns for " Entry 12", 10 for "
        // Entry 294".
        const std::string text = " Entry " + std::to_string(c.firstEntry + i);
        EXPECT_EQ(headlessText(41, 12 + i, static_cast<int>(text.size())), text) << i << "\n"
                                                                                 << headlessScreen();
    }
    EXPECT_TRUE(inPair(41, c.highlightedRow, componentWindowHighlighter)) << headlessScreen();
}

// PgDn and PgUp shift the top item and the highlight by the same 14, so the highlighted row stays.
// Down and PgDn take the highlight from item 2 to 16, which is Entry 13 on row 13.
const LongListCase longListCases[] = {
    {"EndShowsTheLastSeven", "<End>", 294, 18},
    // The three built-in entries come first: Down, PgDn puts "Entry 12" on top.
    {"PgDnMovesWindowAndCursorOnBy14", "<Down> <PgDn>", 12, 13},
    {"PgUpFromTheEndMovesThemBackBy14", "<End> <PgUp>", 280, 18},
};

INSTANTIATE_TEST_SUITE_P(MouseButtons, ALongLibrary, ::testing::ValuesIn(longListCases),
                         [](const ::testing::TestParamInfo<LongListCase>& param) {
                             return param.param.name;
                         });

TEST_F(MouseButtons, TheLastOfThreeHundredEntriesCanBeChosen) {
    writeLibrary("WP5", numberedEntries(300));
    // End goes straight to item 303 of the list, Entry 300. The choice for combination 2 is kept
    // at index 1.
    script(combinationKeys(2) + "<End> <Enter> <Esc>");
    run(editMouseButtons);
    EXPECT_EQ(saved().mouseCommand[1].str(), "M300");
    EXPECT_EQ(saved().mouseDescription[1].str(), "Entry 300");
}

TEST_F(MouseButtons, ClickingTheBordersScrollsTheList) {
    writeLibrary("WP5", numberedEntries(20));
    // The divider scrolls on by one and takes the entry that comes into view.
    script(combinationKeys(1) + "click:60,19 click:60,19 click:70,11");
    runUntilWaiting(editMouseButtons);
    // The divider clicks move the top item from 1 to 3, the click on row 11 moves it back to 2.
    // The highlight follows to the top row, where that item came into view.
    EXPECT_EQ(headlessText(41, 12, 15), " The Repeat Key");
    EXPECT_TRUE(inPair(41, 12, componentWindowHighlighter));
}

// WP5 and WP2 in the data directory; the picker lists WP2 then WP5.
struct MouseButtonsTwoLibraries : MouseButtons {
    void SetUp() override {
        // The base set-up comes first, since writeLibrary builds its paths from dataDirectory.
        MouseButtons::SetUp();
        writeStandardLibrary();
        writeLibrary("WP2", {{"Underline", "UND"}});
    }
};

TEST_F(MouseButtonsTwoLibraries, LAndTheFirstPickedShowsThatLibrary) {
    script(combinationKeys(1) + "l <Enter>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(53, 11, 14), " Library: WP2 ");
    EXPECT_EQ(headlessText(41, 15, 10), " Underline");
    // Row 16 held Bold under WP5; WP2 has one entry, so the row must be blanked and not merely
    // left undrawn.
    EXPECT_EQ(headlessText(41, 16, 39), std::string(39, ' ')) << "the old list is gone";
    EXPECT_EQ(headlessText(17, 4, 14), std::string(14, ' ')) << "picker removed";
}

TEST_F(MouseButtonsTwoLibraries, LeavingThePickerKeepsTheOldLibraryAndItsTitle) {
    script(combinationKeys(1) + "<Down> l <Esc>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(53, 11, 14), " Library: WP5 ");
    EXPECT_EQ(headlessText(41, 15, 13), " Block On/Off");
    // Row 13 was highlighted before the picker opened, and leaving the picker must not send the
    // highlight back to the top.
    EXPECT_TRUE(inPair(41, 13, componentWindowHighlighter));
}

TEST_F(MouseButtonsTwoLibraries, AnEntryOfThePickedLibraryIsStored) {
    // With WP2 loaded the list has four items, so End lands on Underline, whose command goes to
    // index 0 for combination 1.
    script(combinationKeys(1) + "L <Enter> <End> <Enter> <Esc>");
    run(editMouseButtons);
    EXPECT_EQ(saved().mouseCommand[0].str(), "UND");
}

}  // namespace

// The mouse buttons screen: a combination chosen from the list, then an
// entry from a library headed by three built-in ones.
#include "tests/setup/settings_fixture.h"

#include <sstream>
#include <utility>
#include <vector>

namespace {

// Drives the editMouseButtons screen with scripted keys and clicks, then checks the headless
// screen and the bytes of VL.SET. The fixture writes the library files, builds the keys that open
// a combination's library window, and cuts one combination's two fields out of the settings file.
// Tests of what is shown stop while the screen waits for input; tests of what is stored run it to
// its end, which takes a closing Esc or right click. Where one test plays several starts, it calls
// SetUp again and then writes its libraries anew.
struct MouseButtonsTest : SettingsScreenTest {
    // Each text gets a leading blank and is cut or padded to 39 characters, the width between the
    // borders in columns 40 and 80; more than 38 letters would lose their end. The file goes to
    // dataDirectory, which must be settled before the call.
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
        // Combinations count from 1. The seven 16-byte commands start at offset 80 and the seven
        // 36-byte descriptions right behind them, at 80 + 7 * 16 = 192. Combination 3 gives k = 2:
        // bytes 112 to 127 and 264 to 299.
        const std::size_t k = static_cast<std::size_t>(combination - 1);
        return bytes.substr(80 + 16 * k, 16) + bytes.substr(192 + 36 * k, 36);
    }
    // The list opens on combination 1, so combination 3 takes two times Down and then Enter. The
    // trailing blank lets a test append the library window's keys directly.
    static std::string combinationKeys(int combination) {
        std::string steps;
        for (int k = 1; k < combination; ++k) steps += "<Down> ";
        return steps + "<Enter> ";
    }
};

TEST_F(MouseButtonsTest, TheCombinationList) {
    // Up from the first combination wraps to the seventh, on row 7 + 4 = 11.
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

TEST_F(MouseButtonsTest, TheLibraryWindow) {
    writeStandardLibrary();
    // These keys open combination 3 and move to the second entry. The line below the divider goes
    // on showing what combination 3 holds, not the highlighted entry.
    script("<Down> <Down> <Enter> <Down>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(53, 11, 14), " Library: WP5 ");
    EXPECT_TRUE(inPair(53, 11, componentWindowShortcuts));
    const char* const rows[] = {" Velmora", " The Repeat Key", " Undefined", " Block On/Off", " Bold"};
    for (int i = 0; i < 5; ++i) {
        std::string expected = rows[i];
        // The built-in entries are compared over 36 columns, the library's over the 39 that
        // writeLibrary pads them to.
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
    // The hint starts in column 45, which puts its letter L in column 52.
    EXPECT_TRUE(inPair(52, 22, componentHeadingShortcuts));
}

// One choice: the steps follow combinationKeys(combination), and slot combination - 1 must then
// hold the command and description.
struct AssignCase {
    const char* steps;  // in the library window
    int combination;
    const char* command;
    const char* description;
};

TEST_F(MouseButtonsTest, ChoosingAnEntryStoresItsCommandAndDescription) {
    // The list starts on row 12 with the three built-ins, so a click on row 16 hits the fifth
    // entry, Bold. Undefined empties the command but still stores its own name as the description.
    const AssignCase cases[] = {
        {"<Enter>", 4, "ACTIVATE", "Velmora"},
        {"<Down> <Enter>", 6, "REPEAT", "The Repeat Key"},
        {"<Down> <Down> <Enter>", 1, "", "Undefined"},
        {"<End> <Enter>", 7, "BOLD", "Bold"},
        {"click:60,16", 5, "BOLD", "Bold"},  // a click on an entry takes it at once
        {"<Down> <Down> <Down> <Enter>", 6, "|k", "Block On/Off"},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.steps);
        // GoogleTest has already run SetUp once before the body; this call starts each case anew,
        // and the library is written after it.
        SetUp();
        writeStandardLibrary();
        const std::string otherSlots = slotBytes(c.combination == 1 ? 2 : 1);
        // Choosing an entry leads back to the combination list, so one more Esc is needed to leave
        // the screen. That Esc makes the result 1 although the choice is already stored.
        script(combinationKeys(c.combination) + c.steps + " <Esc>");
        EXPECT_EQ(run(editMouseButtons), 1);
        const SettingsRecord stored = saved();
        const std::size_t k = static_cast<std::size_t>(c.combination - 1);
        EXPECT_EQ(stored.mouseCommand[k].str(), c.command);
        EXPECT_EQ(stored.mouseDescription[k].str(), c.description);
        EXPECT_EQ(slotBytes(c.combination == 1 ? 2 : 1), otherSlots);
        std::istringstream offsets(changedOffsets());
        // For combination 4, k is 3: a changed byte may lie in 128 to 143 or in 300 to 335. An
        // empty list of offsets passes here, so a missing write shows in the text comparisons
        // above.
        for (std::size_t offset; offsets >> offset;) {
            const bool inCommand = offset >= 80 + 16 * k && offset < 96 + 16 * k;
            const bool inDescription = offset >= 192 + 36 * k && offset < 228 + 36 * k;
            EXPECT_TRUE(inCommand || inDescription) << offset;
        }
        EXPECT_EQ(headlessText(40, 22, 37), std::string(37, ' ')) << "hint erased";
        EXPECT_EQ(headlessText(47, 4, 21), std::string(21, ' ')) << "combination window removed";
        EXPECT_EQ(MouseHideCount(), 0);
    }
}

TEST_F(MouseButtonsTest, ALibraryEntryGivesTheDefaultRecordsBlockCommand) {
    writeStandardLibrary();
    // Three times Down passes the built-ins and reaches Block On/Off. Slot 3 holds that entry from
    // the start, and comparing raw bytes also covers what follows the text in each field.
    script(combinationKeys(5) + "<Down> <Down> <Down> <Enter> <Esc>");
    run(editMouseButtons);
    EXPECT_EQ(slotBytes(5), slotBytes(3));
}

TEST_F(MouseButtonsTest, LeavingTheLibraryWindowChangesNothing) {
    writeStandardLibrary();
    // The runs need no new SetUp between them, because each must leave the file as it was. A right
    // click on an entry's row closes the library window without taking the entry.
    for (const char* steps :
         {"<Down> <Esc> <Esc>", "<Down> rclick:60,14 <Esc>", "<Down> <Esc> rclick:10,10"}) {
        SCOPED_TRACE(steps);
        script(combinationKeys(2) + steps);
        EXPECT_EQ(run(editMouseButtons), 1);
        EXPECT_EQ(fileBytes(), before);
    }
}

TEST_F(MouseButtonsTest, AnEmptyListOffersNothingToChoose) {
    // No WP5.LIB: the built-in entries are not offered either.
    script(combinationKeys(1));
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(41, 12, 33), " Library empty or non-existant...");

    for (const char* steps :
         {"<Enter> <Esc> <Esc>", "click:50,12 <Esc> <Esc>", "<Down> <End> <Enter> <Esc> <Esc>"}) {
        SCOPED_TRACE(steps);
        SetUp();
        script(combinationKeys(1) + steps);
        EXPECT_EQ(run(editMouseButtons), 1);
        EXPECT_EQ(fileBytes(), before);
        // Had Enter or the click closed the library window, the first Esc would have left the
        // screen and the second would remain unread.
        EXPECT_EQ(headlessScriptLeft(), 0u);
    }
}

TEST_F(MouseButtonsTest, AfterChoosingTheSameCombinationIsHighlightedAgain) {
    writeStandardLibrary();
    script(combinationKeys(3) + "<Enter>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(51, 4, 12), "Mouse Button");
    EXPECT_TRUE(inPair(48, 7, componentWindowHighlighter));
    EXPECT_TRUE(inPair(48, 5, componentWindowInterior));
    EXPECT_EQ(headlessText(40, 13, 41), std::string(41, ' ')) << "library window removed";
    EXPECT_EQ(headlessText(40, 21, 41), std::string(41, ' '));
}

TEST_F(MouseButtonsTest, ALibraryOfThreeHundredEntriesShowsThemAll) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 1; i <= 300; ++i)
        entries.emplace_back(std::string("Entry ").append(std::to_string(i)),
                             std::string("M").append(std::to_string(i)));
    writeLibrary("WP5", entries);

    script(combinationKeys(1) + "<End>");
    runUntilWaiting(editMouseButtons);
    // With the built-ins the list has 303 items; End puts entries 294 to 300 on rows 12 to 18.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(headlessText(41, 12 + i, 10), " Entry " + std::to_string(294 + i)) << i;
    EXPECT_TRUE(inPair(41, 18, componentWindowHighlighter));

    // PgDn moves the window and the cursor on by 14 entries.
    SetUp();
    writeLibrary("WP5", entries);
    // Down highlights item 2 with item 1 on top; PgDn makes them 16 and 15. Less the three
    // built-ins, these are Entry 13 and Entry 12.
    script(combinationKeys(1) + "<Down> <PgDn>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(41, 12, 9), " Entry 12");
    EXPECT_EQ(headlessText(41, 13, 9), " Entry 13");
    EXPECT_TRUE(inPair(41, 13, componentWindowHighlighter));

    // PgUp from the end moves them back by 14.
    SetUp();
    writeLibrary("WP5", entries);
    // End leaves Entry 294 on top and 300 highlighted; 14 less gives 280 and 286.
    script(combinationKeys(1) + "<End> <PgUp>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(41, 12, 10), " Entry 280");
    EXPECT_EQ(headlessText(41, 18, 10), " Entry 286");
    EXPECT_TRUE(inPair(41, 18, componentWindowHighlighter));

    SetUp();
    writeLibrary("WP5", entries);
    script(combinationKeys(2) + "<End> <Enter> <Esc>");
    run(editMouseButtons);
    EXPECT_EQ(saved().mouseCommand[1].str(), "M300");
    EXPECT_EQ(saved().mouseDescription[1].str(), "Entry 300");
}

TEST_F(MouseButtonsTest, ClickingTheBordersScrollsTheList) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 1; i <= 20; ++i)
        entries.emplace_back(std::string("Entry ").append(std::to_string(i)),
                             std::string("M").append(std::to_string(i)));
    writeLibrary("WP5", entries);
    // The divider scrolls on by one and takes the entry that comes into view.
    script(combinationKeys(1) + "click:60,19 click:60,19 click:70,11");
    runUntilWaiting(editMouseButtons);
    // Two clicks on the divider bring item 3 to the top; the click on the upper border goes back
    // to item 2 and highlights it, as it came into view there.
    EXPECT_EQ(headlessText(41, 12, 15), " The Repeat Key");
    EXPECT_TRUE(inPair(41, 12, componentWindowHighlighter));
}

TEST_F(MouseButtonsTest, LChangesTheLibrary) {
    writeStandardLibrary();
    writeLibrary("WP2", {{"Underline", "UND"}});
    // The picker lists WP2 then WP5; the first is taken.
    script(combinationKeys(1) + "l <Enter>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(53, 11, 14), " Library: WP2 ");
    // The built-ins keep rows 12 to 14 for the new library too, so its single entry is on row 15
    // and row 16 turns blank.
    EXPECT_EQ(headlessText(41, 15, 10), " Underline");
    EXPECT_EQ(headlessText(41, 16, 39), std::string(39, ' ')) << "the old list is gone";
    EXPECT_EQ(headlessText(17, 4, 14), std::string(14, ' ')) << "picker removed";

    // Leaving the picker keeps the old library and its title.
    SetUp();
    writeStandardLibrary();
    writeLibrary("WP2", {{"Underline", "UND"}});
    script(combinationKeys(1) + "<Down> l <Esc>");
    runUntilWaiting(editMouseButtons);
    EXPECT_EQ(headlessText(53, 11, 14), " Library: WP5 ");
    EXPECT_EQ(headlessText(41, 15, 13), " Block On/Off");
    // The highlight is still where Down put it before the picker opened.
    EXPECT_TRUE(inPair(41, 13, componentWindowHighlighter));

    SetUp();
    writeStandardLibrary();
    writeLibrary("WP2", {{"Underline", "UND"}});
    // End reaches Underline because the picked library has no further entry; the capital L works
    // like the small one.
    script(combinationKeys(1) + "L <Enter> <End> <Enter> <Esc>");
    run(editMouseButtons);
    EXPECT_EQ(saved().mouseCommand[0].str(), "UND");
}

}  // namespace

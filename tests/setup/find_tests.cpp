// Finding in long lists: the kit's search over a library list, driven by
// scripts on the headless device, then each list screen that offers it.
#include "tests/setup/builder_fixture.h"

#include "setup/kit/find.h"
#include "setup/library/library.h"
#include "setup/picker.h"
#include "setup/settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pads the text with blanks to 39 characters, or cuts it there, which is the width the tests read
// back from a list row. The entry's other fields keep their defaults.
LibraryEntry entryOf(const std::string& text) {
    LibraryEntry entry;
    std::string shown = text;
    shown.resize(39, ' ');
    entry.displayText.assign(shown);
    return entry;
}

const std::string border(39, '\xCD');

// ---- The kit's search ------------------------------------------------------------

struct FindCase {
    const char* name;
    std::string steps;
    // An index into listTexts, counted from 0.
    int cursor;  // where the cursor ends
    int bells = 0;
    bool open = false;   // the search still on
    std::string field;   // its field's text, blanks cut, while it is on
    std::string passed;  // the keys left to the screen, as characters or <scan>
    // How many times the cursor moves down before the script starts.
    int start = 0;
    // Whether "/" opens the search as well as Ctrl-F; where it does not, the key is passed on to
    // the screen.
    bool slash = true;
};

void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

// The test's window shows five rows, so entries 5 to 7 start out below it and a match there has to
// scroll the list.
const std::vector<std::string> listTexts = {
    " Block On/Off",  // 0
    " Bold On/Off",   // 1
    " Underline",     // 2
    " bold again",    // 3: case
    "    Boldface",   // 4: more blanks before the text
    " Center Line",   // 5
    " Date",          // 6
    " Bold end",      // 7
};

// Typing looks again from where the search began, while Ctrl-F goes on from the cursor: "bol"
// finds 1, then 3, 4 and 7. BackspaceTakesBackACharacter relies on this: "bold a" reaches 3,
// cutting it to "bold" returns to 1, and Ctrl-F gives 3 again; had the cursor stayed on 3, the
// result would be 4. A character that leaves no match rings and is dropped from the field, so "bx"
// remains "b".
const FindCase findCases[] = {
    {"ACharacterTakesTheCursorEntryWhenItMatches", "<Ctrl-F> b", 0, 0, true, "b"},
    {"EachCharacterNarrowsFromTheCursor", "<Ctrl-F> bo", 1, 0, true, "bo"},
    {"CaseIsIgnored", "<Ctrl-F> BOLD <Space> A", 3, 0, true, "BOLD A"},
    {"CtrlFGoesToTheNextMatch", "<Ctrl-F> bol <Ctrl-F>", 3, 0, true, "bol"},
    {"BlanksBeforeTheTextAreIgnored", "<Ctrl-F> bol <Ctrl-F> <Down>", 4, 0, true, "bol"},
    {"NextPastTheWindowScrollsToIt", "<Ctrl-F> bol <Ctrl-F> <Ctrl-F> <Ctrl-F>", 7, 0, true, "bol"},
    {"NoFurtherMatchRingsAndStays", "<Ctrl-F> bol <Ctrl-F> <Ctrl-F> <Ctrl-F> <Ctrl-F>", 7, 1, true, "bol"},
    {"ATextNothingMatchesRingsAndIsNotTaken", "<Ctrl-F> bx", 0, 1, true, "b"},
    {"AMissLeavesAMovedCursor", "<Ctrl-F> un x", 2, 1, true, "un"},
    {"OnlyEntriesFromTheCursorOn", "<Ctrl-F> b", 3, 0, true, "b", "", 2},
    {"NothingAfterTheCursorRings", "<Ctrl-F> c", 6, 1, true, "", "", 6},
    {"EnterEndsWithTheCursorThere", "<Ctrl-F> ce <Enter>", 5},
    {"EscPutsTheCursorBack", "<Ctrl-F> bol <Ctrl-F> <Ctrl-F> <Esc>", 1, 0, false, "", "", 1},
    {"BackspaceTakesBackACharacter", "<Ctrl-F> bold <Space> a <BS> <BS> <Ctrl-F>", 3, 0, true, "bold"},
    {"BackspaceToNothingReturnsToTheStart", "<Ctrl-F> d <BS>", 1, 0, true, "", "", 1},
    {"SlashOpensWhereTheListLeavesItFree", "/ da <Enter>", 6},
    {"SlashIsTheScreensElsewhere", "/ d", 0, 0, false, "", "/d", 0, false},
    {"ASlashInTheTextIsTyped", "<Ctrl-F> block <Space> on/ <Enter>", 0},
    {"NextWithNothingTypedStays", "<Ctrl-F> <Ctrl-F> <Down>", 0, 0, true, ""},
    {"AnotherKeyEndsItAndIsTheScreens", "<Ctrl-F> un <Up> x", 2, 0, false, "", "<72>x"},
    {"WithoutASearchKeysAreTheScreens", "bo <Down> <Esc>", 0, 0, false, "", "bo<80>\x1B"},
};

class FindInList : public ::testing::TestWithParam<FindCase> {
protected:
    // Nothing is read or written: the directory only starts the screen state.
    void SetUp() override { startScreenTest(std::filesystem::temp_directory_path()); }
    void TearDown() override { resetProgramState(); }
};

TEST_P(FindInList, MovesTheCursor) {
    const FindCase& c = GetParam();
    LibraryList list{.place = {.column = 2, .topRow = 3, .rows = 5}};
    for (const std::string& text : listTexts) appendEntry(list.entries, entryOf(text));
    list.window.count = libraryCount(list);
    // Moved step by step rather than set, so that the window follows the cursor: a start on 6 lies
    // outside the first five rows.
    for (int k = 0; k < c.start; ++k) moveLibraryList(list, ListMove::down);
    // The search field shares row 8, just under rows 3 to 7, with the frame. The border is drawn
    // beforehand so the test can see it covered during a search and put back afterwards.
    writeInPair(2, 8, componentWindowFrame, border);
    ListFind find{.field = findFieldBelow(list.place), .slash = c.slash};
    std::string passed;
    script(c.steps);
    const RunResult result = runScripted([&] {
        drawLibraryList(list);
        markLibraryCursor(list, true);
        // The loop has no exit of its own; runScripted stops it when the script is used up, which
        // is why the outcome must be waiting.
        for (;;) {
            const PollEvent event = waitForInput();
            // A key the search takes goes no further. The rest are what a screen would handle
            // itself, and they are collected in passed.
            if (event.kind != PollKind::key || findInLibraryList(find, list, event.key).taken) continue;
            // Extended keys have character 0 and are recorded by scan code, so Up appears as <72>
            // and Down as <80>.
            passed += event.key.character != 0 ? std::string(1, static_cast<char>(event.key.character))
                                               : "<" + std::to_string(event.key.scan) + ">";
        }
    });
    ASSERT_EQ(result.outcome, RunOutcome::waiting) << result.waitedAt;
    EXPECT_EQ(list.window.cursor, c.cursor) << headlessScreen();
    EXPECT_EQ(headlessBells(), c.bells);
    EXPECT_EQ(find.active, c.open);
    EXPECT_EQ(passed, c.passed);
    // The cursor is shown: on its row, highlighted, the window around it.
    EXPECT_EQ(headlessText(2, 3 + list.window.cursor - list.window.top, 39),
              entryOf(listTexts[c.cursor]).displayText.str());
    EXPECT_EQ(headlessForeground(2, 3 + list.window.cursor - list.window.top),
              colourPair[componentWindowHighlighter].foreground);
    // An open search blanks the full 39 columns behind its text, so no piece of the border may
    // show through.
    if (c.open) {
        std::string field = c.field;
        field.resize(39, ' ');
        EXPECT_EQ(headlessText(2, 8, 39), field);
    } else {
        EXPECT_EQ(headlessText(2, 8, 39), border) << "the border comes back";
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, FindInList, ::testing::ValuesIn(findCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Find, ComparesFromTheFirstNonBlank) {
    // A match is a prefix match that ignores case and starts at the first character that is not
    // blank; an empty search text fits everything, even a blank entry.
    EXPECT_TRUE(findTextMatches("   Abc", "ab"));
    EXPECT_TRUE(findTextMatches(" Abc", ""));
    EXPECT_FALSE(findTextMatches(" Ab", "abc"));
    EXPECT_FALSE(findTextMatches("", "a"));
    EXPECT_TRUE(findTextMatches("     ", ""));
    EXPECT_FALSE(findTextMatches(" a b", "ab")) << "blanks inside the text count";
}

// A hundred thousand entries: the last one found, and a miss walked through
// the whole list, cursor left where it was.
TEST(Find, AHundredThousandEntries) {
    // There is no fixture here, so the test resets the global state itself, before and after.
    resetProgramState();
    constexpr int count = 100'000;
    LibraryList list{.place = {.column = 2, .topRow = 3, .rows = 5}};
    // Fills indices 0 to 99998, so the number in the text equals the index; Zebra then takes
    // 99999, the last place.
    for (int k = 0; k < count - 1; ++k) appendEntry(list.entries, entryOf(" Entry " + std::to_string(k)));
    appendEntry(list.entries, entryOf(" Zebra"));
    list.window.count = libraryCount(list);
    EXPECT_EQ(findLibraryMatch(list, 0, "zeb"), count - 1);
    EXPECT_EQ(findLibraryMatch(list, 0, "entry 99998"), count - 2);
    EXPECT_EQ(findLibraryMatch(list, 0, "zz"), noMatch);
    ListFind find{.field = findFieldBelow(list.place)};
    // The q makes "zebq", which nothing matches: one bell, and the cursor stays on the entry that
    // "zeb" found.
    script("<Ctrl-F> zeb q");
    const RunResult result = runScripted([&] {
        for (;;) {
            const PollEvent event = waitForInput();
            if (event.kind == PollKind::key) findInLibraryList(find, list, event.key);
        }
    });
    ASSERT_EQ(result.outcome, RunOutcome::waiting);
    EXPECT_EQ(list.window.cursor, count - 1);
    EXPECT_EQ(list.window.top, count - 5);
    EXPECT_EQ(headlessBells(), 1);
    // The last entry fills the bottom one of the five rows, 3 + 4 = 7. The test never draws the
    // list, so the search must have done it while scrolling.
    EXPECT_EQ(headlessText(2, 7, 6), " Zebra");
    resetProgramState();
}

// ---- The screens -----------------------------------------------------------------

struct FindScreen : Builder {
    // The order fixes the cursor values expected below: Block is 0, Bold 1, Center 2, Date 3 and
    // Exit 4.
    void writeStandardLibrary() const { writeLibrary("WP5", {"Block", "Bold", "Center", "Date", "Exit"}); }
};

TEST_F(FindScreen, TheBuilderPaneFindsWithSlashAndKeepsItsEnterAndEsc) {
    writeHeadingFile({{"Files", 1}});
    writeMenu({});
    writeStandardLibrary();
    ASSERT_EQ(runBuilder("/ ce"), RunOutcome::waiting);
    EXPECT_EQ(headlessText(2, 20, 3), "ce ");
    // Enter and Esc end the search: no item added, the builder still open.
    ASSERT_EQ(runBuilder("/ ce <Enter> / d <Esc>"), RunOutcome::waiting);
    // Enter leaves the cursor on Center, 2. The second search moves to Date, and Esc takes it back
    // to where that search began, again 2.
    EXPECT_EQ(menuBuilder.libraryList.window.cursor, 2);
    EXPECT_TRUE(menuBuilder.headingView.entries.empty());
    EXPECT_EQ(headlessChar(2, 20), 0xCD);
    // Outside a search Enter is the pane's again: it adds the entry found.
    ASSERT_EQ(runBuilder("<Ctrl-F> ex <Enter> <Enter>"), RunOutcome::waiting);
    EXPECT_EQ(menuBuilder.libraryList.window.cursor, 4);
    ASSERT_EQ(menuBuilder.headingView.entries.size(), 1u);
}

TEST_F(FindScreen, TheMenuPaneFindsWithCtrlFAndKeepsTheFocusOnEsc) {
    writeHeadingFile({{"Files", 1}});
    writeMenu({{"Open"}, {"Save"}, {"Save As"}, {"Close"}});
    writeStandardLibrary();
    // Tab moves to the menu pane, where "/" opens no search. "sa" finds Save on 1 and Ctrl-F goes
    // on to Save As on 2.
    ASSERT_EQ(runBuilder("<Tab> / <Ctrl-F> sa <Ctrl-F> <Enter>"), RunOutcome::waiting);
    EXPECT_EQ(menuBuilder.headingView.window.cursor, 2);
    // "c" moves to Close on 3; Esc must bring the cursor back to 0 and end the search without
    // leaving the pane.
    ASSERT_EQ(runBuilder("<Tab> <Ctrl-F> c <Esc>"), RunOutcome::waiting);
    EXPECT_EQ(menuBuilder.headingView.window.cursor, 0);
    EXPECT_EQ(headlessChar(42, 20), 0xCD);
    EXPECT_NE(headlessRow(21).find("Shortcut"), std::string::npos) << "the focus stays in the menu pane";
}

TEST_F(FindScreen, TheLibraryEditorFindsWithCtrlFOnly) {
    writeStandardLibrary();
    script("/ <Ctrl-F> da");
    ASSERT_EQ(runScripted([] { runLibraryEditor(); }).outcome, RunOutcome::waiting);
    EXPECT_EQ(libraryEditor.list.window.cursor, 3);
    EXPECT_EQ(headlessText(21, 13, 3), "da ");
    EXPECT_EQ(headlessText(3, 16, 11), "Box of Date") << "the reference box follows the cursor";
    // Esc ends the search, not the editor; "/" was nothing.
    script("/ <Ctrl-F> da <Esc>");
    // An outcome of waiting shows that the editor is still open, since an Esc that reached it
    // would have let the run finish.
    ASSERT_EQ(runScripted([] { runLibraryEditor(); }).outcome, RunOutcome::waiting);
    EXPECT_EQ(libraryEditor.list.window.cursor, 0);
    EXPECT_EQ(headlessChar(21, 13), 0xCD);
}

TEST_F(FindScreen, ThePickerFindsWithSlash) {
    for (const char* name : {"ALPHA", "BRAVO", "BETA", "CHARLIE"})
        std::ofstream(file(name + std::string(".LIB"))) << "x";
    // "br" fits BRAVO but not BETA, whichever of them is listed first. One Enter ends the search,
    // the next chooses the entry.
    script("/ br <Enter> <Enter>");
    std::string chosen;
    ASSERT_EQ(runScripted([&] { chosen = pickLibrary("", false); }).outcome, RunOutcome::finished);
    EXPECT_EQ(chosen, "BRAVO");
    EXPECT_EQ(headlessBells(), 0);
}

TEST_F(FindScreen, TheMouseButtonListFindsWithSlash) {
    writeStandardLibrary();
    script("/ ce <Enter>");
    ASSERT_EQ(runScripted([] { assignMouseCommand(1); }).outcome, RunOutcome::waiting);
    // Three built-in entries come first.
    int highlighted = 0;
    // The row is looked up by its highlight instead of being worked out, so the check does not
    // depend on how far the list has scrolled. Rows start at 12, which leaves 0 free to mean none
    // found.
    for (int row = 12; row <= 18; ++row)
        if (inPair(42, row, componentWindowHighlighter)) highlighted = row;
    ASSERT_NE(highlighted, 0) << headlessScreen();
    EXPECT_EQ(headlessText(41, highlighted, 7), " Center");
    // Row 19 lies directly under the list and held the search field; after Enter the frame is
    // back.
    EXPECT_EQ(headlessChar(41, 19), 0xCD);
}

}  // namespace

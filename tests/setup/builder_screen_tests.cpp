// The builder's screen on the headless device: the frame and the two panes,
// moving, adding and removing, shortcut letters, the heading chooser, and
// what reaches the menu file.
#include "tests/setup/builder_fixture.h"

#include <tuple>

namespace {

// Yields "Lib 1" up to "Lib count". A count of 0 gives an empty list, which the empty-library case
// needs.
std::vector<std::string> lib(int count) {
    std::vector<std::string> texts;
    for (int k = 1; k <= count; ++k) texts.push_back("Lib " + std::to_string(k));
    return texts;
}

// Adds ready-made files and pane readers to the Builder fixture. The readers look at the screen
// cells, so a test checks what was drawn and not what the lists hold.
struct BuilderScreen : Builder {
    // A run that ran out of script leaves its windows: start afresh.
    void restart() { SetUp(); }
    // Heading letters follow the order in the heading file: File is A, Edit is B, Font is C. The
    // two A items have a B item between them, so a test sees both that the pane filters by heading
    // and where an addition lands among the items of other headings.
    void standardSet(int libraryEntries = 3) {
        writeHeadingFile({{"File", 1}, {"Edit", 1}, {"Font", 2}});
        writeMenu({{"Save Document", 'A', 1}, {"Block On", 'B', 7}, {"Exit", 'A', 2}});
        writeLibrary("WP5", lib(libraryEntries));
    }
    // The library pane's highlighted row, or 0 (-1 when more than one).
    static int libraryHighlight() {
        // Column 2, the pane's first, stands for the whole row. The first hit stores its row; a
        // second turns the result to -1, and since -1 is not 0 a further hit leaves it there.
        int found = 0;
        for (int row = 6; row <= 19; ++row)
            if (inPair(2, row, componentWindowHighlighter)) found = found == 0 ? row : -1;
        return found;
    }
    // Columns 2 to 40 are the library pane and 42 to 79 the menu pane, with the separator on 41.
    // Trailing blanks are dropped, so an unused row reads as "". The leading blank stays, which is
    // why the expected texts begin with one.
    static std::string libraryRow(int row) { return EditString(headlessText(2, row, 39), editTrailing); }
    static std::string menuRow(int row) { return EditString(headlessText(42, row, 38), editTrailing); }
};

TEST_F(BuilderScreen, OpensWithFrameTitlesLegendAndBothPanes) {
    standardSet();
    // With an empty script the builder draws itself and then waits for input. The outcome
    // "waiting" means the script ran out with the screen still up, so that its cells can be
    // inspected.
    EXPECT_EQ(runBuilder(""), RunOutcome::waiting);
    // Frame and separator.
    EXPECT_EQ(headlessChar(1, 5), 0xC9);
    EXPECT_EQ(headlessChar(80, 20), 0xBC);
    EXPECT_TRUE(inPair(1, 12, componentWindowFrame));
    EXPECT_EQ(headlessChar(41, 5), 0xD1);
    EXPECT_EQ(headlessChar(41, 20), 0xCF);
    for (int row = 6; row <= 19; ++row) {
        EXPECT_EQ(headlessChar(41, row), 0xB3) << row;
        EXPECT_TRUE(inPair(41, row, componentWindowFrame)) << row;
    }
    // Titles.
    EXPECT_EQ(headlessText(14, 5, 14), " Library: WP5 ");
    EXPECT_TRUE(inPair(14, 5, componentWindowShortcuts));
    EXPECT_EQ(headlessChar(13, 5), 0xCD);
    EXPECT_EQ(headlessText(54, 5, 15), " Heading: File ");
    EXPECT_TRUE(inPair(54, 5, componentWindowShortcuts));
    // Legend.
    EXPECT_EQ(headlessRow(21),
              "        Ins-Insert   Del-Delete   Tab-Window   Library   Heading   Done         ");
    // The legend's key names have the shortcut colours: Ins on 9 to 11, Del from 22, Tab from 35,
    // then the single letters L, H and D on 48, 58 and 68. Other tests click these same entries by
    // column, so moving the legend breaks them too.
    for (int column : {9, 10, 11, 22, 35, 48, 58, 68})
        EXPECT_TRUE(inPair(column, 21, componentHeadingShortcuts));
    for (int column : {12, 13, 25, 49, 59, 69}) EXPECT_TRUE(inPair(column, 21, componentHeadings));
    // The library pane, its cursor on row 6.
    EXPECT_EQ(libraryRow(6), " Lib 1");
    EXPECT_EQ(libraryRow(8), " Lib 3");
    EXPECT_EQ(libraryHighlight(), 6);
    EXPECT_TRUE(inPair(2, 7, componentWindowInterior));
    // The menu pane: heading A's items, shortcut letters picked out.
    EXPECT_EQ(menuRow(6), " Save Document");
    EXPECT_EQ(menuRow(7), " Exit");
    EXPECT_EQ(menuRow(8), "");
    // Text starts at column 43, behind the leading blank, so the letter at position n stands on
    // column 42 + n: 1 gives 43 for "S", and Exit's 2 gives 44 for "x".
    EXPECT_TRUE(inPair(43, 6, componentWindowShortcuts));  // "S"
    EXPECT_TRUE(inPair(44, 6, componentWindowInterior));
    EXPECT_TRUE(inPair(44, 7, componentWindowShortcuts));  // "x"
    EXPECT_EQ(headlessRow(22), std::string(80, ' '));
}

// A stored position counts letters from 1, and 0 means no shortcut. The position comes from the
// file and can exceed the text: 40 would fall on column 82, beyond the pane's last column 79, and
// must colour nothing.
struct StoredShortcutCase {
    const char* name;
    std::uint8_t stored;  // the item "Save"'s shortcut position in the file
    int column;           // where its letter is picked out, 0: nowhere
};

// The case by its name in the test log.
void PrintTo(const StoredShortcutCase& c, std::ostream* out) { *out << c.name; }

struct StoredShortcut : BuilderScreen, ::testing::WithParamInterface<StoredShortcutCase> {};

TEST_P(StoredShortcut, PicksOutItsLetterInTheMenuPane) {
    writeHeadingFile({{"File", 1}});
    writeMenu({{"Save", 'A', GetParam().stored}});
    writeLibrary("WP5", lib(1));
    EXPECT_EQ(runBuilder(""), RunOutcome::waiting);
    EXPECT_EQ(menuRow(6), " Save");
    // Goes over the full width of the pane, not just the expected column, so that a letter
    // coloured in the wrong place or in two places fails as well.
    for (int column = 42; column <= 79; ++column) {
        const bool picked = column == GetParam().column;
        EXPECT_TRUE(inPair(column, 6, picked ? componentWindowShortcuts : componentWindowInterior)) << column;
    }
}

const StoredShortcutCase storedShortcutCases[] = {
    {"None", 0, 0},
    {"TheFirstLetter", 1, 43},
    {"TheLastLetter", 4, 46},
    {"BeyondThePane", 40, 0},  // from a file made elsewhere
};

// The case name becomes part of the test's name, so googletest needs it to be unique within the
// table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Builder, StoredShortcut, ::testing::ValuesIn(storedShortcutCases),
                         [](const ::testing::TestParamInfo<StoredShortcutCase>& param) {
                             return param.param.name;
                         });

TEST_F(BuilderScreen, LeavingPutsTheScreenBackAndRefreshesTheStatusLine) {
    standardSet();
    // The insertion makes the menu differ from its file before Esc, so the check for emptied lists
    // also covers an item that was never saved.
    EXPECT_EQ(runBuilder("<Ins> <Esc>"), RunOutcome::finished);
    for (int row = 4; row <= 22; ++row) EXPECT_EQ(headlessRow(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(isPlain(1, 21));
    EXPECT_NE(headlessRow(1).find("File: TEST (0K)"), std::string::npos) << headlessRow(1);
    EXPECT_TRUE(menuBuilder.menuList.empty());
    EXPECT_EQ(libraryCount(menuBuilder.libraryList), 0);
    // Each hiding of the mouse pointer must have been matched by a showing; a count left above 0
    // would keep the pointer hidden after the builder has gone.
    EXPECT_EQ(MouseHideCount(), 0);
}

struct NoHeadingsCase {
    const char* name;
    bool emptyFile;
};

// The case by its name in the test log.
void PrintTo(const NoHeadingsCase& c, std::ostream* out) { *out << c.name; }

// A heading file that is missing and one that has no records must look alike to the user; just the
// state of the disk afterwards tells them apart.
struct NoHeadings : BuilderScreen, ::testing::WithParamInterface<NoHeadingsCase> {};

TEST_P(NoHeadings, ShowsTheMessageAndOpensNothing) {
    if (GetParam().emptyFile) writeHeadingFile({});
    writeLibrary("WP5", lib(3));
    EXPECT_EQ(runBuilder(""), RunOutcome::waiting);
    EXPECT_EQ(headlessText(15, 13, 52), "You have not established any headings for this file!");
    EXPECT_TRUE(inPair(15, 13, componentWindowShortcuts));
    // The message box spans columns 13 to 68 and rows 12 to 14, which leaves the 52-character
    // message a blank on either side.
    EXPECT_EQ(headlessChar(13, 12), 0xC9);
    EXPECT_EQ(headlessChar(68, 14), 0xBC);

    restart();
    if (GetParam().emptyFile) writeHeadingFile({});
    // A key dismisses the message and ends the run. The panes were never opened, so the legend row
    // is blank and the status line, which an ordinary exit refreshes, stays empty.
    EXPECT_EQ(runBuilder("x"), RunOutcome::finished);
    EXPECT_EQ(headlessRow(13), std::string(80, ' '));
    EXPECT_EQ(headlessRow(1), std::string(80, ' ')) << "the status line is left alone";
    EXPECT_EQ(headlessRow(21), std::string(80, ' '));
    EXPECT_FALSE(std::filesystem::exists(file("TEST.MNU")));
    // The builder does not create the heading file: it exists afterwards just in the case that
    // wrote it. The heading chooser, when run by itself, does create one.
    EXPECT_EQ(std::filesystem::exists(file("TEST.HGS")), GetParam().emptyFile);
}

INSTANTIATE_TEST_SUITE_P(Builder, NoHeadings,
                         ::testing::Values(NoHeadingsCase{"Missing", false}, NoHeadingsCase{"Empty", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The pane shows 14 rows, 6 to 19, so for n entries the last page starts at entry n - 13: with 30
// entries at Lib 17. The highlighted row and the text of row 6 together fix both the cursor and
// the scroll position.
struct PaneMoveCase {
    const char* name;
    int entries;
    std::string steps;
    int highlightedRow;   // 0: none
    std::string topText;  // what row 6 shows
};

// Arrows scroll only at an edge: 13 Downs reach row 19 with Lib 1 still on top, and the 14th
// brings Lib 2 to the top. Pages move the window by 14 and leave the highlighted row alone: PgDn
// goes from 1 to 15, a second stops at 17 and not 29, and PgUp from 17 gives 3.
const std::vector<PaneMoveCase> paneMoveCases = {
    {"End", 30, "<End>", 19, " Lib 17"},
    {"EndThenHome", 30, "<End> <Home>", 6, " Lib 1"},
    {"UpAtTheHead", 30, "<Up>", 6, " Lib 1"},
    {"DownToTheBottomRow", 30,
     "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down>", 19,
     " Lib 1"},
    {"DownPastTheBottomScrolls", 30,
     "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down>", 19,
     " Lib 2"},
    {"UpOnTheTopRowScrolls", 30,
     "<End> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up> <Up>", 6, " Lib 16"},
    {"PgDn", 30, "<PgDn>", 6, " Lib 15"},
    {"PgDnStopsAtTheLastPage", 30, "<PgDn> <PgDn>", 6, " Lib 17"},
    {"PgUpFromTheEnd", 30, "<End> <PgUp>", 19, " Lib 3"},
    {"PgDnInAShortList", 5, "<PgDn> <End>", 10, " Lib 1"},
    {"ClickOnARow", 30, "click:10,9", 9, " Lib 1"},
    {"ClickBelowTheLastShown", 3, "click:10,15", 8, " Lib 1"},
    {"ReleasedOnAnotherRow", 30, "press:10,8 move:10,12", 12, " Lib 1"},
    {"ReleasedOffThePane", 30, "press:10,8 move:10,23", 19, " Lib 1"},
    {"BorderAboveAtTheHead", 30, "click:10,5", 6, " Lib 1"},
    {"BorderAboveScrollsBack", 30, "<PgDn> click:30,5", 6, " Lib 14"},
    {"BorderBelowScrollsOn", 30, "click:1,20", 19, " Lib 2"},
    {"BorderBelowInAShortList", 3, "click:10,20", 6, " Lib 1"},
    {"SeparatorAndSidesDoNothing", 30, "<Down> click:41,10 click:1,10 click:80,10", 7, " Lib 1"},
    {"EmptyList", 0, "<Down> <End> <PgDn> click:10,9 click:10,20", 0, " Library empty or non-existant..."},
};

// The case by its name in the test log.
void PrintTo(const PaneMoveCase& c, std::ostream* out) { *out << c.name; }

// In the mouse cases a click on the top or bottom border scrolls by one entry, after taking the
// highlight to that edge. A click below the last entry picks the last one, row 8 for three
// entries. While the button is down the highlight follows the pointer, and below the pane it stops
// on row 19.
struct LibraryPaneMoves : BuilderScreen, ::testing::WithParamInterface<PaneMoveCase> {};

TEST_P(LibraryPaneMoves, MoveTheHighlightAndScroll) {
    const PaneMoveCase& c = GetParam();
    writeHeadingFile({{"File", 1}});
    writeLibrary("WP5", lib(c.entries));
    // No case has a menu file, so the menu pane is empty and input meant for the library pane
    // can't end up there.
    EXPECT_EQ(runBuilder(c.steps), RunOutcome::waiting);
    EXPECT_EQ(libraryHighlight(), c.highlightedRow) << headlessScreen();
    EXPECT_EQ(libraryRow(6), c.topText);
    // Columns 9 to 18 of the legend show which pane has the focus: the library pane has Ins-Insert
    // there, while the menu pane's legend is blank up to column 23.
    EXPECT_EQ(headlessRow(21).substr(8, 10), "Ins-Insert") << "the focus stays in the library pane";
}

INSTANTIATE_TEST_SUITE_P(Builder, LibraryPaneMoves, ::testing::ValuesIn(paneMoveCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BuilderScreen, HoldingTheButtonBelowThePaneScrollsToTheEndAndStops) {
    writeHeadingFile({{"File", 1}});
    writeLibrary("WP5", lib(20));
    // The press has no release, so the border keeps repeating its scroll. It must end at the last
    // page, which for 20 entries starts at Lib 7; a scroll without that stop would never return to
    // waiting.
    EXPECT_EQ(runBuilder("press:20,20"), RunOutcome::waiting);
    EXPECT_EQ(libraryRow(6), " Lib 7");
    EXPECT_EQ(libraryRow(19), " Lib 20");
    EXPECT_EQ(libraryHighlight(), 19);
}

TEST_F(BuilderScreen, HoldingTheButtonOnInsertAddsOnce) {
    standardSet();
    // Unlike the border, the legend must not repeat while the button is held, or one long press
    // would add the entry many times.
    EXPECT_EQ(runBuilder("<Down> press:12,21"), RunOutcome::waiting);
    EXPECT_EQ(menuListItems(),
              (std::vector<TestItem>{
                  {"Save Document", 'A', 1}, {"Block On", 'B', 7}, {"Exit", 'A', 2}, {"Lib 2", 'A'}}));
    EXPECT_EQ(menuRow(8), " Lib 2");
}

TEST_F(BuilderScreen, InsertAndDeleteByKeyAndLegend) {
    standardSet();
    // Delete in the library pane takes out the menu item that matches the highlighted entry, not
    // the last one added. On Lib 3, which was never inserted, the legend click changes nothing;
    // back on Lib 2 the two Dels leave no Lib 2, and Lib 1 stays.
    EXPECT_EQ(runBuilder("<Enter> <Down> <Ins> click:12,21 <Down> click:25,21 <Up> <Del> <Del>"),
              RunOutcome::waiting);
    EXPECT_EQ(menuListItems(),
              (std::vector<TestItem>{
                  {"Save Document", 'A', 1}, {"Block On", 'B', 7}, {"Exit", 'A', 2}, {"Lib 1", 'A'}}));
    EXPECT_EQ(menuRow(8), " Lib 1");
    EXPECT_EQ(menuRow(9), "");
}

TEST_F(BuilderScreen, TabDoesNothingWhileTheHeadingHasNoItems) {
    writeHeadingFile({{"File", 1}});
    writeLibrary("WP5", lib(3));
    // Tries each way into the menu pane in turn: the key, the right arrow, a click in the pane and
    // the legend. With no item there is nothing to put a cursor on, so the focus has to stay where
    // it is.
    EXPECT_EQ(runBuilder("<Tab> <Right> click:60,10 click:40,21"), RunOutcome::waiting);
    EXPECT_EQ(headlessRow(21).substr(8, 10), "Ins-Insert");
    EXPECT_EQ(libraryHighlight(), 6);
}

// Each way out of the menu pane must lead back to the library pane and not out of the builder. Esc
// and the right button are the ones to watch, since in the library pane they leave the builder.
struct MenuExitCase {
    const char* name;
    std::string steps;  // after the Tab into the menu pane
};

const std::vector<MenuExitCase> menuExitCases = {
    {"Tab", "<Tab>"},
    {"Esc", "<Esc>"},
    {"Left", "<Left>"},
    {"RightButton", "rclick:60,10"},
    {"ClickLibraryPane", "click:20,10"},
    {"ClickSeparator", "click:41,10"},
    {"LegendTab", "click:40,21"},
};

// The case by its name in the test log.
void PrintTo(const MenuExitCase& c, std::ostream* out) { *out << c.name; }

struct MenuPaneExit : BuilderScreen, ::testing::WithParamInterface<MenuExitCase> {};

TEST_P(MenuPaneExit, GivesTheFocusBack) {
    standardSet();
    EXPECT_EQ(runBuilder("<Tab>"), RunOutcome::waiting);
    // In the menu pane the legend loses Ins, Library, Heading and Done and gains Shortcut, so its
    // entries sit on other columns: Del from 24, Tab from 37, Shortcut from 50.
    EXPECT_EQ(headlessRow(21),
              "                       Del-Delete   Tab-Window   Shortcut                       ");
    EXPECT_TRUE(inPair(24, 21, componentHeadingShortcuts));
    EXPECT_TRUE(inPair(37, 21, componentHeadingShortcuts));
    EXPECT_TRUE(inPair(50, 21, componentHeadingShortcuts));
    // Rows are sampled on column 44 because column 43 holds the "S" of Save Document, which has
    // the highlighter's shortcut colours and would not count as plain highlight.
    EXPECT_EQ(highlightedRows(44), std::vector<int>{6});
    EXPECT_TRUE(inPair(43, 6, componentWindowHighlighterShortcuts));
    EXPECT_EQ(libraryHighlight(), 0);

    restart();
    standardSet();
    EXPECT_EQ(runBuilder("<Tab> <Down> " + GetParam().steps), RunOutcome::waiting);
    EXPECT_EQ(headlessRow(21).substr(8, 10), "Ins-Insert");
    EXPECT_EQ(libraryHighlight(), 6);
    // Column 46 is used from here on because the cursor is now on Exit, whose shortcut letter "x"
    // stands on column 44. Sampling there would miss the highlight and let this check pass for the
    // wrong reason.
    EXPECT_TRUE(highlightedRows(46).empty());
    // The view's cursor stays where it was for the next visit.
    EXPECT_EQ(runScripted([] { runMenuPane(); }).outcome, RunOutcome::waiting);
    EXPECT_EQ(highlightedRows(46), std::vector<int>{7});
}

INSTANTIATE_TEST_SUITE_P(Builder, MenuPaneExit, ::testing::ValuesIn(menuExitCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BuilderScreen, DeletingTheLastItemGivesTheFocusBackAndTabThenDoesNothing) {
    writeHeadingFile({{"File", 1}});
    writeMenu({{"Only", 'A'}});
    writeLibrary("WP5", lib(3));
    // The Del empties the pane, and a cursor can't stay in an empty list, so the focus moves by
    // itself. The Tab after it must then be refused just as if the heading had been empty from the
    // start.
    EXPECT_EQ(runBuilder("<Tab> <Del> <Tab>"), RunOutcome::waiting);
    EXPECT_EQ(headlessRow(21).substr(8, 10), "Ins-Insert");
    EXPECT_EQ(libraryHighlight(), 6);
    for (int row = 6; row <= 19; ++row) EXPECT_EQ(menuRow(row), "") << row;
    EXPECT_TRUE(menuBuilder.menuList.empty());
}

TEST_F(BuilderScreen, DeleteInTheMenuPaneByKeyAndLegend) {
    writeHeadingFile({{"File", 1}});
    writeMenu({{"One", 'A'}, {"Two", 'A'}, {"Three", 'A'}, {"Four", 'A'}});
    writeLibrary("WP5", lib(1));
    // After a delete the next item moves up under the cursor, so repeated deletes eat forward: Del
    // on row 7 removes Two, the legend click then removes Three, and Four ends on row 7.
    EXPECT_EQ(runBuilder("<Tab> <Down> <Del> click:25,21"), RunOutcome::waiting);
    EXPECT_EQ(menuListItems(), (std::vector<TestItem>{{"One", 'A'}, {"Four", 'A'}}));
    EXPECT_EQ(highlightedRows(44), std::vector<int>{7});
    EXPECT_EQ(menuRow(7), " Four");
}

// Near the end of a scrolled pane a delete moves the window back: no empty
// row while earlier items are hidden.
TEST_F(BuilderScreen, DeletingNearTheEndOfAScrolledPaneKeepsItFull) {
    writeHeadingFile({{"File", 1}});
    std::vector<TestItem> items;
    for (int k = 1; k <= 20; ++k) items.push_back({"Item " + std::to_string(k), 'A'});
    writeMenu(items);
    writeLibrary("WP5", lib(1));
    // With 20 items End puts Item 7 on row 6 and Item 20 on row 19. Deleting either of the last
    // two leaves 19 items, so the last page must start at Item 6. In the second case the cursor
    // goes on to Item 20, which the shift moves from row 18 back to row 19.
    const std::pair<const char*, const char*> cases[] = {{"<Tab> <End> <Del>", " Item 19"},
                                                         {"<Tab> <End> <Up> <Del>", " Item 20"}};
    for (const auto& [steps, last] : cases) {
        SCOPED_TRACE(steps);
        // The files can be used again for the second case because neither script saves: the
        // deletes change just the lists in memory.
        restart();
        EXPECT_EQ(runBuilder(steps), RunOutcome::waiting);
        EXPECT_EQ(menuRow(6), " Item 6");
        EXPECT_EQ(menuRow(19), last);
        EXPECT_EQ(highlightedRows(44), std::vector<int>{19});
    }
}

TEST_F(BuilderScreen, TwentyFiveItemsUnderOneHeadingAreShownWholeAndTakeNoMore) {
    writeHeadingFile({{"File", 1}});
    std::vector<TestItem> items;
    for (int k = 1; k <= 25; ++k) items.push_back({"Item " + std::to_string(k), 'A'});
    writeMenu(items);
    writeLibrary("WP5", lib(1));
    // The heading already has 25 items, so Ins must be refused without a message that would
    // swallow the Tab after it. The last page then starts at Item 12, which is 25 - 13.
    EXPECT_EQ(runBuilder("<Ins> <Tab> <End>"), RunOutcome::waiting);
    EXPECT_EQ(menuRow(6), " Item 12");
    EXPECT_EQ(menuRow(19), " Item 25");
    EXPECT_EQ(highlightedRows(44), std::vector<int>{19});
    EXPECT_EQ(menuBuilder.menuList.size(), 25u);
}

TEST_F(BuilderScreen, MenuPaneMovesByKeysRowsAndBorders) {
    writeHeadingFile({{"File", 1}});
    std::vector<TestItem> items;
    for (int k = 1; k <= 16; ++k) items.push_back({"Item " + std::to_string(k), 'A'});
    writeMenu(items);
    writeLibrary("WP5", lib(1));
    // With 16 items the last page starts at Item 3. The first click on the bottom border takes the
    // highlight from row 10 to row 19 and scrolls by one, the second scrolls to Item 3.
    EXPECT_EQ(runBuilder("<Tab> click:60,10 click:60,20 click:60,20"), RunOutcome::waiting);
    EXPECT_EQ(menuRow(6), " Item 3");
    EXPECT_EQ(highlightedRows(44), std::vector<int>{19});
    restart();
    // PgDn stops at the last page, Item 3 on top, with the highlight still on row 6. The border
    // click brings Item 2 to the top and Up, from the top row, Item 1.
    EXPECT_EQ(runBuilder("<Tab> <PgDn> click:42,5 <Up>"), RunOutcome::waiting);
    EXPECT_EQ(menuRow(6), " Item 1");
    EXPECT_EQ(highlightedRows(44), std::vector<int>{6});
}

// ---- Shortcut letters ----------------------------------------------------

struct ShortcutCase {
    const char* name;
    std::uint8_t initial;  // of "Go to docs"
    std::string steps;     // after S in the menu pane
    std::uint8_t stored;
    int bells;
};

// "Go to docs": G1 o2 _3 t4 o5 _6 d7 o8 c9 s10; "Save" has S.
const std::vector<ShortcutCase> shortcutCases = {
    {"EnterTakesTheFirstLetter", 0, "<Enter>", 1, 0},
    {"RightSkipsBlanks", 0, "<Right> <Right> <Enter>", 4, 0},
    {"LeftFromTheFirstIsNone", 0, "<Left> <Enter>", 0, 0},
    {"RightAfterTheLastIsNoneThenTheFirst", 0, "<Left> <Left> <Right> <Right> <Enter>", 1, 0},
    {"StartsFromTheOldShortcut", 4, "<Right> <Enter>", 5, 0},
    {"LowerSAgainstUpperSConflictsEscCancels", 4, "<Left> <Left> <Left> <Left> <Enter> <Esc>", 4, 1},
    {"ConflictDismissedByEnterShowsItAgain", 0, "<Left> <Left> <Enter> <Enter> <Esc>", 0, 2},
    {"ConflictDismissedByAnArrowMovesOn", 0, "<Left> <Left> <Enter> <Left> <Enter>", 9, 1},
    {"ConflictDismissedByAClickTakesIt", 0, "<Left> <Left> <Enter> click:46,6", 4, 1},
    {"ClickOnACharacter", 0, "click:46,6", 4, 0},
    {"ClickOnColumn42IsNone", 7, "click:42,6", 0, 0},
    {"ClickOnABlankIsNone", 7, "click:45,6", 0, 0},
    {"ClickPastTheTextIsNone", 7, "click:70,6", 0, 0},
    {"ClickOnAnotherRowDoesNothing", 0, "click:46,7 <Enter>", 1, 0},
    {"EscKeepsTheOld", 7, "<Right> <Esc>", 7, 0},
    {"RightButtonKeepsTheOld", 7, "<Right> rclick:10,10", 7, 0},
    {"AShortcutPastTheTextGoesToNone", 200, "<Right> <Enter>", 0, 0},
};

// The case by its name in the test log.
void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.name; }

// Each case runs the dialogue on the first item with the cursor already in the menu pane, so S
// reaches the highlighted "Go to docs".
struct ItemShortcut : BuilderScreen, ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ItemShortcut, ChoosesALetterThatNoOtherItemUses) {
    const ShortcutCase& c = GetParam();
    writeHeadingFile({{"File", 1}, {"Edit", 1}});
    // Letters must differ just within one heading and without regard to case. The final "s"
    // clashes with Save's "S", but the "o" at 5 may be taken although Other under heading B uses
    // "O". Exit, with shortcut 0, uses no letter and can't clash.
    writeMenu({{"Go to docs", 'A', c.initial}, {"Save", 'A', 1}, {"Exit", 'A', 0}, {"Other", 'B', 1}});
    writeLibrary("WP5", lib(1));
    EXPECT_EQ(runBuilder("<Tab> S " + c.steps), RunOutcome::waiting);
    EXPECT_EQ(menuBuilder.menuList.front().shortcut, c.stored);
    // The list that gets saved and the entry the view draws from must agree; otherwise the screen
    // would show one letter and the file get another.
    EXPECT_EQ(viewCursor()->shortcut, c.stored);
    EXPECT_EQ(headlessBells(), c.bells);
    EXPECT_EQ(headlessRow(22), std::string(80, ' '));
    EXPECT_EQ(headlessRow(21).substr(23, 10), "Del-Delete") << "still in the menu pane";
    // The letter is picked out in the highlighted entry.
    for (int column = 43; column <= 52; ++column) {
        const bool letter = c.stored != 0 && column == 42 + c.stored;
        EXPECT_TRUE(
            inPair(column, 6, letter ? componentWindowHighlighterShortcuts : componentWindowHighlighter))
            << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Builder, ItemShortcut, ::testing::ValuesIn(shortcutCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BuilderScreen, ShortcutPromptAndConflictMessage) {
    writeHeadingFile({{"File", 1}});
    writeMenu({{"Go to docs", 'A', 0}, {"Gone", 'A', 1}});
    writeLibrary("WP5", lib(1));
    // Column 52 lies within the legend's Shortcut entry, so this opens the dialogue by mouse where
    // the other tests use the S key.
    EXPECT_EQ(runBuilder("<Tab> click:52,21"), RunOutcome::waiting);
    EXPECT_EQ(headlessRow(22),
              "            Press \x1B and \x1A to select the shortcut key, then press Enter          ");
    EXPECT_TRUE(isPlain(13, 22));
    // The dialogue shows its candidate in the item at once, while the list keeps the old value
    // until Enter. Esc can therefore drop the choice without having to undo anything in the list.
    EXPECT_TRUE(inPair(43, 6, componentWindowHighlighterShortcuts)) << "the candidate is shown at once";
    EXPECT_EQ(menuBuilder.menuList.front().shortcut, 0) << "nothing stored before Enter";

    restart();
    // The first candidate is the "G" that Gone already uses, so Enter is refused. The message
    // takes the place of the prompt on row 22 and stays until the next input.
    EXPECT_EQ(runBuilder("<Tab> S <Enter>"), RunOutcome::waiting);
    EXPECT_EQ(headlessRow(22),
              "                        Conflicting shortcut keys found!                        ");
    EXPECT_EQ(headlessBells(), 1);
}

// With the colours a first start writes for a VGA terminal the highlighted
// item's shortcut letter has the colours of the item: the candidate letter is
// underlined wherever the dialogue moves it, so that it can be seen.
TEST_F(BuilderScreen, TheCandidateLetterIsSeenInColoursOfTheHighlight) {
    // Colour pairs are numbered from 1 while the mode set's arrays start at 0, hence the k - 1.
    // This must come before the run, as the drawing uses the pairs in force at that time.
    for (std::size_t k = 1; k <= 10; ++k)
        colourPair[k] = ColourPair{fontModeSet.foreground[k - 1], fontModeSet.background[k - 1]};
    writeHeadingFile({{"File", 1}});
    writeMenu({{"Go to docs", 'A', 0}, {"Gone", 'A', 1}});
    writeLibrary("WP5", lib(1));
    // Right moves the candidate from position 1 to 2, so the underline has to be on column 44 and
    // must be gone from 43.
    EXPECT_EQ(runBuilder("<Tab> S <Right>"), RunOutcome::waiting);
    for (int column = 43; column <= 52; ++column)
        EXPECT_EQ(headlessUnderlined(column, 6), column == 44) << column;  // the o
}

TEST_F(BuilderScreen, ASingleItemTakesAnyLetter) {
    writeHeadingFile({{"File", 1}, {"Edit", 1}});
    // Gone also has "G", but under heading B, so "Go to docs" is the single item that counts under
    // A and may take the same letter.
    writeMenu({{"Go to docs", 'A', 0}, {"Gone", 'B', 1}});
    writeLibrary("WP5", lib(1));
    EXPECT_EQ(runBuilder("<Tab> S <Enter>"), RunOutcome::waiting);
    EXPECT_EQ(menuBuilder.menuList.front().shortcut, 1);
    EXPECT_EQ(headlessBells(), 0);
}

// ---- The heading chooser ---------------------------------------------------

struct ChooserCase {
    const char* name;
    std::string steps;
    char letter;
    std::string heading;
};

// File Edit Font Format at columns 1, 8, 15, 22; shortcuts F, E, o, F.
const std::vector<ChooserCase> chooserCases = {
    {"EnterKeepsTheHighlighted", "<Enter>", 'B', "Edit"},
    {"RightThenEnter", "<Right> <Enter>", 'C', "Font"},
    {"RightOnTheLastWraps", "<Right> <Right> <Right> <Enter>", 'A', "File"},
    {"LeftOnTheFirstWraps", "<Left> <Left> <Enter>", 'D', "Format"},
    {"ShortcutLetter", "o", 'C', "Font"},
    {"ShortcutLetterInUpperCase", "E", 'B', "Edit"},
    {"SameShortcutTakesTheLater", "f", 'D', "Format"},
    {"LetterOfNoHeadingAcceptsTheHighlighted", "<Right> x", 'C', "Font"},
    {"ClickOnAHeading", "click:17,4", 'C', "Font"},
    {"ClickBetweenHeadingsAcceptsTheHighlighted", "click:6,4", 'B', "Edit"},
    {"ClickOnAnotherRowDoesNothing", "click:17,9 <Enter>", 'B', "Edit"},
    {"EscKeepsBoth", "<Right> <Esc>", 'B', "Old"},
    {"RightButtonKeepsBoth", "<Right> rclick:17,4", 'B', "Old"},
};

// The case by its name in the test log.
void PrintTo(const ChooserCase& c, std::ostream* out) { *out << c.name; }

struct HeadingChooser : Builder, ::testing::WithParamInterface<ChooserCase> {};

TEST_P(HeadingChooser, ReturnsTheChosenHeading) {
    const ChooserCase& c = GetParam();
    writeHeadingFile({{"File", 1}, {"Edit", 1}, {"Font", 2}, {"Format", 1}});
    // Fills row 4 first, so that blank, plain cells afterwards prove that the chooser clears the
    // row itself. It does not put the old contents back.
    WriteAt(1, 4, 12, 3, std::string(80, 'X'));
    char letter = 'B';
    // "Old" is deliberately not B's real text: after Esc it must still be there, and after a plain
    // Enter it must have become "Edit" although the letter is unchanged.
    std::string name = "Old";
    script(c.steps);
    EXPECT_EQ(runScripted([&] { chooseHeading(letter, name); }).outcome, RunOutcome::finished);
    EXPECT_EQ(letter, c.letter);
    EXPECT_EQ(name, c.heading);
    EXPECT_EQ(headlessRow(4), std::string(80, ' '));
    for (int column = 1; column <= 80; ++column) EXPECT_TRUE(isPlain(column, 4)) << column;
}

INSTANTIATE_TEST_SUITE_P(Builder, HeadingChooser, ::testing::ValuesIn(chooserCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A highlighted value of 1 to 4 names the heading by its place in the bar. The scripts stop
// without a choice, because the bar is wiped once the chooser ends.
struct ChooserMarkCase {
    const char* name;
    const char* steps;
    int highlighted;  // the heading drawn in the highlighter's colours
};

// The case by its name in the test log.
void PrintTo(const ChooserMarkCase& c, std::ostream* out) { *out << c.name; }

struct HeadingChooserMark : Builder, ::testing::WithParamInterface<ChooserMarkCase> {};

// The highlight moves with the current heading: the old one is drawn plain
// again, the new one in the highlighter's colours, its shortcut letter too.
TEST_P(HeadingChooserMark, FollowsTheCurrentHeading) {
    writeHeadingFile({{"File", 1}, {"Edit", 1}, {"Font", 2}, {"Format", 1}});
    char letter = 'A';
    std::string name;
    script(GetParam().steps);
    EXPECT_EQ(runScripted([&] { chooseHeading(letter, name); }).outcome, RunOutcome::waiting);
    // Repeats where each heading stands, how long it is and which letter is its shortcut. The
    // shortcut's column is column + shortcut - 1, so for Font it is 15 + 2 - 1 = 16.
    const struct { int column, length, shortcut; } bar[] = {{1, 4, 1}, {8, 4, 1}, {15, 4, 2}, {22, 6, 1}};
    for (int heading = 1; heading <= 4; ++heading) {
        const auto& h = bar[heading - 1];
        const bool marked = heading == GetParam().highlighted;
        for (int column = h.column; column < h.column + h.length; ++column) {
            const bool shortcut = column == h.column + h.shortcut - 1;
            const ScreenComponent expected =
                marked ? (shortcut ? componentHeadingHighlighterShortcuts : componentHeadingHighlighter)
                       : (shortcut ? componentHeadingShortcuts : componentHeadings);
            EXPECT_TRUE(inPair(column, 4, expected)) << "heading " << heading << ", column " << column;
        }
    }
}

const ChooserMarkCase chooserMarkCases[] = {
    {"AtTheStart", "", 1},
    {"Right", "<Right>", 2},
    {"RightTwice", "<Right> <Right>", 3},
    {"LeftWrapsToTheLast", "<Left>", 4},
    {"RightWrapsToTheFirst", "<Right> <Right> <Right> <Right>", 1},
};

INSTANTIATE_TEST_SUITE_P(Builder, HeadingChooserMark, ::testing::ValuesIn(chooserMarkCases),
                         [](const ::testing::TestParamInfo<ChooserMarkCase>& param) {
                             return param.param.name;
                         });

TEST_F(Builder, HeadingChooserDrawsTheBarWithoutBlanks) {
    std::vector<HeadingRecord> records(2);
    // Blanks are taken out of the text before it is drawn, and the shortcut counts in what
    // remains: position 2 of "File" is the "i", on column 4. Counted in the stored text it would
    // be the "F".
    records[0].text.assign(" Fi le ");
    records[0].column = 3;
    records[0].shortcut = 2;
    records[1].text.assign("Edit");
    records[1].column = 12;
    records[1].shortcut = 1;
    writeHeadings(file("TEST.HGS").string(), records);
    char letter = 'A';
    std::string name;
    EXPECT_EQ(runScripted([&] { chooseHeading(letter, name); }).outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessRow(4).substr(0, 16), "  File     Edit ");
    EXPECT_TRUE(inPair(1, 4, componentHeadings));
    EXPECT_TRUE(inPair(3, 4, componentHeadingHighlighter));
    EXPECT_TRUE(inPair(4, 4, componentHeadingHighlighterShortcuts));
    EXPECT_TRUE(inPair(12, 4, componentHeadingShortcuts));
    EXPECT_TRUE(inPair(13, 4, componentHeadings));
    script("<Enter>");
    // The first run ended without a choice, so letter is still 'A' and Enter accepts the first
    // heading. The returned name has lost its blanks as well.
    EXPECT_EQ(runScripted([&] { chooseHeading(letter, name); }).outcome, RunOutcome::finished);
    EXPECT_EQ(name, "File");
}

// Headings that a file from another program puts past column 80 are cut at
// the edge of row 4; nothing of them runs on into the rows below.
TEST_F(Builder, HeadingChooserCutsHeadingsPastColumn80) {
    // Tools starts on the last column, so just its "T" fits and its shortcut, the fifth letter,
    // falls off the screen. Xa lies wholly outside, yet it remains a heading that can be
    // highlighted and chosen.
    const std::tuple<const char*, int, int> bar[] = {{"File", 1, 1}, {"Tools", 80, 5}, {"Xa", 250, 1}};
    std::vector<HeadingRecord> records;
    for (const auto& [text, column, shortcut] : bar) {
        HeadingRecord record;
        record.text.assign(text);
        record.column = static_cast<std::uint8_t>(column);
        record.shortcut = static_cast<std::uint8_t>(shortcut);
        records.push_back(record);
    }
    writeHeadings(file("TEST.HGS").string(), records);
    char letter = 'A';
    std::string name;
    // Xa highlighted, then Tools.
    for (const char* steps : {"<Left>", "<Left> <Left>"}) {
        SCOPED_TRACE(steps);
        // Fills the screen with X in its own colours, so that a blank or a letter written outside
        // row 4 shows up against the snapshot taken next.
        for (int row = 1; row <= screenRows; ++row) WriteAt(1, row, 12, 3, std::string(80, 'X'));
        const ScreenModel before = screen;
        script(steps);
        EXPECT_EQ(runScripted([&] { chooseHeading(letter, name); }).outcome, RunOutcome::waiting);
        EXPECT_EQ(headlessRow(4), "File" + std::string(75, ' ') + "T");
        for (int row = 1; row <= screenRows; ++row)
            for (int column = 1; column <= screenColumns && row != 4; ++column) {
                // Cells are stored row by row from 0, while rows and columns count from 1: with 80
                // columns, column 2 of row 3 is cell 2 * 80 + 1 = 161.
                const std::size_t cell = static_cast<std::size_t>((row - 1) * screenColumns + column - 1);
                EXPECT_TRUE(screen.cells[cell] == before.cells[cell]) << column << "," << row;
            }
    }
    // The two runs before chose nothing, so letter is still 'A' and one Left reaches Xa. A heading
    // that can't be seen is returned like any other.
    script("<Left> <Enter>");
    EXPECT_EQ(runScripted([&] { chooseHeading(letter, name); }).outcome, RunOutcome::finished);
    EXPECT_EQ(letter, 'C');
    EXPECT_EQ(name, "Xa");
}

TEST_F(Builder, HeadingChooserCreatesAMissingHeadingFileEmpty) {
    char letter = 'C';
    std::string name = "Old";
    EXPECT_EQ(runScripted([&] { chooseHeading(letter, name); }).outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessRow(4).substr(0, 50), "               No headings have yet been defined. ");
    EXPECT_EQ(headlessForeground(16, 4), 15);
    EXPECT_EQ(headlessBackground(16, 4), 0);
    // Opening the chooser is enough to create the file: it exists with no bytes while the message
    // is still on the screen.
    ASSERT_TRUE(std::filesystem::exists(file("TEST.HGS")));
    EXPECT_EQ(std::filesystem::file_size(file("TEST.HGS")), 0u);
    // With no headings Right has nowhere to go, and Enter still counts as acceptance: the letter
    // stays, but the name is replaced by an empty one.
    script("<Right> <Enter>");
    EXPECT_EQ(runScripted([&] { chooseHeading(letter, name); }).outcome, RunOutcome::finished);
    EXPECT_EQ(letter, 'C');
    EXPECT_EQ(name, "");
}

TEST_F(BuilderScreen, HeadingCommandRedrawsTitleAndMenuPane) {
    writeHeadingFile({{"File", 1}, {"Typewriter", 1}});
    writeMenu({{"Save", 'A'}, {"Bold", 'B'}});
    writeLibrary("WP5", lib(1));
    // Both the title and the pane depend on the heading, so a change has to redraw both. Row 7 is
    // checked because an item list of another length must not leave rows of the old one behind.
    EXPECT_EQ(runBuilder("h <Right> <Enter>"), RunOutcome::waiting);
    EXPECT_EQ(headlessText(51, 5, 21), " Heading: Typewriter ");
    EXPECT_EQ(menuRow(6), " Bold");
    EXPECT_EQ(menuRow(7), "");
    EXPECT_EQ(headlessRow(4), std::string(80, ' '));
    // A cancelled chooser redraws the title over 28 frame characters.
    restart();
    EXPECT_EQ(runBuilder("click:60,21 <Right> <Esc>"), RunOutcome::waiting);
    EXPECT_EQ(headlessText(54, 5, 15), " Heading: File ");
    // These columns lie on either side of the title, which takes 54 to 68. They must have the
    // frame's colours again after the redraw, not those of the title.
    for (int column : {46, 53, 69, 73}) EXPECT_TRUE(inPair(column, 5, componentWindowFrame)) << column;
    EXPECT_EQ(menuRow(6), " Save");
}

// The title of a 15-letter heading runs to column 74: a shorter one after it
// leaves frame on every column the longer one took.
TEST_F(BuilderScreen, AShorterHeadingTitleLeavesNoPieceOfTheLongerOne) {
    writeHeadingFile({{"Bedroomfurnitur", 1}, {"File", 1}});
    writeMenu({{"Save", 'A'}, {"Bold", 'B'}});
    writeLibrary("WP5", lib(1));
    EXPECT_EQ(runBuilder("h <Right> <Enter>"), RunOutcome::waiting);
    // Reads columns 46 to 74. The long title began on 49 and the new one takes 54 to 68, so the 8
    // columns before it and the 6 behind it must be frame.
    EXPECT_EQ(headlessText(46, 5, 29), std::string(8, '\xCD') + " Heading: File " + std::string(6, '\xCD'));
}

// ---- Libraries -----------------------------------------------------------------

TEST_F(BuilderScreen, LibraryCommandSwitchesLibraryAndTitle) {
    standardSet();
    writeLibrary("LONGNAME", {"Long one", "Long two"});
    // The picker lists LONGNAME first, then WP5.
    EXPECT_EQ(runBuilder("l <Enter>"), RunOutcome::waiting);
    EXPECT_EQ(headlessText(11, 5, 19), " Library: LONGNAME ");
    EXPECT_EQ(libraryRow(6), " Long one");
    // WP5 had its third entry on this row and LONGNAME has two, so the row must be cleared when
    // the library changes.
    EXPECT_EQ(libraryRow(8), "");
    EXPECT_EQ(libraryHighlight(), 6);
    // Goes to LONGNAME and back to WP5 within one run, so that the short title is drawn over the
    // long one. The long title took columns 11 to 29 and the short one takes 14 to 27, which
    // leaves the five columns checked below to be restored.
    EXPECT_EQ(runBuilder("l <Enter> click:50,21 <Down> <Enter>"), RunOutcome::waiting);
    EXPECT_EQ(headlessText(14, 5, 14), " Library: WP5 ");
    for (int column : {11, 12, 13, 28, 29}) {
        EXPECT_EQ(headlessChar(column, 5), 0xCD) << column;
        EXPECT_TRUE(inPair(column, 5, componentWindowFrame)) << column;
    }
}

TEST_F(BuilderScreen, CancelledLibraryPickerKeepsLibraryAndCursor) {
    standardSet();
    writeLibrary("OTHER", {"Other"});
    // The highlight is moved off the first row beforehand. A cancelled picker that loaded the
    // library again would put it back on row 6.
    EXPECT_EQ(runBuilder("<Down> l <Esc>"), RunOutcome::waiting);
    EXPECT_EQ(headlessText(14, 5, 14), " Library: WP5 ");
    EXPECT_EQ(menuBuilder.currentLibraryName, "WP5");
    EXPECT_EQ(libraryRow(6), " Lib 1");
    EXPECT_EQ(libraryHighlight(), 7);
}

TEST_F(BuilderScreen, AnEmptyLibraryShowsItsMessage) {
    standardSet();
    writeLibrary("GONE", {});
    EXPECT_EQ(runBuilder("l <Enter>"), RunOutcome::waiting);
    EXPECT_EQ(headlessText(13, 5, 15), " Library: GONE ");
    EXPECT_EQ(libraryRow(6), " Library empty or non-existant...");
    // The message takes one row, and the rows below must lose the entries of WP5 that stood there.
    EXPECT_EQ(libraryRow(7), "");
}

// ---- What reaches the menu file -----------------------------------------------------

TEST_F(BuilderScreen, DoneSavesEveryHeadingsItemsInOrder) {
    standardSet();
    EXPECT_EQ(
        runBuilder(
            "<Ins> <Down> <Enter> h <Right> <Enter> <Down> <Down> <Ins> <Tab> <Down> S <Enter> <Tab> D"),
        RunOutcome::finished);
    // Each behind the end of its heading's first run.
    EXPECT_EQ(readMenu(), (std::vector<TestItem>{{"Save Document", 'A', 1},
                                                 {"Block On", 'B', 7},
                                                 {"Lib 3", 'B', 1},
                                                 {"Exit", 'A', 2},
                                                 {"Lib 1", 'A'},
                                                 {"Lib 2", 'A'}}));
    EXPECT_NE(headlessRow(1).find("File: TEST (0K)"), std::string::npos) << headlessRow(1);
    EXPECT_EQ(headlessRow(12), std::string(80, ' ')) << "the Please Wait window is gone";
    // What the library entry carried comes along.
    const ItemList saved = readItemFile(file("TEST.MNU").string());
    // Element 4 of the saved file is Lib 1. Its macro and reference box show that an insertion
    // copies the library entry's other fields, not just its text.
    EXPECT_EQ(std::next(saved.begin(), 4)->macro, "L0");
    EXPECT_EQ(std::next(saved.begin(), 4)->referenceBox[0], "Box of Lib 1");
}

TEST_F(BuilderScreen, ThePleaseWaitWindowShowsWhileSaving) {
    standardSet();
    // Making the write fail ends the program in the middle of the save, which leaves the wait
    // window on the screen where it can be read. After a normal save it has already been removed.
    failNextFileOperation(FileOperation::write, "TEST.MNU", dosDiskWrite);
    const std::string old = bytes("TEST.MNU");
    script("<Ins> D");
    // Runs the builder through runScripted because the exit code is needed here as well as the
    // outcome.
    const RunResult result = runScripted([] { runMenuBuilder(); });
    EXPECT_EQ(result.outcome, RunOutcome::ended);
    EXPECT_EQ(result.exitCode, 101);
    EXPECT_EQ(headlessText(33, 12, 16), " Please Wait... ");
    EXPECT_TRUE(inPair(33, 12, componentWindowShortcuts));
    // A failed write must leave the former menu file byte for byte as it was, so that the user
    // loses just the changes of this session.
    EXPECT_EQ(bytes("TEST.MNU"), old);
}

struct LeaveCase {
    const char* name;
    std::string steps;
};

// The case by its name in the test log.
void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

// The key and the mouse button that leave the builder share one test, since both must drop the
// changes in the same way.
struct LeaveWithoutSaving : BuilderScreen, ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveWithoutSaving, LeavesTheFileUntouched) {
    standardSet();
    const std::string old = bytes("TEST.MNU");
    // Makes one change of each kind before leaving: Lib 1 is added and Save Document deleted. The
    // Tab back matters, because in the menu pane the same input would just return the focus.
    EXPECT_EQ(runBuilder("<Ins> <Tab> <Del> <Tab> " + GetParam().steps), RunOutcome::finished);
    EXPECT_EQ(bytes("TEST.MNU"), old);
    EXPECT_EQ(headlessRow(21), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Builder, LeaveWithoutSaving,
                         ::testing::Values(LeaveCase{"Esc", "<Esc>"},
                                           LeaveCase{"RightButton", "rclick:30,10"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(BuilderScreen, DoneWithNoItemsLeftLeavesAnEmptyFile) {
    writeHeadingFile({{"File", 1}});
    writeMenu({{"Only", 'A'}});
    writeLibrary("WP5", lib(1));
    // Deleting the last item hands the focus back to the library pane, so the legend shows Done
    // again on column 69 and can be clicked without a Tab.
    EXPECT_EQ(runBuilder("<Tab> <Del> click:69,21"), RunOutcome::finished);
    ASSERT_TRUE(std::filesystem::exists(file("TEST.MNU")));
    // Saving an empty menu keeps the file at zero length instead of removing it or leaving the old
    // item in it.
    EXPECT_EQ(std::filesystem::file_size(file("TEST.MNU")), 0u);
}

TEST_F(BuilderScreen, AMissingMenuFileIsMadeByTheFirstSave) {
    writeHeadingFile({{"File", 1}});
    writeLibrary("WP5", lib(2));
    // A missing menu file counts as an empty menu when the builder starts. The small d shows that
    // the legend letters work in either case.
    EXPECT_EQ(runBuilder("<Ins> d"), RunOutcome::finished);
    EXPECT_EQ(readMenu(), (std::vector<TestItem>{{"Lib 1", 'A'}}));
}

}  // namespace

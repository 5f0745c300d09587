// The library editor on the headless device over a scratch data directory:
// a script of keys and clicks in, screen cells and library bytes out.
#include "tests/setup/mainloop_fixture.h"

#include "dos/dos.h"
#include "console/terminal/terminal.h"
#include "setup/library/library.h"
#include "setup/state.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What a test puts into one library record. The defaults, shortcut 0 and heading '*', are the
// values that Done itself writes, so a test sets others where it wants to see them replaced. The
// record has five box lines, so lines may hold at most five texts; those left out keep what a new
// ItemRecord holds.
struct Entry {
    std::string text;
    std::string macro;
    std::vector<std::string> lines;
    std::uint8_t shortcut = 0;
    std::uint8_t heading = '*';
};

// "Entry 01" to "Entry nn", macros "MAC01"..., a first box line "Box of Entry 01".
std::vector<Entry> numberedEntries(int count) {
    std::vector<Entry> entries;
    for (int k = 1; k <= count; ++k) {
        char name[16];
        // Two digits keep the texts equally long up to entry 99. TakesTheCursorEntryOut relies on
        // that when it reads the number of the highlighted entry from columns 28 and 29.
        std::snprintf(name, sizeof name, "%02d", k);
        entries.push_back({"Entry " + std::string(name),
                           "MAC" + std::string(name),
                           {"Box of Entry " + std::string(name), "second line " + std::string(name)}});
    }
    return entries;
}

std::string padded(std::string text, std::size_t width) {
    // resize cuts as well as fills: a text longer than width loses its end, so an expected text
    // must fit its row to be compared in full.
    text.resize(width, ' ');
    return text;
}

// One record of a library file, field by field.
struct StoredRecord {
    // Texts keep the length stored in the file and are not filled with blanks, so a test can tell
    // "a" left as it was read from "Line" stored as 76 characters.
    std::string text;
    std::uint8_t shortcut = 0;
    std::uint8_t heading = 0;
    std::string macro;
    std::vector<std::string> lines;
};

// Runs the editor on a scratch directory that belongs to one test, since googletest builds a new
// fixture object for each. The editor's state is the global libraryEditor, which outlives run():
// that is why a test can look into the list after the script is used up, and why TearDown has to
// reset the program state for the next test.
class LibraryEditorScreen : public ::testing::Test {
protected:
    ScratchDirectory directory;

    void SetUp() override {
        startScreenTest(directory.path);
        // The menu set name differs from WP5, the library the editor opens by itself. A new
        // library takes the menu set's name, so the tests of New can tell the two files apart.
        currentMenuSet = "WP5ADV";
    }
    void TearDown() override { resetProgramState(); }

    std::filesystem::path libraryFile(const std::string& name) const {
        return directory.path / (name + ".LIB");
    }

    void writeLibrary(const std::string& name, const std::vector<Entry>& entries) const {
        // Binary mode keeps bytes such as 10 or 13 unchanged, and trunc makes a second call for
        // the same name replace the file. With no entries the result is an existing file of zero
        // bytes, which is a different case from a missing one.
        std::ofstream out(libraryFile(name), std::ios::binary | std::ios::trunc);
        for (const Entry& entry : entries) {
            ItemRecord record;
            record.text.assign(entry.text);
            record.shortcut = entry.shortcut;
            record.heading = entry.heading;
            record.macro.assign(entry.macro);
            for (std::size_t line = 0; line < entry.lines.size(); ++line)
                record.referenceBox[line].assign(entry.lines[line]);
            // The record's memory goes out as it stands, so ItemRecord must have the layout of the
            // file: 438 bytes without gaps, at the offsets that storedRecords reads.
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
        }
    }
    std::string fileBytes(const std::string& name) const {
        // A file that cannot be opened reads as an empty string here, so a test that cares whether
        // the file is there asks std::filesystem instead.
        std::ifstream in(libraryFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<StoredRecord> storedRecords(const std::string& name) const {
        const std::string bytes = fileBytes(name);
        // EXPECT and not ASSERT, because a fatal googletest assertion can stand only in a function
        // returning void. The loop below copes with a broken size by leaving out an incomplete
        // record at the end.
        EXPECT_EQ(bytes.size() % 438, 0u);
        auto counted = [&](std::size_t at) {
            // A stored text is a length byte followed by its characters. The cast matters where
            // char is signed: a length above 127 would turn negative and then into a huge count.
            return bytes.substr(at + 1, static_cast<std::uint8_t>(bytes[at]));
        };
        std::vector<StoredRecord> records;
        // Offsets in a record: text at 0 with room for 35 characters, shortcut at 36, heading at
        // 37, macro at 38 with room for 14, then the five box lines from 53, each a length byte
        // and 76 characters. 53 + 5 * 77 = 438. They are written out rather than taken from
        // ItemRecord, so that a changed struct shows up as a failure.
        for (std::size_t at = 0; at + 438 <= bytes.size(); at += 438) {
            StoredRecord record{counted(at),
                                static_cast<std::uint8_t>(bytes[at + 36]),
                                static_cast<std::uint8_t>(bytes[at + 37]),
                                counted(at + 38),
                                {}};
            for (std::size_t line = 0; line < 5; ++line) record.lines.push_back(counted(at + 53 + 77 * line));
            records.push_back(record);
        }
        return records;
    }

    // Queues the steps and runs the editor on them. The outcome is waiting when the steps are used
    // up with the editor still open, finished when the editor returned, and ended when the program
    // stopped with an exit code. A test checks it first, since the screen means something
    // different in each case.
    RunResult run(std::string_view steps) {
        script(steps);
        return runScripted([] { runLibraryEditor(); });
    }

    // The inside of the list window: columns 21 to 59, between the frame at 20 and 60. The seven
    // rows 6 to 12 show entries, the first column being a blank before the text.
    static std::string listRow(int row) { return headlessText(21, row, 39); }
    // The one list row drawn in the highlighter's colours, or 0.
    static int highlightedRow() {
        int found = 0;
        for (int row = 6; row <= 12; ++row) {
            // A second highlighted row turns the result into -1, and it stays -1 for further ones,
            // so a highlight left behind by a cursor movement fails the comparison with the
            // expected row. Column 21 stands for its row.
            if (inPair(21, row, componentWindowHighlighter)) found = found == 0 ? row : -1;
        }
        return found;
    }
    // The inside of the reference box: columns 3 to 78, with its five lines on rows 16 to 20.
    static std::string boxRow(int row) { return headlessText(3, row, 76); }
    // The entries as nodes, for comparing their fields as texts.
    static ItemNode cursorEntry() { return entryAt(libraryEditor.list.window.cursor); }
    // Positions count from 0 here, while the entry texts count from 01: entryAt(2) is "Entry 03"
    // in a fresh numbered list. The position must lie within the list, as the pointer from
    // libraryEntryAt is followed without a check.
    static ItemNode entryAt(int position) {
        return nodeFromEntry(*libraryEntryAt(libraryEditor.list, position));
    }
};

// ---- The screen -------------------------------------------------------------------

TEST_F(LibraryEditorScreen, OpensOnWp5WithTitleLegendListAndBox) {
    writeLibrary("WP5", numberedEntries(3));
    ASSERT_EQ(run("").outcome, RunOutcome::waiting);
    // The title is 14 characters long and starts in column 33, which puts its middle at column 40,
    // halfway between the frame's columns 20 and 60.
    EXPECT_EQ(headlessText(33, 5, 14), " Library: WP5 ");
    EXPECT_TRUE(inPair(33, 5, componentWindowShortcuts));
    EXPECT_EQ(headlessChar(20, 5), 0xC9);
    EXPECT_EQ(headlessChar(60, 13), 0xBC);
    EXPECT_EQ(headlessChar(1, 15), 0xC9);
    EXPECT_TRUE(inPair(20, 5, componentWindowFrame));
    EXPECT_EQ(headlessRow(22),
              "        Ins-Insert   Del-Delete   Library   Reference Box   Macro   Done        ");
    // The columns of the keys in the legend: "Ins" at 9 to 11, "Del" at 22 to 24, then the first
    // letters of Library, Reference Box, Macro and Done. The next loop looks at the character
    // right after each of them, where the ordinary colour has to begin.
    for (int column : {9, 10, 11, 22, 23, 24, 35, 45, 61, 69})
        EXPECT_TRUE(inPair(column, 22, componentHeadingShortcuts));
    for (int column : {12, 25, 36, 46, 62, 70}) EXPECT_TRUE(inPair(column, 22, componentHeadings));
    EXPECT_EQ(listRow(6), padded(" Entry 01", 39));
    EXPECT_EQ(listRow(8), padded(" Entry 03", 39));
    EXPECT_EQ(highlightedRow(), 6);
    EXPECT_TRUE(inPair(21, 7, componentWindowInterior));
    EXPECT_EQ(boxRow(16), padded("Box of Entry 01", 76));
    EXPECT_EQ(boxRow(17), padded("second line 01", 76));
    EXPECT_TRUE(inPair(3, 16, componentWindowInterior));
}

// rxvt-unicode puts the last button pressed into every motion report: after
// a click, wandering over Del-Delete and Done and clicking again is only
// pointing there. Its bytes go through the terminal's decoder one report per
// read, as they come while the pointer moves.
TEST_F(LibraryEditorScreen, RxvtUnicodeReportsOfClickWanderClickChangeNothing) {
    writeLibrary("WP5", numberedEntries(12));
    const std::string before = fileBytes("WP5");
    const char* const reports[] = {
        "\x1b[<0;30;8M",   "\x1b[<0;30;8m",    // a click on the third entry
        "\x1b[<32;30;14M", "\x1b[<32;24;22M",  // down onto Del-Delete
        "\x1b[<32;26;22M", "\x1b[<32;40;22M",  // along the legend
        "\x1b[<32;69;22M", "\x1b[<32;71;22M",  // over Done
        "\x1b[<32;50;16M", "\x1b[<32;30;6M",   // back up to the list
        "\x1b[<0;30;6M",   "\x1b[<0;30;6m",    // a click on the first entry
    };
    // One decoder serves all the reports, because what is under test is the state it carries from
    // one to the next. In these reports 32 is added to the button number for a movement, so 32
    // reads as button 0 moving, although the button is already up; a final m instead of M is the
    // release.
    InputDecoder decoder;
    for (const char* report : reports) {
        std::vector<InputEvent> events;
        decodeInput(decoder, report, events);
        for (const InputEvent& e : events) {
            ASSERT_TRUE(e.isMouse);
            ASSERT_EQ(e.wheel, 0);
            // The decoder's positions count pixels from 0, eight to a cell, while headlessMouse
            // takes cells from 1. Column 30 arrives as 232, and 232 / 8 + 1 = 30.
            headlessMouse(e.x / 8 + 1, e.y / 8 + 1, e.buttons);
        }
    }
    // The events are already queued, so the editor is run directly and not through run(). Had a
    // movement over Done counted as a click, the outcome would be finished.
    ASSERT_EQ(runScripted([] { runLibraryEditor(); }).outcome, RunOutcome::waiting)
        << "still open: Done was not chosen";
    EXPECT_EQ(fileBytes("WP5"), before);
    for (int row = 6; row <= 12; ++row)
        EXPECT_EQ(listRow(row), padded(" Entry 0" + std::to_string(row - 5), 39)) << "nothing deleted";
    EXPECT_EQ(highlightedRow(), 6) << "the second click took the first entry";
}

// The box has to be painted to its full width and for all its lines. If just the new text were
// written, the tail of the long line and the word "more" would stay on rows 16 and 17.
TEST_F(LibraryEditorScreen, AShorterBoxLineLeavesNothingOfTheOneBefore) {
    writeLibrary("WP5", {{"Long", "A", {"a long first line of the reference box", "more"}},
                         {"Short", "B", {"short"}}});
    ASSERT_EQ(run("<Down>").outcome, RunOutcome::waiting);
    EXPECT_EQ(boxRow(16), padded("short", 76));
    EXPECT_EQ(boxRow(17), std::string(76, ' '));
}

// With eight letters the title takes 19 columns, 31 to 49, and is again centred on column 40. The
// text compared begins and ends one column further out, so that a title with blanks for a shorter
// name's unused places would cover the frame and fail.
TEST_F(LibraryEditorScreen, TheTitleIsCentredOnTheNameWithoutBlanks) {
    writeLibrary("ABCDEFGH", numberedEntries(1));
    ASSERT_EQ(run("L <Enter>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(30, 5, 21), "\xCD Library: ABCDEFGH \xCD");
    EXPECT_EQ(listRow(6), padded(" Entry 01", 39));
}

TEST_F(LibraryEditorScreen, AMissingLibraryShowsTheEmptyMessage) {
    ASSERT_EQ(run("").outcome, RunOutcome::waiting);
    EXPECT_EQ(listRow(6), padded(" Library empty or non-existant...", 39));
    EXPECT_EQ(highlightedRow(), 0);
    EXPECT_EQ(boxRow(16), std::string(76, ' '));
    // Commands on an entry do nothing; clicks on the list and its borders neither.
    ASSERT_EQ(run("<Enter> <Del> m r <Down> <End> <PgDn> click:30,8 click:30,5 click:30,13").outcome,
              RunOutcome::waiting);
    EXPECT_EQ(listRow(6), padded(" Library empty or non-existant...", 39));
    EXPECT_EQ(headlessRow(2), std::string(80, ' '));
    EXPECT_EQ(headlessBells(), 0);
}

TEST_F(LibraryEditorScreen, AZeroByteLibraryIsEmpty) {
    writeLibrary("WP5", {});
    ASSERT_EQ(run("").outcome, RunOutcome::waiting);
    EXPECT_EQ(listRow(6), padded(" Library empty or non-existant...", 39));
}

// ---- Movement ---------------------------------------------------------------------

struct MoveCase {
    // The expected entries are given by their numbers from 1, as in their texts. Three values are
    // needed because a window can scroll with the cursor staying on its row, or stay while the
    // cursor moves.
    const char* name;
    int entries;
    const char* steps;
    int topEntry;     // the entry on row 6
    int cursorEntry;  // the highlighted entry
    int cursorRow;
};

// The case by its name in the test log.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class LibraryMoves : public LibraryEditorScreen, public ::testing::WithParamInterface<MoveCase> {};

// Checks the window and the cursor through what is on the screen, including that the reference box
// follows the cursor. The test name and headlessScreen() in the messages tell which case failed
// and how the screen looked.
TEST_P(LibraryMoves, MovesTheWindowAndTheCursor) {
    const MoveCase& c = GetParam();
    writeLibrary("WP5", numberedEntries(c.entries));
    ASSERT_EQ(run(c.steps).outcome, RunOutcome::waiting);
    char top[16], cursor[16];
    std::snprintf(top, sizeof top, " Entry %02d", c.topEntry);
    std::snprintf(cursor, sizeof cursor, " Entry %02d", c.cursorEntry);
    EXPECT_EQ(listRow(6), padded(top, 39)) << headlessScreen();
    EXPECT_EQ(highlightedRow(), c.cursorRow) << headlessScreen();
    EXPECT_EQ(listRow(c.cursorRow), padded(cursor, 39));
    // The first seven characters of the cursor text are " Entry ", so cursor + 7 points at the two
    // digits.
    EXPECT_EQ(boxRow(16), padded("Box of Entry " + std::string(cursor + 7), 76));
}

// The window shows seven entries, so in a list of 30 the top entry can be at most 24. In
// PgDnStopsWithTheLastShown the top goes from 1 to 15 and then stops at 24 instead of 29, while
// the cursor keeps its row 7 and so ends on entry 25. A click on a border differs: it scrolls by
// one and puts the cursor on the entry that came into view, as in ClickOnTheBottomBorderScrollsOn,
// where the cursor goes from entry 1 to entry 8.
const MoveCase moveCases[] = {
    {"SevenFillTheWindow", 7, "<Down> <Down> <Down> <Down> <Down> <Down> <Down>", 1, 7, 12},
    {"EightScrollOnDownFromTheSeventh", 8, "<Down> <Down> <Down> <Down> <Down> <Down> <Down>", 2, 8, 12},
    {"UpOnTheTopRowScrollsBack", 8, "<End> <Up> <Up> <Up> <Up> <Up> <Up> <Up>", 1, 1, 6},
    {"UpAtTheHeadDoesNothing", 8, "<Up>", 1, 1, 6},
    {"PgDnIn30MovesBy14", 30, "<PgDn>", 15, 15, 6},
    {"PgDnStopsWithTheLastShown", 30, "<Down> <PgDn> <PgDn>", 24, 25, 7},
    {"PgUpMovesBack14", 30, "<End> <PgUp>", 10, 16, 12},
    {"PgUpStopsAtTheHead", 30, "<PgDn> <Down> <Down> <PgUp>", 1, 3, 8},
    {"EndShowsTheLastPage", 30, "<End>", 24, 30, 12},
    {"HomeGoesBack", 30, "<End> <Home>", 1, 1, 6},
    {"ClickOnARow", 30, "click:40,9", 1, 4, 9},
    {"ClickActsWhereTheButtonComesUp", 30, "press:40,9 press:40,11 move:40,11", 1, 6, 11},
    {"ClickBelowAShortList", 3, "click:40,12", 1, 3, 8},
    {"ClickOnTheTopBorderScrollsBack", 30, "<PgDn> click:25,5", 14, 14, 6},
    {"ClickOnTheTopBorderAtTheHead", 30, "<Down> click:25,5", 1, 2, 7},
    {"ClickOnTheBottomBorderScrollsOn", 30, "click:59,13", 2, 8, 12},
    {"ClickOnTheBottomBorderWithTheLastShown", 30, "<End> <Up> click:59,13", 24, 29, 11},
    {"ClickOnTheFrameBesideDoesNothing", 30, "click:20,9 click:60,13", 1, 1, 6},
    {"BothButtonsDoNothing", 30, "<Down> both:40,10 move:40,10 both:30,13 move:30,13", 1, 2, 7},
};

INSTANTIATE_TEST_SUITE_P(Library, LibraryMoves, ::testing::ValuesIn(moveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

// ---- Descriptions -------------------------------------------------------------------

struct DescriptionCase {
    const char* name;
    const char* steps;
    std::string text;  // of entry 3 afterwards, 39 characters
    int cursorRow;     // highlighted afterwards
};

// The case by its name in the test log.
void PrintTo(const DescriptionCase& c, std::ostream* out) { *out << c.name; }

class Descriptions : public LibraryEditorScreen, public ::testing::WithParamInterface<DescriptionCase> {};

// The edited text is checked twice, in the list's entry and on the row, because an edit could
// reach one and not the other. The cases end the edit themselves, so the text cursor must be
// hidden again.
TEST_P(Descriptions, AreTypedInPlace) {
    const DescriptionCase& c = GetParam();
    writeLibrary("WP5", numberedEntries(5));
    // The third entry is edited.
    ASSERT_EQ(run(std::string("<Down> <Down> ") + c.steps).outcome, RunOutcome::waiting);
    // Position 2 is the third entry, shown on row 8. With Up or Down the highlight moves on, yet
    // the text belongs to this entry still.
    EXPECT_EQ(entryAt(2).displayText, c.text);
    EXPECT_EQ(listRow(8), c.text);
    EXPECT_EQ(highlightedRow(), c.cursorRow);
    EXPECT_FALSE(headlessCursorVisible());
}

// Typing overwrites, beginning with the second of the 39 characters, and 37 places can be typed
// into. In TheLastColumnTakesEveryFurtherCharacter, k lands on the 37th place and X, Y and Z
// replace it in turn, leaving Z. Backspace blanks the character under the cursor and the one
// before it: after three times Right the cursor is on the r of "Entry", and r and t go, giving "En
// y".
const DescriptionCase descriptionCases[] = {
    {"TypingStartsInTheFirstColumn", "<Enter> Ab <Enter>", padded(" Abtry 03", 39), 8},
    {"TheLastColumnTakesEveryFurtherCharacter", "<Enter> ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkXYZ <Enter>",
     " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijZ ", 8},
    {"BackspaceBlanksHereAndBefore", "<Enter> <Right> <Right> <Right> <BS> <Enter>", padded(" En  y 03", 39),
     8},
    {"BackspaceInTheFirstColumn", "<Enter> <BS> <BS> X <Enter>", padded(" Xntry 03", 39), 8},
    {"LeftStopsAtTheFirstColumn", "<Enter> <Left> <Right> <Left> <Left> Q <Enter>", padded(" Qntry 03", 39),
     8},
    {"UpKeepsTheTextAndMovesUp", "<Enter> Z <Up>", padded(" Zntry 03", 39), 7},
    {"DownKeepsTheTextAndMovesDown", "<Enter> Z <Down>", padded(" Zntry 03", 39), 9},
    {"EscRestoresTheText", "<Enter> XYZ <BS> <Esc>", padded(" Entry 03", 39), 8},
    {"OtherExtendedKeysDoNothing", "<Enter> <Home> <F2> W <Enter>", padded(" Wntry 03", 39), 8},
};

INSTANTIATE_TEST_SUITE_P(Library, Descriptions, ::testing::ValuesIn(descriptionCases),
                         [](const ::testing::TestParamInfo<DescriptionCase>& param) {
                             return param.param.name;
                         });

// The script stops in the middle of an edit, as the state while typing is what matters. Enter puts
// the text cursor in column 22, Right moves it to 23, and Q is written there and leaves it in 24.
TEST_F(LibraryEditorScreen, TheDescriptionRowIsHighlightedWhileTyped) {
    writeLibrary("WP5", numberedEntries(3));
    ASSERT_EQ(run("<Down> <Enter> <Right> Q").outcome, RunOutcome::waiting);
    EXPECT_EQ(listRow(7), padded(" EQtry 02", 39));
    EXPECT_TRUE(inPair(23, 7, componentWindowHighlighter));
    EXPECT_TRUE(headlessCursorVisible());
    EXPECT_EQ(headlessCursorColumn(), 24);
    EXPECT_EQ(headlessCursorRow(), 7);
    EXPECT_EQ(MouseHideCount(), 1) << "the pointer is hidden while typing";
}

// ---- Insert and delete ----------------------------------------------------------------

TEST_F(LibraryEditorScreen, InsertInAnEmptyLibraryOpensTheFirstEntry) {
    // The script ends before Enter, so this is the new entry while its description is typed. Five
    // letters from column 22 on leave the cursor in column 27. A new entry starts with eight
    // blanks as its macro and full lines of 76 blanks, not with empty texts.
    ASSERT_EQ(run("<Ins> Hello").outcome, RunOutcome::waiting);
    EXPECT_EQ(listRow(6), padded(" Hello", 39));
    EXPECT_EQ(highlightedRow(), 6);
    EXPECT_EQ(headlessCursorColumn(), 27);
    EXPECT_EQ(cursorEntry().macro, "        ");
    EXPECT_EQ(cursorEntry().heading, '*');
    EXPECT_EQ(cursorEntry().referenceBox[4], std::string(76, ' '));
}

// Six times Down brings the cursor to entry 07 on row 12, and the click falls on Ins-Insert. The
// new entry goes in after the cursor entry, at position 7, so the window has to move down by one
// to show it, and "Entry 08" is found at position 8.
TEST_F(LibraryEditorScreen, InsertOnTheLastRowOfAFullWindowScrollsByOne) {
    writeLibrary("WP5", numberedEntries(9));
    ASSERT_EQ(run("<Down> <Down> <Down> <Down> <Down> <Down> click:12,22 New <Enter>").outcome,
              RunOutcome::waiting);
    EXPECT_EQ(listRow(6), padded(" Entry 02", 39));
    EXPECT_EQ(listRow(11), padded(" Entry 07", 39));
    EXPECT_EQ(listRow(12), padded(" New", 39));
    EXPECT_EQ(highlightedRow(), 12);
    EXPECT_EQ(boxRow(16), std::string(76, ' '));
    EXPECT_EQ(entryAt(8).displayText, padded(" Entry 08", 39));
}

// A window with room left does not scroll: entries inserted one after another
// into a new library all stay in view.
TEST_F(LibraryEditorScreen, InsertIntoAShortListKeepsTheWindowAtTheHead) {
    ASSERT_EQ(run("<Ins> A <Enter> <Ins> B <Enter> <Ins> C <Enter> <Ins> D <Enter>").outcome,
              RunOutcome::waiting);
    const char* const rows[] = {" A", " B", " C", " D", "", "", ""};
    for (int row = 6; row <= 12; ++row) EXPECT_EQ(listRow(row), padded(rows[row - 6], 39)) << row;
    EXPECT_EQ(highlightedRow(), 9);
    // The rows alone would show a wrong top as well, but a top other than 0 is also an error in a
    // list that fits the window, so it is checked by itself.
    EXPECT_EQ(libraryEditor.list.window.top, 0);
}

TEST_F(LibraryEditorScreen, InsertInTheMiddleOfTheWindow) {
    writeLibrary("WP5", numberedEntries(3));
    ASSERT_EQ(run("<Ins> <Enter>").outcome, RunOutcome::waiting);
    // The new entry comes after the cursor entry and not before it: entry 01 keeps its row, the
    // blank description stands on row 7, and entry 02 moves down.
    EXPECT_EQ(listRow(6), padded(" Entry 01", 39));
    EXPECT_EQ(listRow(7), std::string(39, ' '));
    EXPECT_EQ(listRow(8), padded(" Entry 02", 39));
    EXPECT_EQ(highlightedRow(), 7);
}

struct DeleteCase {
    const char* name;
    int entries;
    const char* steps;
    std::vector<std::string> rows;  // rows 6 onwards, then blank rows to 12
    int cursorRow;
};

// The case by its name in the test log.
void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }

class Deleting : public LibraryEditorScreen, public ::testing::WithParamInterface<DeleteCase> {};

// Besides the rows, this checks that the highlight lands on the expected neighbour and that the
// box shows that neighbour's lines rather than those of the deleted entry. cursorRow 0 stands for
// a list that has become empty, where the box must be blank.
TEST_P(Deleting, TakesTheCursorEntryOut) {
    const DeleteCase& c = GetParam();
    writeLibrary("WP5", numberedEntries(c.entries));
    ASSERT_EQ(run(c.steps).outcome, RunOutcome::waiting);
    for (int row = 6; row <= 12; ++row) {
        const std::size_t k = static_cast<std::size_t>(row - 6);
        EXPECT_EQ(listRow(row), padded(k < c.rows.size() ? c.rows[k] : "", 39)) << "row " << row;
    }
    EXPECT_EQ(highlightedRow(), c.cursorRow);
    if (c.cursorRow != 0) {
        // A row reads " Entry nn" from column 21 on, so the number stands in columns 28 and 29.
        const std::string number = headlessText(28, c.cursorRow, 2);
        EXPECT_EQ(boxRow(16), padded("Box of Entry " + number, 76));
    } else {
        EXPECT_EQ(boxRow(16), std::string(76, ' '));
    }
}

// The cursor goes to the entry that followed the deleted one, or to the one before it when the
// last was deleted. In TheTopRowOfAScrolledList PgDn stops at top 4 of 10 entries. With entry 04
// deleted nine remain, so the window moves back to top 3 to stay full, and the cursor entry 05 is
// therefore on row 7 and not on row 6.
const DeleteCase deleteCases[] = {
    {"TheFirst", 4, "<Del>", {" Entry 02", " Entry 03", " Entry 04"}, 6},
    {"AMiddleOne", 4, "<Down> <Del>", {" Entry 01", " Entry 03", " Entry 04"}, 7},
    {"TheLast", 4, "<End> <Del>", {" Entry 01", " Entry 02", " Entry 03"}, 8},
    {"TheOnlyOne", 1, "<Del>", {" Library empty or non-existant..."}, 0},
    {"TheLastOfAScrolledList",
     10,
     "<End> click:25,22",
     {" Entry 03", " Entry 04", " Entry 05", " Entry 06", " Entry 07", " Entry 08", " Entry 09"},
     12},
    {"TheTopRowOfAScrolledList",
     10,
     "<PgDn> <Del>",
     {" Entry 03", " Entry 05", " Entry 06", " Entry 07", " Entry 08", " Entry 09", " Entry 10"},
     7},
    // Near the end of a scrolled list the window moves back and stays full.
    {"NextToLastOfAScrolledList",
     9,
     "<End> <Up> <Del>",
     {" Entry 02", " Entry 03", " Entry 04", " Entry 05", " Entry 06", " Entry 07", " Entry 09"},
     12},
};

INSTANTIATE_TEST_SUITE_P(Library, Deleting, ::testing::ValuesIn(deleteCases),
                         [](const ::testing::TestParamInfo<DeleteCase>& param) { return param.param.name; });

// ---- Macro names ------------------------------------------------------------------------

struct MacroCase {
    const char* name;
    const char* macro;  // as stored before
    const char* steps;  // after M
    const char* stored;
};

// The case by its name in the test log.
void PrintTo(const MacroCase& c, std::ostream* out) { *out << c.name; }

class MacroNames : public LibraryEditorScreen, public ::testing::WithParamInterface<MacroCase> {};

// Looks at the entry in memory, not at a file, since the macro name must be in the list as soon as
// the prompt closes. The empty row 2 shows that the prompt gave the screen beneath back.
TEST_P(MacroNames, AreStoredAsTyped) {
    const MacroCase& c = GetParam();
    writeLibrary("WP5", {{"Only", c.macro, {}}});
    ASSERT_EQ(run(std::string("m ") + c.steps).outcome, RunOutcome::waiting);
    EXPECT_EQ(cursorEntry().macro, c.stored);
    EXPECT_EQ(headlessRow(2), std::string(80, ' ')) << "the prompt's window is gone";
    EXPECT_FALSE(headlessCursorVisible());
    EXPECT_EQ(headlessBells(), 0);
}

// The prompt edits eight places by overwriting, starting from the stored name. "abcdefghijk"
// therefore ends as ABCDEFGK: h, i, j and k share the eighth place. Blanks are dropped at both
// ends but kept inside, as in "A  DEFGH". A stored name of more than eight characters keeps what
// lies beyond the prompt, so typing z into ABCDEFGHIJKL changes its first letter alone.
const MacroCase macroCases[] = {
    {"SmallLettersAsCapitals", "", "abc <Enter>", "ABC"},
    {"ALongerNameOverAShorterOne", "ABC", "defghi <Enter>", "DEFGHI"},
    {"ExtendingTheStoredName", "ABC", "<Right> <Right> <Right> def <Enter>", "ABCDEF"},
    {"TrailingBlanksDropped", "ABCDEFGH", "XY <Space> <Space> <Space> <Space> <Space> <Space> <Enter>", "XY"},
    {"LeadingBlanksDropped", "ABCDEFGH", "<Space> <Space> <Space> <Space> <Space> <Space> <Space> Q <Enter>",
     "Q"},
    {"BackspaceBlanksHereAndBefore", "ABCDEFGH", "<Right> <Right> <BS> <Enter>", "A  DEFGH"},
    {"TheEighthPositionTakesEveryFurtherCharacter", "", "abcdefghijk <Enter>", "ABCDEFGK"},
    {"EscKeepsTheOldName", "ABC", "xyz <Esc>", "ABC"},
    {"ALongerNameFromAFileKeepsTheRest", "ABCDEFGHIJKL", "z <Enter>", "ZBCDEFGHIJKL"},
};

INSTANTIATE_TEST_SUITE_P(Library, MacroNames, ::testing::ValuesIn(macroCases),
                         [](const ::testing::TestParamInfo<MacroCase>& param) { return param.param.name; });

// bells counts the refused characters, so a case fails both when one is dropped silently and when
// an accepted one rings.
struct RefusedMacroCase {
    const char* name;
    const char* steps;
    const char* stored;
    int bells;
};

// The case by its name in the test log.
void PrintTo(const RefusedMacroCase& c, std::ostream* out) { *out << c.name; }

class RefusedInMacroNames : public LibraryEditorScreen,
                            public ::testing::WithParamInterface<RefusedMacroCase> {};

// "|" and control codes are no part of a file name: the bell, and nothing stored.
TEST_P(RefusedInMacroNames, RingTheBellAndAreNotStored) {
    const RefusedMacroCase& c = GetParam();
    writeLibrary("WP5", {{"Only", "", {}}});
    ASSERT_EQ(run(std::string("m ") + c.steps).outcome, RunOutcome::waiting);
    EXPECT_EQ(cursorEntry().macro, c.stored);
    EXPECT_EQ(headlessBells(), c.bells);
    EXPECT_EQ(headlessRow(2), std::string(80, ' ')) << "the prompt's window is gone";
}

// A refused character takes no place: in "a|b" the b follows directly after the a. In ControlCodes
// the escapes \x01 and \x1f stand in the middle of the text; the second ends before y, because y
// is no hexadecimal digit. Backspace keeps its editing function and blanks the b, hence "A"
// without a bell.
const RefusedMacroCase refusedMacroCases[] = {
    {"ABar", "|k <Enter>", "K", 1},
    {"ABarAndATab", "a|b <Tab> c <Enter>", "ABC", 2},
    {"ControlCodes", "x\x01\x1fy <Enter>", "XY", 2},
    {"BackspaceIsNoControlCodeHere", "ab <BS> <Enter>", "A", 0},
};

INSTANTIATE_TEST_SUITE_P(Library, RefusedInMacroNames, ::testing::ValuesIn(refusedMacroCases),
                         [](const ::testing::TestParamInfo<RefusedMacroCase>& param) {
                             return param.param.name;
                         });

TEST_F(LibraryEditorScreen, TheMacroPrompt) {
    writeLibrary("WP5", {{"Only", "OLD", {}}});
    // The click falls on Macro in the legend, and the script stops with the prompt open. The label
    // takes columns 3 to 18, the name starts in column 19, and the n typed over the O of OLD moves
    // the cursor to 20.
    ASSERT_EQ(run("click:63,22 n").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessChar(1, 1), 0xC9);
    EXPECT_EQ(headlessChar(28, 3), 0xBC);
    EXPECT_EQ(headlessText(3, 2, 24), "Macro Filename: NLD     ");
    EXPECT_TRUE(inPair(3, 2, componentWindowShortcuts));
    EXPECT_TRUE(inPair(19, 2, componentWindowInterior));
    EXPECT_EQ(headlessCursorColumn(), 20);
    EXPECT_EQ(headlessCursorRow(), 2);
}

TEST_F(LibraryEditorScreen, ABuiltInCodeOnlyBeeps) {
    writeLibrary("WP5", {{"Block On/Off", "|k", {}}});
    // What is typed next reaches the main loop: x does nothing, Enter edits the description.
    ASSERT_EQ(run("m x <Enter>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessBells(), 1);
    EXPECT_EQ(headlessRow(2), std::string(80, ' '));
    EXPECT_EQ(cursorEntry().macro, "|k");
    EXPECT_EQ(cursorEntry().displayText, padded(" Block On/Off", 39));
    EXPECT_EQ(headlessCursorRow(), 6);
    EXPECT_EQ(headlessCursorColumn(), 22);
}

// ---- The reference box ---------------------------------------------------------------------

const std::string fullLine = [] {
    std::string line;
    for (int k = 0; k < 76; ++k) line += static_cast<char>('0' + k % 10);
    return line;
}();

struct BoxCase {
    const char* name;
    std::string steps;               // after R
    std::vector<std::string> lines;  // of the second entry, afterwards
    int column, row;                 // the text cursor, when still editing
};

// The case by its name in the test log.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class ReferenceBox : public LibraryEditorScreen, public ::testing::WithParamInterface<BoxCase> {};

// Edits the middle one of three entries, so that Alt-P and Alt-N both have a neighbour to copy
// from. Each of the five lines is compared in the entry and on the screen, where a shorter stored
// line must still be followed by blanks up to column 78.
TEST_P(ReferenceBox, EditsTheFiveLines) {
    const BoxCase& c = GetParam();
    writeLibrary("WP5", {{"First", "ONE", {"first box"}},
                         {"Second", "TWO", {fullLine, "short", "", "", "last"}},
                         {"Third", "THREE", {"third box", "", "", "", "end"}}});
    ASSERT_EQ(run(std::string("<Down> r ") + c.steps).outcome, RunOutcome::waiting);
    const ItemNode second = entryAt(1);
    for (std::size_t line = 0; line < 5; ++line) {
        EXPECT_EQ(second.referenceBox[line], c.lines[line]) << "line " << line + 1;
        EXPECT_EQ(boxRow(16 + static_cast<int>(line)), padded(c.lines[line], 76)) << "row " << 16 + line;
    }
    // Column 0 in a case means that editing has ended. The two states are told apart by the text
    // cursor and by the legend on row 22, where the box's own legend starts in column 4 and the
    // list's in column 9.
    if (c.column != 0) {
        EXPECT_TRUE(headlessCursorVisible());
        EXPECT_EQ(headlessCursorColumn(), c.column);
        EXPECT_EQ(headlessCursorRow(), c.row);
        EXPECT_EQ(headlessText(1, 22, 14), "   Ins-Insert ");
    } else {
        EXPECT_FALSE(headlessCursorVisible());
        EXPECT_EQ(headlessText(1, 22, 20), "        Ins-Insert  ");
    }
}

// The box lines as the editor leaves them have 76 characters, so an empty line is 76 blanks there,
// not an empty string. Together with fullLine it must stand above boxCases: objects at namespace
// level are initialised in the order of their definitions.
const std::string blanks(76, ' ');
std::string line2(const std::string& text) { return padded(text, 76); }

// The text area starts at column 3, row 16 and ends at column 78, row 20. Typing inserts at first:
// X in front of the full line pushes its last character out. Backspace in the first column blanks
// that character and goes to the end of the row above, so on row 17 "short" becomes " hort" and
// the cursor goes to 78, 16. Enter goes to the start of the next row and on the last row ends the
// editing. Esc brings back the lines as they were stored, "short" without its blanks.
const BoxCase boxCases[] = {
    {"InsertModeAtAFullLine",
     "X",
     {"X" + fullLine.substr(0, 75), line2("short"), blanks, blanks, line2("last")},
     4,
     16},
    {"OverwriteMode",
     "<Ins> X",
     {"X" + fullLine.substr(1), line2("short"), blanks, blanks, line2("last")},
     4,
     16},
    {"TheLastColumnStays",
     "<Down> " +
         [] {
             // 75 steps lead from column 3 to column 78; the other five show that the cursor stops
             // there. X and Y are then both written in column 78, and Y remains.
             std::string keys;
             for (int k = 0; k < 80; ++k) keys += "<Right> ";
             return keys;
         }() +
         "XY",
     {fullLine, padded("short", 75) + "Y", blanks, blanks, line2("last")},
     78,
     17},
    {"TypingPastTheEndOfAShortLine",
     "<Down> <Down> <Right> <Right> ab",
     {fullLine, line2("short"), line2("  ab"), blanks, line2("last")},
     7,
     18},
    {"BackspaceInTheFirstColumnOfTheFirstRow",
     "<BS>",
     {" " + fullLine.substr(1), line2("short"), blanks, blanks, line2("last")},
     3,
     16},
    {"BackspaceInTheFirstColumnOfTheSecondRow",
     "<Down> <BS>",
     {fullLine, line2(" hort"), blanks, blanks, line2("last")},
     78,
     16},
    {"BackspaceInside",
     "<Down> <Right> <Right> <BS>",
     {fullLine, line2("s  rt"), blanks, blanks, line2("last")},
     4,
     17},
    {"DelTakesACharacterOut",
     "<Del>",
     {fullLine.substr(1) + " ", line2("short"), blanks, blanks, line2("last")},
     3,
     16},
    {"EnterOnEachRowMovesToTheNextStart",
     "<Right> <Enter> <Right> <Enter> <Enter> <Enter>",
     {fullLine, line2("short"), blanks, blanks, line2("last")},
     3,
     20},
    {"EnterOnTheLastRowFinishes",
     "<Enter> <Enter> <Enter> <Enter> Z <Enter>",
     {fullLine, line2("short"), blanks, blanks, line2("Zlast")},
     0,
     0},
    {"ArrowsStopAtTheEdges",
     "<Up> <Left> X <Down> <Down> <Down> <Down> <Down> <Down> Y",
     {"X" + fullLine.substr(0, 75), line2("short"), blanks, blanks, line2("lYast")},
     5,
     20},
    {"AClickMovesTheCursor",
     "click:10,18 Q",
     {fullLine, line2("short"), line2("       Q"), blanks, line2("last")},
     11,
     18},
    {"AClickOutsideAndTheRightButtonDoNothing",
     "click:2,18 click:79,17 click:10,21 rclick:40,18 both:40,18 move:40,18 Q",
     {"Q" + fullLine.substr(0, 75), line2("short"), blanks, blanks, line2("last")},
     4,
     16},
    {"AltPCopiesThePreviousEntry", "<Alt-P>", {line2("first box"), blanks, blanks, blanks, blanks}, 3, 16},
    {"AltNCopiesTheNextEntry", "<Alt-N>", {line2("third box"), blanks, blanks, blanks, line2("end")}, 3, 16},
    {"AltDBlanksAll", "<Alt-D>", {blanks, blanks, blanks, blanks, blanks}, 3, 16},
    {"EscAfterAltDBringsTheLinesBack", "<Alt-D> <Esc>", {fullLine, "short", "", "", "last"}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Library, ReferenceBox, ::testing::ValuesIn(boxCases),
                         [](const ::testing::TestParamInfo<BoxCase>& param) { return param.param.name; });

TEST_F(LibraryEditorScreen, TheReferenceBoxLegend) {
    writeLibrary("WP5", numberedEntries(2));
    // The click falls on Reference Box in the legend, the counterpart of the key r.
    ASSERT_EQ(run("click:50,22").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessRow(22),
              "   Ins-Insert Off   Alt-D-Delete All   Alt-P-Copy Previous   Alt-N-Copy Next    ");
    // The legend fills row 22 to its 80th column, where a console may wrap; a blank at the start
    // of row 23 shows that it did not.
    EXPECT_EQ(headlessChar(1, 23), ' ') << "nothing falls onto the next row";
    // The keys in this legend: "Ins" at 4 to 6, then the first and last column of Alt-D, Alt-P and
    // Alt-N. Column 15 in the next loop is the first letter of Off, which has the ordinary colour.
    for (int column : {4, 5, 6, 21, 25, 40, 44, 62, 66})
        EXPECT_TRUE(inPair(column, 22, componentHeadingShortcuts));
    for (int column : {7, 15, 26, 45, 67}) EXPECT_TRUE(inPair(column, 22, componentHeadings));
}

TEST_F(LibraryEditorScreen, InsTwiceInTheReferenceBox) {
    writeLibrary("WP5", numberedEntries(2));
    ASSERT_EQ(run("r <Ins>").outcome, RunOutcome::waiting);
    // "On " is written with a blank because it is one letter shorter than "Off", whose last letter
    // would otherwise stay in column 17.
    EXPECT_EQ(headlessText(15, 22, 3), "On ");
    EXPECT_TRUE(inPair(15, 22, componentHeadings));
    headlessReset();
    // Each run opens the box anew. Had the setting of the run before been kept, two further
    // presses would end with "On " again.
    ASSERT_EQ(run("r <Ins> <Ins>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(15, 22, 3), "Off");
    headlessReset();
    ASSERT_EQ(run("r <Ins> <Esc>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessRow(22),
              "        Ins-Insert   Del-Delete   Library   Reference Box   Macro   Done        ");
}

TEST_F(LibraryEditorScreen, AltPOnTheFirstAndAltNOnTheLastChangeNothing) {
    writeLibrary("WP5", {{"First", "ONE", {"first box"}}, {"Second", "TWO", {"second box"}}});
    // Five times Enter leaves the box: four go down to the last row and the fifth ends the
    // editing. End then selects the last entry, where Alt-N has no entry to copy from.
    ASSERT_EQ(run("r <Alt-P> <Enter> <Enter> <Enter> <Enter> <Enter> <End> r <Alt-N>").outcome,
              RunOutcome::waiting);
    EXPECT_EQ(entryAt(0).referenceBox[0], padded("first box", 76));
    EXPECT_EQ(entryAt(libraryCount(libraryEditor.list) - 1).referenceBox[0], padded("second box", 76));
}

// ---- Done, leaving and choosing a library -----------------------------------------------------

TEST_F(LibraryEditorScreen, DoneWritesByTheLibraryRules) {
    // The first entry comes with shortcut 5 and heading 'C' to show that saving replaces them by 0
    // and '*', also in an entry that was not edited. Its box lines, by contrast, come back at
    // their old length of one character.
    writeLibrary("WP5", {{"Kept", "KEEP", {"a", "b", "c", "d", "e"}, 5, 'C'}, {"Second", "|k", {"x"}}});
    const RunResult result =
        run("<Ins> <Space> Lead <Enter> "                           // after the first: one leading blank kept
            "<Ins> ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijk <Enter> "  // 37 typed, 35 saved
            "m mymac <Enter> r Line <Enter> two <Enter> <Enter> <Enter> <Enter> "
            "<Ins> <Esc> "  // a blank description
            "D");
    ASSERT_EQ(result.outcome, RunOutcome::finished);
    const std::vector<StoredRecord> records = storedRecords("WP5");
    // Five records: the two from the file and the three inserted, each after the one before it, so
    // that "Second" is last. The entry whose description was left with Esc stays in the list and
    // is saved with a single blank as its text.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].text, "Kept");
    EXPECT_EQ(records[0].macro, "KEEP");
    EXPECT_EQ(records[0].lines, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(records[1].text, " Lead");
    EXPECT_EQ(records[1].macro, "        ");
    // The editor takes 37 characters, but the text field of the record holds 35, so the final j
    // and k are cut off when saving.
    EXPECT_EQ(records[2].text, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi");
    EXPECT_EQ(records[2].macro, "MYMAC");
    // An edited line is saved with its 76 characters, blanks included. The untouched lines of
    // records[0] above were not filled up.
    EXPECT_EQ(records[2].lines[0], padded("Line", 76));
    EXPECT_EQ(records[2].lines[1], padded("two", 76));
    EXPECT_EQ(records[2].lines[2], blanks);
    EXPECT_EQ(records[3].text, " ");
    EXPECT_EQ(records[4].text, "Second");
    EXPECT_EQ(records[4].macro, "|k");
    for (const StoredRecord& record : records) {
        EXPECT_EQ(record.shortcut, 0);
        EXPECT_EQ(record.heading, '*');
    }
    // The screen beneath is back, and row 22 blank in 7 on 0.
    EXPECT_EQ(headlessRow(5), std::string(80, ' '));
    // Leaving must give back what the editor took over: the screen beneath its windows, the legend
    // row, the mouse pointer, whose hide count is 0 again, and the entries of the list.
    EXPECT_EQ(headlessRow(22), std::string(80, ' '));
    EXPECT_EQ(headlessForeground(40, 22), 7);
    EXPECT_EQ(headlessBackground(40, 22), 0);
    EXPECT_EQ(MouseHideCount(), 0);
    EXPECT_EQ(libraryCount(libraryEditor.list), 0);
}

TEST_F(LibraryEditorScreen, ANewLibraryThroughNewAndIns) {
    // With no library in the directory, New is the first choice in the picker, so Enter takes it.
    // The box needs four times Enter to get from line one to line five and a fifth to finish. The
    // click at column 70 is on Done.
    const RunResult made =
        run("L <Enter> <Ins> First <Space> entry <Enter> m first <Enter> "
            "r Line <Space> one <Enter> <Enter> <Enter> <Enter> Line <Space> five <Enter> "
            "<Ins> Second <Enter> click:70,22");
    ASSERT_EQ(made.outcome, RunOutcome::finished) << headlessScreen();
    // The file is named after the menu set set in SetUp. That WP5.LIB does not exist shows that
    // the entries did not go to the library the editor had opened with.
    ASSERT_TRUE(std::filesystem::exists(libraryFile("WP5ADV")));
    EXPECT_FALSE(std::filesystem::exists(libraryFile("WP5")));
    EXPECT_EQ(std::filesystem::file_size(libraryFile("WP5ADV")), 2u * 438u);

    // Reopened: the editor starts on WP5 again; the new library is chosen.
    ASSERT_EQ(run("L <Enter>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(32, 5, 17), " Library: WP5ADV ");
    EXPECT_EQ(listRow(6), padded(" First entry", 39));
    EXPECT_EQ(listRow(7), padded(" Second", 39));
    EXPECT_EQ(boxRow(16), padded("Line one", 76));
    EXPECT_EQ(boxRow(20), padded("Line five", 76));
    EXPECT_EQ(cursorEntry().macro, "FIRST");
}

TEST_F(LibraryEditorScreen, TheTitleDuringNewShowsTheMenuSetName) {
    // The first run stops with the picker open, whose own title row covers part of the frame; the
    // second goes on to choose New and looks at the title of the list.
    ASSERT_EQ(run("L").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(18, 5, 12), " <New>      ");
    headlessReset();
    ASSERT_EQ(run("L <Enter>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(30, 5, 20), "\xCD\xCD Library: WP5ADV \xCD");
    EXPECT_TRUE(inPair(30, 5, componentWindowFrame));
    EXPECT_EQ(listRow(6), padded(" Library empty or non-existant...", 39));
}

TEST_F(LibraryEditorScreen, NewInAMenuSetNamedLikeALibraryLoadsIt) {
    writeLibrary("WP5ADV", numberedEntries(2));
    // WP5ADV is the one library in the directory and stands first, so Down moves to New. The name
    // that New gives is then that of an existing file, and its two entries are loaded rather than
    // an empty list shown.
    ASSERT_EQ(run("L <Down> <Enter>").outcome, RunOutcome::waiting);
    EXPECT_EQ(listRow(6), padded(" Entry 01", 39));
    EXPECT_EQ(headlessText(32, 5, 17), " Library: WP5ADV ");
}

TEST_F(LibraryEditorScreen, CancellingThePickerKeepsTheLibraryAndItsChanges) {
    writeLibrary("WP5", numberedEntries(3));
    writeLibrary("WP2", numberedEntries(1));
    // A deletion that has not been saved shows whether the list was read again: had the cancelled
    // picker reloaded WP5, entry 01 would be back on row 6.
    ASSERT_EQ(run("<Del> L <Esc>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(33, 5, 14), " Library: WP5 ");
    EXPECT_EQ(listRow(6), padded(" Entry 02", 39));
    EXPECT_EQ(listRow(8), std::string(39, ' '));
    EXPECT_EQ(highlightedRow(), 6);
    EXPECT_EQ(boxRow(16), padded("Box of Entry 02", 76));
}

TEST_F(LibraryEditorScreen, ChoosingAnotherLibraryDropsTheUnsavedChanges) {
    writeLibrary("WP5", numberedEntries(3));
    writeLibrary("AB", {{"Other", "OTHER", {"other box"}}});
    const std::string before = fileBytes("WP5");
    // The directory lists AB before WP5.
    ASSERT_EQ(run("<Del> <Del> click:38,22 <Enter> D").outcome, RunOutcome::finished);
    EXPECT_EQ(fileBytes("WP5"), before);
    EXPECT_EQ(storedRecords("AB").size(), 1u);
}

struct LeaveCase {
    const char* name;
    const char* steps;
};

// The case by its name in the test log.
void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeavingUnchanged : public LibraryEditorScreen, public ::testing::WithParamInterface<LeaveCase> {};

// Comparing the bytes and not the entries also catches a file that was saved again with the same
// entries, as saving could fill up or change fields. Row 22 and the mouse count show that each way
// out cleans up alike.
TEST_P(LeavingUnchanged, LeavesTheFileAsItWas) {
    writeLibrary("WP5", numberedEntries(2));
    const std::string before = fileBytes("WP5");
    ASSERT_EQ(run(GetParam().steps).outcome, RunOutcome::finished);
    EXPECT_EQ(fileBytes("WP5"), before);
    EXPECT_EQ(headlessRow(22), std::string(80, ' '));
    EXPECT_EQ(MouseHideCount(), 0);
}

// Esc and the right button leave without saving. Done on a list that has been emptied counts here
// too: it finishes the editor but does not write a file of zero bytes over the old one.
const LeaveCase leaveCases[] = {
    {"EscAfterChanges", "<Ins> New <Enter> m abc <Enter> <Esc>"},
    {"RightButtonAfterChanges", "<Del> rclick:40,9"},
    {"DeletingEverythingThenDone", "<Del> <Del> D"},
    {"DeletingEverythingThenClickOnDone", "<Del> click:25,22 click:71,22"},
};

INSTANTIATE_TEST_SUITE_P(Library, LeavingUnchanged, ::testing::ValuesIn(leaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& param) { return param.param.name; });

TEST_F(LibraryEditorScreen, DoneOnAnEmptyListMakesNoFile) {
    // The entry is inserted and deleted again, so that the list is empty after a change and not
    // just because nothing was done.
    ASSERT_EQ(run("<Ins> <Enter> <Del> D").outcome, RunOutcome::finished);
    EXPECT_FALSE(std::filesystem::exists(libraryFile("WP5")));
}

// ---- A failing disk ---------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    FileOperation operation;
    int error;
};

// The case by its name in the test log.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class SavingFails : public LibraryEditorScreen, public ::testing::WithParamInterface<FailureCase> {};

// Lets one file operation of the save fail and checks the three things that must hold then: the
// program ends with the error as its exit code and in its message, the old library has the same
// bytes as before, and the directory holds no second file.
TEST_P(SavingFails, LeavesTheOldFileWholeAndReportsTheError) {
    const FailureCase& c = GetParam();
    writeLibrary("WP5", numberedEntries(3));
    const std::string before = fileBytes("WP5");
    // The failure is set up after writeLibrary and before the editor runs, so that it meets the
    // save and not the preparation.
    failNextFileOperation(c.operation, "WP5.LIB", c.error);
    const RunResult result = run("<Ins> Added <Enter> D");
    ASSERT_EQ(result.outcome, RunOutcome::ended);
    EXPECT_EQ(result.exitCode, c.error);
    EXPECT_NE(headlessStandardOutput().find("Runtime error " + std::to_string(c.error) + " at "),
              std::string::npos)
        << headlessStandardOutput();
    EXPECT_EQ(fileBytes("WP5"), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory.path)) ++files;
    EXPECT_EQ(files, 1u) << "no half-written file is left beside it";
}

// One case for each stage at which a save can fail: creating the file, writing to it, and
// flushing, where a full disk may first show after the writes have succeeded.
const FailureCase failureCases[] = {
    {"DiskFullWhileWriting", FileOperation::write, dosDiskWrite},
    {"DiskFullWhileFlushing", FileOperation::flush, dosDiskWrite},
    {"CreateRefused", FileOperation::create, dosAccessDenied},
};

INSTANTIATE_TEST_SUITE_P(Library, SavingFails, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

// ---- From the main menu --------------------------------------------------------------------------

struct LibraryFromTheMenu : SetupRun {
    // Prepares a complete setup run with a menu and settings of its own, and a library of one
    // entry. The record is written directly, because writeLibrary belongs to the other fixture.
    void SetUp() override {
        SetupRun::SetUp();
        copyOwnMenu();
        writeSettings(distinctColourSettings());
        std::ofstream out(data / "WP5.LIB", std::ios::binary);
        ItemRecord record;
        record.text.assign("Block On/Off");
        record.heading = '*';
        record.macro.assign("|k");
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
};

// More entries than 16-bit record numbers count, saved by Done and read
// again: every byte of every record comes back, and the entries past 65,535
// are themselves.
TEST_F(LibraryEditorScreen, SeventyThousandEntriesSaveAndReopenIdentically) {
    // 16-bit numbers end at 65,535, so 70,000 entries go 4,464 beyond what they can count.
    constexpr int count = 70000;
    {
        // The block around the stream closes it before the file is read below; without that, the
        // last buffered records could be missing from before.
        std::ofstream out(libraryFile("WP5"), std::ios::binary | std::ios::trunc);
        for (int k = 0; k < count; ++k) {
            ItemRecord record;
            // Texts as the library rules write them: one leading blank kept.
            record.text.assign(std::string(k % 10 == 0 ? " Entry " : "Entry ").append(std::to_string(k)));
            // The bytes can come back equal only if the file already has the form that saving
            // gives it. '*' is the heading that Done writes, so another one here would return
            // changed.
            record.heading = '*';
            record.macro.assign(k % 7 == 0 ? std::string("|k") : std::string("M").append(std::to_string(k)));
            record.referenceBox[0].assign(std::string("Box of ").append(std::to_string(k)));
            record.referenceBox[4].assign(std::string(76, static_cast<char>('a' + k % 26)));
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
        }
    }
    const std::string before = fileBytes("WP5");
    struct stat old {};
    ASSERT_EQ(::stat(libraryFile("WP5").c_str(), &old), 0);
    // Down to the last entry and back: Done writes what the list holds.
    ASSERT_EQ(run("<End> <Up> <Down> d").outcome, RunOutcome::finished);
    struct stat saved {};
    ASSERT_EQ(::stat(libraryFile("WP5").c_str(), &saved), 0);
    // Equal bytes alone would also be found if Done had written nothing. A different inode number
    // shows that a new file has taken the place of the old one.
    EXPECT_NE(saved.st_ino, old.st_ino) << "not written anew";
    EXPECT_EQ(libraryCount(libraryEditor.list), 0) << "released on leaving";
    const std::string after = fileBytes("WP5");
    ASSERT_EQ(after.size(), before.size());
    // The files are compared inside EXPECT_TRUE so that a failure does not print two texts of some
    // 30 million bytes. The message is built on failure alone; it divides the position of the
    // first different byte by 438 to give the record's number, and the equal sizes asserted above
    // keep the search within both texts.
    EXPECT_TRUE(after == before) << "the first record that differs: " << [&] {
        std::size_t at = 0;
        while (at < after.size() && after[at] == before[at]) ++at;
        return at / 438;
    }();

    freshConsole();
    loadLibrary("WP5");
    ASSERT_EQ(libraryCount(libraryEditor.list), count);
    // The first entries, the ones around the 16-bit limit, and the last. Cut to 16 bits, 65536
    // would become 0 and 65540 would become 4, and the number in the text would give the mix-up
    // away.
    for (int k : {0, 1, 65535, 65536, 65540, count - 1}) {
        const ItemNode entry = entryAt(k);
        // Blanks are stripped at both ends because displayText has one before the text, and
        // entries with a number divisible by ten, such as 65540, have another from the file.
        EXPECT_EQ(EditString(entry.displayText, editLeading | editTrailing), "Entry " + std::to_string(k));
        EXPECT_EQ(entry.referenceBox[0], "Box of " + std::to_string(k));
    }
    EXPECT_EQ(entryAt(65536).macro, "M65536");
}

TEST_F(LibraryFromTheMenu, TheBuildPullDownClosesAndTheEditorOpens) {
    // b opens the Build menu and l chooses the library editor in it. The pull-down has to be
    // closed before the editor draws, or it would lie over the title and the first row that are
    // checked here.
    script("b l");
    runProgram();
    ASSERT_FALSE(ended);
    EXPECT_EQ(openPullDown(), 0) << headlessScreen();
    EXPECT_EQ(headlessText(33, 5, 14), " Library: WP5 ");
    EXPECT_EQ(headlessText(21, 6, 13), " Block On/Off");
}

TEST_F(LibraryFromTheMenu, LeavingComesBackToTheBar) {
    script("b l <Ins> New <Enter> <Esc>");
    runProgram();
    ASSERT_FALSE(ended);
    EXPECT_EQ(openPullDown(), 0);
    EXPECT_EQ(headlessText(1, 1, 30), "Files   Build   Options   Quit");
    EXPECT_EQ(headlessRow(5), std::string(80, ' '));
    EXPECT_EQ(headlessRow(22), std::string(80, ' '));
    // One record of 438 bytes: Esc dropped the inserted entry, so the file still holds just the
    // one written in SetUp.
    EXPECT_EQ(std::filesystem::file_size(data / "WP5.LIB"), 438u);
}

}  // namespace

// Whole runs of the Setup Utility on its own menu set: the title screen, the
// bar, the pull-downs, the dispatch, the status line and the exit.
//
// The bar as the build writes it: Files (column 1), Build (9), Options (17)
// and Quit (27), which has no items.
#include "tests/setup/mainloop_fixture.h"

#include "tests/dos/standin_resident.h"
#include "tests/support/fifo_watchdog.h"

namespace {

// Each case is a whole run: its steps become the input script, runProgram plays them, and the run
// either ends or stops where the script runs out. A run that should end is judged by its exit
// screen, and the three numbers are then unread. For one still going, they are compared with the
// heading table and the open pull-down. The program state is reset between cases while the files
// in the data directory stay, so a test can write its menu sets once and play many scripts on
// them.
struct LoopCase {
    const char* steps;
    bool ends;
    int current;      // when it does not end: the current heading,
    int open;         // the heading whose pull-down is open (0: none),
    int highlighted;  // and the row highlighted in it (0: not looked at)
};

// Starts with the own menu set and a settings file in the data directory. Tests that need other
// sets write them beside these, or over VLSET.
struct MainLoop : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        copyOwnMenu();
        // isPair can tell two components apart on the screen only if their colour pairs differ.
        writeSettings(distinctColourSettings());
    }

    // The text of all 25 rows is compared, but colours only in the top left cell. Exit code 0 is
    // part of the check, so the Ctrl-C test, which expects 130, looks at the rows itself.
    void expectExitScreen() {
        EXPECT_EQ(exitCode, 0);
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(headlessRow(row), std::string(80, ' ')) << "row " << row;
        EXPECT_EQ(headlessForeground(1, 1), 7);
        EXPECT_EQ(headlessBackground(1, 1), 0);
        EXPECT_EQ(headlessCursorColumn(), 1);
        EXPECT_EQ(headlessCursorRow(), 1);
        EXPECT_TRUE(headlessCursorVisible());
    }

    // Runs the program on the case's script and checks where it stands;
    // false when it ended or went astray.
    bool runLoopCase(const LoopCase& c) {
        // Reset first, then queue the steps: a case must begin on the bar with Files current,
        // whatever the one before left open.
        resetProgramState();
        script(c.steps);
        runProgram();
        EXPECT_EQ(ended, c.ends);
        // An EXPECT with a return, because Google Test's ASSERT macros need a function that
        // returns void.
        if (ended != c.ends) return false;
        if (c.ends) {
            expectExitScreen();
            return false;
        }
        EXPECT_EQ(headingTable.current, c.current);
        EXPECT_EQ(selectedHeading(), c.current);
        EXPECT_EQ(openPullDown(), c.open);
        // Rows are screen rows. A pull-down's top edge is on row 2, so item n stands on row n + 2
        // and the first on row 3.
        if (c.open != 0 && c.highlighted != 0) {
            EXPECT_EQ(highlightedRow(c.open), c.highlighted);
        }
        return true;
    }
};

// Headings wrap at both ends: four times Right goes 2, 3, 4 and back to 1, and Left from 1 gives
// 4. Left then Down stays on Quit with nothing open, while Enter there, a click on it or q ends
// the run.
TEST_F(MainLoop, TheBar) {
    // Files covers columns 1 to 5 and Build 9 to 13. A click on row 1 that hits no heading opens
    // the pull-down of the current one: column 6 gives Files at the start, and column 7 gives
    // Build once Right has made it current. Away from the bar, at 40,12, a left click does
    // nothing, but the right button ends the run there as well as on Build.
    const LoopCase cases[] = {
        {"b", false, 2, 2, 3},
        {"B", false, 2, 2, 3},
        {"o", false, 3, 3, 3},
        {"z", false, 1, 0, 0},
        {"<Enter>", false, 1, 1, 3},
        {"<Down>", false, 1, 1, 3},
        {"<Right>", false, 2, 0, 0},
        {"<Right> <Right> <Right> <Right>", false, 1, 0, 0},
        {"<Left>", false, 4, 0, 0},
        {"<Left> <Left>", false, 3, 0, 0},
        {"<Tab> <F2> <Up> 1", false, 1, 0, 0},
        {"click:10,1", false, 2, 2, 3},
        {"click:13,1", false, 2, 2, 3},
        {"click:6,1", false, 1, 1, 3},
        {"<Right> click:7,1", false, 2, 2, 3},
        {"click:70,1", false, 1, 1, 3},
        {"click:40,12", false, 1, 0, 0},
        {"<Left> <Down>", false, 4, 0, 0},
        {"q", true, 0, 0, 0},
        {"Q", true, 0, 0, 0},
        {"<Left> <Enter>", true, 0, 0, 0},
        {"click:28,1", true, 0, 0, 0},
        {"<Esc>", true, 0, 0, 0},
        {"rclick:40,12", true, 0, 0, 0},
        {"rclick:10,1", true, 0, 0, 0},
        // The wheel opens nothing on the bar, and moves in a pull-down.
        {"wheeldown:10,1 wheelup:10,1", false, 1, 0, 0},
        {"b wheeldown:40,12 wheeldown:40,12", false, 2, 2, 5},
    };
    for (const LoopCase& c : cases) {
        // The checks sit in a shared helper, so without the trace a failure would not tell which
        // script it belongs to.
        SCOPED_TRACE(c.steps);
        runLoopCase(c);
    }
}

// The row shows where a cancelled command returns to: f n and Esc gives row 4, as New is the
// second item, and f d n gives row 5 for Delete, the third. It takes another Esc to close that
// pull-down. Commands that close it first, such as b m or o c, need only one Esc to be back on the
// bar.
TEST_F(MainLoop, PullDownsAndDispatch) {
    // After b, Down, Right and Left the highlight is on row 3, not 4: a pull-down reached from its
    // neighbour starts at its first item again.
    const LoopCase cases[] = {
        // Moving to the neighbouring pull-down, which opens when it has items.
        {"<Enter> <Right>", false, 2, 2, 3},
        {"b <Left>", false, 1, 1, 3},
        {"b <Down> <Right> <Left>", false, 2, 2, 3},
        {"<Enter> <Left>", false, 4, 0, 0},
        {"o <Right>", false, 4, 0, 0},
        {"<Enter> <Left> <Enter>", true, 0, 0, 0},
        // Cancelling a pull-down leaves its heading selected on the bar.
        {"b <Esc>", false, 2, 0, 0},
        {"b rclick:60,20", false, 2, 0, 0},
        {"b <Esc> <Right>", false, 3, 0, 0},
        // The builder and the library editor close the pull-down first.
        {"b m <Esc>", false, 2, 0, 0},
        {"b l <Esc>", false, 2, 0, 0},
        // The colour command closes the pull-down first.
        {"o c <Esc>", false, 3, 0, 0},
        // Reopen on cancel: the same pull-down at the same item.
        {"f n <Esc>", false, 1, 1, 4},
        {"<Down> <Down> <Enter> <Esc>", false, 1, 1, 4},
        {"f l x", false, 1, 1, 3},
        {"f d n", false, 1, 1, 5},
        {"f d <Esc> <Esc>", false, 1, 0, 0},
        {"o d <Esc>", false, 3, 3, 3},
        {"o l <Esc>", false, 3, 3, 4},
        {"o a <Esc>", false, 3, 3, 5},
        {"o h <Esc>", false, 3, 3, 7},
        {"o m <Esc>", false, 3, 3, 8},
        {"o m click:50,6 <Esc> <Esc>", false, 3, 3, 8},
        {"f n <Esc> <Esc> q", true, 0, 0, 0},
        // Completed: the pull-down closes.
        {"f n a b c <Enter>", false, 1, 0, 0},
        {"f d y", false, 1, 0, 0},
        {"<Enter> click:5,4 x <Enter>", false, 1, 0, 0},
        // Close first: the headings editor runs with the pull-down closed.
        {"b <Down> <Enter> <Esc>", false, 2, 0, 0},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.steps);
        // A run that ended has a blank screen, without the lines compared below.
        if (!runLoopCase(c)) continue;
        // A pull-down's top edge is drawn over the double line on row 2, and a third item would
        // stand on row 5. Both rows must look untouched once nothing is open.
        if (c.open == 0) {
            EXPECT_EQ(headlessText(1, 2, 80), std::string(80, '\xCD'))
                << "what the pull-down covered is back";
            EXPECT_EQ(headlessRow(5), std::string(80, ' '));
        }
    }
}

// The search starts at the left and not at the current heading: with Avocado selected by Right, A
// still opens Apple. The number after a heading is the position of its shortcut letter, so Cherry
// with 2 answers to h ahead of Hop, and c finds nothing.
TEST_F(MainLoop, AFirstMatchingHeadingLetterFromTheLeftWins) {
    // Written over the own set, so the program starts with these four headings on its bar.
    writeMenuSet("VLSET", {{"Apple", 1, {{"One", 1}}},
                           {"Avocado", 1, {{"Two", 1}}},
                           {"Cherry", 2, {{"Three", 1}}},
                           {"Hop", 1, {}}});
    const LoopCase cases[] = {
        {"a", false, 1, 1, 3},
        {"<Right> A", false, 1, 1, 3},
        {"h", false, 3, 3, 3},  // Cherry's letter is its h
        {"c", false, 1, 0, 0},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.steps);
        resetProgramState();
        script(c.steps);
        runProgram();
        ASSERT_FALSE(ended);
        EXPECT_EQ(headingTable.current, c.current);
        EXPECT_EQ(openPullDown(), c.open);
    }
}

TEST_F(MainLoop, NewAndDeleteChangeTheCurrentSetAndTheStatusLine) {
    writeBytes(data / "WP5ADV.HGS", 18);
    // 16 items give 16 * 67 = 1072, div 1024 = 1, so WP5ADV counts as 1K until it is deleted. The
    // 0K expected after Delete therefore shows that the size was worked out anew.
    writeBytes(data / "WP5ADV.MNU", 438 * 16);
    script("f n a b c <Enter>");
    runProgram();
    EXPECT_EQ(currentMenuSet, "ABC");
    // 14 characters from column 67 end on 67 + 14 - 1 = 80, the right edge.
    EXPECT_EQ(headlessText(67, 1, 14), "File: ABC (0K)");

    resetProgramState();
    script("f d y");
    runProgram();
    // The files are gone but the name stays current.
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_FALSE(std::filesystem::exists(data / "WP5ADV.HGS"));
    EXPECT_FALSE(std::filesystem::exists(data / "WP5ADV.MNU"));
    EXPECT_EQ(headlessText(64, 1, 17), "File: WP5ADV (0K)");
}

// The Setup Utility's own set is never current: New refuses its name, so
// Delete afterwards erases the set that was current, and vlset still starts.
TEST_F(MainLoop, NewWithTheOwnSetsNameThenDeleteLeavesItAlone) {
    writeBytes(data / "WP5ADV.HGS", 18);
    writeBytes(data / "WP5ADV.MNU", 438);
    // The bytes are kept from before the run, so a changed file is noticed as well as a lost one.
    const std::string ownHeadings = readBytes(data / "VLSET.HGS"), ownItems = readBytes(data / "VLSET.MNU");
    // New backs out to the pull-down at its item; D there is Delete.
    script("f n vlset <Enter> d y");
    runProgram();
    EXPECT_FALSE(ended);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_EQ(readBytes(data / "VLSET.HGS"), ownHeadings);
    EXPECT_EQ(readBytes(data / "VLSET.MNU"), ownItems);
    // The loss of these files shows that d and y did reach Delete. Otherwise the own set could be
    // whole just because nothing was erased.
    EXPECT_FALSE(std::filesystem::exists(data / "WP5ADV.HGS"));
    EXPECT_FALSE(std::filesystem::exists(data / "WP5ADV.MNU"));

    // A second run proves that the own set still loads. Empty output means that neither an error
    // report nor the reload reminder was printed.
    headlessReset();
    script("<Esc>");
    runProgram();
    EXPECT_TRUE(ended);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(headlessStandardOutput(), "");
}

// Data files that are FIFOs would block the program for ever, in raw mode.
TEST_F(MainLoop, AFifoForADataFileEndsWithTheReportAtOnce) {
    struct Case {
        const char* fifo;
        const char* steps;
    };
    const Case cases[] = {{"VLSET.HGS", ""}, {"WP2ADV.MNU", "f l <Enter>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo);
        headlessReset();
        // Brings back the VLSET.HGS that the first case removed, without which the second could
        // not get as far as its own FIFO.
        copyOwnMenu();
        // The name must be free, since a FIFO cannot be made over an existing file.
        std::filesystem::remove(data / c.fifo);
        writeBytes(data / "WP2ADV.HGS", 18);
        FifoWatchdog fifo(data / c.fifo);
        ASSERT_TRUE(fifo.made());
        script(c.steps);
        runProgram();
        EXPECT_FALSE(fifo.fired()) << "the open blocked";
        EXPECT_TRUE(ended);
        EXPECT_EQ(exitCode, dosAccessDenied);
        EXPECT_EQ(headlessStandardOutput(),
                  "Runtime error 5 at open " + data.string() + "/" + c.fifo + ": not a regular file\n");
        std::filesystem::remove(data / c.fifo);
    }
}

// No script is queued, so the run stops at its first wait for input and the title screen can be
// read as it was drawn.
TEST_F(MainLoop, TitleScreen) {
    writeBytes(data / "WP5ADV.MNU", 438 * 160);  // 160 * 67 div 1024 = 10
    runProgram();
    ASSERT_FALSE(ended);
    const std::string title =
        std::string(" Velmora 3.0 \xF9 Setup Utility \xF9 ") + "Copyright (c) 1989-2026 Torvane Software";
    EXPECT_EQ(headlessRow(25), title + std::string(80 - title.size(), ' '));
    // On row 1 the pair depends on the letter and the selection, so a column may have one of four.
    // The exact cells are checked further down.
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(headlessForeground(column, 25), 15);
        EXPECT_EQ(headlessBackground(column, 25), 0);
        for (int row : {2, 24}) {
            EXPECT_EQ(headlessChar(column, row), 0xCD);
            EXPECT_TRUE(isPair(column, row, componentHeadingBar));
        }
        EXPECT_TRUE(isPair(column, 1, componentHeadings) || isPair(column, 1, componentHeadingShortcuts) ||
                    isPair(column, 1, componentHeadingHighlighter) ||
                    isPair(column, 1, componentHeadingHighlighterShortcuts));
    }
    // These 30 characters fix the bar: five letters and three blanks put Build on column 9, and in
    // the same way Options comes on 17 and Quit on 27.
    EXPECT_EQ(headlessText(1, 1, 30), "Files   Build   Options   Quit");
    EXPECT_TRUE(isPair(1, 1, componentHeadingHighlighterShortcuts));
    EXPECT_TRUE(isPair(2, 1, componentHeadingHighlighter));
    EXPECT_TRUE(isPair(9, 1, componentHeadingShortcuts));
    EXPECT_TRUE(isPair(10, 1, componentHeadings));
    // 18 characters from column 63 end on 80. With a one-digit size the same name would start on
    // 64.
    EXPECT_EQ(headlessText(63, 1, 18), "File: WP5ADV (10K)");
    for (int row = 3; row <= 23; ++row) EXPECT_EQ(headlessRow(row), std::string(80, ' '));
    EXPECT_EQ(mouse.column, 52u);
    EXPECT_EQ(mouse.row, 1u);
    EXPECT_EQ(MouseHideCount(), 0) << "the pointer is shown";
    EXPECT_FALSE(headlessCursorVisible());
}

TEST_F(MainLoop, WithoutAMouseTheKeysStillWork) {
    headlessSetMouse(0);
    script("b <Right>");
    runProgram();
    EXPECT_EQ(headingTable.current, 3);
    EXPECT_EQ(openPullDown(), 3);
}

// ---- The status line ------------------------------------------------------------

TEST_F(MainLoop, StatusLineSizeAndColumns) {
    struct StatusCase {
        const char* name;
        long bytes;  // size of NAME.MNU; -1: no file
        const char* size;
        int column;  // where "File: " starts
    };
    const StatusCase cases[] = {
        {"WP5ADV", -1, "0K", 64},
        {"WP5ADV", 0, "0K", 64},
        {"A", 15 * 438, "0K", 69},
        {"ABCDEFGH", 16 * 438, "1K", 62},
        {"WP5ADV", 16 * 438 + 437, "1K", 64},
        {"WP2BASIC", 152 * 438, "9K", 62},
        {"WP5ADV", 153 * 438, "10K", 63},
        {"X", 1528 * 438, "99K", 68},
        {"ABCDEFGH", 1529 * 438, "100", 61},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes));
        resetProgramState();
        useDistinctColours();
        std::filesystem::remove(data / (std::string(c.name) + ".MNU"));
        if (c.bytes >= 0)
            writeBytes(data / (std::string(c.name) + ".MNU"), static_cast<std::size_t>(c.bytes));
        // drawStatusLine is called without a run, so the directory and the current set have to be
        // filled in by hand.
        dataDirectory = data.string() + "\\";
        currentMenuSet = c.name;
        // The X's show how far the line clears the row: blanks from column 55 up to its start, and
        // an X still on 54.
        WriteString(1, 1, std::string(80, 'X'), 7, 0);
        drawStatusLine();

        const std::string text = std::string(c.name) + " (" + c.size + ")";
        const int column = c.column;
        // Checks the table's own columns: the line ends on 80 whatever its length. "ABCDEFGH
        // (100)" has 14 characters, and 61 + 6 + 14 - 1 = 80.
        EXPECT_EQ(column + 6 + static_cast<int>(text.size()) - 1, 80);
        EXPECT_EQ(headlessText(column, 1, 6), "File: ");
        EXPECT_EQ(headlessText(column + 6, 1, static_cast<int>(text.size())), text);
        EXPECT_TRUE(isPair(column, 1, componentHeadingShortcuts));
        EXPECT_TRUE(isPair(column + 6, 1, componentHeadings));
        EXPECT_TRUE(isPair(80, 1, componentHeadings));
        EXPECT_EQ(headlessText(55, 1, column - 55), std::string(static_cast<std::size_t>(column - 55), ' '));
        EXPECT_EQ(headlessText(54, 1, 1), "X") << "columns before 55 are not touched";
    }
}

// ---- The exit --------------------------------------------------------------------

TEST_F(MainLoop, TheReloadReminderAppearsExactlyWhenAResidentCopyWasRemoved) {
    struct ExitCase {
        const char* name;
        std::vector<std::string> residentOptions;  // empty name: no resident
        bool reminder;
    };
    const ExitCase cases[] = {
        {"no resident", {}, false},
        {"removable", {}, true},
        {"not removable", {"--refuse-unhook"}, false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t resident = -1;
        // The first two cases have the same empty options, so the name alone decides here.
        // Renaming the first would start a resident.
        if (std::string(c.name) != "no resident") {
            resident = startStandinResident(c.residentOptions);
            ASSERT_GT(resident, 0);
        }
        resetProgramState();
        script("<Esc>");
        runProgram();
        ASSERT_TRUE(ended);
        expectExitScreen();
        EXPECT_EQ(headlessStandardOutput(),
                  c.reminder ? "Reload Velmora to reflect any\nchanges made by the Setup Utility...\n" : "");
        if (resident > 0) stopStandinResident(resident);
    }
}

// Ctrl-C ends the program as the exit does, with status 130: the screen
// cleared, the reminder when a resident copy was removed, and whatever an
// editor held unsaved dropped, as Esc would drop it.
TEST_F(MainLoop, CtrlCEndsAsTheExitDoesWithoutSaving) {
    struct InterruptCase {
        const char* name;
        const char* steps;
        bool resident;
    };
    const InterruptCase cases[] = {
        {"on the bar", "<Ctrl-C>", false},
        {"on the bar, a resident copy removed", "<Ctrl-C>", true},
        {"in a pull-down", "o <Down> <Ctrl-C>", true},
        {"a heading renamed, not saved", "b h <Enter> Fax <Space> <Enter> <Ctrl-C>", false},
        {"a location typed, not saved", "o l x:\\new <Ctrl-C>", true},
    };
    writeMenuSet("WP5ADV", {{"File", 1, {{"Save", 1}}}, {"Edit", 1, {{"Copy", 1}}}});
    const std::string headings = readBytes(data / "WP5ADV.HGS");
    const std::string menu = readBytes(data / "WP5ADV.MNU");
    const std::string settingsBytes = readBytes(data / "VL.SET");
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t resident = c.resident ? startStandinResident({}) : -1;
        if (c.resident) {
            ASSERT_GT(resident, 0);
        }
        resetProgramState();
        script(c.steps);
        runProgram();
        ASSERT_TRUE(ended) << headlessScreen();
        // 130 is the shell convention for an end by Ctrl-C: 128 plus 2, the number of SIGINT.
        EXPECT_EQ(exitCode, 130);
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(headlessRow(row), std::string(80, ' ')) << "row " << row;
        EXPECT_TRUE(headlessCursorVisible());
        EXPECT_EQ(headlessStandardOutput(),
                  c.resident ? "Reload Velmora to reflect any\nchanges made by the Setup Utility...\n" : "");
        EXPECT_EQ(readBytes(data / "WP5ADV.HGS"), headings);
        EXPECT_EQ(readBytes(data / "WP5ADV.MNU"), menu);
        EXPECT_EQ(readBytes(data / "VL.SET"), settingsBytes);
        // The five are the two VLSET files, the two of WP5ADV and VL.SET.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(data), std::filesystem::directory_iterator()),
            5)
            << "no new file beside the old ones";
        if (resident > 0) stopStandinResident(resident);
    }
}

}  // namespace

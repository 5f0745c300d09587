// The colour command: the component list, and the colour grid with its live
// sample screen.
#include "tests/setup/settings_fixture.h"

#include <sstream>

namespace {

// Exercises the two-level colour command: a list of ten components, and behind it a grid where
// rows are foregrounds and columns are backgrounds. The scripts pick a component with
// componentKeys, move in the grid, then accept or cancel, and a last Esc leaves the list. The grid
// edits the global settings while it is open, which is how the sample screen follows each move.
// The tests therefore compare three states: the settings in memory, the saved file, and the copy
// taken before the run.
struct Colours : SettingsRun {
    // A record in the given mode with a distinct pair for every component.
    void useMode(std::uint8_t mode) {
        // Component k gets foreground k + 4 and background k % 8, so component 6 is 10 on 6 and
        // component 8 is 12 on 0. No two components share a foreground, so a cell drawn with the
        // wrong component is noticed.
        SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
        record.displayMode = mode;
        for (std::size_t k = 1; k <= 10; ++k) {
            record.foreground[k - 1] = static_cast<std::uint8_t>(k + 4);  // 5..14
            record.background[k - 1] = static_cast<std::uint8_t>(k % 8);
        }
        useSettings(record);
    }
    // Compares with the settings as they are now, not with the values useMode wrote, so it also
    // holds after the grid has changed a colour.
    static bool inComponent(int column, int row, int component) {
        const std::size_t k = static_cast<std::size_t>(component - 1);
        return headlessForeground(column, row) == settings.foreground[k] &&
               headlessBackground(column, row) == settings.background[k];
    }
    // Counts on the list opening at component 1: component 6 needs five steps down before Enter,
    // component 1 none.
    std::string componentKeys(int component) {
        std::string steps;
        for (int k = 1; k < component; ++k) steps += "<Down> ";
        return steps + "<Enter> ";
    }
};

TEST_F(Colours, TheComponentList) {
    useMode(1);
    // Up from the first component wraps to the tenth, whose row is 17.
    script("<Up>");
    runUntilWaiting(editColorsCommand);
    EXPECT_EQ(headlessText(32, 7, 17), "Screen Components");
    const char* const labels[] = {"Headings",
                                  "Heading Shortcuts",
                                  "Heading Highlighter",
                                  "Heading Highlighter Shortcuts",
                                  "Heading Bar",
                                  "Window Interior",
                                  "Window Shortcuts",
                                  "Window Highlighter",
                                  "Window Highlighter Shortcuts",
                                  "Window Frame"};
    for (int k = 1; k <= 10; ++k) {
        std::string label = std::string(" ") + labels[k - 1];
        label.resize(31, ' ');
        EXPECT_EQ(headlessText(25, k + 7, 31), label) << k;
        EXPECT_TRUE(inPair(25, k + 7, k == 10 ? componentWindowHighlighter : componentWindowInterior)) << k;
    }
}

// The size of the grid in one mode: its number of foreground rows and the screen row of "Done",
// five below that number.
struct GridCase {
    std::uint8_t mode;
    int rows;
    int doneRow;
};

TEST_F(Colours, TheGridInAColourAndInTheFontMode) {
    for (const GridCase& c : {GridCase{1, 16, 21}, GridCase{2, 8, 13}}) {
        SCOPED_TRACE(c.mode);
        useMode(c.mode);
        // Window Interior: foreground 10 (row 11, or the last row 8), background 6.
        script(componentKeys(6));
        runUntilWaiting(editColorsCommand);
        // Grid rows and columns count from 1 while colours count from 0, so foreground 10 is row
        // 11 and background 6 is column 7. With eight rows there is no row 11, and the last row
        // stands in.
        const int row = c.rows == 16 ? 11 : 8, column = 7;
        for (int r = 1; r <= c.rows; ++r) {
            for (int col = 1; col <= 8; ++col) {
                // The cell at column 7 is drawn at screen column 69, and its box covers columns 68
                // to 70 and the screen rows just above and below. That hides the stars of the two
                // neighbours in the same grid column. The neighbouring grid columns, at 67 and 71,
                // stay visible.
                if (col == column && (r == row - 1 || r == row + 1)) continue;  // under the box
                EXPECT_EQ(headlessChar(2 * col + 55, r + 2), '*') << r << "," << col;
                EXPECT_EQ(headlessForeground(2 * col + 55, r + 2), r - 1) << r << "," << col;
                EXPECT_EQ(headlessBackground(2 * col + 55, r + 2), col - 1) << r << "," << col;
            }
        }
        EXPECT_EQ(headlessChar(68, row + 1), 0xDA) << "the box around the current cell";
        EXPECT_EQ(headlessChar(70, row + 3), 0xD9);
        EXPECT_EQ(headlessForeground(68, row + 1), 15);
        EXPECT_EQ(headlessChar(54, c.rows + 4), 0xC8) << "the grid window's last row";
        EXPECT_EQ(headlessText(58, 1, 13), "Screen Colors");
        EXPECT_EQ(headlessText(22, 7, 13), "Sample Screen");
        EXPECT_EQ(headlessText(63, c.doneRow, 4), "Done");
        EXPECT_TRUE(inPair(63, c.doneRow, componentHeadingShortcuts));
        EXPECT_TRUE(inPair(64, c.doneRow, componentHeadings));
        // In mode 2 the stored foreground 10 has already become 7 here, before any key in the
        // grid.
        EXPECT_EQ(settings.foreground[5], row - 1) << "the start row is stored at once";
    }
}

TEST_F(Colours, TheSampleScreenShowsTheRecordBeingEdited) {
    useMode(1);
    // Right moves the background by one and Down the foreground, so both bytes of component 6
    // change without being accepted.
    script(componentKeys(6) + "<Right> <Down>");
    runUntilWaiting(editColorsCommand);
    EXPECT_EQ(headlessText(10, 9, 37), "Common File Block Print Font Doc Line");
    EXPECT_EQ(headlessText(11, 11, 20), " Cancel/Undelete    ");
    EXPECT_EQ(headlessText(11, 15, 20), " Exit (WordPerfect) ");
    EXPECT_EQ(headlessChar(32, 10), 0xDF);
    EXPECT_EQ(headlessChar(10, 10), 0xC9);
    struct Probe {
        int column, row, component;
    };
    // One cell or more for each of the ten components. In row 9 the text starts at column 10: its
    // C is a highlighter shortcut, the next letter the highlighter, the blank at 16 plain heading,
    // and the F of File at 17 a heading shortcut.
    for (const Probe& p : {Probe{16, 9, 1}, Probe{17, 9, 2}, Probe{36, 9, 2}, Probe{11, 9, 3},
                           Probe{10, 9, 4}, Probe{46, 10, 5}, Probe{13, 12, 6}, Probe{12, 15, 7},
                           Probe{13, 11, 8}, Probe{12, 11, 9}, Probe{31, 16, 10}}) {
        EXPECT_TRUE(inComponent(p.column, p.row, p.component)) << p.column << "," << p.row;
    }
    // Window Interior moved from 10 on 6 to 11 on 7.
    EXPECT_EQ(headlessForeground(13, 12), 11);
    EXPECT_EQ(headlessBackground(13, 12), 7);
}

// The component's stored colours after the steps, and whether the steps end in a save or a cancel.
struct ColourCase {
    std::uint8_t mode;
    int component;
    const char* steps;
    int foreground, background;  // the component's, afterwards
    bool saved;
};

TEST_F(Colours, AcceptingAndCancelling) {
    // Component 1 starts at 5 on 1: six steps up go through 0 to 15, two steps left through 0 to
    // 7. Component 10 starts at 14 on 2: six down end at 4, six right at 0. A click at 59,5 is
    // grid row 3 and column 2, so foreground 2 and background 1. Each cell is two characters wide,
    // so column 60 picks the same one.
    const ColourCase cases[] = {
        {1, 1, "<Enter>", 5, 1, true},
        {1, 1, "<Right> <Down> d", 6, 2, true},
        {1, 1, "<Up> <Up> <Up> <Up> <Up> <Up> <Left> <Left> D", 15, 7, true},  // both wrap
        {1, 10,
         "<Down> <Down> <Down> <Down> <Down> <Down> <Right> <Right> <Right> <Right> <Right> <Right> <Enter>",
         4, 0, true},
        {1, 3, "click:59,5 click:64,21", 2, 1, true},  // either character of a cell
        {1, 3, "click:60,5 click:66,21", 2, 1, true},
        {1, 3, "click:60,5 click:67,21 <Esc>", 7, 3, false},  // beside "Done"
        {2, 1, "<Enter>", 5, 1, true},
        {2, 8, "<Enter>", 7, 0, true},  // foreground 12 has no row: the last one
        {2, 8, "<Down> <Enter>", 0, 0, true},
        {1, 2, "<Right> <Down> <Esc>", 6, 2, false},
        {1, 2, "<Right> <Down> rclick:10,10", 6, 2, false},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.steps);
        useMode(c.mode);
        const SettingsRecord original = settings;
        // The added Esc closes the component list, which is back in control once the grid has been
        // accepted or cancelled.
        script(componentKeys(c.component) + c.steps + " <Esc>");
        EXPECT_EQ(run(editColorsCommand), -1);
        const std::size_t k = static_cast<std::size_t>(c.component - 1);
        // A cancelled grid must leave the file alone and put back the colours it had changed in
        // memory.
        if (!c.saved) {
            EXPECT_EQ(fileBytes(), before);
            EXPECT_EQ(settings.foreground, original.foreground) << "all twenty bytes restored";
            EXPECT_EQ(settings.background, original.background);
            continue;
        }
        const SettingsRecord stored = saved();
        EXPECT_EQ(stored.foreground[k], c.foreground);
        EXPECT_EQ(stored.background[k], c.background);
        std::istringstream offsets(changedOffsets());
        // The foreground of component index k is byte k of the file and its background byte 10 +
        // k. Saving one component may touch no other byte.
        for (std::size_t offset; offsets >> offset;) EXPECT_TRUE(offset == k || offset == 10 + k) << offset;
        EXPECT_EQ(headlessText(63, c.mode == 2 ? 13 : 21, 4), "    ") << "Done erased";
        EXPECT_EQ(headlessText(6, 7, 70), std::string(70, ' ')) << "windows removed";
    }
}

TEST_F(Colours, EscRestoresTheBytesOfEveryComponentOnEntry) {
    useMode(1);
    // Component 1 saved, then component 2 changed and abandoned.
    script("<Enter> <Right> <Enter> <Down> <Enter> <Down> <Down> <Esc> <Esc>");
    // The first visit moves component 1 from background 1 to 2 and saves it. The second takes
    // component 2 from foreground 6 to 8 and gives it up. Esc goes back to the state on entering
    // that grid, not to the start of the command, so the saved 2 survives.
    run(editColorsCommand);
    EXPECT_EQ(saved().background[0], 2);
    EXPECT_EQ(settings.background[0], 2);
    EXPECT_EQ(settings.foreground[1], 6);
    EXPECT_EQ(saved().foreground[1], 6);
}

TEST_F(Colours, ABackgroundWithoutAColumnIsKeptUntilTheColumnMoves) {
    SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
    record.displayMode = 1;
    // The grid has columns for backgrounds 0 to 7, so 12 has none.
    record.background[0] = 12;
    useSettings(record);
    // The first visit changes only the foreground. The second goes right and back left, and that
    // movement replaces 12 by the background of the first column.
    script("<Enter> <Down> <Enter> <Enter> <Right> <Left> <Enter> <Esc>");
    run(editColorsCommand);
    EXPECT_EQ(saved().foreground[0], 8);
    EXPECT_EQ(saved().background[0], 0) << "moved to the first column";

    // Puts 12 back in memory and in the file, since the run above has stored 0.
    useSettings(record);
    script("<Enter> <Down> <Enter> <Esc>");
    run(editColorsCommand);
    EXPECT_EQ(saved().foreground[0], 8);
    EXPECT_EQ(saved().background[0], 12) << "untouched, written back as it was";
    // Its box starts on the first column.
    useSettings(record);
    script("<Enter>");
    runUntilWaiting(editColorsCommand);
    // The first column's cell is drawn at 57, so its box has its left edge at 56. Screen row 9 is
    // the top of the box around foreground 7, the one Down raised to 8 above.
    EXPECT_EQ(headlessChar(56, 9), 0xDA);
}

TEST_F(Colours, TheModeChoosesTheEditor) {
    // No display mode: choosing a component does nothing.
    useMode(0);
    script("<Down> <Enter> <Enter> <Esc>");
    EXPECT_EQ(run(editColorsCommand), -1);
    EXPECT_EQ(fileBytes(), before);
    // Both Enter keys were taken by the list and the Esc ended it. A leftover step would mean that
    // the command had closed early.
    EXPECT_EQ(headlessScriptLeft(), 0u);

    // The Hercules font modes show fonts and attributes instead of the grid.
    for (std::uint8_t mode : {4, 5}) {
        useMode(mode);
        script("<Enter>");
        runUntilWaiting(editColorsCommand);
        EXPECT_EQ(headlessText(31, 5, 5), "Fonts") << int{mode};
        // The title of the colour grid would stand here if the wrong editor had opened.
        EXPECT_EQ(headlessText(58, 1, 13), std::string(13, ' '));
    }
}

}  // namespace

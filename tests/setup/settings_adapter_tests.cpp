// The adapter and display mode screen: the mode stored with the default
// colour table that suits it.
#include "tests/setup/settings_fixture.h"

#include <sstream>

namespace {

// Drives the mode screen with scripted keys and mouse steps on a headless display, then checks the
// drawn cells, the settings in memory and the bytes of VL.SET. A test first stores a record
// through useMode, which also renews the file and the copy that later comparisons use, and then
// queues its script. Tests of the finished screen go through run, which expects the screen to
// close. Tests of its looks go through runUntilWaiting, which stops when the script is used up and
// leaves the window drawn. Mode m stands on screen row m + 5.
struct Adapter : SettingsRun {
    // A record in the given mode whose colour bytes are no table's.
    void useMode(std::uint8_t mode) {
        // Background 5 occurs in none of the tables expected below, so an accepted mode has to
        // change all ten background bytes. A screen that left the colours alone could not pass by
        // luck.
        SettingsRecord record = defaultSettings(AdapterFlags{.cga = true}, "WP5ADV");
        record.displayMode = mode;
        for (std::size_t k = 0; k < 10; ++k) {
            record.foreground[k] = static_cast<std::uint8_t>(k + 3);
            record.background[k] = static_cast<std::uint8_t>(5);
        }
        useSettings(record);
    }
    // Zero times gives an empty string, which the table test uses when the starting mode is
    // already the wanted one.
    static std::string keys(const char* key, int times) {
        std::string steps;
        for (int i = 0; i < times; ++i) steps += std::string(key) + " ";
        return steps;
    }
};

const char* const labels[] = {
    " EGA/VGA Normal Mode         ", " EGA/VGA Font Mode           ", " Hercules Graphics Card Plus ",
    " Hercules 6-Font Mode        ", " Hercules 12-Font Mode       ", " CGA/MCGA                    ",
    " Standard Monochrome         ", " Standard Color              ", " LCD                         "};

TEST_F(Adapter, ListsTheModesWithTheStoredOneMarkedAndSelected) {
    useMode(6);
    // One step down from mode 6 puts the highlight on mode 7, so the mark and the selection are on
    // different rows and can be told apart.
    script("<Down>");
    runUntilWaiting(chooseDisplayMode);
    EXPECT_EQ(headlessText(52, 5, 24), " Adapter & Display Mode ");
    for (int m = 1; m <= 9; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(headlessText(48, m + 5, 29), labels[m - 1]);
        EXPECT_EQ(headlessText(77, m + 5, 3), m == 6 ? " \xFB " : "   ");
        // Column 48 is the start of the label and column 78 lies in the mark field, so the
        // highlight has to span the whole row.
        EXPECT_TRUE(inPair(48, m + 5, m == 7 ? componentWindowHighlighter : componentWindowInterior));
        EXPECT_TRUE(inPair(78, m + 5, m == 7 ? componentWindowHighlighter : componentWindowInterior));
    }
}

// The colours a mode must leave in the record, with component k at index k - 1.
struct TableCase {
    int mode;
    std::array<std::uint8_t, 10> foreground, background;
};

TEST_F(Adapter, EveryModeWritesItsDefaultColourTable) {
    const std::array<std::uint8_t, 10> colourFg{7, 15, 1, 15, 1, 1, 15, 7, 15, 1},
        colourBg{0, 0, 7, 7, 0, 7, 7, 1, 1, 7}, fontFg{3, 7, 1, 1, 1, 3, 7, 1, 1, 7},
        fontBg{1, 1, 7, 7, 0, 1, 1, 7, 7, 1}, monoFg{7, 15, 0, 0, 7, 7, 15, 0, 0, 7},
        monoBg{0, 0, 7, 7, 0, 0, 0, 7, 7, 0}, attributeFg{0, 2, 0, 2, 0, 0, 2, 0, 2, 0},
        attributeBg{0, 0, 4, 4, 0, 4, 4, 0, 0, 4};
    // Nine modes share four tables: 1, 6 and 8 take the colour one, 3, 7 and 9 the mono one, 4 and
    // 5 the attribute one, and 2 has its own.
    const TableCase cases[] = {
        {1, colourFg, colourBg},       {2, fontFg, fontBg},           {3, monoFg, monoBg},
        {4, attributeFg, attributeBg}, {5, attributeFg, attributeBg}, {6, colourFg, colourBg},
        {7, monoFg, monoBg},           {8, colourFg, colourBg},       {9, monoFg, monoBg},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // From the same mode too: accepting it still resets the colours.
        for (int from : {1, c.mode}) {
            // Mode 9, for example, is reached once from mode 1 with eight steps down and once from
            // itself with none.
            useMode(static_cast<std::uint8_t>(from));
            script(keys("<Down>", c.mode - from) + "<Enter>");
            EXPECT_EQ(run(chooseDisplayMode), 0);
            const SettingsRecord stored = saved();
            EXPECT_EQ(stored.displayMode, c.mode);
            EXPECT_EQ(stored.foreground, c.foreground);
            EXPECT_EQ(stored.background, c.background);
            std::istringstream offsets(changedOffsets());
            // Bytes 0 to 9 are the foregrounds and 10 to 19 the backgrounds, while the default
            // menu set begins at 21. A bound of 20 therefore lets the colours and the mode change
            // but nothing behind them.
            for (int offset; offsets >> offset;) EXPECT_LE(offset, 20);
        }
    }
}

// A stored mode, the steps taken from it, and what must come out: result 0 for an accepted choice,
// 1 for a cancelled one.
struct ModeCase {
    int stored;
    const char* steps;
    int result;
    int mode;  // displayMode afterwards
};

TEST_F(Adapter, MovingAcceptingAndCancelling) {
    // The selection wraps at both ends, so Up from 1 gives 9 and Down from 9 gives 1. A pointer
    // row is turned into a mode by taking off 5: row 10 is mode 5 and row 14 is mode 9. Column 79
    // still belongs to the row, column 47 does not.
    const ModeCase cases[] = {
        {1, "<Up> <Enter>", 0, 9},
        {9, "<Down> <Enter>", 0, 1},
        {3, "<Down> <Down> <Up> <Enter>", 0, 4},
        {1, "move:50,10 click:50,10", 0, 5},
        {1, "move:79,14 <Enter>", 0, 9},
        {1, "move:47,10 <Enter>", 0, 1},  // the frame is not a row
        {0, "<Enter>", 0, 1},             // no row for 0: the first mode is selected
        {0, "<Up> <Enter>", 0, 9},
        {4, "<Down> <Esc>", 1, 4},
        {4, "<Down> rclick:50,10", 1, 4},
        {0, "<Esc>", 1, 0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.steps);
        useMode(static_cast<std::uint8_t>(c.stored));
        // A copy taken before the run, because the screen works on the global settings.
        const SettingsRecord original = settings;
        script(c.steps);
        EXPECT_EQ(run(chooseDisplayMode), c.result);
        EXPECT_EQ(settings.displayMode, c.mode);
        // The record in memory and the one in the file must agree after a cancel as well as after
        // an accept.
        EXPECT_EQ(saved().displayMode, c.mode);
        if (c.result == 1) {
            EXPECT_EQ(fileBytes(), before);
            EXPECT_EQ(settings.foreground, original.foreground);
        }
        EXPECT_EQ(headlessText(47, 5, 34), std::string(34, ' ')) << "window removed";
        // Hiding and showing the mouse pointer must balance on each way out, or the count would
        // carry over to the next screen.
        EXPECT_EQ(MouseHideCount(), 0);
    }
}

TEST_F(Adapter, ThePointerHighlightsWithoutChoosing) {
    useMode(1);
    // The second state lets the first one's poll finish.
    script("move:50,10 move:50,10");
    runUntilWaiting(chooseDisplayMode);
    // Pointer row 10 is mode 5, which takes the highlight from mode 1 on row 6 while the mark
    // stays behind.
    EXPECT_TRUE(inPair(48, 10, componentWindowHighlighter));
    EXPECT_TRUE(inPair(48, 6, componentWindowInterior));
    EXPECT_EQ(headlessText(77, 6, 3), " \xFB ") << "the mark stays on the stored mode";
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(Adapter, AStoredModeWithoutARowStartsOnTheFirstMode) {
    useMode(0);
    // With nothing queued the run stops at the first wait for input, so this is the screen as it
    // opens.
    runUntilWaiting(chooseDisplayMode);
    EXPECT_TRUE(inPair(48, 6, componentWindowHighlighter));
    for (int m = 1; m <= 9; ++m) EXPECT_EQ(headlessText(77, m + 5, 3), "   ") << m;
}

// One movement report and nothing after it: the screen shows the row under
// the pointer, the one that Enter would accept.
TEST_F(Adapter, OneMovementShowsTheRowUnderThePointerAtOnce) {
    useMode(0);
    script("move:55,14");
    // The highlight opens on row 6 because mode 0 has no row. Finding it on row 14 shows that the
    // single report was drawn before the screen waited again.
    runUntilWaiting(chooseDisplayMode);
    EXPECT_TRUE(inPair(48, 14, componentWindowHighlighter));
    EXPECT_TRUE(inPair(48, 6, componentWindowInterior));
}

}  // namespace

/*
 * Drives the console's output calls against the headless screen and reads back cells, colours,
 * cursor, bells and the two collected output streams. The fixture resets that screen and clears
 * VLADAPTER before each test, because AdapterPresence and GetVideoState follow the variable when
 * it is set and the device when it is not. Positions are one-based and given as column, then row.
 * Text goes through WriteText inside the current text area, so the tests set an area and sometimes
 * a cursor position before writing.
 */
#include "console/console.h"
#include "console/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Output : ::testing::Test {
    void SetUp() override {
        headlessReset();
        // A value inherited from the shell would otherwise steer the tests that expect the
        // adapters of the device.
        unsetenv("VLADAPTER");
    }
    void TearDown() override { unsetenv("VLADAPTER"); }
};

TEST_F(Output, TextAreaWrapsAndScrollsInsideItself) {
    WriteString(1, 5, std::string(80, '#'), 7, 0);
    WriteString(1, 9, std::string(80, '#'), 7, 0);
    SetTextArea(11, 6, 20, 8);
    // The area is ten columns by three rows, and the text needs five: the first line has 16
    // characters and folds after "1 file(s) ". The area therefore scrolls twice, leaving the last
    // three rows.
    WriteText("1 file(s) copied\r\nline two\r\nline three\r\nfour", 14, 1);
    EXPECT_EQ(headlessText(11, 6, 10), "line two  ");
    EXPECT_EQ(headlessText(11, 7, 10), "line three");
    EXPECT_EQ(headlessText(11, 8, 10), "four      ");
    EXPECT_EQ(headlessForeground(11, 8), 14);
    EXPECT_EQ(headlessBackground(20, 8), 1);
    // "four" fills columns 11 to 14, so the next character would go to 15.
    EXPECT_EQ(headlessCursorColumn(), 15);
    EXPECT_EQ(headlessCursorRow(), 8);
    // Outside the area nothing moved.
    EXPECT_EQ(headlessRow(5), std::string(80, '#'));
    EXPECT_EQ(headlessRow(9), std::string(80, '#'));
    EXPECT_EQ(headlessText(1, 6, 10), std::string(10, ' '));
    EXPECT_EQ(headlessText(21, 7, 10), std::string(10, ' '));
}

TEST_F(Output, TeletypeControls) {
    SetTextArea(1, 1, 80, 25);
    // Backspace only steps back onto the c, which X then replaces; the carriage return goes to
    // column 1, where Y replaces the a. The bell is counted and neither draws nor moves the
    // cursor.
    WriteText("abc\bX\rY\x07");
    EXPECT_EQ(headlessText(1, 1, 3), "YbX");
    EXPECT_EQ(headlessBells(), 1);
    EXPECT_EQ(headlessCursorColumn(), 2);
    // A full line wraps at once; the last row scrolls the whole screen.
    MoveCursor(1, 25);
    WriteText(std::string(80, 'z') + "next");
    EXPECT_EQ(headlessRow(24), std::string(80, 'z'));
    EXPECT_EQ(headlessText(1, 25, 5), "next ");
    // The z row would be here if the screen had scrolled twice.
    EXPECT_EQ(headlessRow(23).substr(0, 3), "   ");
}

TEST_F(Output, ALineAsWideAsTheAreaLeavesNoBlankLine) {
    SetTextArea(1, 1, 10, 5);
    // Both ten-character lines fill the row exactly. The line end that follows uses up the pending
    // wrap, so the next text starts one row down, not two.
    WriteText("0123456789\r\nabcdefghij\nxy");
    // Eight digits fit behind "xy" and "89" goes to row 4, where the separate call for "!" carries
    // on.
    WriteText("0123456789");
    WriteText("!");
    EXPECT_EQ(headlessText(1, 1, 10), "0123456789");
    EXPECT_EQ(headlessText(1, 2, 10), "abcdefghij");
    EXPECT_EQ(headlessText(1, 3, 10), "xy01234567");
    EXPECT_EQ(headlessText(1, 4, 10), "89!       ");
    MoveCursor(10, 5);
    WriteText("A");
    EXPECT_EQ(headlessChar(10, 5), 'A');
    MoveCursor(10, 5);  // moved: the pending wrap is forgotten
    WriteText("B");
    EXPECT_EQ(headlessChar(10, 5), 'B');
    // Row 4 still holds its text, so neither write to the bottom right corner scrolled the area.
    EXPECT_EQ(headlessText(1, 4, 3), "89!");
}

TEST_F(Output, StandardOutputAndErrorAreCollected) {
    WriteStandardOutput("one\n");
    WriteStandardError("err\n");
    WriteStandardOutput("two\n");
    EXPECT_EQ(headlessStandardOutput(), "one\ntwo\n");
    EXPECT_EQ(headlessStandardError(), "err\n");
    headlessReset();
    EXPECT_EQ(headlessStandardOutput(), "");
}

TEST_F(Output, PrintedTextCarriesNoControlBytes) {
    // Each pair is the raw text and what is collected for it. Only the line feed passes unchanged;
    // 0x1B, for example, comes out as the UTF-8 bytes E2 86 90. Literals are split where a
    // following C or 2 would be read as part of the hex escape, and the length 8 keeps the
    // embedded zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text\n", "plain text\n"},
        {"\x1b]0;title\x07\x1b[2J\n", "\xE2\x86\x90]0;title\xE2\x80\xA2\xE2\x86\x90[2J\n"},
        {"tab\there\rCR\n",
         "tab\xE2\x97\x8Bhere\xE2\x99\xAA"
         "CR\n"},
        {std::string("nul\0del\x7F", 8), "nul del\xE2\x8C\x82"},
        {"\x9B"
         "2J \x82t\xE9 \xFF",
         "\xC2\xA2"
         "2J \xC3\xA9t\xCE\x98  "},
    };
    for (const auto& [text, printed] : cases) {
        SCOPED_TRACE(text);
        headlessReset();
        WriteStandardOutput(text);
        WriteStandardError(text);
        EXPECT_EQ(headlessStandardOutput(), printed);
        EXPECT_EQ(headlessStandardError(), printed);
    }
}

TEST_F(Output, ClearScreenAndCursor) {
    ClearScreen(2, 3);
    EXPECT_EQ(headlessRow(25), std::string(80, ' '));
    EXPECT_EQ(headlessForeground(80, 25), 2);
    EXPECT_EQ(headlessBackground(1, 1), 3);
    // Positions off the screen are clamped for column and row separately: 0 becomes 1 and 99
    // becomes 25.
    MoveCursor(0, 99);
    EXPECT_EQ(headlessCursorColumn(), 1);
    EXPECT_EQ(headlessCursorRow(), 25);
    MoveCursor(200, -3);
    EXPECT_EQ(headlessCursorColumn(), 80);
    EXPECT_EQ(headlessCursorRow(), 1);
    // Being nonzero is not enough to show the cursor: 6 hides it and 7 shows it.
    SetCursorVisible(6);
    EXPECT_FALSE(headlessCursorVisible());
    SetCursorVisible(7);
    EXPECT_TRUE(headlessCursorVisible());
}

TEST_F(Output, AdaptersFromTheDevice) {
    AdapterFlags a = AdapterPresence();
    EXPECT_TRUE(a.vga && a.ega);
    EXPECT_FALSE(a.mda || a.hercules || a.cga || a.mcga);
    EXPECT_EQ(GetVideoState().kind, 2);
    EXPECT_EQ(GetVideoState().mode, 3);
    headlessSetMonochrome(true);
    a = AdapterPresence();
    EXPECT_TRUE(a.mda);
    EXPECT_FALSE(a.vga || a.ega);
    EXPECT_EQ(GetVideoState().kind, 1);
    EXPECT_EQ(GetVideoState().mode, 7);
    EXPECT_EQ(GetVideoState().columns, 80);
    EXPECT_EQ(GetVideoState().rows, 25);
}

TEST_F(Output, AdaptersFromTheEnvironment) {
    const struct {
        const char* value;
        // One place for each adapter in this order, with a dot where it is absent.
        const char* present;  // H M C G E V
        int kind;
    } cases[] = {
        {"HERCULES", "H.....", 1},  {"mda", ".M....", 1},          {"Cga, mcga", "..CG..", 2},
        {"EGA,VGA", "....EV", 2},   {"HERCULES,VGA", "H....V", 2}, {"none", "......", 2},
        {"vga,bogus", ".....V", 2},
    };
    // Words match in either case, and an unknown one is passed over. Kind is 1 only where the
    // monochrome adapters stand alone; HERCULES with VGA gives 2, and so does none.
    for (const auto& c : cases) {
        setenv("VLADAPTER", c.value, 1);
        const AdapterFlags a = AdapterPresence();
        const std::string present = {a.hercules ? 'H' : '.', a.mda ? 'M' : '.', a.cga ? 'C' : '.',
                                     a.mcga ? 'G' : '.',     a.ega ? 'E' : '.', a.vga ? 'V' : '.'};
        EXPECT_EQ(present, c.present) << c.value;
        EXPECT_EQ(GetVideoState().kind, c.kind) << c.value;
    }
}

TEST_F(Output, TheFirstWordThatNamesNoAdapterIsFound) {
    const struct {
        // The word comes back as it was spelled, empty words are skipped, and a hyphen does not
        // separate, so VGA-EGA is one unknown word.
        const char* value;
        const char* unknown;
    } cases[] = {
        {"bogus", "bogus"}, {"VGA, Bogus ,xga", "Bogus"},          {"vga,,ega,", ""},      {"NONE", ""},
        {"none", ""},       {"HERCULES,MDA,CGA,MCGA,EGA,VGA", ""}, {"VGA-EGA", "VGA-EGA"},
    };
    for (const auto& c : cases) {
        setenv("VLADAPTER", c.value, 1);
        EXPECT_EQ(unknownAdapterWord(), c.unknown) << c.value;
    }
    unsetenv("VLADAPTER");
    EXPECT_EQ(unknownAdapterWord(), "");
}

}  // namespace

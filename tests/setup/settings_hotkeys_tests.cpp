// The hotkeys screen: the letters of the menu hotkey and the repeat key,
// each stored with its key's scan code.
#include "tests/setup/settings_fixture.h"

#include <sstream>

namespace {

using Hotkeys = SettingsRun;

// The fixture's default record holds A and R. The cursor marks the letter to be replaced, in
// column 75 of the selected row.
TEST_F(Hotkeys, ShowsBothKeysWithTheFirstRowSelected) {
    runUntilWaiting(editHotkeys);
    EXPECT_EQ(headlessText(58, 5, 9), " Hotkeys ");
    EXPECT_EQ(headlessText(48, 6, 29), " Velmora:              Alt-A ");
    EXPECT_EQ(headlessText(48, 7, 29), " Repeat Key:           Alt-R ");
    EXPECT_TRUE(inPair(48, 6, componentWindowHighlighter));
    EXPECT_TRUE(inPair(75, 6, componentWindowHighlighter));
    EXPECT_TRUE(inPair(48, 7, componentWindowInterior));
    EXPECT_EQ(headlessCursorColumn(), 75);
    EXPECT_EQ(headlessCursorRow(), 6);
    EXPECT_TRUE(headlessCursorVisible());
}

TEST_F(Hotkeys, ALetterMovesTheSelectionToTheOtherRow) {
    // A lower case letter goes into the selected first row as a capital, and the selection then
    // moves on, so a second letter would fill the repeat key.
    script("w");
    runUntilWaiting(editHotkeys);
    EXPECT_EQ(headlessChar(75, 6), 'W');
    EXPECT_TRUE(inPair(48, 6, componentWindowInterior));
    EXPECT_TRUE(inPair(48, 7, componentWindowHighlighter));
    EXPECT_EQ(headlessCursorRow(), 7);
}

// The steps of one run, its result, and both hotkeys afterwards. Each hotkey is a letter and a
// scan code that must change together.
struct HotkeyCase {
    const char* name;
    const char* steps;
    int result;
    char menuLetter, repeatLetter;
    std::uint8_t menuScan, repeatScan;
    // Bytes 76 and 78 belong to the menu hotkey, 77 and 79 to the repeat key. The text has a blank
    // after each number because changedOffsets writes it so, and it is empty when nothing changed.
    const char* changed;  // the offsets of VL.SET that change
};

// The case by its name in the test log.
void PrintTo(const HotkeyCase& c, std::ostream* out) { *out << c.name; }

// Runs the same fixture once for each row of the table below, with a fresh directory and record
// each time.
struct HotkeysAccepted : Hotkeys, ::testing::WithParamInterface<HotkeyCase> {};

TEST_P(HotkeysAccepted, OrCancelled) {
    const HotkeyCase& c = GetParam();
    script(c.steps);
    EXPECT_EQ(run(editHotkeys), c.result);
    EXPECT_EQ(settings.menuHotkeyLetter, c.menuLetter);
    EXPECT_EQ(settings.repeatHotkeyLetter, c.repeatLetter);
    EXPECT_EQ(settings.menuHotkeyScan, c.menuScan);
    EXPECT_EQ(settings.repeatHotkeyScan, c.repeatScan);
    // Compares the whole list of offsets, so a missing change fails as surely as an extra one.
    EXPECT_EQ(changedOffsets(), c.changed);
    // The text cursor is shown while a letter can be typed and must be gone after a save and after
    // a cancel.
    EXPECT_FALSE(headlessCursorVisible());
    EXPECT_EQ(headlessText(47, 5, 31), std::string(31, ' ')) << "window removed";
    EXPECT_EQ(MouseHideCount(), 0);
}

// Each letter moves the selection to the other row, so in "w q z" the z lands on the first row
// again and replaces the W. "r a" swaps the keys: R is taken for the menu while the repeat key
// still holds it. Digits, function keys, the semicolon and Left change neither a letter nor the
// selection.
const HotkeyCase hotkeyCases[] = {
    {"MenuKeyOnly", "w <Enter>", 0, 'W', 'R', 0x11, 0x13, "76 78 "},
    {"BothKeys", "w q <Enter>", 0, 'W', 'Q', 0x11, 0x10, "76 77 78 79 "},
    {"ALetterAgainOnTheFirstRow", "w q z <Enter>", 0, 'Z', 'Q', 0x2C, 0x10, "76 77 78 79 "},
    {"DownToTheRepeatKey", "<Down> k <Enter>", 0, 'A', 'K', 0x1E, 0x25, "77 79 "},
    {"UpWrapsToTheRepeatKey", "<Up> k <Enter>", 0, 'A', 'K', 0x1E, 0x25, "77 79 "},
    {"ThePointerSelectsTheRepeatKey", "move:60,7 k <Enter>", 0, 'A', 'K', 0x1E, 0x25, "77 79 "},
    {"OtherKeysAreIgnored", "1 <F2> ; <Left> <Enter>", 0, 'A', 'R', 0x1E, 0x13, ""},
    {"TheKeysSwapped", "r a <Enter>", 0, 'R', 'A', 0x13, 0x1E, "76 77 78 79 "},
    {"ALeftClickAnywhereSaves", "w click:10,20", 0, 'W', 'R', 0x11, 0x13, "76 78 "},
    {"EscCancels", "w q <Esc>", 1, 'A', 'R', 0x1E, 0x13, ""},
    {"TheRightButtonCancels", "w rclick:50,6", 1, 'A', 'R', 0x1E, 0x13, ""},
};

// Names each test after its case, so those names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Hotkeys, HotkeysAccepted, ::testing::ValuesIn(hotkeyCases),
                         [](const ::testing::TestParamInfo<HotkeyCase>& param) { return param.param.name; });

// A capital letter and the scan code of its key on a PC keyboard.
struct LetterCase {
    char letter;
    std::uint8_t scan;
};

// The letter in the test log.
void PrintTo(const LetterCase& c, std::ostream* out) { *out << c.letter; }

struct EveryLetter : Hotkeys, ::testing::WithParamInterface<LetterCase> {};

TEST_P(EveryLetter, GetsItsKeysScanCode) {
    const LetterCase& c = GetParam();
    // The distance between the two cases is the same for each ASCII letter, so W becomes w.
    const char lower = static_cast<char>(c.letter - 'A' + 'a');
    // Lower case on the menu row, upper case on the repeat row.
    script(std::string(1, lower) + std::string(1, c.letter) + " <Enter>");
    EXPECT_EQ(run(editHotkeys), 0);
    // Read back from the file, so the check covers what was stored as well as what was typed. Both
    // rows end with the same letter, which the screen accepts.
    const SettingsRecord stored = saved();
    EXPECT_EQ(stored.menuHotkeyLetter, c.letter);
    EXPECT_EQ(stored.menuHotkeyScan, c.scan);
    EXPECT_EQ(stored.repeatHotkeyLetter, c.letter);
    EXPECT_EQ(stored.repeatHotkeyScan, c.scan);
}

// Scan codes follow the position of the keys, not the alphabet: Q, W and E are 0x10, 0x11 and
// 0x12, while A is 0x1E and B is 0x30. No formula leads from letter to code, so all 26 are listed.
const LetterCase letterCases[] = {
    {'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}, {'D', 0x20}, {'E', 0x12}, {'F', 0x21}, {'G', 0x22},
    {'H', 0x23}, {'I', 0x17}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {'M', 0x32}, {'N', 0x31},
    {'O', 0x18}, {'P', 0x19}, {'Q', 0x10}, {'R', 0x13}, {'S', 0x1F}, {'T', 0x14}, {'U', 0x16},
    {'V', 0x2F}, {'W', 0x11}, {'X', 0x2D}, {'Y', 0x15}, {'Z', 0x2C},
};

INSTANTIATE_TEST_SUITE_P(Hotkeys, EveryLetter, ::testing::ValuesIn(letterCases),
                         [](const ::testing::TestParamInfo<LetterCase>& param) {
                             // A single letter is a valid test name, and each letter occurs once
                             // in the table.
                             return std::string(1, param.param.letter);
                         });

// A VL.SET written by another program keeps everything but the hotkey bytes.
TEST_F(Hotkeys, AChangedHotkeyChangesOnlyItsOwnBytes) {
    // The unused bytes behind the strings are filled with junk, and the comparison copy is taken
    // after that. Writing out a freshly built record would replace the junk and show up as further
    // offsets.
    useSettingsWithJunkAfterTheStrings(defaultSettings(AdapterFlags{.cga = true}, "WP5ADV"));
    script("w <Enter>");
    EXPECT_EQ(run(editHotkeys), 0);
    // Just the letter and the scan code of the menu hotkey; the repeat key's bytes 77 and 79 stay
    // as they were.
    EXPECT_EQ(changedOffsets(), "76 78 ");
}

}  // namespace

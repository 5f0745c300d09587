// The hotkeys screen: the letters of the menu hotkey and the repeat key,
// each stored with its key's scan code.
#include "tests/setup/settings_fixture.h"

#include <sstream>

namespace {

using HotkeysTest = SettingsScreenTest;

TEST_F(HotkeysTest, ShowsBothKeysWithTheFirstRowSelected) {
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

TEST_F(HotkeysTest, ALetterMovesTheSelectionToTheOtherRow) {
    script("w");
    runUntilWaiting(editHotkeys);
    EXPECT_EQ(headlessChar(75, 6), 'W');
    EXPECT_TRUE(inPair(48, 6, componentWindowInterior));
    EXPECT_TRUE(inPair(48, 7, componentWindowHighlighter));
    EXPECT_EQ(headlessCursorRow(), 7);
}

struct HotkeyCase {
    const char* steps;
    int result;
    char menuLetter, repeatLetter;
    std::uint8_t menuScan, repeatScan;
    const char* changed;  // the offsets of VL.SET that change
};

TEST_F(HotkeysTest, AcceptAndCancel) {
    const HotkeyCase cases[] = {
        {"w <Enter>", 0, 'W', 'R', 0x11, 0x13, "76 78 "},
        {"w q <Enter>", 0, 'W', 'Q', 0x11, 0x10, "76 77 78 79 "},
        {"w q z <Enter>", 0, 'Z', 'Q', 0x2C, 0x10, "76 77 78 79 "},
        {"<Down> k <Enter>", 0, 'A', 'K', 0x1E, 0x25, "77 79 "},
        {"<Up> k <Enter>", 0, 'A', 'K', 0x1E, 0x25, "77 79 "},
        {"move:60,7 k <Enter>", 0, 'A', 'K', 0x1E, 0x25, "77 79 "},
        {"1 <F1> ; <Left> <Enter>", 0, 'A', 'R', 0x1E, 0x13, ""},
        {"r a <Enter>", 0, 'R', 'A', 0x13, 0x1E, "76 77 78 79 "},
        {"w click:10,20", 0, 'W', 'R', 0x11, 0x13, "76 78 "},  // a left click anywhere saves
        {"w q <Esc>", 1, 'A', 'R', 0x1E, 0x13, ""},
        {"w rclick:50,6", 1, 'A', 'R', 0x1E, 0x13, ""},
    };
    for (const HotkeyCase& c : cases) {
        SCOPED_TRACE(c.steps);
        SetUp();
        script(c.steps);
        EXPECT_EQ(run(editHotkeys), c.result);
        EXPECT_EQ(settings.menuHotkeyLetter, c.menuLetter);
        EXPECT_EQ(settings.repeatHotkeyLetter, c.repeatLetter);
        EXPECT_EQ(settings.menuHotkeyScan, c.menuScan);
        EXPECT_EQ(settings.repeatHotkeyScan, c.repeatScan);
        EXPECT_EQ(changedOffsets(), c.changed);
        EXPECT_FALSE(headlessCursorVisible());
        EXPECT_EQ(headlessText(47, 5, 31), std::string(31, ' ')) << "window removed";
        EXPECT_EQ(MouseHideCount(), 0);
    }
}

TEST_F(HotkeysTest, EveryLetterGetsItsKeysScanCode) {
    constexpr std::uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) {
        const char upper = static_cast<char>('A' + i), lower = static_cast<char>('a' + i);
        SCOPED_TRACE(std::string(1, upper));
        SetUp();
        // Lower case on the menu row, upper case on the repeat row.
        script(std::string(1, lower) + std::string(1, upper) + " <Enter>");
        EXPECT_EQ(run(editHotkeys), 0);
        const SettingsRecord stored = saved();
        EXPECT_EQ(stored.menuHotkeyLetter, upper);
        EXPECT_EQ(stored.menuHotkeyScan, scans[i]);
        EXPECT_EQ(stored.repeatHotkeyLetter, upper);
        EXPECT_EQ(stored.repeatHotkeyScan, scans[i]);
    }
}

// A VL.SET written by another program keeps everything but the hotkey bytes.
TEST_F(HotkeysTest, AChangedHotkeyChangesOnlyItsOwnBytes) {
    useSettingsWithJunkAfterTheStrings(defaultSettings(AdapterFlags{.cga = true}, "WP5ADV"));
    script("w <Enter>");
    EXPECT_EQ(run(editHotkeys), 0);
    EXPECT_EQ(changedOffsets(), "76 78 ");
}

}  // namespace

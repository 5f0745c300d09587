// The heading field and the shortcut choice of the headings editor.
#include "tests/setup/headings_fixture.h"

namespace {

using HeadingText = HeadingsRun;

// Expected bars are written as text@column/shortcut, headings parted by a blank. Columns follow
// from the gap of 3: "File" fills 1 to 4, columns 5 to 7 stay free, so the next heading stands at
// 8.
struct TextCase {
    const char* name;
    std::vector<std::string> texts;  // laid out with gap 3, each shortcut 1
    const char* steps;               // after opening
    std::string bar;                 // the table afterwards
};

// The case by its name in the test log.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextEditing : public HeadingsRun, public ::testing::WithParamInterface<TextCase> {};

// The steps run out while the editor still waits, so editorBar() reads the table of an editor that
// is still open. Comparing the file's bytes from before and after shows that accepting a text
// changes the table in memory and leaves the file alone. The last two checks need the field closed
// again: no text cursor, and the pointer hidden no more.
TEST_P(TextEditing, ChangesTheTableOnly) {
    writeBar(GetParam().texts, 3);
    const std::string before = readBytes(headingFile);
    EXPECT_EQ(run(GetParam().steps).outcome, RunOutcome::waiting);
    EXPECT_EQ(editorBar(), GetParam().bar);
    EXPECT_EQ(readBytes(headingFile), before);
    EXPECT_FALSE(headlessCursorVisible());
    EXPECT_EQ(MouseHideCount(), 0);
}

// A bar that ends at column 80: 1, 9, 27, 45, 63, 78..80.
const std::vector<std::string> fullBar{"Alpha",           "BBBBBBBBBBBBBBB", "CCCCCCCCCCCCCCC",
                                       "DDDDDDDDDDDDDDD", "EEEEEEEEEEEE",    "FFF"};

// Typing replaces characters in place, so "Go" over "File" needs two blanks to clear "le";
// trailing blanks are then dropped and the rest moves up: 1+2+3 = 6 for "Edit", 6+4+3 = 13 for
// "Help". A full bar has no column to spare, so "Zebras!!" is cut to the 5 of "Alpha". "fun" loses
// its shortcut because "File" already uses F, ignoring case. A field of blanks alone is not
// accepted by Enter. The click at column 20 opens the field with the cursor on its first
// character, so "Hi" starts the text.
INSTANTIATE_TEST_SUITE_P(
    HeadingText, TextEditing,
    ::testing::Values(
        TextCase{"GrowsTo14", {"A"}, "<Enter> abcdefghijklmnopqrst <Enter>", "abcdefghijklmn@1/1"},
        TextCase{"FullBarCannotGrow", fullBar, "<Enter> Zebras!! <Enter>",
                 "Zebra@1/1 BBBBBBBBBBBBBBB@9/1 CCCCCCCCCCCCCCC@27/1 DDDDDDDDDDDDDDD@45/1 "
                 "EEEEEEEEEEEE@63/1 FFF@78/1"},
        TextCase{"CaseKept", {"File", "Edit"}, "<Right> <Enter> sAVE <Enter>", "File@1/1 sAVE@8/1"},
        TextCase{"ShorterMovesTheRest",
                 {"File", "Edit", "Help"},
                 "<Enter> Go <Space> <Space> <Enter>",
                 "Go@1/1 Edit@6/1 Help@13/1"},
        TextCase{"BackspaceAtTheFirstColumn", {"Edit"}, "<Enter> <BS> <Enter>", " dit@1/1"},
        TextCase{"EndThenBackspace",
                 {"Edit", "X"},
                 "<Enter> <Right> <Right> <Right> <Right> <BS> <Enter>",
                 "Edi@1/1 X@7/1"},
        TextCase{"HomeAndArrows",
                 {"Edit"},
                 "<Enter> <Right> <Right> <Home> Q <Left> <Left> W <Enter>",
                 "Wdit@1/1"},
        TextCase{"TakenFirstLetterDropsTheShortcut",
                 {"File", "Edit"},
                 "<Right> <Enter> fun <Space> <Enter>",
                 "File@1/1 fun@8/0"},
        TextCase{
            "OwnLetterIsNoConflict", {"File", "Edit"}, "<Enter> Fax <Space> <Enter>", "Fax@1/1 Edit@7/1"},
        TextCase{"EscKeepsTextAndShortcut",
                 {"File", "Edit"},
                 "<Right> S <Right> <Enter> <Enter> xyz <Esc>",
                 "File@1/1 Edit@8/2"},
        TextCase{"BlanksOnlyKeepTheEditorOpen",
                 {"Edit"},
                 "<Enter> <Space> <Space> <Space> <Space> <Enter> <Enter> <Esc>",
                 "Edit@1/1"},
        TextCase{"ByClickOnTheField",
                 {"File", "Edit"},
                 "click:20,13 Hi <Space> <Space> <Enter>",
                 "Hi@1/1 Edit@6/1"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(HeadingText, TheFieldShowsTheBufferWithItsFirstLetterMarked) {
    writeBar({"Edit", "X"}, 3);
    // The field starts at column 14 and "ab" replaces "Ed", which gives "abit" and leaves the
    // cursor at 14+2 = 16. While typing, the first letter carries the shortcut colours.
    EXPECT_EQ(run("<Right> S <Right> <Enter> <Left> <Enter> ab").outcome, RunOutcome::waiting);
    // Heading 1's field is 15 wide: 14 characters and one column after them.
    EXPECT_EQ(headlessText(14, 13, 15), "abit" + std::string(11, ' '));
    EXPECT_TRUE(inPair(14, 13, componentWindowShortcuts));
    EXPECT_TRUE(inPair(15, 13, componentWindowInterior));
    EXPECT_EQ(headlessCursorColumn(), 16);
    EXPECT_EQ(headlessCursorRow(), 13);
    EXPECT_TRUE(headlessCursorVisible());
    EXPECT_EQ(MouseHideCount(), 1) << "the pointer is hidden while typing";

    // End goes to the end of the field, not of the text: heading 2 is the single letter X, yet the
    // cursor lands on 14+14 = 28, the spare column after the 14 characters.
    EXPECT_EQ(run("<Right> <Enter> <End>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessCursorColumn(), 28);
}

TEST_F(HeadingText, EscShowsTheOldTextOnly) {
    // The shortcut is the second letter here, so the mark has to move: to column 14 while typing,
    // and back to the "d" at column 15 after Esc. With shortcut 1 both states would look alike.
    writeBar({{"Edit", 1, 2}});
    EXPECT_EQ(run("<Enter> abcdefgh <Esc>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(14, 13, 15), "Edit" + std::string(11, ' '));
    EXPECT_TRUE(inPair(14, 13, componentWindowInterior));
    EXPECT_TRUE(inPair(15, 13, componentWindowShortcuts));  // its own letter again
}

// All 15 columns hold text here, so no spare column is left after it. The field's last column
// takes no typing: the "z" after End is dropped and the "O" under the cursor stays.
TEST_F(HeadingText, AFifteenCharacterHeadingKeepsItsLastLetter) {
    writeBar({"ABCDEFGHIJKLMNO"}, 3);
    EXPECT_EQ(run("<Enter> xy <End> z <Enter>").outcome, RunOutcome::waiting);
    EXPECT_EQ(editorBar(), "xyCDEFGHIJKLMNO@1/1");
    EXPECT_EQ(headingsEditor.fieldWidth, 15);
}

// A bar read from a file may run past column 80; the field still opens, one
// column wide, and accepting the text lays the bar out anew with the gap
// shown (3, for the file has none of 1 to 9).
TEST_F(HeadingText, ABarPastColumn80StillHasAField) {
    // The second heading's column is far off the screen. "Go" leaves "File" as it was, since a
    // field one column wide has only the last column, which takes no typing. Enter still lays the
    // bar out again: "Xa" moves to 1+4+3 = 8, and with that room the field is 15 wide.
    writeBar({{"File", 1, 1}, {"Xa", 250, 1}});
    EXPECT_EQ(run("").outcome, RunOutcome::waiting);
    EXPECT_EQ(headingsEditor.fieldWidth, 1);
    EXPECT_EQ(run("<Enter> Go <Enter>").outcome, RunOutcome::waiting);
    EXPECT_EQ(editorBar(), "File@1/1 Xa@8/1");
    EXPECT_EQ(headingsEditor.fieldWidth, 15);
}

// A shortcut is the position of a letter in the heading, counted from 1, and 0 means none.
struct ShortcutCase {
    const char* name;
    const char* steps;  // on heading 2, "Edit" at column 8
    int shortcut;       // afterwards
    bool conflict;      // the conflict message waits
};

// The case by its name in the test log.
void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.name; }

class ShortcutChoice : public HeadingsRun, public ::testing::WithParamInterface<ShortcutCase> {};

// S opens the choice on heading 2 and the case's steps do the rest. Both places that show the
// heading must agree with the table, whether the choice is still open or already closed.
TEST_P(ShortcutChoice, TakesTheSelection) {
    // Shortcuts F, E, T and i.
    writeBar({{"File", 1, 1}, {"Edit", 8, 1}, {"Tools", 15, 1}, {"dial", 23, 2}});
    EXPECT_EQ(run(std::string("<Right> S ") + GetParam().steps).outcome, RunOutcome::waiting);
    // Blanks pad the message to the 40 columns of its place, so one comparison also shows that
    // nothing of the prompt is left around it.
    const std::string conflict = "  Shortcut key conflicts with others!   ";
    EXPECT_EQ(headlessText(36, 14, 40), GetParam().conflict ? conflict : std::string(40, ' '));
    const int s = GetParam().shortcut;
    // The headings count from 1, so index 2 is "Edit".
    EXPECT_EQ(headingsEditor.headings[2].shortcut, s);
    EXPECT_EQ(headingsEditor.headings[4].shortcut, 2) << "the others keep theirs";
    // "Edit" stands at columns 8 to 11 of the bar on row 10 and at 14 to 17 of the field on row
    // 13, hence 7+k and 13+k. With shortcut 0 no letter may be marked.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(inPair(7 + k, 10, componentHeadingHighlighterShortcuts), k == s) << k;
        EXPECT_EQ(inPair(13 + k, 13, componentWindowShortcuts), k == s) << k;
    }
}

// The prompt uses the same 40 columns of row 14 as the conflict message, but stands there while
// the choice is open.
TEST_F(HeadingText, ShortcutPromptWhileChoosing) {
    writeBar({"File", "Edit"}, 3);
    EXPECT_EQ(run("S <Right>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(36, 14, 40), "Press \x1B and \x1A to select the shortcut key");
    EXPECT_TRUE(inPair(36, 14, componentWindowInterior));
}

// The choice runs through 1, 2, 3, 4 and none in a circle, so four Rights from 1 end on none and
// two Lefts on 4. A click picks the letter under it: 15-13 = 2 in the field, 9-7 = 2 in the bar.
// Column 18, just past the "t", or another heading gives none. On a conflict the refused letter
// stays selected, and the key or click that ends the message also acts: Right goes on from 4 to
// none.
INSTANTIATE_TEST_SUITE_P(
    HeadingText, ShortcutChoice,
    ::testing::Values(
        ShortcutCase{"NoMove", "<Enter>", 1, false}, ShortcutCase{"Right", "<Right> <Enter>", 2, false},
        ShortcutCase{"PastTheLastIsNone", "<Right> <Right> <Right> <Right> <Enter>", 0, false},
        ShortcutCase{"ThroughNoneToTheFirst", "<Right> <Right> <Right> <Right> <Right> <Enter>", 1, false},
        ShortcutCase{"LeftToNone", "<Left> <Enter>", 0, false},
        ShortcutCase{"ClickOnTheField", "click:15,13 <Enter>", 2, false},
        ShortcutCase{"ClickPastTheText", "click:18,13 <Enter>", 0, false},
        ShortcutCase{"ClickOnTheBar", "click:9,10 <Enter>", 2, false},
        ShortcutCase{"ClickOnAnotherHeading", "click:2,10 <Enter>", 0, false},
        ShortcutCase{"ClickElsewhere", "<Right> click:40,20 <Enter>", 2, false},
        ShortcutCase{"OtherKeysIgnored", "x <Up> <Enter>", 1, false},
        ShortcutCase{"LeftFromNoneIsTheLastAgainstUpper", "<Left> <Left> <Enter>", 4, true},  // t, T
        ShortcutCase{"SameCase", "<Right> <Right> <Enter>", 3, true},                         // i, i
        ShortcutCase{"EscRestores", "<Right> <Esc>", 1, false},
        ShortcutCase{"RightButtonRestores", "<Right> rclick:40,20", 1, false},
        ShortcutCase{"ConflictThenEscActs", "<Left> <Left> <Enter> <Esc>", 1, false},
        ShortcutCase{"ConflictThenRightActs", "<Left> <Left> <Enter> <Right> <Enter>", 0, false},
        ShortcutCase{"ConflictThenClickActs", "<Left> <Left> <Enter> click:15,13 <Enter>", 2, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

// The file picker on the headless device over a temporary data directory.
#include "console/headless.h"
#include "dos/dos.h"
#include "setup/picker.h"
#include "setup/state.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives each test its own scratch data directory and a fresh console, then drives the picker from
// a script. Two ways of running it matter: pick() expects the picker to return, pickUntilWaiting()
// expects it to be still open when the script runs out. Screen positions are given as column, row;
// the window's left border is column 17, its right border column 30 and its top border row 4.
class Picker : public ::testing::Test {
protected:
    // Must stay declared before directory, whose initialiser reads scratch.path; members are
    // initialised in order of declaration.
    ScratchDirectory scratch;
    std::filesystem::path directory = scratch.path;

    void SetUp() override {
        startScreenTest(directory);
        currentMenuSet = "WP5ADV";
        freshConsole();
    }
    // The menu set name and the picker's list are program globals, so they would otherwise carry
    // over into the next test.
    void TearDown() override { resetProgramState(); }

    static int foregroundOf(ScreenComponent component) { return colourPair[component].foreground; }

    void makeFiles(const std::vector<std::string>& names) {
        for (const std::string& name : names) std::ofstream(directory / name) << "x";
    }
    // The number is padded to two digits so that name order is number order: without the zero,
    // LIB10 would sort before LIB2. This holds for counts up to 99.
    void makeLibraries(int count) {
        for (int i = 1; i <= count; ++i) {
            makeFiles({"LIB" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".LIB"});
        }
    }
    // The picker, failing the test instead of hanging when the script runs out.
    std::string pick(std::string_view mark, bool withNew) {
        // Differs from the empty string, which is what a cancelled or empty picker returns, so a
        // run that never returned cannot pass for a cancel.
        std::string chosen = "(no result)";
        const RunResult result = runScripted([&] { chosen = pickLibrary(mark, withNew); });
        if (result.outcome != RunOutcome::finished)
            ADD_FAILURE() << "the picker did not return (" << result.outcome << "): " << result.waitedAt;
        return chosen;
    }
    // Runs the picker until it waits for more input, to look at its screen.
    void pickUntilWaiting(std::string_view mark, bool withNew) {
        // The window is still on the screen afterwards, which is why tests call freshConsole()
        // before running the picker again.
        const RunResult result = runScripted([&] { pickLibrary(mark, withNew); });
        if (result.outcome != RunOutcome::waiting)
            ADD_FAILURE() << "the picker did not wait for more input (" << result.outcome << ")";
    }
};

// The twelve interior columns, 18 to 29, of one row: a space, the name padded to eight, a space,
// then the mark or two blanks. The base may have at most eight characters, since the padding count
// is unsigned and would wrap round.
std::string entry(const std::string& base, bool marked = false) {
    std::string text = " " + base + std::string(8 - base.size(), ' ') + " ";
    return text + (marked ? "\xFB " : "  ");
}

// ---- Keys, mouse and borders over 16 libraries -----------------------------

struct NavigationCase {
    const char* name;
    std::string steps;
    std::string chosen;
};

// The case by its name in the test log.
void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }

class PickerNavigation : public Picker, public ::testing::WithParamInterface<NavigationCase> {};

// Besides the choice, checks what must hold however the picker ends: the whole script was
// consumed, mouse hides and shows balance, and the 14 columns of the top border row are blank
// again.
TEST_P(PickerNavigation, ChoosesTheExpectedLibrary) {
    makeLibraries(16);
    script(GetParam().steps);
    EXPECT_EQ(pick("", false), GetParam().chosen);
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_EQ(MouseHideCount(), 0);
    EXPECT_EQ(headlessText(17, 4, 14), std::string(14, ' ')) << "window not removed";
}

// Interior row 5 shows the first visible entry, so with nothing scrolled a pointer on row 7 means
// LIB03 and a click on row 9 LIB05. Column 29 is the last that counts as inside; column 30 is the
// border. Sixteen files are one more than the fifteen rows: after End the rows show LIB02 to
// LIB16, fourteen Ups reach LIB02 on the top row, and the fifteenth has to scroll to reach LIB01.
INSTANTIATE_TEST_SUITE_P(
    Picker, PickerNavigation,
    ::testing::Values(
        NavigationCase{"EnterWithoutMoving", "<Enter>", "LIB01"},
        NavigationCase{"DownFifteenTimesReachesTheSixteenth", repeated("<Down>", 15) + " <Enter>", "LIB16"},
        NavigationCase{"DownStopsAtTheLast", repeated("<Down>", 20) + " <Enter>", "LIB16"},
        NavigationCase{"UpAtTheHeadStays", "<Up> <Enter>", "LIB01"},
        NavigationCase{"End", "<End> <Enter>", "LIB16"},
        NavigationCase{"EndThenHome", "<End> <Home> <Enter>", "LIB01"},
        NavigationCase{"UpFromTheFirstVisibleScrolls", "<End> " + repeated("<Up>", 15) + " <Enter>", "LIB01"},
        NavigationCase{"UpWithinThePage", "<Down> <Down> <Up> <Enter>", "LIB02"},
        NavigationCase{"OtherKeysIgnored", "x <PgDn> <Down> <Enter>", "LIB02"},
        NavigationCase{"UpperBorderAtTheTopDoesNothing", "click:25,4 <Enter>", "LIB01"},
        NavigationCase{"LowerBorderScrollsToTheNewLast", "click:25,20 <Enter>", "LIB16"},
        NavigationCase{"LowerBorderAnyColumn", "click:70,20 <Enter>", "LIB16"},
        NavigationCase{"LowerBorderAtTheEndDoesNothing", "click:25,20 click:25,20 <Up> <Enter>", "LIB15"},
        NavigationCase{"UpperBorderAfterScrolling", "click:25,20 click:25,4 <Enter>", "LIB01"},
        NavigationCase{"PointerHighlights", "move:20,7 <Enter>", "LIB03"},
        NavigationCase{"ClickChoosesUnderThePointer", "click:29,9", "LIB05"},
        NavigationCase{"ClickOutsideChoosesTheCurrent", "<Down> click:60,22", "LIB02"},
        NavigationCase{"PointerOutsideLeavesTheHighlight", "<Down> move:30,7 <Enter>", "LIB02"},
        NavigationCase{"RightButtonCancels", "<Down> rclick:20,6", ""},
        NavigationCase{"EscCancels", "<Down> <Esc>", ""},
        // Turned outside the window, so that the pointer picks nothing.
        NavigationCase{"WheelDownMovesLikeDown", "wheeldown:60,22 wheeldown:60,22 wheeldown:60,22 <Enter>",
                       "LIB04"},
        NavigationCase{"WheelUpMovesLikeUp", "<End> wheelup:60,22 <Enter>", "LIB15"},
        NavigationCase{"WheelScrollsPastTheLastRow", repeated("wheeldown:60,22", 15) + " <Enter>", "LIB16"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Two notches down and one up leave the second entry, on row 6, highlighted. The run must end
// waiting, as a wheel turn that chose would have made the picker return.
TEST_F(Picker, TheWheelNeverChooses) {
    makeLibraries(16);
    script("wheeldown:60,22 wheeldown:60,22 wheelup:60,22");
    pickUntilWaiting("", false);
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_EQ(headlessText(18, 6, 12), entry("LIB02")) << "still open";
    EXPECT_EQ(headlessForeground(18, 6), foregroundOf(componentWindowHighlighter))
        << "the second entry is highlighted";
    EXPECT_EQ(headlessForeground(18, 5), foregroundOf(componentWindowInterior));
}

// Fourteen Downs reach the fifteenth entry on the last row without scrolling; the fifteenth Down
// keeps the highlight on row 19 and moves the list up beneath it.
TEST_F(Picker, SixteenFilesFillFifteenRowsAndDownScrolls) {
    makeLibraries(16);
    script(repeated("<Down>", 14));
    pickUntilWaiting("", false);
    // Interior rows 5 to 19; the lower border on row 20.
    EXPECT_EQ(headlessChar(17, 4), 0xC9);
    // 0xC8 and 0xBC are the lower left and lower right double-line corners of code page 437.
    EXPECT_EQ(headlessChar(17, 20), 0xC8);
    EXPECT_EQ(headlessChar(30, 20), 0xBC);
    EXPECT_EQ(headlessChar(17, 21), ' ');
    EXPECT_EQ(headlessText(18, 5, 12), entry("LIB01"));
    EXPECT_EQ(headlessText(18, 19, 12), entry("LIB15"));
    EXPECT_EQ(headlessForeground(18, 19), foregroundOf(componentWindowHighlighter))
        << "the 15th is highlighted";
    EXPECT_EQ(headlessForeground(18, 5), foregroundOf(componentWindowInterior));

    freshConsole();
    script(repeated("<Down>", 15));
    pickUntilWaiting("", false);
    EXPECT_EQ(headlessText(18, 5, 12), entry("LIB02")) << "scrolled by one row";
    EXPECT_EQ(headlessText(18, 19, 12), entry("LIB16"));
    EXPECT_EQ(headlessForeground(18, 19), foregroundOf(componentWindowHighlighter));
    EXPECT_EQ(headlessForeground(18, 18), foregroundOf(componentWindowInterior));
}

// Three entries take rows 5 to 7, which puts the lower border on row 8.
TEST_F(Picker, WindowHasOneRowPerEntryBelowFifteen) {
    makeFiles({"A.LIB", "B.LIB", "C.LIB"});
    pickUntilWaiting("", false);
    EXPECT_EQ(headlessChar(17, 8), 0xC8);
    EXPECT_EQ(headlessText(18, 7, 12), entry("C"));
    EXPECT_EQ(headlessForeground(18, 5), foregroundOf(componentWindowHighlighter))
        << "the head is highlighted";
    EXPECT_EQ(headlessForeground(19, 6), foregroundOf(componentWindowInterior));
}

// The pointer is placed before the picker opens and the script never moves it. Row 8 is the fourth
// interior row, so Enter alone takes LIB04 instead of the first entry.
TEST_F(Picker, PointerInsideAtTheStartCountsAsAMove) {
    makeLibraries(5);
    MouseMoveTo(20, 8);
    script("<Enter>");
    EXPECT_EQ(pick("", false), "LIB04");
}

TEST_F(Picker, MarkedNameCarriesTheCheckMarkAndIsChosenWithoutIt) {
    makeFiles({"WP2.LIB", "WP5.LIB", "ZZ.LIB"});
    pickUntilWaiting("WP5", false);
    EXPECT_EQ(headlessText(18, 5, 12), entry("WP2"));
    EXPECT_EQ(headlessText(18, 6, 12), entry("WP5", true));
    EXPECT_EQ(headlessText(18, 7, 12), entry("ZZ"));

    freshConsole();
    script("<Down> <Enter>");
    EXPECT_EQ(pick("WP5", false), "WP5");

    script("<Enter>");
    EXPECT_EQ(pick("WP5", false), "WP2") << "Enter takes the first file, not the marked one";
}

// Host files whose names no data file may have are never listed, for a
// library as for a menu set.
TEST_F(Picker, OnlyNamesThatCanBeDataFilesAreListed) {
    for (const char* extension : {"LIB", "HGS"}) {
        SCOPED_TRACE(extension);
        const std::string e = extension;
        // The first name is split after \x01 because a hex escape takes in all hex digits that
        // follow, and B is one. NINECHARS is one character over the limit of eight.
        makeFiles(
            {"A\x01"
             "B." +
                 e,
             "A\tB." + e, "A B." + e, "NINECHARS." + e, "A.B." + e, "A*B." + e, "A?B." + e, "A:B." + e,
             "A\\B." + e, "OK." + e});
        freshConsole();
        if (e == "LIB")
            pickUntilWaiting("", false);
        else
            EXPECT_EQ(buildPickerList("HGS", "", false), 1);
        freshConsole();
        script("<Enter>");
        if (e == "LIB") {
            // The refused names all sort before OK, so if one were listed, Enter on the head of
            // the list would return it instead.
            EXPECT_EQ(pick("", false), "OK");
        } else {
            // buildPickerList() leaves its result in the global picker, so the entries can be read
            // without opening a window.
            EXPECT_EQ(pickerEntryName(picker.entries.front()), "OK");
        }
    }
}

// The <New> entry comes after the files and returns the value of currentMenuSet at that moment,
// not its own label. Down reaches it past the single file, and End reaches it as the last entry.
TEST_F(Picker, NewEntryYieldsTheCurrentMenuSetName) {
    makeFiles({"WP5.LIB"});
    currentMenuSet = "ABC";
    pickUntilWaiting("", true);
    EXPECT_EQ(headlessText(18, 6, 12), " <New>      ");

    freshConsole();
    script("<Down> <Enter>");
    EXPECT_EQ(pick("", true), "ABC");
    currentMenuSet = "WP5ADV";
    script("<End> <Enter>");
    EXPECT_EQ(pick("", true), "WP5ADV");
}

// The match is on the whole base name: VLSET is left out under both extensions while VLSETX stays.
// The files are made out of order, so the comparison also checks the sorting. With the new entry
// asked for, the library count of 2 is WP5 plus <New>.
TEST_F(Picker, OwnFilesAreNeverListed) {
    makeFiles({"VLSET.HGS", "VLSET.MNU", "VLSET.LIB", "VLSETX.HGS", "WP5ADV.HGS", "A.HGS", "WP5.LIB"});
    EXPECT_EQ(buildPickerList("HGS", "", false), 3);
    std::vector<std::string> names;
    for (const PickerEntry& e : picker.entries) names.push_back(pickerEntryName(e));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "VLSETX", "WP5ADV"}));

    EXPECT_EQ(buildPickerList("LIB", "", true), 2);
    EXPECT_EQ(pickerEntryName(picker.entries.back()), "<New>");
}

// Neither file counts as a library here: one is the program's own, the other has a different
// extension. The message takes one interior row, so the lower border is on row 6.
TEST_F(Picker, NoFilesWaitsForAKeyAndFlushesIt) {
    makeFiles({"VLSET.LIB", "WP5ADV.HGS"});
    pickUntilWaiting("", false);
    EXPECT_EQ(headlessText(19, 5, 9), "No Files!");
    EXPECT_EQ(headlessForeground(19, 5), foregroundOf(componentWindowShortcuts));
    EXPECT_EQ(headlessChar(17, 4), 0xC9);
    EXPECT_EQ(headlessChar(17, 6), 0xC8) << "a single row";

    freshConsole();
    script("x");
    EXPECT_EQ(pick("", false), "");
    EXPECT_EQ(headlessScriptLeft(), 0u) << "keyboard not flushed";
    EXPECT_EQ(headlessText(17, 4, 14), std::string(14, ' '));
    EXPECT_EQ(MouseHideCount(), 0);
}

// Unlike a key press, a click must not flush the keyboard: the q typed after it has to remain as
// the one unread step.
TEST_F(Picker, NoFilesEndsOnAClick) {
    script("click:50,20 q");
    EXPECT_EQ(pick("", false), "");
    EXPECT_EQ(headlessScriptLeft(), 1u) << "the click ends the wait, the key stays";
}

}  // namespace

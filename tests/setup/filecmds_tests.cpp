// Load, New and Delete on the headless device over a temporary data directory.
#include "console/headless.h"
#include "dos/dos.h"
#include "setup/filecmds.h"
#include "setup/state.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Puts the program's global state at a known start, runs a menu command against a scripted run of
// keys and clicks, and leaves the results to be read from the globals, the headless screen and a
// scratch directory. A command that should return goes through run; one whose window is to be
// inspected goes through runUntilWaiting, with a script that stops short of an answer.
class FileCommands : public ::testing::Test {
protected:
    // Must stay above directory: members are initialised in declaration order, and directory takes
    // its value from scratch.path.
    ScratchDirectory scratch;
    std::filesystem::path directory = scratch.path;

    void SetUp() override {
        startScreenTest(directory);
        // The current set and the default set get different names, so a result taken from the
        // wrong one shows up in the checks.
        currentMenuSet = "WP5ADV";
        settings = SettingsRecord{};
        settings.defaultMenuSet.assign("WP2BASIC");
        // A nonzero character, so that the check for 0 after a New that returns 1 cannot pass on
        // the starting value.
        lastKey = Key{'x', 0};
        MouseReset();
        // The pointer starts out shown. Tests then expect MouseHideCount() to be 0, which holds
        // when a command has matched its hides with shows on the path it took.
        MouseShow();
    }
    // The state a command changes is global and outlives the fixture object, so it is reset here
    // rather than left to the next test.
    void TearDown() override { resetProgramState(); }

    static int foregroundOf(ScreenComponent component) { return colourPair[component].foreground; }

    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before a command looks at it. One byte will do where a test cares just about existence;
    // tests of the size in the status line pass a real length.
    void makeFile(const std::string& name, std::size_t bytes = 1) {
        std::ofstream(directory / name) << std::string(bytes, 'x');
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(directory / name); }

    // A command, failing the test instead of hanging when the script runs out.
    int run(std::uint8_t (*command)()) {
        // Neither 0 nor 1, the results the commands give, so a command that never returned also
        // fails the caller's comparison.
        int returned = -1;
        const RunResult result = runScripted([&] { returned = command(); });
        // ADD_FAILURE does not stop the test, so the caller's own checks still run and add their
        // detail.
        if (result.outcome != RunOutcome::finished)
            ADD_FAILURE() << "the command did not return (" << result.outcome << "): " << result.waitedAt;
        return returned;
    }
    // The reverse of run: the script has to run out while the command still wants input. Its
    // window then stays on the screen for the test to read.
    void runUntilWaiting(std::uint8_t (*command)()) {
        const RunResult result = runScripted([&] { command(); });
        if (result.outcome != RunOutcome::waiting)
            ADD_FAILURE() << "the command did not wait for more input (" << result.outcome << ")";
    }
};

// ---- Load ---------------------------------------------------------------------

TEST_F(FileCommands, LoadMakesTheChosenSetCurrentAndRedrawsTheStatusLine) {
    makeFile("ABC.HGS");
    makeFile("WP5ADV.HGS");
    // VLSET is not offered in the list. Were it shown between the other two, the single Down would
    // land on it instead of WP5ADV.
    makeFile("VLSET.HGS");
    // The size shown comes from the number of 438-byte records, not from the file's length: 438 *
    // 32 is 14016 bytes, which would read 13K.
    makeFile("WP5ADV.MNU", 438 * 32);  // 32 * 67 div 1024 = 2
    script("<Down> <Enter>");
    EXPECT_EQ(run(loadMenuSet), 0);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    // The text ends on column 80, the right edge: 17 characters from column 64. A shorter name
    // therefore starts further right.
    EXPECT_EQ(headlessText(64, 1, 17), "File: WP5ADV (2K)");
    EXPECT_EQ(MouseHideCount(), 0);
}

TEST_F(FileCommands, LoadMarksTheCurrentSet) {
    makeFile("ABC.HGS");
    makeFile("WP5ADV.HGS");
    runUntilWaiting(loadMenuSet);
    EXPECT_EQ(headlessText(18, 5, 12), " ABC        ");
    // The mark sits on column 28: one blank, eight columns for the name, another blank, then the
    // mark.
    EXPECT_EQ(headlessText(18, 6, 12), " WP5ADV   \xFB ");
}

TEST_F(FileCommands, LoadBackedOutReturnsOne) {
    makeFile("ABC.HGS");
    script("<Esc>");
    EXPECT_EQ(run(loadMenuSet), 1);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_EQ(headlessRow(1), std::string(80, ' ')) << "status line untouched";
}

TEST_F(FileCommands, LoadWithOnlyTheOwnHeadingFileShowsNoFiles) {
    makeFile("VLSET.HGS");
    runUntilWaiting(loadMenuSet);
    EXPECT_EQ(headlessText(19, 5, 9), "No Files!");

    freshConsole();
    script("<Enter>");
    // With nothing to choose, Enter gives the same result as backing out with Esc, and the current
    // set stays.
    EXPECT_EQ(run(loadMenuSet), 1);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
}

// ---- New ----------------------------------------------------------------------

struct NewCase {
    // Also becomes part of the GoogleTest test name, so it must be unique and hold just letters,
    // digits and underscores.
    const char* name;
    // Blanks separate the steps and are not typed themselves; a typed blank is written <Space>.
    const char* steps;
    // 0 when the name was taken, 1 when the command was cancelled or the name came out empty or
    // refused.
    int result;
    std::string menuSet;  // current menu set afterwards
};

// The case by its name in the test log.
void PrintTo(const NewCase& c, std::ostream* out) { *out << c.name; }

// FileCommands already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class NewCommand : public FileCommands, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewCommand, TakesTheTypedName) {
    script(GetParam().steps);
    EXPECT_EQ(run(newMenuSet), GetParam().result);
    EXPECT_EQ(currentMenuSet, GetParam().menuSet);
    // Proves that the command read the whole script and did not return at an earlier step.
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_FALSE(headlessCursorVisible());
    EXPECT_EQ(MouseHideCount(), 0);
    EXPECT_EQ(headlessText(17, 4, 18), std::string(18, ' ')) << "window not removed";
    if (GetParam().result == 1) {
        EXPECT_EQ(lastKey.character, 0) << "last character not cleared";
    }
}

// Blanks are dropped from the whole field at the end, so "a <Right> b" leaves "A B" in the cells
// and yields AB. The comparison with VLSET comes after that and after upper-casing: " VlS et" is
// refused too. Left moves without erasing, so x typed after "abc <Left> <Left>" replaces the B. In
// ControlBytesRefused the literal is split because \x01 followed directly by b would be read as
// one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    FileCommands, NewCommand,
    ::testing::Values(NewCase{"LettersAreUpperCased", "abc <Enter>", 0, "ABC"},
                      NewCase{"BlanksOnly", "<Space> <Space> <Space> <Enter>", 1, "WP5ADV"},
                      NewCase{"EnterAtOnce", "<Enter>", 1, "WP5ADV"}, NewCase{"Esc", "ab <Esc>", 1, "WP5ADV"},
                      NewCase{"InnerBlanksRemoved", "a <Space> b <Enter>", 0, "AB"},
                      NewCase{"PastTheEighthIgnored", "abcdefghij <Enter>", 0, "ABCDEFGH"},
                      NewCase{"BackspaceAfterTheEighth", "abcdefghij <BS> <Enter>", 0, "ABCDEFG"},
                      NewCase{"Backspace", "abc <BS> <BS> x <Enter>", 0, "AX"},
                      NewCase{"BackspaceAtTheStart", "<BS> ab <Enter>", 0, "AB"},
                      NewCase{"LeftOverwrites", "abc <Left> <Left> x <Enter>", 0, "AXC"},
                      NewCase{"LeftStopsAtTheField", "<Left> <Left> ab <Enter>", 0, "AB"},
                      NewCase{"RightSkipsABlank", "a <Right> b <Enter>", 0, "AB"},
                      NewCase{"RightStopsAfterTheEighth", "abcdefgh <Right> <BS> <Enter>", 0, "ABCDEFG"},
                      NewCase{"OtherExtendedKeysIgnored", "a <Home> <Del> b <Enter>", 0, "AB"},
                      NewCase{"DigitsAndSigns", "wp5-2 <Enter>", 0, "WP5-2"},
                      NewCase{"PathCharactersRefused", "a\\b/c:d.e <Enter>", 0, "ABCDE"},
                      NewCase{"WildcardsRefused", "a*b? <Enter>", 0, "AB"},
                      NewCase{"ControlBytesRefused",
                              "a\x01"
                              "b\x1a <Tab> c\x1f\x7f <Enter>",
                              0, "ABC"},
                      NewCase{"ControlBytesOnlyIsEmpty", "\x02 <Tab> <Enter>", 1, "WP5ADV"},
                      NewCase{"OtherBytesRefused", "\x80#\xe9 <Enter>", 0, "#"},
                      NewCase{"RefusedOnlyIsEmpty", "..\\ <Enter>", 1, "WP5ADV"},
                      NewCase{"TheOwnSetIsRefused", "vlset <Enter>", 1, "WP5ADV"},
                      NewCase{"TheOwnSetWithBlanksIsRefused", "<Space> VlS <Space> et <Enter>", 1, "WP5ADV"},
                      NewCase{"ALongerNameIsNotTheOwnSet", "vlset2 <Enter>", 0, "VLSET2"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FileCommands, NewPromptAndRefusedCharactersNotEchoed) {
    script("a\\/:.*?b");
    runUntilWaiting(newMenuSet);
    EXPECT_EQ(headlessText(19, 5, 5), "File:");
    EXPECT_EQ(headlessForeground(19, 5), foregroundOf(componentWindowShortcuts));
    // B stands right beside A: a refused character takes up no cell and does not move the cursor,
    // which is on 25 + 2 = 27.
    EXPECT_EQ(headlessText(25, 5, 8), "AB      ");
    EXPECT_EQ(headlessForeground(25, 5), foregroundOf(componentWindowInterior));
    EXPECT_EQ(headlessChar(34, 5), 0xBA) << "interior ends on column 33";
    EXPECT_TRUE(headlessCursorVisible());
    EXPECT_EQ(headlessCursorColumn(), 27);
    EXPECT_EQ(headlessCursorRow(), 5);
}

TEST_F(FileCommands, NewTypingBeyondTheFieldWritesNothing) {
    script("abcdefghXY");
    runUntilWaiting(newMenuSet);
    EXPECT_EQ(headlessText(25, 5, 9), "ABCDEFGH ");
    // The cursor rests just past the eight cells, 25 + 8 = 33, the last interior column. X and Y
    // neither write there nor push it into the frame.
    EXPECT_EQ(headlessCursorColumn(), 33);
}

TEST_F(FileCommands, NewRedrawsTheStatusLineWithSizeZero) {
    script("abc <Enter>");
    EXPECT_EQ(run(newMenuSet), 0);
    // No ABC.MNU exists, which counts as size zero rather than an error. Three letters fewer than
    // WP5ADV move the start from column 64 to 67.
    EXPECT_EQ(headlessText(67, 1, 14), "File: ABC (0K)");
    EXPECT_EQ(headlessText(67, 1, 5), "File:");
    EXPECT_FALSE(exists("ABC.HGS")) << "New creates no file";
    EXPECT_FALSE(exists("ABC.MNU"));
}

// ---- Delete -------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    const char* steps;
    // False covers an answer of N as well as a cancel; both must return 1 and leave files, name
    // and status line alone.
    bool deletes;
};

// The case by its name in the test log.
void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }

class DeleteCommand : public FileCommands, public ::testing::WithParamInterface<DeleteCase> {};

// Name "ABC": Y is on column 15 + 3 + 44 = 62, N on 64.
TEST_P(DeleteCommand, AsksBeforeErasing) {
    currentMenuSet = "ABC";
    makeFile("ABC.HGS");
    makeFile("ABC.MNU", 438);
    // Shares its first letters with the set being deleted and has to survive, so the erase must go
    // by the exact name.
    makeFile("ABCD.MNU");
    script(GetParam().steps);
    const int result = run(deleteMenuSet);
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_EQ(MouseHideCount(), 0);
    // Columns 13 to 68 on the window's top row, both frame corners included.
    EXPECT_EQ(headlessText(13, 12, 56), std::string(56, ' ')) << "window not removed";
    EXPECT_TRUE(exists("ABCD.MNU"));
    if (GetParam().deletes) {
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(exists("ABC.HGS"));
        EXPECT_FALSE(exists("ABC.MNU"));
        EXPECT_EQ(currentMenuSet, "WP5ADV");
        EXPECT_EQ(headlessText(64, 1, 17), "File: WP5ADV (0K)");
    } else {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(exists("ABC.HGS"));
        EXPECT_TRUE(exists("ABC.MNU"));
        EXPECT_EQ(currentMenuSet, "ABC");
        EXPECT_EQ(headlessRow(1), std::string(80, ' ')) << "status line untouched";
    }
}

// A click counts on the very cell of Y or N: columns 61 and 63, the bracket and the slash, do
// nothing. The right button cancels even on Y, and Enter does not stand for yes.
INSTANTIATE_TEST_SUITE_P(
    FileCommands, DeleteCommand,
    ::testing::Values(DeleteCase{"UpperY", "Y", true}, DeleteCase{"LowerY", "y", true},
                      DeleteCase{"UpperN", "N", false}, DeleteCase{"LowerN", "n", false},
                      DeleteCase{"Esc", "<Esc>", false}, DeleteCase{"OtherKeysIgnored", "x <Enter> y", true},
                      DeleteCase{"ClickOnY", "click:62,13", true},
                      DeleteCase{"ClickOnN", "click:64,13", false},
                      DeleteCase{"ClickBetweenIgnored", "click:63,13 click:61,13 n", false},
                      DeleteCase{"RightButtonCancels", "rclick:62,13", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FileCommands, DeletePromptReadsAsAQuestion) {
    currentMenuSet = "ABC";
    runUntilWaiting(deleteMenuSet);
    const std::string prompt = "Are you sure you want to delete ABC from disk (Y/N)? ";
    EXPECT_EQ(headlessText(15, 13, static_cast<int>(prompt.size())), prompt);
    EXPECT_EQ(headlessForeground(15, 13), foregroundOf(componentWindowInterior));
    // Y and N alone carry the shortcut colour, not the slash between them; these are the same
    // columns that take a click.
    EXPECT_EQ(headlessForeground(62, 13), foregroundOf(componentWindowShortcuts));
    EXPECT_EQ(headlessForeground(63, 13), foregroundOf(componentWindowInterior));
    EXPECT_EQ(headlessForeground(64, 13), foregroundOf(componentWindowShortcuts));
    EXPECT_EQ(headlessChar(13, 13), 0xBA) << "interior starts on column 14";
    EXPECT_EQ(headlessChar(68, 13), 0xBA) << "interior ends on column 67";
}

TEST_F(FileCommands, DeletePromptOfAnEightLetterName) {
    currentMenuSet = "WP5BASIC";  // L div 2 = 4: interior 11 to 70, Y on 12 + 52
    runUntilWaiting(deleteMenuSet);
    // The question starts at 16 - L div 2, here 12 against 15 for ABC. Its 58 characters end on
    // column 69, so an even length leaves one spare interior column on the right.
    EXPECT_EQ(headlessText(12, 13, 58), "Are you sure you want to delete WP5BASIC from disk (Y/N)? ");
    EXPECT_EQ(headlessChar(10, 13), 0xBA);
    EXPECT_EQ(headlessChar(71, 13), 0xBA);

    freshConsole();
    makeFile("WP5BASIC.HGS");
    // Column 64 is Y for this name but N for a three-letter one, so the click columns have to move
    // with the name's length.
    script("click:64,13");
    EXPECT_EQ(run(deleteMenuSet), 0);
    EXPECT_FALSE(exists("WP5BASIC.HGS"));
}

TEST_F(FileCommands, DeleteWithoutMenuFileErasesTheHeadingFile) {
    currentMenuSet = "ABC";
    // With no ABC.MNU beside it, the missing file must not stop the command or count as a failure.
    makeFile("ABC.HGS");
    script("y");
    EXPECT_EQ(run(deleteMenuSet), 0);
    EXPECT_FALSE(exists("ABC.HGS"));
    EXPECT_EQ(currentMenuSet, "WP5ADV");
}

TEST_F(FileCommands, DeleteFallsBackToWP5ADVWhateverTheDefault) {
    // Differs from both the deleted set and WP5ADV, so the test can tell a fixed fallback from one
    // read out of the settings.
    settings.defaultMenuSet.assign("WP5BASIC");
    currentMenuSet = "WP2BASIC";
    makeFile("WP2BASIC.MNU");
    makeFile("WP5ADV.MNU", 438 * 16);  // 16 * 67 div 1024 = 1
    script("y");
    EXPECT_EQ(run(deleteMenuSet), 0);
    EXPECT_FALSE(exists("WP2BASIC.MNU"));
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_EQ(settings.defaultMenuSet.str(), "WP5BASIC");
    // The size belongs to the fallback's menu file, so it is worked out after the name has
    // changed.
    EXPECT_EQ(headlessText(64, 1, 17), "File: WP5ADV (1K)");
}

// Deleting VL.SET's default set stores the set the program falls back to,
// when that set exists, so that the resident program keeps its menus.
TEST_F(FileCommands, DeletingTheDefaultSetStoresTheFallbackAndSaysSo) {
    struct Case {
        const char* defaultSet;
        bool fallbackExists;
        const char* stored;   // VL.SET's default menu set afterwards
        const char* message;  // on row 13 after the delete, "" for none
    };
    // The second row shows that the default's name is compared without regard to case. In the
    // third the default has just been deleted, yet it stays stored because there is no WP5ADV to
    // replace it; in the fourth the deleted set was not the default.
    const Case cases[] = {
        {"WP2BASIC", true, "WP5ADV", "The default menu set in VL.SET is now WP5ADV."},
        {"wp2basic", true, "WP5ADV", "The default menu set in VL.SET is now WP5ADV."},
        {"WP2BASIC", false, "WP2BASIC", ""},
        {"OTHER", true, "OTHER", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.defaultSet) + (c.fallbackExists ? ", WP5ADV there" : ""));
        freshConsole();
        // The passes share one directory, so the file from an earlier pass must go first;
        // otherwise the third case would find the fallback there. Removing a missing file is no
        // error.
        std::filesystem::remove(directory / "WP5ADV.HGS");
        if (c.fallbackExists) makeFile("WP5ADV.HGS", 18);
        settingsFile = (directory / "VL.SET").string();
        settings.defaultMenuSet.assign(c.defaultSet);
        // The file starts with the same default as the record in memory, so a later difference can
        // come from the delete alone.
        createSettingsFile(settingsFile, settings);
        currentMenuSet = "WP2BASIC";
        makeFile("WP2BASIC.HGS", 18);
        script("y");
        const bool message = *c.message != '\0';
        // The message waits for a key that the script does not hold, hence waiting; without a
        // message the command simply returns.
        EXPECT_EQ(runScripted([] { deleteMenuSet(); }).outcome,
                  message ? RunOutcome::waiting : RunOutcome::finished);
        // Read back into a separate record, since the file and the settings in memory must both
        // hold the new default.
        SettingsRecord saved;
        loadSettings(settingsFile, saved);
        EXPECT_EQ(saved.defaultMenuSet.str(), c.stored);
        EXPECT_EQ(settings.defaultMenuSet.str(), c.stored);
        if (message) {
            // Where the question began: 16 - 8 div 2.
            EXPECT_EQ(headlessText(12, 13, static_cast<int>(std::string_view(c.message).size())), c.message);
            // The question ran to column 69 but the message ends on 56, so leftovers of the longer
            // text would show here.
            EXPECT_EQ(headlessText(62, 13, 8), std::string(8, ' ')) << "the question is gone";
        }
    }
}

TEST_F(FileCommands, DeleteOfAMissingSetOnlyChangesTheName) {
    currentMenuSet = "GONE";
    makeFile("OTHER.HGS");
    script("Y");
    EXPECT_EQ(run(deleteMenuSet), 0);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_TRUE(exists("OTHER.HGS"));
}

TEST_F(FileCommands, DeleteFailureEndsWithTheRuntimeError) {
    currentMenuSet = "ABC";
    makeFile("ABC.MNU");
    makeFile("ABC.HGS");
    // The menu file is erased before the heading file. With the first erase refused, ABC.HGS must
    // still be there and the current name unchanged.
    failNextFileOperation(FileOperation::erase, "ABC.MNU", dosAccessDenied);
    script("y");
    const RunResult result = runScripted([] { deleteMenuSet(); });
    EXPECT_EQ(result.outcome, RunOutcome::ended) << "the failed erase was not reported: " << result.waitedAt;
    // The DOS error code becomes the exit code of the program, which ends here instead of
    // returning to the menu.
    EXPECT_EQ(result.exitCode, dosAccessDenied);
    EXPECT_TRUE(exists("ABC.HGS")) << "nothing erased after the failure";
    EXPECT_EQ(currentMenuSet, "ABC");
}

}  // namespace

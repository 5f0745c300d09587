// Load, New and Delete on the headless device over a temporary data directory.
#include "console/headless.h"
#include "dos/dos.h"
#include "setup/state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class FileCommandTest : public ::testing::Test {
protected:
    std::filesystem::path directory;

    void SetUp() override {
        char pattern[] = "/tmp/vlfile.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        dataDirectory = directory.string() + "\\";
        currentMenuSet = "WP5ADV";
        settings = SettingsRecord{};
        settings.defaultMenuSet.assign("WP2BASIC");
        lastKey = Key{'x', 0};
        for (int k = 1; k <= 10; ++k) colourPair[k] = ColourPair{static_cast<std::uint8_t>(k), 1};
        headlessReset();
        MouseReset();
        MouseShow();
        clearFileFailures();
    }
    void TearDown() override {
        clearFileFailures();
        std::filesystem::remove_all(directory);
    }

    void makeFile(const std::string& name, std::size_t bytes = 1) {
        std::ofstream(directory / name) << std::string(bytes, 'x');
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(directory / name); }

    // A command, failing the test instead of hanging when the script runs out.
    int run(std::uint8_t (*command)()) {
        try {
            return command();
        } catch (const ScriptExhausted& e) {
            ADD_FAILURE() << "the command wanted more input: " << e.what();
            return -1;
        }
    }
    void runUntilWaiting(std::uint8_t (*command)()) {
        try {
            command();
            ADD_FAILURE() << "the command returned before the script ran out";
        } catch (const ScriptExhausted&) {}
    }
    // "File:" name (size) ending on column 80.
    std::string statusLine(const std::string& name, const std::string& size) {
        return "File: " + name + " (" + size + ")";
    }
    std::string statusText(const std::string& name, const std::string& size) {
        const int length = static_cast<int>(statusLine(name, size).size());
        return headlessText(81 - length, 1, length);
    }
};

// ---- Load ---------------------------------------------------------------------

TEST_F(FileCommandTest, LoadMakesTheChosenSetCurrentAndRedrawsTheStatusLine) {
    makeFile("ABC.HGS");
    makeFile("WP5ADV.HGS");
    makeFile("VLSET.HGS");
    makeFile("WP5ADV.MNU", 438 * 32);  // 32 * 67 div 1024 = 2
    headlessExtended(scanDown);
    headlessKeys("\r");
    EXPECT_EQ(run(loadMenuSet), 0);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_EQ(statusText("WP5ADV", "2K"), statusLine("WP5ADV", "2K"));
    EXPECT_EQ(MouseHideCount(), 0);
}

TEST_F(FileCommandTest, LoadMarksTheCurrentSet) {
    makeFile("ABC.HGS");
    makeFile("WP5ADV.HGS");
    runUntilWaiting(loadMenuSet);
    EXPECT_EQ(headlessText(18, 5, 12), " ABC        ");
    EXPECT_EQ(headlessText(18, 6, 12), " WP5ADV   \xFB ");
}

TEST_F(FileCommandTest, LoadBackedOutReturnsOne) {
    makeFile("ABC.HGS");
    headlessKeys("\x1b");
    EXPECT_EQ(run(loadMenuSet), 1);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_EQ(headlessRow(1), std::string(80, ' ')) << "status line untouched";
}

TEST_F(FileCommandTest, LoadWithOnlyTheOwnHeadingFileShowsNoFiles) {
    makeFile("VLSET.HGS");
    runUntilWaiting(loadMenuSet);
    EXPECT_EQ(headlessText(19, 5, 9), "No Files!");

    headlessReset();
    MouseReset();
    MouseShow();
    headlessKeys("\r");
    EXPECT_EQ(run(loadMenuSet), 1);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
}

// ---- New ----------------------------------------------------------------------

struct NewCase {
    const char* name;
    std::vector<Key> keys;
    int result;
    std::string menuSet;  // current menu set afterwards
};

std::vector<Key> text(std::string_view typed) {
    std::vector<Key> keys;
    for (char c : typed)
        keys.push_back(Key{static_cast<std::uint8_t>(c), scanCodeForCharacter(static_cast<std::uint8_t>(c))});
    return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<Key> left{Key{0, scanLeft}};
const std::vector<Key> right{Key{0, scanRight}};

class NewCommand : public FileCommandTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewCommand, TakesTheTypedName) {
    for (const Key& key : GetParam().keys) headlessKey(key.character, key.scan);
    EXPECT_EQ(run(newMenuSet), GetParam().result);
    EXPECT_EQ(currentMenuSet, GetParam().menuSet);
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_FALSE(headlessCursorVisible());
    EXPECT_EQ(MouseHideCount(), 0);
    EXPECT_EQ(headlessText(17, 4, 18), std::string(18, ' ')) << "window not removed";
    if (GetParam().result == 1) {
        EXPECT_EQ(lastKey.character, 0) << "last character not cleared";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileCommands, NewCommand,
    ::testing::Values(
        NewCase{"LettersAreUpperCased", text("abc\r"), 0, "ABC"},
        NewCase{"BlanksOnly", text("   \r"), 1, "WP5ADV"}, NewCase{"EnterAtOnce", text("\r"), 1, "WP5ADV"},
        NewCase{"Esc", text("ab\x1b"), 1, "WP5ADV"}, NewCase{"InnerBlanksRemoved", text("a b\r"), 0, "AB"},
        NewCase{"PastTheEighthIgnored", text("abcdefghij\r"), 0, "ABCDEFGH"},
        NewCase{"BackspaceAfterTheEighth", text("abcdefghij\b\r"), 0, "ABCDEFG"},
        NewCase{"Backspace", text("abc\b\bx\r"), 0, "AX"},
        NewCase{"BackspaceAtTheStart", text("\bab\r"), 0, "AB"},
        NewCase{"LeftOverwrites", text("abc") + left + left + text("x\r"), 0, "AXC"},
        NewCase{"LeftStopsAtTheField", left + left + text("ab\r"), 0, "AB"},
        NewCase{"RightSkipsABlank", text("a") + right + text("b\r"), 0, "AB"},
        NewCase{"RightStopsAfterTheEighth", text("abcdefgh") + right + text("\b\r"), 0, "ABCDEFG"},
        NewCase{"OtherExtendedKeysIgnored",
                text("a") + std::vector{Key{0, scanHome}, Key{0, scanDel}} + text("b\r"), 0, "AB"},
        NewCase{"DigitsAndSigns", text("wp5-2\r"), 0, "WP5-2"},
        NewCase{"PathCharactersRefused", text("a\\b/c:d.e\r"), 0, "ABCDE"},
        NewCase{"WildcardsRefused", text("a*b?\r"), 0, "AB"},
        NewCase{"RefusedOnlyIsEmpty", text("..\\\r"), 1, "WP5ADV"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FileCommandTest, NewPromptAndRefusedCharactersNotEchoed) {
    headlessKeys("a\\/:.*?b");
    runUntilWaiting(newMenuSet);
    EXPECT_EQ(headlessText(19, 5, 5), "File:");
    EXPECT_EQ(headlessForeground(19, 5), 7);
    EXPECT_EQ(headlessText(25, 5, 8), "AB      ");
    EXPECT_EQ(headlessForeground(25, 5), 6);
    EXPECT_EQ(headlessChar(34, 5), 0xBA) << "interior ends on column 33";
    EXPECT_TRUE(headlessCursorVisible());
    EXPECT_EQ(headlessCursorColumn(), 27);
    EXPECT_EQ(headlessCursorRow(), 5);
}

TEST_F(FileCommandTest, NewTypingBeyondTheFieldWritesNothing) {
    headlessKeys("abcdefghXY");
    runUntilWaiting(newMenuSet);
    EXPECT_EQ(headlessText(25, 5, 9), "ABCDEFGH ");
    EXPECT_EQ(headlessCursorColumn(), 33);
}

TEST_F(FileCommandTest, NewRedrawsTheStatusLineWithSizeZero) {
    headlessKeys("abc\r");
    EXPECT_EQ(run(newMenuSet), 0);
    EXPECT_EQ(statusText("ABC", "0K"), statusLine("ABC", "0K"));
    EXPECT_EQ(headlessText(67, 1, 5), "File:");
    EXPECT_FALSE(exists("ABC.HGS")) << "New creates no file";
    EXPECT_FALSE(exists("ABC.MNU"));
}

// ---- Delete -------------------------------------------------------------------

struct DeleteInput {
    bool mouse;
    int column;        // mouse column, or the key's character
    unsigned buttons;  // mouse buttons
};
DeleteInput keyPress(char c) { return {false, static_cast<unsigned char>(c), 0}; }
DeleteInput leftClick(int column) { return {true, column, buttonLeft}; }

struct DeleteCase {
    const char* name;
    std::vector<DeleteInput> inputs;
    bool deletes;
};

class DeleteCommand : public FileCommandTest, public ::testing::WithParamInterface<DeleteCase> {};

// Name "ABC": Y is on column 15 + 3 + 44 = 62, N on 64.
TEST_P(DeleteCommand, AsksBeforeErasing) {
    currentMenuSet = "ABC";
    makeFile("ABC.HGS");
    makeFile("ABC.MNU", 438);
    makeFile("ABCD.MNU");
    for (const DeleteInput& in : GetParam().inputs) {
        if (in.mouse)
            headlessClick(in.column, 13, in.buttons);
        else
            headlessKeys(std::string(1, static_cast<char>(in.column)));
    }
    const int result = run(deleteMenuSet);
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_EQ(MouseHideCount(), 0);
    EXPECT_EQ(headlessText(13, 12, 56), std::string(56, ' ')) << "window not removed";
    EXPECT_TRUE(exists("ABCD.MNU"));
    if (GetParam().deletes) {
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(exists("ABC.HGS"));
        EXPECT_FALSE(exists("ABC.MNU"));
        EXPECT_EQ(currentMenuSet, "WP5ADV");
        EXPECT_EQ(statusText("WP5ADV", "0K"), statusLine("WP5ADV", "0K"));
    } else {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(exists("ABC.HGS"));
        EXPECT_TRUE(exists("ABC.MNU"));
        EXPECT_EQ(currentMenuSet, "ABC");
        EXPECT_EQ(headlessRow(1), std::string(80, ' ')) << "status line untouched";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileCommands, DeleteCommand,
    ::testing::Values(
        DeleteCase{"UpperY", {keyPress('Y')}, true}, DeleteCase{"LowerY", {keyPress('y')}, true},
        DeleteCase{"UpperN", {keyPress('N')}, false}, DeleteCase{"LowerN", {keyPress('n')}, false},
        DeleteCase{"Esc", {keyPress('\x1b')}, false},
        DeleteCase{"OtherKeysIgnored", {keyPress('x'), keyPress('\r'), keyPress('y')}, true},
        DeleteCase{"ClickOnY", {leftClick(62)}, true}, DeleteCase{"ClickOnN", {leftClick(64)}, false},
        DeleteCase{"ClickBetweenIgnored", {leftClick(63), leftClick(61), keyPress('n')}, false},
        DeleteCase{"RightButtonCancels", {{true, 62, buttonRight}}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FileCommandTest, DeletePromptReadsAsAQuestion) {
    currentMenuSet = "ABC";
    runUntilWaiting(deleteMenuSet);
    const std::string prompt = "Are you sure you want to delete ABC from disk (Y/N)? ";
    EXPECT_EQ(headlessText(15, 13, static_cast<int>(prompt.size())), prompt);
    EXPECT_EQ(headlessForeground(15, 13), 6);
    EXPECT_EQ(headlessForeground(62, 13), 7);
    EXPECT_EQ(headlessForeground(63, 13), 6);
    EXPECT_EQ(headlessForeground(64, 13), 7);
    EXPECT_EQ(headlessChar(13, 13), 0xBA) << "interior starts on column 14";
    EXPECT_EQ(headlessChar(68, 13), 0xBA) << "interior ends on column 67";
}

TEST_F(FileCommandTest, DeletePromptOfAnEightLetterName) {
    currentMenuSet = "WP5BASIC";  // L div 2 = 4: interior 11 to 70, Y on 12 + 52
    runUntilWaiting(deleteMenuSet);
    EXPECT_EQ(headlessText(12, 13, 58), "Are you sure you want to delete WP5BASIC from disk (Y/N)? ");
    EXPECT_EQ(headlessChar(10, 13), 0xBA);
    EXPECT_EQ(headlessChar(71, 13), 0xBA);

    headlessReset();
    MouseReset();
    MouseShow();
    makeFile("WP5BASIC.HGS");
    headlessClick(64, 13);
    EXPECT_EQ(run(deleteMenuSet), 0);
    EXPECT_FALSE(exists("WP5BASIC.HGS"));
}

TEST_F(FileCommandTest, DeleteWithoutMenuFileErasesTheHeadingFile) {
    currentMenuSet = "ABC";
    makeFile("ABC.HGS");
    headlessKeys("y");
    EXPECT_EQ(run(deleteMenuSet), 0);
    EXPECT_FALSE(exists("ABC.HGS"));
    EXPECT_EQ(currentMenuSet, "WP5ADV");
}

TEST_F(FileCommandTest, DeleteFallsBackToWP5ADVWhateverTheDefault) {
    currentMenuSet = "WP2BASIC";
    makeFile("WP2BASIC.MNU");
    makeFile("WP5ADV.MNU", 438 * 16);  // 16 * 67 div 1024 = 1
    headlessKeys("y");
    EXPECT_EQ(run(deleteMenuSet), 0);
    EXPECT_FALSE(exists("WP2BASIC.MNU"));
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_EQ(settings.defaultMenuSet.str(), "WP2BASIC");
    EXPECT_EQ(statusText("WP5ADV", "1K"), statusLine("WP5ADV", "1K"));
}

TEST_F(FileCommandTest, DeleteOfAMissingSetOnlyChangesTheName) {
    currentMenuSet = "GONE";
    makeFile("OTHER.HGS");
    headlessKeys("Y");
    EXPECT_EQ(run(deleteMenuSet), 0);
    EXPECT_EQ(currentMenuSet, "WP5ADV");
    EXPECT_TRUE(exists("OTHER.HGS"));
}

TEST_F(FileCommandTest, DeleteFailureEndsWithTheRuntimeError) {
    currentMenuSet = "ABC";
    makeFile("ABC.MNU");
    makeFile("ABC.HGS");
    failNextFileOperation(FileOperation::erase, "ABC.MNU", dosAccessDenied);
    headlessKeys("y");
    try {
        deleteMenuSet();
        ADD_FAILURE() << "the failed erase was not reported";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitCode, dosAccessDenied);
    } catch (const ScriptExhausted&) {
        ADD_FAILURE() << "the command wanted more input";
    }
    EXPECT_TRUE(exists("ABC.HGS")) << "nothing erased after the failure";
    EXPECT_EQ(currentMenuSet, "ABC");
}

}  // namespace

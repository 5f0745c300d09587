// The file picker on the headless device over a temporary data directory.
#include "console/headless.h"
#include "dos/dos.h"
#include "setup/picker.h"
#include "setup/state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One scripted input: a key, an extended key, a click or a pointer move.
struct Input {
    enum Kind { key, extended, click, rightClick, move } kind;
    int a = 0;  // character or scan code, or column
    int b = 0;  // row
};
Input typed(char c) { return {Input::key, static_cast<unsigned char>(c), 0}; }
Input ext(int scan) { return {Input::extended, scan, 0}; }
Input clickAt(int column, int row) { return {Input::click, column, row}; }
Input rightAt(int column, int row) { return {Input::rightClick, column, row}; }
Input moveTo(int column, int row) { return {Input::move, column, row}; }
const Input enter = typed('\r');
const Input down = ext(scanDown);
const Input up = ext(scanUp);

void script(const std::vector<Input>& inputs) {
    for (const Input& in : inputs) {
        switch (in.kind) {
        case Input::key:
            headlessKey(static_cast<std::uint8_t>(in.a),
                        scanCodeForCharacter(static_cast<std::uint8_t>(in.a)));
            break;
        case Input::extended:
            headlessExtended(static_cast<std::uint8_t>(in.a));
            break;
        case Input::click:
            headlessClick(in.a, in.b);
            break;
        case Input::rightClick:
            headlessClick(in.a, in.b, buttonRight);
            break;
        case Input::move:
            headlessMouse(in.a, in.b, 0);
            break;
        }
    }
}

std::vector<Input> repeated(Input in, int times) {
    return std::vector<Input>(static_cast<std::size_t>(times), in);
}
std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PickerTest : public ::testing::Test {
protected:
    std::filesystem::path directory;

    void SetUp() override {
        char pattern[] = "/tmp/vlpick.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        dataDirectory = directory.string() + "\\";
        currentMenuSet = "WP5ADV";
        for (int k = 1; k <= 10; ++k) colourPair[k] = ColourPair{static_cast<std::uint8_t>(k), 1};
        headlessReset();
        MouseReset();
        MouseShow();
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    void makeFiles(const std::vector<std::string>& names) {
        for (const std::string& name : names) std::ofstream(directory / name) << "x";
    }
    void makeLibraries(int count) {
        for (int i = 1; i <= count; ++i) {
            makeFiles({"LIB" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".LIB"});
        }
    }
    // The picker, failing the test instead of hanging when the script runs out.
    std::string pick(std::string_view mark, bool withNew) {
        try {
            return pickLibrary(mark, withNew);
        } catch (const ScriptExhausted& e) {
            ADD_FAILURE() << "the picker wanted more input: " << e.what();
            return "(no result)";
        }
    }
    // Runs the picker until it waits for more input, to look at its screen.
    void pickUntilWaiting(std::string_view mark, bool withNew) {
        try {
            pickLibrary(mark, withNew);
            ADD_FAILURE() << "the picker returned before the script ran out";
        } catch (const ScriptExhausted&) {}
    }
};

std::string entry(const std::string& base, bool marked = false) {
    std::string text = " " + base + std::string(8 - base.size(), ' ') + " ";
    return text + (marked ? "\xFB " : "  ");
}

// ---- Keys, mouse and borders over 16 libraries -----------------------------

struct NavigationCase {
    const char* name;
    std::vector<Input> inputs;
    std::string chosen;
};

class PickerNavigation : public PickerTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(PickerNavigation, ChoosesTheExpectedLibrary) {
    makeLibraries(16);
    script(GetParam().inputs);
    EXPECT_EQ(pick("", false), GetParam().chosen);
    EXPECT_EQ(headlessScriptLeft(), 0u);
    EXPECT_EQ(MouseHideCount(), 0);
    EXPECT_EQ(headlessText(17, 4, 14), std::string(14, ' ')) << "window not removed";
}

INSTANTIATE_TEST_SUITE_P(
    Picker, PickerNavigation,
    ::testing::Values(
        NavigationCase{"EnterWithoutMoving", {enter}, "LIB01"},
        NavigationCase{"DownFifteenTimesReachesTheSixteenth", repeated(down, 15) + std::vector{enter},
                       "LIB16"},
        NavigationCase{"DownStopsAtTheLast", repeated(down, 20) + std::vector{enter}, "LIB16"},
        NavigationCase{"UpAtTheHeadStays", {up, enter}, "LIB01"},
        NavigationCase{"End", {ext(scanEnd), enter}, "LIB16"},
        NavigationCase{"EndThenHome", {ext(scanEnd), ext(scanHome), enter}, "LIB01"},
        NavigationCase{"UpFromTheFirstVisibleScrolls",
                       std::vector{ext(scanEnd)} + repeated(up, 15) + std::vector{enter}, "LIB01"},
        NavigationCase{"UpWithinThePage", {down, down, up, enter}, "LIB02"},
        NavigationCase{"OtherKeysIgnored", {typed('x'), ext(scanPgDn), down, enter}, "LIB02"},
        NavigationCase{"UpperBorderAtTheTopDoesNothing", {clickAt(25, 4), enter}, "LIB01"},
        NavigationCase{"LowerBorderScrollsToTheNewLast", {clickAt(25, 20), enter}, "LIB16"},
        NavigationCase{"LowerBorderAnyColumn", {clickAt(70, 20), enter}, "LIB16"},
        NavigationCase{
            "LowerBorderAtTheEndDoesNothing", {clickAt(25, 20), clickAt(25, 20), up, enter}, "LIB15"},
        NavigationCase{"UpperBorderAfterScrolling", {clickAt(25, 20), clickAt(25, 4), enter}, "LIB01"},
        NavigationCase{"PointerHighlights", {moveTo(20, 7), enter}, "LIB03"},
        NavigationCase{"ClickChoosesUnderThePointer", {clickAt(29, 9)}, "LIB05"},
        NavigationCase{"ClickOutsideChoosesTheCurrent", {down, clickAt(60, 22)}, "LIB02"},
        NavigationCase{"PointerOutsideLeavesTheHighlight", {down, moveTo(30, 7), enter}, "LIB02"},
        NavigationCase{"RightButtonCancels", {down, rightAt(20, 6)}, ""},
        NavigationCase{"EscCancels", {down, typed('\x1b')}, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PickerTest, SixteenFilesFillFifteenRowsAndDownScrolls) {
    makeLibraries(16);
    script(repeated(down, 14));
    pickUntilWaiting("", false);
    // Interior rows 5 to 19; the lower border on row 20.
    EXPECT_EQ(headlessChar(17, 4), 0xC9);
    EXPECT_EQ(headlessChar(17, 20), 0xC8);
    EXPECT_EQ(headlessChar(30, 20), 0xBC);
    EXPECT_EQ(headlessChar(17, 21), ' ');
    EXPECT_EQ(headlessText(18, 5, 12), entry("LIB01"));
    EXPECT_EQ(headlessText(18, 19, 12), entry("LIB15"));
    EXPECT_EQ(headlessForeground(18, 19), 8) << "the 15th is highlighted";
    EXPECT_EQ(headlessForeground(18, 5), 6);

    headlessReset();
    MouseReset();
    MouseShow();
    script(repeated(down, 15));
    pickUntilWaiting("", false);
    EXPECT_EQ(headlessText(18, 5, 12), entry("LIB02")) << "scrolled by one row";
    EXPECT_EQ(headlessText(18, 19, 12), entry("LIB16"));
    EXPECT_EQ(headlessForeground(18, 19), 8);
    EXPECT_EQ(headlessForeground(18, 18), 6);
}

TEST_F(PickerTest, WindowHasOneRowPerEntryBelowFifteen) {
    makeFiles({"A.LIB", "B.LIB", "C.LIB"});
    pickUntilWaiting("", false);
    EXPECT_EQ(headlessChar(17, 8), 0xC8);
    EXPECT_EQ(headlessText(18, 7, 12), entry("C"));
    EXPECT_EQ(headlessForeground(18, 5), 8) << "the head is highlighted";
    EXPECT_EQ(headlessForeground(19, 6), 6);
}

TEST_F(PickerTest, PointerInsideAtTheStartCountsAsAMove) {
    makeLibraries(5);
    MouseMoveTo(20, 8);
    script({enter});
    EXPECT_EQ(pick("", false), "LIB04");
}

TEST_F(PickerTest, MarkedNameCarriesTheCheckMarkAndIsChosenWithoutIt) {
    makeFiles({"WP2.LIB", "WP5.LIB", "ZZ.LIB"});
    pickUntilWaiting("WP5", false);
    EXPECT_EQ(headlessText(18, 5, 12), entry("WP2"));
    EXPECT_EQ(headlessText(18, 6, 12), entry("WP5", true));
    EXPECT_EQ(headlessText(18, 7, 12), entry("ZZ"));

    headlessReset();
    MouseReset();
    MouseShow();
    script({down, enter});
    EXPECT_EQ(pick("WP5", false), "WP5");

    script({enter});
    EXPECT_EQ(pick("WP5", false), "WP2") << "Enter takes the first file, not the marked one";
}

TEST_F(PickerTest, NewEntryYieldsTheCurrentMenuSetName) {
    makeFiles({"WP5.LIB"});
    currentMenuSet = "ABC";
    pickUntilWaiting("", true);
    EXPECT_EQ(headlessText(18, 6, 12), " <New>      ");

    headlessReset();
    MouseReset();
    MouseShow();
    script({down, enter});
    EXPECT_EQ(pick("", true), "ABC");
    currentMenuSet = "WP5ADV";
    script({ext(scanEnd), enter});
    EXPECT_EQ(pick("", true), "WP5ADV");
}

TEST_F(PickerTest, OwnFilesAreNeverListed) {
    makeFiles({"VLSET.HGS", "VLSET.MNU", "VLSET.LIB", "VLSETX.HGS", "WP5ADV.HGS", "A.HGS", "WP5.LIB"});
    EXPECT_EQ(buildPickerList("HGS", "", false), 3);
    std::vector<std::string> names;
    for (const PickerEntry& e : pickerList) names.push_back(pickerEntryName(e));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "VLSETX", "WP5ADV"}));

    EXPECT_EQ(buildPickerList("LIB", "", true), 2);
    EXPECT_EQ(pickerEntryName(pickerList.back()), "<New>");
}

TEST_F(PickerTest, NoFilesWaitsForAKeyAndFlushesIt) {
    makeFiles({"VLSET.LIB", "WP5ADV.HGS"});
    pickUntilWaiting("", false);
    EXPECT_EQ(headlessText(19, 5, 9), "No Files!");
    EXPECT_EQ(headlessForeground(19, 5), 7);
    EXPECT_EQ(headlessChar(17, 4), 0xC9);
    EXPECT_EQ(headlessChar(17, 6), 0xC8) << "a single row";

    headlessReset();
    MouseReset();
    MouseShow();
    headlessKeys("x");
    EXPECT_EQ(pick("", false), "");
    EXPECT_EQ(headlessScriptLeft(), 0u) << "keyboard not flushed";
    EXPECT_EQ(headlessText(17, 4, 14), std::string(14, ' '));
    EXPECT_EQ(MouseHideCount(), 0);
}

TEST_F(PickerTest, NoFilesEndsOnAClick) {
    headlessClick(50, 20);
    headlessKeys("q");
    EXPECT_EQ(pick("", false), "");
    EXPECT_EQ(headlessScriptLeft(), 1u) << "the click ends the wait, the key stays";
}

}  // namespace

// The default menu set screen: the heading files listed, the chosen base
// name stored in VL.SET.
#include "tests/setup/settings_fixture.h"

namespace {

// Lists the heading files of the scratch directory and checks which base name ends up in VL.SET.
// The directory is filled before a screen runs, and derived fixtures add choices or take files
// away. The record made by the base fixture names WP5ADV, so that entry carries the mark, while
// the selection starts on the first entry. After a run the tests compare the result, the record in
// memory and the changed bytes of the file.
struct DefaultMenuSet : SettingsRun {
    void SetUp() override {
        SettingsRun::SetUp();
        for (const char* name : {"ABC.HGS", "WP5ADV.HGS", "XYZ.HGS", "VLSET.HGS"}) makeFile(name);
    }
};

TEST_F(DefaultMenuSet, ListsTheHeadingFilesAndMarksTheStoredOne) {
    runUntilWaiting(chooseDefaultMenuSet);
    EXPECT_EQ(headlessText(48, 5, 12), " ABC        ");
    EXPECT_EQ(headlessText(48, 6, 12), " WP5ADV   \xFB ");
    EXPECT_EQ(headlessText(48, 7, 12), " XYZ        ");
    // The frame closes right below the third entry, so VLSET.HGS has no row although it exists.
    EXPECT_EQ(headlessText(47, 8, 14), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_TRUE(inPair(48, 5, componentWindowHighlighter));
    EXPECT_TRUE(inPair(48, 6, componentWindowInterior));
}

// One scripted run and the name stored after it. The case's name becomes part of the test's name,
// so GoogleTest needs it unique and free of blanks and punctuation.
struct DefaultCase {
    const char* name;
    const char* steps;
    int result;
    const char* stored;  // defaultMenuSet afterwards
};

// The case by its name in the test log.
void PrintTo(const DefaultCase& c, std::ostream* out) { *out << c.name; }

struct DefaultMenuSetChoice : DefaultMenuSet, ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultMenuSetChoice, AcceptStoresTheNameAndCancelLeavesTheFile) {
    const DefaultCase& c = GetParam();
    script(c.steps);
    EXPECT_EQ(run(chooseDefaultMenuSet), c.result);
    EXPECT_EQ(settings.defaultMenuSet.str(), c.stored);
    EXPECT_EQ(saved().defaultMenuSet.str(), c.stored);
    EXPECT_EQ(currentMenuSet, "") << "the set being edited stays";
    // WP5ADV is already the stored name, so accepting it leaves the same bytes as cancelling does.
    if (c.result == 1 || std::string(c.stored) == "WP5ADV") {
        EXPECT_EQ(fileBytes(), before);
    } else {
        // Byte 21 is the length and the characters follow it. Going from WP5ADV to ABC or XYZ
        // changes the length from 6 to 3 and the three characters at 22 to 24. The old A, D and V
        // at 25 to 27 have to go too.
        EXPECT_EQ(changedOffsets(), "21 22 23 24 25 26 27 ");
    }
    EXPECT_EQ(headlessText(47, 4, 14), std::string(14, ' ')) << "window removed";
}

// Entries start on screen row 5, so the pointer on row 7 selects the third one, XYZ. A left click
// far from the window accepts the current selection and does not pick by position.
const DefaultCase defaultCases[] = {
    {"EnterTakesTheFirstListedNotTheMarked", "<Enter>", 0, "ABC"},
    {"DownThenEnter", "<Down> <Enter>", 0, "WP5ADV"},
    {"EndThenEnter", "<End> <Enter>", 0, "XYZ"},
    {"AClickOutsideTheListAccepts", "<Down> click:10,22", 0, "WP5ADV"},
    {"ThePointerSelects", "move:50,7 <Enter>", 0, "XYZ"},
    {"EscCancels", "<Down> <Esc>", 1, "WP5ADV"},
    {"TheRightButtonCancels", "<Down> rclick:50,6", 1, "WP5ADV"},
};

INSTANTIATE_TEST_SUITE_P(DefaultMenuSet, DefaultMenuSetChoice, ::testing::ValuesIn(defaultCases),
                         [](const ::testing::TestParamInfo<DefaultCase>& param) { return param.param.name; });

// Only VLSET.HGS in the data directory: it is not offered.
struct OnlyTheOwnHeadingFile : DefaultMenuSet {
    void SetUp() override {
        // The files have to be made first, because this fixture works by removing three of the
        // four.
        DefaultMenuSet::SetUp();
        for (const char* name : {"ABC.HGS", "WP5ADV.HGS", "XYZ.HGS"})
            std::filesystem::remove(directory.path / name);
    }
};

TEST_F(OnlyTheOwnHeadingFile, ShowsNoFiles) {
    runUntilWaiting(chooseDefaultMenuSet);
    EXPECT_EQ(headlessText(49, 5, 9), "No Files!");
    EXPECT_TRUE(inPair(49, 5, componentWindowShortcuts));
}

TEST_F(OnlyTheOwnHeadingFile, AKeyLeavesWithoutChange) {
    script("<Enter>");
    // Enter gives the result of a cancel here, since there is no entry to accept.
    EXPECT_EQ(run(chooseDefaultMenuSet), 1);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(headlessScriptLeft(), 0u);
}

TEST_F(DefaultMenuSet, TwentyFilesScrollPastTheFifteenthRow) {
    // The leading zero keeps the names in number order when sorted as text; without it SET10 would
    // come before SET2.
    for (int i = 1; i <= 20; ++i)
        makeFile("SET" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".HGS");
    // ABC, SET01..SET20, WP5ADV, XYZ: the 16th entry is SET15.
    script(
        "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> "
        "<Down> <Down> <Down> <Down> <Down>");
    runUntilWaiting(chooseDefaultMenuSet);
    EXPECT_EQ(headlessChar(47, 20), 0xC8) << "the window ends on row 19";
    // Fifteen steps down select entry 16, one more than the fifteen rows from 5 to 19 can show.
    // The list scrolls by one, so ABC is gone and entry 2 is on top.
    EXPECT_EQ(headlessText(48, 5, 12), " SET01      ");
    EXPECT_EQ(headlessText(48, 19, 12), " SET15      ");
    EXPECT_TRUE(inPair(48, 19, componentWindowHighlighter));
}

}  // namespace

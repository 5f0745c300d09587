// The builder's lists: adding and removing items, the view of one heading,
// and the menu file they are saved to.
#include "tests/setup/builder_fixture.h"
#include "setup/libraryfile.h"

#include <cstring>

namespace {

// Calls the builder's list operations directly instead of through keys. A test writes menu and
// library files into the scratch directory, loads them with readLibraryList and readMenuList, sets
// the current heading letter and builds the view of that heading, then runs one operation and
// inspects menuBuilder or the saved file. That order matters, because the operations act on the
// loaded lists, the current letter and the cursor. Three suites take their cases from tables, and
// the name of a case becomes part of the test's name, so it must be unique in its table and made
// of letters and digits.
struct InsertCase {
    const char* name;
    std::vector<TestItem> before;
    char heading;
    std::vector<TestItem> after;
};

// The new item goes behind the first item that has its heading and is followed by a different one,
// but the first item of the list does not count for this; where no such place exists it goes to
// the end. So A1 B1 C1 takes a new A item at the very end, while A1 A2 B1 A3 takes it behind A2.
const std::vector<InsertCase> insertCases = {
    {"BehindTheOtherHeading", {{"A1", 'A'}, {"B1", 'B'}}, 'A', {{"A1", 'A'}, {"B1", 'B'}, {"New", 'A'}}},
    {"BehindTheRunOfItsHeading",
     {{"B1", 'B'}, {"A1", 'A'}, {"C1", 'C'}},
     'A',
     {{"B1", 'B'}, {"A1", 'A'}, {"New", 'A'}, {"C1", 'C'}}},
    {"IntoAnEmptyList", {}, 'A', {{"New", 'A'}}},
    {"BehindTheOnlyNode", {{"B1", 'B'}}, 'A', {{"B1", 'B'}, {"New", 'A'}}},
    {"FirstNodeNeverEndsTheRun",
     {{"A1", 'A'}, {"B1", 'B'}, {"C1", 'C'}},
     'A',
     {{"A1", 'A'}, {"B1", 'B'}, {"C1", 'C'}, {"New", 'A'}}},
    {"BehindTheFirstRunOnly",
     {{"A1", 'A'}, {"A2", 'A'}, {"B1", 'B'}, {"A3", 'A'}},
     'A',
     {{"A1", 'A'}, {"A2", 'A'}, {"New", 'A'}, {"B1", 'B'}, {"A3", 'A'}}},
};

// The case by its name in the test log.
void PrintTo(const InsertCase& c, std::ostream* out) { *out << c.name; }

// Builder is already a googletest Test, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
struct AddItemInsertion : Builder, ::testing::WithParamInterface<InsertCase> {};

TEST_P(AddItemInsertion, LinksTheNewItemWhereItsHeadingsRunEnds) {
    const InsertCase& c = GetParam();
    writeMenu(c.before);
    // With a single entry in the library the cursor is on "New" without being moved.
    writeLibrary("WP5", {"New"});
    readLibraryList(menuBuilder.libraryList, "WP5");
    readMenuList();
    // addItem gives the new item this letter, whatever heading the library entry has.
    menuBuilder.currentHeadingLetter = c.heading;
    buildHeadingView(c.heading);
    addItem();
    EXPECT_EQ(menuListItems(), c.after);
}

// The generator replaces googletest's running numbers by the names of the cases.
INSTANTIATE_TEST_SUITE_P(Builder, AddItemInsertion, ::testing::ValuesIn(insertCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct RefusalCase {
    const char* name;
    std::vector<std::string> headingTexts;  // already under heading A
    std::string libraryText;
    // Whether the item is expected to go in.
    bool added;
};

// Counts from 1, so the entry at index k of a view filled from this list is "Item k+1".
std::vector<std::string> numbered(int count) {
    std::vector<std::string> texts;
    for (int k = 1; k <= count; ++k) texts.push_back("Item " + std::to_string(k));
    return texts;
}

// Blanks and tabs are ignored when texts are compared, but case counts: "Go\tto DOS" and "Go to
// DOS" are the same text, "go to dos" is another. A heading takes items up to twenty. "Another"
// matches none of the numbered texts, so in those cases only the count can refuse it. Twenty-five
// items from a file are still loaded in full and merely take no more.
const std::vector<RefusalCase> refusalCases = {
    {"SameTextRefused", {"Go to DOS"}, "Go to DOS", false},
    {"DifferingOnlyInBlanksRefused", {"Go to DOS"}, "GotoDOS", false},
    {"DifferingOnlyInTabsRefused", {"Go\tto DOS"}, "Go to DOS", false},
    {"DifferingInCaseAccepted", {"Go to DOS"}, "go to dos", true},
    {"NineteenTakeOneMore", numbered(19), "Another", true},
    {"TwentyTakeNone", numbered(20), "Another", false},
    {"TwentyFiveTakeNone", numbered(25), "Another", false},
};

// The case by its name in the test log.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

struct AddItemRefusal : Builder, ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AddItemRefusal, RefusesDuplicatesAndAFullHeadingSilently) {
    const RefusalCase& c = GetParam();
    // The item under B shows that the limit is per heading: with nineteen under A the list already
    // holds twenty items, and one more is still accepted.
    std::vector<TestItem> items{{"Elsewhere", 'B'}};
    for (const std::string& text : c.headingTexts) items.push_back({text, 'A'});
    writeMenu(items);
    writeLibrary("WP5", {c.libraryText});
    readLibraryList(menuBuilder.libraryList, "WP5");
    readMenuList();
    menuBuilder.currentHeadingLetter = 'A';
    buildHeadingView('A');
    const std::size_t before = menuBuilder.menuList.size();
    addItem();
    EXPECT_EQ(menuBuilder.menuList.size(), before + (c.added ? 1 : 0));
    // The view is not rebuilt here, so addItem itself has to keep it in step with the menu list.
    EXPECT_EQ(menuBuilder.headingView.entries.size(), c.headingTexts.size() + (c.added ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Builder, AddItemRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Builder, AnAddedItemIsACopyOfTheEntryWithoutItsShortcut) {
    ItemRecord entry = recordOf({"  Spell Check", '*', 4}, "|s");
    writeRecords("WP5.LIB", {recordOf({"First", '*', 0}, "X"), entry});
    readLibraryList(menuBuilder.libraryList, "WP5");
    // Moves from "First" to the entry under test, so that its place in the library, 1, differs
    // from the default of 0.
    moveLibraryList(menuBuilder.libraryList, ListMove::down);
    menuBuilder.currentHeadingLetter = 'C';
    addItem();
    ASSERT_EQ(menuBuilder.menuList.size(), 1u);
    const ItemNode& item = menuBuilder.menuList.front();
    // The library's line less the two blanks of the indent: not filled up again.
    EXPECT_EQ(item.displayText, " Spell Check" + std::string(25, ' '));
    buildHeadingView('C');
    EXPECT_EQ(menuBuilder.headingView.entries.front().viewText, " Spell Check" + std::string(25, ' '));
    EXPECT_EQ(item.shortcut, 0);
    EXPECT_EQ(item.heading, 'C');
    EXPECT_EQ(item.macro, "|s");
    // The box text is copied as it stands: the blank after "of" and the entry's own two leading
    // blanks make three.
    EXPECT_EQ(item.referenceBox[0], "Box of   Spell Check");
    EXPECT_EQ(item.referenceBox[4], "line five");
    EXPECT_EQ(item.recordIndex, 1);
}

TEST_F(Builder, AnEmptyOrMissingLibraryAddsAndRemovesNothing) {
    writeMenu({{"Kept", 'A'}});
    readMenuList();
    menuBuilder.currentHeadingLetter = 'A';
    buildHeadingView('A');
    // The pass without a library file has to come first, because the empty file written in the
    // second pass stays in the directory.
    for (bool zeroRecords : {false, true}) {
        if (zeroRecords) writeLibrary("WP5", {});
        readLibraryList(menuBuilder.libraryList, "WP5");
        // With no entry there is no cursor to point at, and both operations below must cope with
        // the null.
        EXPECT_EQ(libraryCursor(), nullptr);
        addItem();
        removeItemByLibraryEntry();
        EXPECT_EQ(menuListItems(), (std::vector<TestItem>{{"Kept", 'A'}}));
    }
}

TEST_F(Builder, RemovingByLibraryEntryTakesTheFirstOfTheCurrentHeadingOnly) {
    // The entry "Save" must pass over the equal text under B, match "S a v e" because blanks do
    // not count, and leave the later "Save" under A alone.
    writeMenu({{"Save", 'B'}, {"Other", 'A'}, {"S a v e", 'A'}, {"Save", 'A'}});
    writeLibrary("WP5", {"Save", "Absent"});
    readLibraryList(menuBuilder.libraryList, "WP5");
    readMenuList();
    menuBuilder.currentHeadingLetter = 'A';
    buildHeadingView('A');
    removeItemByLibraryEntry();
    EXPECT_EQ(menuListItems(), (std::vector<TestItem>{{"Save", 'B'}, {"Other", 'A'}, {"Save", 'A'}}));
    moveLibraryList(menuBuilder.libraryList, ListMove::down);
    removeItemByLibraryEntry();  // "Absent" is not in the heading
    EXPECT_EQ(menuBuilder.menuList.size(), 3u);
}

struct RemoveViewCase {
    const char* name;
    // The number of items under heading A, then the window's first entry and its cursor, both as
    // indexes into the view from 0.
    int count, top, cursor;
    int topAfter, cursorAfter;  // in the view after the removal
    std::string cursorText;     // the entry highlighted after it, "" for none
};

// The pane shows fourteen entries. With 20 items, top 6 and cursor 18, removing Item 19 leaves 19,
// so the top drops to 5 to keep the pane full and the cursor, still 18, is on Item 20. With 15
// items and both at 14, removing Item 15 leaves just fourteen, so the window returns to 0 and the
// cursor to 13. On the top row the window scrolls back one line, while the cursor keeps its index
// and so gets the next item.
const std::vector<RemoveViewCase> removeViewCases = {
    {"TopRowScrollsBackOneLine", 20, 5, 5, 4, 5, "Item 7"},
    {"TopRowOfTheLastPageScrollsBack", 20, 6, 6, 5, 6, "Item 8"},
    {"InsideTheWindowTakesTheNext", 20, 0, 3, 0, 3, "Item 5"},
    {"LastEntryTakesThePrevious", 3, 0, 2, 0, 1, "Item 2"},
    {"LastEntryOnTheTopRowFillsTheWindowAgain", 15, 14, 14, 0, 13, "Item 14"},
    {"NearTheEndMovesTheWindowBack", 20, 6, 18, 5, 18, "Item 20"},
    {"OnlyEntryLeavesNone", 1, 0, 0, 0, 0, ""},
};

// The case by its name in the test log.
void PrintTo(const RemoveViewCase& c, std::ostream* out) { *out << c.name; }

struct RemoveViewEntry : Builder, ::testing::WithParamInterface<RemoveViewCase> {};

TEST_P(RemoveViewEntry, UnlinksTheItemAndMovesTheWindow) {
    const RemoveViewCase& c = GetParam();
    // The item under another heading shifts the menu list by one against the view, so using a view
    // index on the menu list would remove the wrong item.
    std::vector<TestItem> items{{"Other heading", 'B'}};
    for (const std::string& text : numbered(c.count)) items.push_back({text, 'A'});
    writeMenu(items);
    readMenuList();
    menuBuilder.currentHeadingLetter = 'A';
    buildHeadingView('A');
    // Placed directly, after the view is built, so that each case starts from exactly the window
    // it names.
    menuBuilder.headingView.window.top = c.top;
    menuBuilder.headingView.window.cursor = c.cursor;
    const std::string removed = "Item " + std::to_string(c.cursor + 1);
    removeViewEntry();
    EXPECT_EQ(menuBuilder.headingView.window.top, c.topAfter);
    EXPECT_EQ(menuBuilder.headingView.window.cursor, c.cursorAfter);
    EXPECT_EQ(menuBuilder.headingView.window.count, c.count - 1);
    // Null once the last entry is gone, which the case with the empty cursorText expects.
    ViewEntry* cursor = viewCursor();
    EXPECT_EQ(cursor ? EditString(cursor->viewText, editLeading | editTrailing) : "", c.cursorText);
    EXPECT_EQ(menuBuilder.menuList.size(), static_cast<std::size_t>(c.count));  // one of c.count + 1
    for (const TestItem& item : menuListItems()) EXPECT_NE(item.text, removed);
    // The pane shows the window's entries from row 6.
    if (cursor) {
        // With top 4 and cursor 5 the entry is expected in row 6 + 5 - 4 = 7. Nothing is drawn
        // explicitly in this test, so the removal has to refresh the pane itself.
        EXPECT_EQ(headlessText(43, 6 + c.cursorAfter - c.topAfter, static_cast<int>(c.cursorText.size())),
                  c.cursorText);
    }
}

INSTANTIATE_TEST_SUITE_P(Builder, RemoveViewEntry, ::testing::ValuesIn(removeViewCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Builder, SavedMenuFileIsTheListRecordByRecord) {
    writeMenu({{"Save Document", 'A', 1}, {"Block On/Off", 'B', 7}, {"Exit", 'A', 2}});
    readMenuList();
    // An item whose text has blanks around it and one longer than 35.
    ItemNode padded = menuBuilder.menuList.front();
    padded.displayText = "    Padded text  " + std::string(22, ' ');
    padded.heading = 'C';
    // Both added nodes are copies of the first item and keep its macro and reference box, which is
    // why their expected records start out as record M0.
    menuBuilder.menuList.push_back(padded);
    ItemNode longer = menuBuilder.menuList.front();
    longer.displayText = " " + std::string(38, 'x');
    menuBuilder.menuList.push_back(longer);
    saveMenuFile();

    std::vector<ItemRecord> expected = {
        recordOf({"Save Document", 'A', 1}, "M0"), recordOf({"Block On/Off", 'B', 7}, "M1"),
        recordOf({"Exit", 'A', 2}, "M2"), recordOf({"Save Document", 'A', 1}, "M0"),
        recordOf({"Save Document", 'A', 1}, "M0")};
    expected[3].text.assign("Padded text");
    expected[3].heading = 'C';
    // Saving trims the blanks around a text and then cuts it to 35 characters, so three of the 38
    // x's are lost.
    expected[4].text.assign(std::string(35, 'x'));
    std::string wanted(reinterpret_cast<const char*>(expected.data()), expected.size() * sizeof(ItemRecord));
    // Compares the raw bytes, which covers the order of the records, the fields not set here and
    // the length of the file.
    EXPECT_EQ(bytes("TEST.MNU"), wanted);
}

TEST_F(Builder, AnEmptyMenuListSavesAnEmptyFile) {
    writeMenu({{"Only", 'A'}});
    readMenuList();
    menuBuilder.currentHeadingLetter = 'A';
    buildHeadingView('A');
    removeViewEntry();
    EXPECT_TRUE(menuBuilder.menuList.empty());
    saveMenuFile();
    // An empty list must still leave a file; this is checked apart from the size, as file_size
    // throws when there is none.
    EXPECT_TRUE(std::filesystem::exists(file("TEST.MNU")));
    EXPECT_EQ(std::filesystem::file_size(file("TEST.MNU")), 0u);
}

TEST_F(Builder, AFullDiskWhileSavingKeepsTheOldFileAndReportsTheError) {
    writeMenu({{"Old one", 'A'}, {"Old two", 'B'}});
    const std::string old = bytes("TEST.MNU");
    readMenuList();
    menuBuilder.menuList.push_back(menuBuilder.menuList.front());
    // Armed only after the old menu has been written and read, so that the save is the operation
    // that fails.
    failNextFileOperation(FileOperation::write, "TEST.MNU", dosDiskWrite);
    // The failed write ends the program with a runtime error; runScripted turns that into an
    // outcome and an exit code that the test can check.
    const RunResult result = runScripted([] { saveMenuFile(); });
    EXPECT_EQ(result.outcome, RunOutcome::ended);
    EXPECT_EQ(result.exitCode, dosDiskWrite);
    EXPECT_NE(headlessStandardOutput().find("Runtime error 101 at "), std::string::npos)
        << headlessStandardOutput();
    EXPECT_EQ(bytes("TEST.MNU"), old);
    // Nothing is left beside it either.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path)) ++files;
    // The one file is TEST.MNU itself, so no partly written file was left in the directory.
    EXPECT_EQ(files, 1);
}

// More entries than a 16-bit record number counts: entries are found by
// their place in the list, so the one past 65,535 is itself, not entry 4.
TEST_F(Builder, ALibraryBeyondSixteenBitRecordNumbersAddsTheRightEntry) {
    // The entries run from 0 to 65540, and the last one's number cut to 16 bits is 65540 - 65536 =
    // 4.
    constexpr std::size_t count = 65536 + 5;
    {
        std::FILE* out = std::fopen(file("WP5.LIB").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ItemRecord record;
        record.heading = '*';
        for (std::size_t k = 0; k < count; ++k) {
            record.text.assign("Entry " + std::to_string(k));
            std::fwrite(&record, sizeof record, 1, out);
        }
        std::fclose(out);
    }
    readLibraryList(menuBuilder.libraryList, "WP5");
    // Fatal, because the cursor positions used below only make sense if every record was counted.
    ASSERT_EQ(libraryCount(menuBuilder.libraryList), static_cast<int>(count));
    menuBuilder.currentHeadingLetter = 'A';
    moveLibraryList(menuBuilder.libraryList, ListMove::end);
    addItem();
    moveLibraryList(menuBuilder.libraryList, ListMove::up);
    addItem();
    // The second item has the same heading and no other heading follows, so it is added at the
    // end, behind the first.
    EXPECT_EQ(menuListItems(), (std::vector<TestItem>{{"Entry 65540", 'A'}, {"Entry 65539", 'A'}}));
    drawLibraryPane();
    // After one step up from the end the last entry is still in the pane, on its bottom row.
    EXPECT_EQ(headlessText(3, 19, 11), "Entry 65540");
    // Entry 4 carries the same 16-bit record number as the last one; it is
    // not taken for it.
    menuBuilder.libraryList.window.cursor = 4;
    removeItemByLibraryEntry();
    EXPECT_EQ(menuBuilder.menuList.size(), 2u);
    // Back on the entry that was really added, the same call does remove it, which shows that the
    // refusal above came from the comparison.
    menuBuilder.libraryList.window.cursor = static_cast<int>(count) - 1;
    removeItemByLibraryEntry();
    EXPECT_EQ(menuListItems(), (std::vector<TestItem>{{"Entry 65539", 'A'}}));
}

}  // namespace

/*
 * Checks menu and library files, which share one 438-byte item record but follow different rules
 * when written. Files are built by hand from an offset table and read into a list of nodes, whose
 * display text is padded; writing turns nodes back into records and the bytes are compared.
 * Renumbering of heading letters works on the file itself and must leave it whole when a step
 * fails. The last tests make chosen allocations fail and expect an orderly end with runtime error
 * 203. Those tests first count the allocations of a good run to know where to fail.
 */
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "console/headless.h"
#include "tests/datafiles/failing_allocation.h"
#include "tests/datafiles/scratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ItemFile : ::testing::Test {
    ScratchDirectory dir;
    std::string menu = fileIn(dir, "MYSET.MNU");
    std::string library = fileIn(dir, "WP5.LIB");
    void SetUp() override { resetProgramState(); }
    void TearDown() override { resetProgramState(); }
};

// Each line takes a length byte and 76 characters, 77 bytes in all. The first starts behind the
// macro field, at 38 + 15 = 53, and the last ends at 361 + 77 = 438, the size of the record.
constexpr std::size_t lineOffsets[5] = {53, 130, 207, 284, 361};

// The contents of one record as plain values, free of lengths and padding, for building files and
// for comparing what was read.
struct Item {
    std::string text;
    std::uint8_t shortcut;
    std::uint8_t heading;
    std::string macro;
    std::array<std::string, 5> lines;
};

// Record k of a hand-built file, laid out by the offset table.
void putItem(Bytes& bytes, std::size_t k, const Item& item) {
    std::size_t base = 438 * k;
    putString(bytes, base + 0, item.text);
    bytes.at(base + 36) = item.shortcut;
    bytes.at(base + 37) = item.heading;
    putString(bytes, base + 38, item.macro);
    for (std::size_t line = 0; line < 5; ++line) putString(bytes, base + lineOffsets[line], item.lines[line]);
}

// The third item fills its macro field with 14 characters and its first and last lines with 76, so
// an offset wrong by one would damage a neighbouring field.
const Item sampleItems[] = {
    {"Save Document", 1, 'A', "SAVE", {"Saves the", "document", "", "", "line five"}},
    {"Block On/Off", 7, 'B', "|k", {"", "", "", "", ""}},
    {"A description of 35 characters ...",
     35,
     'A',
     "LONGNAME.WPM12",
     {std::string(76, 'x'), "two", "three", "four", std::string(76, 'y')}},
};

Bytes sampleMenu() {
    Bytes bytes(438 * 3, 0);
    for (std::size_t k = 0; k < 3; ++k) putItem(bytes, k, sampleItems[k]);
    return bytes;
}

// The form a node holds in memory: one blank, the text, then blanks up to 39 characters. Longer
// text is cut, so 40 letters leave 38 behind the blank.
std::string padded(std::string_view text) {
    std::string display = " " + std::string(text);
    display.resize(39, ' ');
    return display;
}

// The shortcut and heading are set to values that differ from the fixed ones a library record
// gets, which shows whether they were copied or replaced.
ItemNode nodeWithText(std::string_view display) {
    ItemNode node;
    node.displayText = std::string(display);
    node.macro = "MAC";
    node.shortcut = 4;
    node.heading = 'C';
    node.referenceBox = {"one", "two", "", "four", "five"};
    return node;
}

TEST_F(ItemFile, ReadTakesEveryFieldFromItsOffset) {
    Bytes bytes = sampleMenu();
    // The second record starts at 438, and its text ends after a length byte and 12 characters.
    // The junk fills the rest of the field up to the shortcut at offset 36.
    fillJunk(bytes, 438 + 1 + 12, 438 + 36);      // after "Block On/Off"
    fillJunk(bytes, 438 + 38 + 1 + 2, 438 + 53);  // after "|k"
    fillJunk(bytes, 438 + 130 + 1, 438 + 207);    // after an empty line
    writeBytes(menu, bytes);
    ItemList items = readItemFile(menu);
    ASSERT_EQ(items.size(), 3u);
    std::size_t k = 0;
    for (const ItemNode& node : items) {
        SCOPED_TRACE(k);
        const Item& item = sampleItems[k];
        // Records are numbered from zero in file order.
        EXPECT_EQ(node.recordIndex, k);
        EXPECT_EQ(node.displayText, padded(item.text));
        EXPECT_EQ(node.displayText.size(), 39u);
        EXPECT_EQ(node.shortcut, item.shortcut);
        EXPECT_EQ(node.heading, item.heading);
        EXPECT_EQ(node.macro, item.macro);
        for (std::size_t line = 0; line < 5; ++line) EXPECT_EQ(node.referenceBox[line], item.lines[line]);
        ++k;
    }
}

TEST_F(ItemFile, OnlyWholeRecordsCount) {
    struct Case {
        std::size_t size;
        std::size_t items;
    };
    // A rest shorter than a record is ignored: 438 * 2 + 437 bytes give two items, although only
    // one byte is missing for the third.
    for (Case c : {Case{0, 0}, Case{437, 0}, Case{438, 1}, Case{438 * 2 + 437, 2}}) {
        SCOPED_TRACE(c.size);
        Bytes bytes = sampleMenu();
        bytes.resize(c.size, 0x55);
        writeBytes(menu, bytes);
        EXPECT_EQ(readItemFile(menu).size(), c.items);
    }
}

TEST_F(ItemFile, LengthsAboveCapacityStopAtTheField) {
    Bytes bytes = sampleMenu();
    // Every character of the field is set and the length claims more than it can hold. The same is
    // done to the macro, where 15 is one above its 14, and to the last line, where 77 is one above
    // 76.
    fillJunk(bytes, 1, 36, 't');
    bytes[0] = 255;
    fillJunk(bytes, 39, 53, 'm');
    bytes[38] = 15;
    fillJunk(bytes, 362, 438, 'r');
    bytes[361] = 77;
    writeBytes(menu, bytes);
    ItemList items = readItemFile(menu);
    ASSERT_EQ(items.size(), 3u);
    const ItemNode& node = items.front();
    EXPECT_EQ(node.displayText, padded(std::string(35, 't')));
    EXPECT_EQ(node.shortcut, 1);  // the byte after the text field
    EXPECT_EQ(node.macro, std::string(14, 'm'));
    EXPECT_EQ(node.referenceBox[4], std::string(76, 'r'));
    // An excess length in the last field of a record must not move the start of the next one.
    EXPECT_EQ(std::next(items.begin())->displayText, padded("Block On/Off"));
}

TEST_F(ItemFile, MenuReadThenWrittenUnchangedIsTheSameFile) {
    writeBytes(menu, sampleMenu());
    // The padding added on reading is removed again on writing, so the bytes agree; no sample text
    // has blanks of its own at the ends to lose.
    writeMenuFile(menu, readItemFile(menu));
    EXPECT_EQ(readBytes(menu), sampleMenu());
}

TEST_F(ItemFile, MenuWriteZerosBytesAfterLengths) {
    Bytes junk = sampleMenu();
    fillJunk(junk, 438 + 1 + 12, 438 + 36);
    // The third line of the second item is empty, so everything behind its length byte is junk
    // that must come back as zeros.
    fillJunk(junk, 438 + 207 + 1, 438 + 284);
    writeBytes(menu, junk);
    writeMenuFile(menu, readItemFile(menu));
    EXPECT_EQ(readBytes(menu), sampleMenu());
}

TEST_F(ItemFile, MenuTextRules) {
    struct Case {
        std::string display;
        std::string text;
    };
    // Blanks and tabs go from both ends first, then the text is cut to 35. In the fourth case this
    // leaves 35 letters; cutting first would have counted the leading blank and left 34.
    const Case cases[] = {
        {padded("Save"), "Save"},
        {" \t Save As \t ", "Save As"},
        {padded(" Indented"), "Indented"},
        {" " + std::string(36, 'a') + "bc", std::string(35, 'a')},
        {padded(""), ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        ItemRecord record = menuRecordFromNode(nodeWithText(c.display));
        EXPECT_EQ(record.text.str(), c.text);
        EXPECT_EQ(record.shortcut, 4);
        EXPECT_EQ(record.heading, 'C');
        EXPECT_EQ(record.macro.str(), "MAC");
        EXPECT_EQ(record.referenceBox[3].str(), "four");
    }
}

TEST_F(ItemFile, LibraryTextRules) {
    struct Case {
        const char* name;
        std::string display;
        std::string text;
    };
    // Only the one blank that belongs to the display form is removed in front, so a second one is
    // kept as part of the text. Trailing blanks go, the result is cut to 35 characters, and an
    // empty text is stored as a single blank.
    const Case cases[] = {
        {"plain", padded("Save"), "Save"},
        {"empty", padded(""), " "},
        {"one leading blank kept, trailing dropped", padded(" Save   "), " Save"},
        {"cut to 35", padded(std::string(40, 'a')), std::string(35, 'a')},
        {"leading blank and cut", padded(" " + std::string(40, 'a')), " " + std::string(34, 'a')},
        {"no display text", "", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRecord record = libraryRecordFromNode(nodeWithText(c.display));
        EXPECT_EQ(record.text.str(), c.text);
        // A library item belongs to no menu heading: the node's shortcut 4 and heading C are
        // replaced by 0 and an asterisk.
        EXPECT_EQ(record.shortcut, 0);
        EXPECT_EQ(record.heading, '*');
        EXPECT_EQ(record.macro.str(), "MAC");
        EXPECT_EQ(record.referenceBox[4].str(), "five");
    }
}

TEST_F(ItemFile, LibraryWriteLaysOutRecords) {
    ItemList items;
    ItemNode first = nodeWithText(padded(" Save"));
    // Four characters more than a line can hold; the record keeps the first 76.
    first.referenceBox = {"", "", "", "", std::string(80, 'z')};
    items.push_back(first);
    items.push_back(nodeWithText(padded("")));
    writeLibraryFile(library, items);

    Bytes expected(438 * 2, 0);
    putItem(expected, 0, {" Save", 0, '*', "MAC", {"", "", "", "", std::string(76, 'z')}});
    putItem(expected, 1, {" ", 0, '*', "MAC", {"one", "two", "", "four", "five"}});
    EXPECT_EQ(readBytes(library), expected);
}

TEST_F(ItemFile, EmptyListsAreWrittenDifferently) {
    writeBytes(library, sampleMenu());
    // An empty list does not touch the library: an existing file keeps its records and a missing
    // one is not created. The menu below is emptied instead, because a menu without items is a
    // valid file of zero bytes.
    writeLibraryFile(library, {});
    EXPECT_EQ(readBytes(library), sampleMenu());  // the library is left alone
    writeLibraryFile(fileIn(dir, "NEW.LIB"), {});
    EXPECT_FALSE(std::filesystem::exists(fileIn(dir, "NEW.LIB")));

    writeBytes(menu, sampleMenu());
    writeMenuFile(menu, {});
    EXPECT_TRUE(std::filesystem::exists(menu));
    EXPECT_EQ(readBytes(menu).size(), 0u);
}

TEST_F(ItemFile, MenuWriteTruncatesALongerFile) {
    writeBytes(menu, sampleMenu());
    ItemList items = readItemFile(menu);
    items.pop_back();
    writeMenuFile(menu, items);
    Bytes expected = sampleMenu();
    // Two records remain, 876 bytes; the third must not survive at the end of the file.
    expected.resize(438 * 2);
    EXPECT_EQ(readBytes(menu), expected);
}

// Items under every kind of letter, with junk after the strings and a
// partial record at the end: the renumbering may change byte 37 only.
Bytes lettersMenu(const std::string& letters) {
    Bytes bytes(438 * letters.size(), 0);
    for (std::size_t k = 0; k < letters.size(); ++k) {
        Item item = sampleItems[k % 3];
        item.heading = static_cast<std::uint8_t>(letters[k]);
        putItem(bytes, k, item);
        // The fill value changes with k, so bytes taken from another record would be noticed.
        fillJunk(bytes, 438 * k + 40, 438 * k + 53, static_cast<std::uint8_t>(0xA0 + k));
    }
    // These 100 bytes form no whole record, yet the rewrite has to carry them over.
    bytes.resize(bytes.size() + 100, 0x77);
    return bytes;
}

// The heading is a number counted from 1, where 1 stands for the letter A.
struct RenumberCase {
    int heading;
    int step;
    std::string after;  // the letters of "ABCDY*aZ@" afterwards
};

// The case in the test log.
void PrintTo(const RenumberCase& c, std::ostream* out) {
    *out << "heading " << c.heading << (c.step > 0 ? " +" : " ") << c.step;
}

class Renumbering : public ItemFile, public ::testing::WithParamInterface<RenumberCase> {};

TEST_P(Renumbering, ChangesTheHeadingBytesOnly) {
    // Besides capital letters this holds an asterisk, a small letter and the character just before
    // A, none of which may change.
    const std::string before = "ABCDY*aZ@";
    writeBytes(menu, lettersMenu(before));
    renumberHeadingLetters(menu, GetParam().heading, GetParam().step);
    EXPECT_EQ(readBytes(menu), lettersMenu(GetParam().after));
}

// With +1, the letters from the given heading on move up: 3 turns C into D but leaves B, and Z
// stays because no letter follows it. With -1, only letters after the heading move down: 2 turns C
// into B, while items already under B keep their letter.
INSTANTIATE_TEST_SUITE_P(ItemFile, Renumbering,
                         ::testing::Values(RenumberCase{1, +1, "BCDEZ*aZ@"},   // before the first
                                           RenumberCase{3, +1, "ABDEZ*aZ@"},   // after heading 2
                                           RenumberCase{2, -1, "ABBCX*aY@"},   // heading 2 deleted
                                           RenumberCase{1, -1, "AABCX*aY@"},   // heading 1 deleted
                                           RenumberCase{25, -1, "ABCDY*aY@"},  // only the Z after it
                                           RenumberCase{26, +1, "ABCDY*aZ@"}));

TEST_F(ItemFile, RenumberingWithNothingToChangeLeavesTheFileAlone) {
    writeBytes(menu, lettersMenu("AB*"));
    struct stat before {};
    ASSERT_EQ(::stat(menu.c_str(), &before), 0);
    // Only letters after C would move, and the file has none.
    renumberHeadingLetters(menu, 3, -1);
    struct stat after {};
    ASSERT_EQ(::stat(menu.c_str(), &after), 0);
    // A rewrite goes through a new file that is renamed over the old one, which would give the
    // path another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "no rewrite";
    EXPECT_TRUE(menuHasHeading(menu, 'B'));
    EXPECT_FALSE(menuHasHeading(menu, 'C'));
}

TEST_F(ItemFile, AFailedRenumberingLeavesTheOldFile) {
    // The three stages at which replacing the file can fail; each round starts from a freshly
    // written menu.
    for (FileOperation operation : {FileOperation::write, FileOperation::flush, FileOperation::rename}) {
        writeBytes(menu, lettersMenu("ABCDY"));
        failNextFileOperation(operation, "myset.mnu", dosDiskWrite);
        const RunResult result = runScripted([&] { renumberHeadingLetters(menu, 1, +1); });
        ASSERT_EQ(result.outcome, RunOutcome::ended) << "renumbering went on after a failure";
        EXPECT_EQ(result.exitCode, dosDiskWrite);
        clearFileFailures();
        EXPECT_EQ(readBytes(menu), lettersMenu("ABCDY"));
        // The menu is the only entry in the directory, so the unfinished new file was removed as
        // well.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1)
            << "no copy left behind";
    }
}

TEST_F(ItemFile, ReadingAMissingFileEndsTheProgram) {
    // The library path was never written in this test, so opening it fails.
    const RunResult result = runScripted([&] { readItemFile(library); });
    ASSERT_EQ(result.outcome, RunOutcome::ended) << "read of a missing file went on";
    EXPECT_EQ(result.exitCode, dosFileNotFound);
    EXPECT_NE(headlessStandardOutput().find("Runtime error 2 at "), std::string::npos);
}

// The entries' pool and order come from the allocator as a library is read:
// whichever allocation fails, the report is the same as for a node, and
// nothing of the list is left.
TEST_F(ItemFile, RunningOutOfMemoryForTheEntriesPoolIsRuntimeError203) {
    // Measured on a good run: the allocations the records add to the opening.
    writeBytes(library, Bytes());
    LibraryEntries entries;
    long start = allocationCount();
    readLibraryEntries(library, entries);
    const long opening = allocationCount() - start;
    // Enough records, 8,760,000 bytes, that the pool and the order have to allocate while the file
    // is read.
    Bytes many(438 * 20000, 0);
    for (std::size_t k = 0; k < 20000; ++k) putItem(many, k, sampleItems[k % 3]);
    writeBytes(library, many);
    start = allocationCount();
    readLibraryEntries(library, entries);
    const long whole = allocationCount() - start;
    // Otherwise the loop below would run no rounds and the test would pass without checking
    // anything.
    ASSERT_GT(whole, opening);
    // Gives back what the good run stored, so the failing reads do not start with memory they
    // could reuse.
    releaseEntries(entries);

    // Each round lets that many allocations succeed and fails the next one, which covers every
    // allocation the records caused in the good run.
    for (long failing = opening; failing < whole; ++failing) {
        SCOPED_TRACE("allocation " + std::to_string(failing));
        resetProgramState();
        failAllocationAfter(failing);
        const RunResult result = runScripted([&] { readLibraryEntries(library, entries); });
        // Disarms a countdown that was not used up, so it cannot strike in the checks below, which
        // allocate too.
        failAllocationAfter(-1);
        ASSERT_EQ(result.outcome, RunOutcome::ended) << "read went on without memory";
        EXPECT_EQ(result.exitCode, dosNoMemory);
        EXPECT_EQ(headlessStandardOutput(),
                  "Runtime error 203 at read " + library + ": out of memory for the list\n");
        // The half-read list must be empty and hold no chunks, since the caller's object outlives
        // the failed read.
        EXPECT_EQ(entryCount(entries), 0u);
        EXPECT_TRUE(entries.chunks.empty());
    }
}

TEST_F(ItemFile, RunningOutOfMemoryForANodeIsRuntimeError203) {
    // Measured on a good run: where the nodes of the list are made.
    Bytes many;
    // Forty records are enough here because each node needs at least one allocation of its own,
    // which the check on the whole count confirms.
    for (std::size_t k = 0; k < 40; ++k) {
        many.resize(438 * (k + 1), 0);
        putItem(many, k, sampleItems[k % 3]);
    }
    writeBytes(library, Bytes());
    long start = allocationCount();
    readItemFile(library);
    const long opening = allocationCount() - start;
    writeBytes(library, many);
    start = allocationCount();
    readItemFile(library);
    const long whole = allocationCount() - start;
    ASSERT_GT(whole, opening + 40);

    // If opening took 10 allocations and the whole read 210, 110 would succeed and the next would
    // fail, with part of the list already built.
    failAllocationAfter(opening + (whole - opening) / 2);  // half way through the nodes
    const RunResult result = runScripted([&] { readItemFile(library); });
    ASSERT_EQ(result.outcome, RunOutcome::ended) << "read went on without memory";
    EXPECT_EQ(result.exitCode, dosNoMemory);
    failAllocationAfter(-1);
    // The whole output is compared, so the message has to appear once and with nothing around it.
    EXPECT_EQ(headlessStandardOutput(),
              "Runtime error 203 at read " + library + ": out of memory for the list\n");
    EXPECT_EQ(headlessStandardError(), "");
}

}  // namespace

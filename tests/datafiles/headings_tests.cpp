/*
 * Checks the reading and writing of heading files, which are plain runs of 18-byte records without
 * a header. Tests build the bytes by hand, write them to a scratch directory and compare what
 * readHeadings returns, or they write headings and compare the bytes on disk. The hand-built files
 * do not use the code under test, so an error made alike in reader and writer still shows. A
 * missing file ends the program, which runScripted turns into a result that can be checked.
 */
#include "datafiles/datafiles.h"
#include "dos/dos.h"
#include "console/headless.h"
#include "tests/datafiles/scratch.h"

#include <gtest/gtest.h>

namespace {

struct HeadingFile : ::testing::Test {
    ScratchDirectory dir;
    std::string path = fileIn(dir, "MYSET.HGS");
    void SetUp() override { resetProgramState(); }
};

// Heading k of a hand-built file: text at 18k, column at 18k+16, shortcut at 18k+17.
void putHeading(Bytes& bytes, std::size_t k, std::string_view text, std::uint8_t column,
                std::uint8_t shortcut) {
    // A length byte and up to 15 characters take the first 16 bytes of the record.
    putString(bytes, 18 * k, text);
    bytes.at(18 * k + 16) = column;
    bytes.at(18 * k + 17) = shortcut;
}

Bytes threeHeadings() {
    Bytes bytes(54, 0);
    putHeading(bytes, 0, "File", 1, 1);
    putHeading(bytes, 1, "Edit", 8, 2);
    // Exactly 15 characters, so the column byte follows the text with no spare byte between them.
    putHeading(bytes, 2, "Long Heading 15", 15, 0);
    return bytes;
}

HeadingRecord heading(std::string_view text, std::uint8_t column, std::uint8_t shortcut) {
    HeadingRecord record;
    record.text.assign(text);
    record.column = column;
    record.shortcut = shortcut;
    return record;
}

TEST_F(HeadingFile, ReadTakesEveryFieldFromItsOffset) {
    Bytes bytes = threeHeadings();
    // The length byte and four letters end at 18 + 5; the junk runs up to the column byte. A
    // reader that ignored the length would return it.
    fillJunk(bytes, 18 + 5, 18 + 16);  // after "Edit"
    writeBytes(path, bytes);
    std::vector<HeadingRecord> headings = readHeadings(path);
    ASSERT_EQ(headings.size(), 3u);
    EXPECT_EQ(headings[0].text.str(), "File");
    EXPECT_EQ(headings[1].text.str(), "Edit");
    EXPECT_EQ(headings[2].text.str(), "Long Heading 15");
    EXPECT_EQ(headings[0].column, 1);
    EXPECT_EQ(headings[1].column, 8);
    EXPECT_EQ(headings[2].column, 15);
    EXPECT_EQ(headings[0].shortcut, 1);
    EXPECT_EQ(headings[1].shortcut, 2);
    EXPECT_EQ(headings[2].shortcut, 0);
}

TEST_F(HeadingFile, OnlyWholeRecordsCount) {
    struct Case {
        std::size_t size;
        std::size_t headings;
    };
    // A rest shorter than 18 bytes is ignored: 54 + 17 bytes still make three headings, and 17
    // bytes make none.
    for (Case c : {Case{0, 0}, Case{17, 0}, Case{18, 1}, Case{54 + 17, 3}}) {
        SCOPED_TRACE(c.size);
        Bytes bytes = threeHeadings();
        bytes.resize(c.size, 0x55);
        writeBytes(path, bytes);
        EXPECT_EQ(readHeadings(path).size(), c.headings);
    }
}

TEST_F(HeadingFile, LengthAboveCapacityReadsFifteenCharacters) {
    Bytes bytes(36, 0);
    putHeading(bytes, 0, "ABCDEFGHIJKLMNO", 1, 1);
    // A length of 200 would reach far into the following records if it were believed; it is cut to
    // the 15 characters of the field.
    bytes[0] = 200;
    putHeading(bytes, 1, "Next", 20, 1);
    writeBytes(path, bytes);
    std::vector<HeadingRecord> headings = readHeadings(path);
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[0].text.str(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(headings[1].text.str(), "Next");  // nothing read past the field
    // The gap is counted with the cut length: the first text fills columns 1 to 15 and the second
    // starts at 20, which leaves 16 to 19.
    EXPECT_EQ(headingGap(headings), 4);

    writeHeadings(path, headings);
    // Writing stores the length really used, so the 200 does not come back.
    bytes[0] = 15;
    EXPECT_EQ(readBytes(path), bytes);
}

TEST_F(HeadingFile, EntriesLoseEveryBlankAndTab) {
    Bytes bytes(36, 0);
    // Blanks inside the text go as well as those at the ends, and a text of nothing else becomes
    // empty while its entry stays in the list.
    putHeading(bytes, 0, " Fi le\t", 1, 1);
    putHeading(bytes, 1, "\t \t", 9, 0);
    writeBytes(path, bytes);
    std::vector<HeadingEntry> entries = readHeadingEntries(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "File");
    EXPECT_EQ(entries[0].column, 1);
    EXPECT_EQ(entries[0].shortcut, 1);
    EXPECT_EQ(entries[1].text, "");
    EXPECT_EQ(entries[1].column, 9);
    // The stored text stays as it was for the menu engine.
    EXPECT_EQ(readHeadings(path)[0].text.str(), " Fi le\t");
}

TEST_F(HeadingFile, GapFromTheFirstTwoHeadings) {
    struct Case {
        std::vector<HeadingRecord> headings;
        int gap;
    };
    // The gap is the second column less the first column and the first text's length: 6 - 1 - 4 =
    // 1 and 14 - 1 - 4 = 9. With fewer than two headings it is 3, and the third heading does not
    // matter.
    const Case cases[] = {
        {{}, 3},
        {{heading("File", 1, 1)}, 3},
        {{heading("File", 1, 1), heading("Edit", 6, 1)}, 1},
        {{heading("File", 1, 1), heading("Edit", 14, 1), heading("X", 30, 1)}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headings.size());
        EXPECT_EQ(headingGap(c.headings), c.gap);
    }
}

TEST_F(HeadingFile, WriteLaysOutRecordsWithZerosAfterTheText) {
    // The old file has 90 bytes and the new one 54, so any remainder would show in the comparison.
    writeBytes(path, Bytes(18 * 5, 0xEE));  // a longer old file goes
    std::vector<HeadingRecord> headings = {heading("File", 1, 1), heading("Edit", 8, 2),
                                           heading("Long Heading 15", 15, 0)};
    // This lies past the four letters of "Edit" in memory and must reach the file as zero.
    headings[1].text.chars[10] = 'j';  // junk after the length
    writeHeadings(path, headings);
    EXPECT_EQ(readBytes(path), threeHeadings());
}

TEST_F(HeadingFile, ReadThenWriteReproducesTheFile) {
    writeBytes(path, threeHeadings());
    writeHeadings(path, readHeadings(path));
    EXPECT_EQ(readBytes(path), threeHeadings());
}

TEST_F(HeadingFile, CreateEmptyMakesAZeroByteFile) {
    createEmptyHeadings(path);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(readBytes(path).size(), 0u);
    EXPECT_TRUE(readHeadings(path).empty());
    EXPECT_EQ(headingGap(readHeadings(path)), 3);

    writeBytes(path, threeHeadings());
    // Creating over an existing file empties it.
    createEmptyHeadings(path);
    EXPECT_EQ(readBytes(path).size(), 0u);
}

TEST_F(HeadingFile, ReadingAMissingFileEndsTheProgram) {
    // Nothing was written to the scratch directory, so the open fails; the end of the program
    // comes back as an outcome and the test run goes on.
    const RunResult result = runScripted([&] { readHeadings(path); });
    ASSERT_EQ(result.outcome, RunOutcome::ended) << "read of a missing file went on";
    EXPECT_EQ(result.exitCode, dosFileNotFound);
    EXPECT_NE(headlessStandardOutput().find("Runtime error 2 at "), std::string::npos);
}

}  // namespace

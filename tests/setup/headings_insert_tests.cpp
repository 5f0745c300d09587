// Inserting and deleting headings, with the menu file's heading letters
// kept in step.
#include "tests/setup/headings_fixture.h"

#include <sys/stat.h>

namespace {

using HeadingsInsert = HeadingsRun;

// One insertion or deletion and what both files must hold after it. An item points to its heading
// by a letter that counts positions from A, so changing the bar means shifting the letters of the
// items behind the change.
struct ChangeCase {
    const char* name;
    std::vector<std::string> texts;  // laid out with gap 3, each shortcut 1
    // One character per item record; a '*' belongs to no position and must come through every
    // renumbering as it is.
    const char* letters;             // the menu file's items
    const char* steps;
    std::string saved;         // the heading file afterwards
    const char* lettersAfter;  // and the menu file's letters
};

// The case by its name in the test log.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// HeadingsRun already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class HeadingChanges : public HeadingsRun, public ::testing::WithParamInterface<ChangeCase> {};

// Every byte of the menu file but the heading letters stays; the heading
// file is written at once.
TEST_P(HeadingChanges, RenumberTheMenuFileThenWriteTheHeadings) {
    const ChangeCase& c = GetParam();
    writeBar(c.texts, 3);
    writeMenu(c.letters);
    // No script here presses Done, so the editor is still open when the files are read: what they
    // hold was written by the insertion or deletion itself.
    EXPECT_EQ(run(c.steps).outcome, RunOutcome::waiting);
    EXPECT_EQ(savedBar(), c.saved);
    // Comparing whole records, with the junk that menuBytes puts behind the strings, catches a
    // rewrite that normalises or clears bytes it should only copy.
    EXPECT_EQ(readBytes(menuFile), menuBytes(c.lettersAfter));
    EXPECT_EQ(headlessText(36, 14, 40), std::string(40, ' ')) << "no message left";
    EXPECT_EQ(MouseHideCount(), 0);
}

// Each column is the previous one plus text length and gap: 1 + 5 + 3 = 9, then 9 + 4 + 3 = 16.
const std::vector<std::string> threeHeadings{"Alpha", "Beta", "Gamma"};  // 1, 9, 16

// Deleting Beta turns C into B, while inserting after Alpha turns B into C and C into D. The shift
// goes by letter alone, even past the number of headings: in the empty bar Y becomes Z. In the
// last case gap 1 puts Beta at 7 and X at 7 + 4 + 1 = 12, so the pending gap and Beta's shortcut 2
// are saved along with the insertion.
INSTANTIATE_TEST_SUITE_P(
    HeadingsInsert, HeadingChanges,
    ::testing::Values(ChangeCase{"DeleteBRenamesTheCItems", threeHeadings, "A*CAC", "<Right> <Del>",
                                 "Alpha@1/1 Gamma@9/1", "A*BAB"},
                      ChangeCase{"DeleteByClick", threeHeadings, "A*CAC", "<Right> click:50,13",
                                 "Alpha@1/1 Gamma@9/1", "A*BAB"},
                      ChangeCase{"DeleteTheLast", threeHeadings, "AB*", "<Left> <Del>", "Alpha@1/1 Beta@9/1",
                                 "AB*"},
                      ChangeCase{"InsertAfterTheFirst", threeHeadings, "ABCA*", "<Ins> New <Enter>",
                                 "Alpha@1/1 New@9/1 Beta@15/1 Gamma@22/1", "ACDA*"},
                      ChangeCase{"InsertByClick", threeHeadings, "ABCA*", "click:35,13 New <Enter>",
                                 "Alpha@1/1 New@9/1 Beta@15/1 Gamma@22/1", "ACDA*"},
                      ChangeCase{"InsertAfterTheLast", threeHeadings, "ABC", "<Left> <Ins> Zeta <Enter>",
                                 "Alpha@1/1 Beta@9/1 Gamma@16/1 Zeta@24/1", "ABC"},
                      ChangeCase{"InsertIntoAnEmptyBar", {}, "AB*Y", "<Ins> New <Enter>", "New@1/1", "BC*Z"},
                      ChangeCase{"UnsavedChangesGoWithIt", threeHeadings, "ABC",
                                 "G 1 <Right> S <Right> <Enter> <Ins> X <Enter>",
                                 "Alpha@1/1 Beta@7/2 X@12/1 Gamma@14/1", "ABD"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(HeadingsInsert, TheNewHeadingIsCurrentAndNamedInTheField) {
    writeBar(threeHeadings, 3);
    writeMenu("ABC");
    EXPECT_EQ(run("<Ins> Ne").outcome, RunOutcome::waiting);
    // Until Enter the new heading is a single blank in the table, hence the two spaces before @9.
    // It already takes part in the layout: Beta moves to 9 + 1 + 3 = 13 and Gamma to 20. The typed
    // letters are so far only in the field.
    EXPECT_EQ(editorBar(), "Alpha@1/1  @9/1 Beta@13/1 Gamma@20/1");
    EXPECT_EQ(headingsEditor.currentHeading, 2);
    EXPECT_TRUE(inPair(9, 10, componentHeadingHighlighterShortcuts));
    EXPECT_EQ(headlessText(14, 13, 3), "Ne ");
    EXPECT_EQ(menuLetters(), "ABC") << "nothing renumbered while it is named";
}

// Keys that start an insertion and abandon it, with the heading that must be current once the bar
// is back to three.
struct TakeBackCase {
    const char* steps;
    int current;  // afterwards
};

// The case in the test log.
void PrintTo(const TakeBackCase& c, std::ostream* out) {
    *out << c.steps << " (heading " << c.current << ")";
}

class TakingBack : public HeadingsRun, public ::testing::WithParamInterface<TakeBackCase> {};

// Ins, then Esc in the field (or a blank name): the heading goes again and
// neither file is touched.
TEST_P(TakingBack, LeavesBothFiles) {
    writeBar(threeHeadings, 3);
    writeMenu("ABC*");
    const std::string headings = readBytes(headingFile), menu = readBytes(menuFile);
    // Taken before the run so that the file's identity can be compared as well as its bytes.
    struct stat before {};
    ASSERT_EQ(::stat(menuFile.c_str(), &before), 0);
    EXPECT_EQ(run(GetParam().steps).outcome, RunOutcome::waiting);
    EXPECT_EQ(editorBar(), "Alpha@1/1 Beta@9/1 Gamma@16/1");
    EXPECT_EQ(headingsEditor.currentHeading, GetParam().current);
    EXPECT_EQ(headlessText(1, 10, 20), "Alpha   Beta   Gamma");
    EXPECT_EQ(readBytes(headingFile), headings);
    EXPECT_EQ(readBytes(menuFile), menu);
    struct stat after {};
    ASSERT_EQ(::stat(menuFile.c_str(), &after), 0);
    // Equal bytes alone would also pass if the file had been replaced by an identical copy; an
    // unchanged inode shows that no such replacement took place.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// The new heading goes in behind the current one and is current itself. Taking it out of position
// 2 leaves Beta there, but from position 4 nothing follows, so the selection falls back to 3.
INSTANTIATE_TEST_SUITE_P(HeadingsInsert, TakingBack,
                         ::testing::Values(TakeBackCase{"<Ins> <Esc>", 2},  // the one after it
                                           TakeBackCase{"<Ins> abc <Esc>", 2},
                                           TakeBackCase{"<Left> <Ins> <Esc>", 3}));  // it was last

// With no menu file to begin with, the abandoned insertion must not create one either.
TEST_F(HeadingsInsert, TakingBackTheOnlyHeadingLeavesTheEmptyBar) {
    writeBar(std::vector<BarHeading>{});
    EXPECT_EQ(run("<Ins> <Esc>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headingsEditor.headingCount, 0);
    EXPECT_EQ(headlessText(8, 10, 9), "No headin");
    EXPECT_EQ(std::filesystem::file_size(headingFile), 0u);
    EXPECT_FALSE(std::filesystem::exists(menuFile));
}

// A bar at or just inside one of the two limits on inserting: the number of headings and the
// columns of the row.
struct RefusedCase {
    const char* name;
    std::vector<std::string> texts;
    int gap;
    bool refused;
};

// The case by its name in the test log.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class InsertRoom : public HeadingsRun, public ::testing::WithParamInterface<RefusedCase> {};

// A refused Ins is silent: the D after it is the main loop's Done.
TEST_P(InsertRoom, RefusesAFullBar) {
    writeBar(GetParam().texts, GetParam().gap);
    const std::string before = readBytes(headingFile);
    const RunResult result = run("<Ins> D");
    // The same D tells the two outcomes apart: after an accepted Ins it is typed into the new
    // heading's field and the editor goes on waiting, after a refused one it ends the editor.
    EXPECT_EQ(result.outcome, GetParam().refused ? RunOutcome::finished : RunOutcome::waiting);
    if (GetParam().refused) {
        // Done has saved the bar by now, so equal bytes mean the refused Ins changed nothing in
        // the table.
        EXPECT_EQ(readBytes(headingFile), before);
    }
}

// Texts run from A upwards, so counts up to 26 stay within the capital letters.
std::vector<std::string> oneLetterHeadings(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.emplace_back(1, static_cast<char>('A' + i));
    return texts;
}
const std::string fifteen(15, 'W');

// Twenty-five one-letter headings with gap 1 end at column 49, so there the count refuses, not the
// width. In the other pair the fifth heading starts at 1 + 4 * 18 = 73. The blank placeholder and
// its gap need 4 columns: a bar ending at 75 grows to 79 and fits, one ending at 76 would reach
// 80.
INSTANTIATE_TEST_SUITE_P(
    HeadingsInsert, InsertRoom,
    ::testing::Values(RefusedCase{"TwentyFive", oneLetterHeadings(25), 1, true},
                      RefusedCase{"TwentyFour", oneLetterHeadings(24), 1, false},
                      RefusedCase{"EndsAt76", {fifteen, fifteen, fifteen, fifteen, "WXYZ"}, 3, true},
                      RefusedCase{"EndsAt75", {fifteen, fifteen, fifteen, fifteen, "XYZ"}, 3, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// What follows a refused Del; current is checked only when the editor is still waiting.
struct RefusalCase {
    const char* steps;  // after the refused Del
    RunOutcome outcome;
    int current;
};

// The case in the test log.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.steps; }

class RefusedDelete : public HeadingsRun, public ::testing::WithParamInterface<RefusalCase> {};

// A heading with items stays; the key or click that dismisses the message is
// then the editor's.
TEST_P(RefusedDelete, KeepsBothFilesAndActsOnTheDismissingKey) {
    writeBar(threeHeadings, 3);
    writeMenu("A*CAC");
    const std::string headings = readBytes(headingFile), menu = readBytes(menuFile);
    EXPECT_EQ(run(std::string("<Del> ") + GetParam().steps).outcome, GetParam().outcome);
    EXPECT_EQ(readBytes(headingFile), headings);
    EXPECT_EQ(readBytes(menuFile), menu);
    // Leaving the editor clears its table, so the checks on it below make sense only while it
    // waits.
    if (GetParam().outcome != RunOutcome::waiting) return;
    EXPECT_EQ(headingsEditor.headingCount, 3);
    EXPECT_EQ(headingsEditor.currentHeading, GetParam().current);
    EXPECT_EQ(headlessText(42, 14, 26), std::string(26, ' '));
}

// Heading 1 has items under A and heading 3 under C, so both refuse. In the last case Left
// dismisses the first message and wraps to heading 3, Del is refused again, and Right dismisses
// that message and wraps to heading 1.
INSTANTIATE_TEST_SUITE_P(HeadingsInsert, RefusedDelete,
                         ::testing::Values(RefusalCase{"<Right>", RunOutcome::waiting, 2},
                                           RefusalCase{"click:18,10", RunOutcome::waiting, 3},
                                           RefusalCase{"<Esc>", RunOutcome::finished, 1},
                                           RefusalCase{"<Left> <Del> <Right>", RunOutcome::waiting, 1}));

TEST_F(HeadingsInsert, TheRefusalWaitsWithItsMessage) {
    writeBar(threeHeadings, 3);
    writeMenu("A*CAC");
    // The script stops at the refusal, which keeps the message on the screen for the checks.
    EXPECT_EQ(run("<Del>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(42, 14, 26), "Heading contains commands!");
    EXPECT_TRUE(inPair(42, 14, componentWindowShortcuts));
}

TEST_F(HeadingsInsert, DeletingTheOnlyHeadingEmptiesTheFile) {
    writeBar({"Alpha"}, 3);
    writeMenu("*B");  // no item under A
    EXPECT_EQ(run("<Del>").outcome, RunOutcome::waiting);
    EXPECT_EQ(std::filesystem::file_size(headingFile), 0u);
    // The B item moves down to A although the bar never had a second heading.
    EXPECT_EQ(menuLetters(), "*A");
    EXPECT_EQ(headlessRow(10), "       No headings have yet been defined (press Ins to insert a heading)" +
                                   std::string(8, ' '));
    EXPECT_EQ(headlessText(14, 13, 15), std::string(15, ' '));
    EXPECT_EQ(headingsEditor.headingCount, 0);
    // With no headings left the current number rests at 1, not 0, so it names no entry while
    // headingCount is 0.
    EXPECT_EQ(headingsEditor.currentHeading, 1);
}

// A deletion frees columns on a full bar: the next heading's field box is
// drawn for the new room and nothing of the old one stays.
TEST_F(HeadingsInsert, DeletingFromAFullBarWidensTheField) {
    // Gap 3 puts the headings at 1, 9, 27, 45, 63 and 78, so FFF ends in column 80 and no column
    // is free.
    writeBar({"Alpha", "BBBBBBBBBBBBBBB", "CCCCCCCCCCCCCCC", "DDDDDDDDDDDDDDD", "EEEEEEEEEEEE", "FFF"}, 3);
    EXPECT_EQ(run("<Right> <Right> <Right> <Right> <Right>").outcome, RunOutcome::waiting);
    EXPECT_EQ(headlessText(12, 12, 8),
              "\xDA" + std::string(5, '\xC4') + "\xBF" + ' ');  // FFF: 3 + 0 + 1 wide
    // This run opens the file afresh at heading 1, so Del removes Alpha and Left wraps round to
    // FFF, which now ends at 72 and leaves 8 columns free.
    EXPECT_EQ(run("<Del> <Left>").outcome, RunOutcome::waiting);
    EXPECT_EQ(savedBar(),
              "BBBBBBBBBBBBBBB@1/1 CCCCCCCCCCCCCCC@19/1 DDDDDDDDDDDDDDD@37/1 EEEEEEEEEEEE@55/1 FFF@70/1");
    EXPECT_EQ(headingsEditor.fieldWidth, 12);  // 3 + 8 free columns + 1
    EXPECT_EQ(headlessText(12, 12, 16), "\xDA" + std::string(13, '\xC4') + "\xBF" + ' ');
    EXPECT_EQ(headlessText(12, 13, 16), "\xB3 FFF" + std::string(9, ' ') + "\xB3 ");
    EXPECT_EQ(headlessText(12, 14, 16), "\xC0" + std::string(13, '\xC4') + "\xD9" + ' ');
    // The box of a 15-wide field, as BBBBBBBBBBBBBBB had just before, has its right corner in
    // column 29; the narrower box ends at 26, so that corner must have been erased.
    EXPECT_EQ(headlessText(28, 12, 10), std::string(10, ' '));
}

TEST_F(HeadingsInsert, WithoutAMenuFileOnlyTheHeadingsAreWritten) {
    writeBar(threeHeadings, 3);
    // Ins leaves New current, so Right reaches Beta and Del removes it. A missing menu file counts
    // as no items and does not block the deletion.
    EXPECT_EQ(run("<Ins> New <Enter> <Right> <Del>").outcome, RunOutcome::waiting);
    EXPECT_EQ(savedBar(), "Alpha@1/1 New@9/1 Gamma@15/1");
    EXPECT_FALSE(std::filesystem::exists(menuFile));
}

struct FullDiskCase {
    const char* name;
    const char* file;  // the file whose write fails
    FileOperation operation;
    const char* letters;  // the menu file's items
    const char* steps;
    const char* lettersAfter;  // and afterwards
};

// The case by its name in the test log.
void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDisk : public HeadingsRun, public ::testing::WithParamInterface<FullDiskCase> {};

// The run-time error report; the menu file either untouched or wholly
// renumbered, the heading file as it was.
TEST_P(FullDisk, EndsTheProgramWithBothFilesWhole) {
    writeBar(threeHeadings, 3);
    writeMenu(GetParam().letters);
    const std::string headings = readBytes(headingFile);
    // Armed after both files are set up, so that the failure is left for the editor's own write.
    failNextFileOperation(GetParam().operation, GetParam().file, dosDiskWrite);
    const RunResult result = run(GetParam().steps);
    EXPECT_EQ(result.outcome, RunOutcome::ended);
    EXPECT_EQ(result.exitCode, dosDiskWrite);
    EXPECT_NE(headlessStandardOutput().find("Runtime error 101 at "), std::string::npos)
        << headlessStandardOutput();
    // Each case gives the same letters before and after, so a failure on either file must leave
    // the menu unchanged.
    EXPECT_EQ(readBytes(menuFile), menuBytes(GetParam().lettersAfter));
    EXPECT_EQ(readBytes(headingFile), headings);
    // The two entries are the heading file and the menu file; a leftover working copy would be a
    // third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2) << "no copy left behind";
}

// The delete cases have no item under B, since otherwise Del would be refused before anything is
// written. Had the writes succeeded, ABC*A would have become ACD*A and AC*A would have become
// AB*A, so a half-finished change would show.
INSTANTIATE_TEST_SUITE_P(
    HeadingsInsert, FullDisk,
    ::testing::Values(FullDiskCase{"InsertMenuWrite", "TEST.MNU", FileOperation::write, "ABC*A",
                                   "<Ins> New <Enter>", "ABC*A"},
                      FullDiskCase{"InsertMenuFlush", "TEST.MNU", FileOperation::flush, "ABC*A",
                                   "<Ins> New <Enter>", "ABC*A"},
                      FullDiskCase{"DeleteMenuWrite", "TEST.MNU", FileOperation::write, "AC*A",
                                   "<Right> <Del>", "AC*A"},
                      // The two files change together: neither is replaced.
                      FullDiskCase{"InsertHeadingsFlush", "TEST.HGS", FileOperation::flush, "ABC*A",
                                   "<Ins> New <Enter>", "ABC*A"},
                      FullDiskCase{"DeleteHeadingsWrite", "TEST.HGS", FileOperation::write, "AC*A",
                                   "<Right> <Del>", "AC*A"},
                      FullDiskCase{"DeleteHeadingsFlush", "TEST.HGS", FileOperation::flush, "AC*A",
                                   "<Right> <Del>", "AC*A"}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

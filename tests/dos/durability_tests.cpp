// The file operations of the safe rewrite and of the pair, in the order
// durability needs, and what a power cut at each of them leaves.
#include "tests/dos/dos_scratch.h"
#include "tests/support/durability.h"

using Durability = DosScratch;

namespace {

using Op = LoggedFileOperation;
using F = FileOperation;

// The host side holds this directory as Wp50, so the logs below show that spelling while the code
// uses the DOS path.
const char* const notePath = "C:\\WP50\\NOTE.TXT";

void rewriteNote() { writeTextLines(notePath, {"new"}); }

// Both new files are open before either is closed, so that one call can replace the two together.
// With a record length of 4 and one record each, the files end up as exactly the four bytes "newM"
// and "newH".
void replacePair() {
    RecordFile menu, headings;
    createRecordFile(menu, "C:\\WP50\\SET.MNU", 4);
    writeRecord(menu, 0, "newM");
    createRecordFile(headings, "C:\\WP50\\SET.HGS", 4);
    writeRecord(headings, 0, "newH");
    // The flushes, the record of the pair and the renames all belong to this close; closing the
    // files one by one would let a cut leave one new and one old.
    closeRecordFilePair(menu, headings);
}

}  // namespace

// A rename that reached the disk before the contents could leave the name on an incomplete file,
// so the flush comes first. The rename itself lasts only once its directory is flushed.
TEST_F(Durability, TheSafeRewriteFlushesTheNewFileThenTheDirectory) {
    put("c/Wp50/NOTE.TXT", "old\r\n");
    startFileOperationLog();
    rewriteNote();
    // The whole list is compared, so an extra or swapped operation fails too. Operations on the
    // new file are logged under the name of the file it replaces.
    EXPECT_EQ(fileOperationLog(), (std::vector<Op>{{F::create, "NOTE.TXT"},
                                                   {F::write, "NOTE.TXT"},
                                                   {F::flush, "NOTE.TXT"},
                                                   {F::rename, "NOTE.TXT"},
                                                   {F::flushDirectory, "Wp50"}}))
        << describeLog(fileOperationLog());
    EXPECT_EQ(orderProblems(fileOperationLog()), "");
}

// Between the two renames the menu is new and the headings are old, so PAIR must be on disk by
// then to let the pair be settled. The three directory flushes cover, in turn, the name of PAIR,
// the renames and the erase.
TEST_F(Durability, ThePairFlushesBothFilesAndItsRecordBeforeTheRenames) {
    put("c/Wp50/SET.MNU", "oldM");
    put("c/Wp50/SET.HGS", "oldH");
    startFileOperationLog();
    replacePair();
    EXPECT_EQ(fileOperationLog(), (std::vector<Op>{{F::create, "SET.MNU"},
                                                   {F::write, "SET.MNU"},
                                                   {F::create, "SET.HGS"},
                                                   {F::write, "SET.HGS"},
                                                   {F::flush, "SET.MNU"},
                                                   {F::flush, "SET.HGS"},
                                                   {F::create, "PAIR"},
                                                   {F::write, "PAIR"},
                                                   {F::flush, "PAIR"},
                                                   {F::flushDirectory, "Wp50"},
                                                   {F::rename, "SET.MNU"},
                                                   {F::rename, "SET.HGS"},
                                                   {F::flushDirectory, "Wp50"},
                                                   {F::erase, "PAIR"},
                                                   {F::flushDirectory, "Wp50"}}))
        << describeLog(fileOperationLog());
    EXPECT_EQ(orderProblems(fileOperationLog()), "");
}

// Each rule of the order, broken once.
TEST_F(Durability, TheOrderRulesNameWhatIsMissing) {
    // Positions in the messages count from 1. In the second case the write at 3 undoes the flush
    // at 2, so the rename at 4 is reported. A missing last directory flush shows only at the end
    // of the log and has no position.
    const struct {
        const char* name;
        std::vector<Op> log;
        const char* problems;
    } cases[] = {
        {"no flush",
         {{F::create, "A"}, {F::write, "A"}, {F::rename, "A"}, {F::flushDirectory, "D"}},
         "operation 3 (rename A): the new file was not flushed before its rename\n"},
        {"a write after the flush",
         {{F::create, "A"}, {F::flush, "A"}, {F::write, "A"}, {F::rename, "A"}, {F::flushDirectory, "D"}},
         "operation 4 (rename A): the new file was not flushed before its rename\n"},
        {"no directory flush",
         {{F::create, "A"}, {F::write, "A"}, {F::flush, "A"}, {F::rename, "A"}},
         "the last rename was never flushed\n"},
        {"the record not flushed",
         {{F::create, "A"},
          {F::flush, "A"},
          {F::create, "PAIR"},
          {F::write, "PAIR"},
          {F::rename, "A"},
          {F::flushDirectory, "D"},
          {F::erase, "PAIR"},
          {F::flushDirectory, "D"}},
         "operation 5 (rename A): the record of the pair was not flushed before\n"},
        {"the record goes before the renames are flushed",
         {{F::create, "A"},
          {F::flush, "A"},
          {F::create, "PAIR"},
          {F::flush, "PAIR"},
          {F::rename, "A"},
          {F::erase, "PAIR"},
          {F::flushDirectory, "D"}},
         "operation 6 (erase PAIR): the renames were not flushed before the record goes\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(orderProblems(c.log), c.problems) << c.name;
}

// A power cut at each operation, and one just after the save returned: the
// file old or new, and new once the save has returned; the pair old/old or
// new/new once the directory is settled.
TEST_F(Durability, APowerCutAtEachOperationLeavesOldOrNew) {
    // Entry f of old and renewed belongs to entry f of files. The lists are compared whole, so a
    // mixed pair such as newM with oldH matches neither.
    const struct {
        const char* name;
        void (*save)();
        std::vector<std::string> files;
        std::vector<std::string> old, renewed;
    } saves[] = {
        {"the safe rewrite", rewriteNote, {"NOTE.TXT"}, {"old\r\n"}, {"new\r\n"}},
        {"the pair", replacePair, {"SET.MNU", "SET.HGS"}, {"oldM", "oldH"}, {"newM", "newH"}},
    };
    for (const auto& save : saves) {
        // Removing the whole directory also clears what the previous cut left, so that every round
        // starts from the old files alone.
        const auto reset = [&] {
            resetProgramState();
            std::filesystem::remove_all(host("c/Wp50"));
            for (std::size_t f = 0; f < save.files.size(); ++f) put("c/Wp50/" + save.files[f], save.old[f]);
        };
        const auto contents = [&] {
            std::vector<std::string> now;
            for (const std::string& file : save.files) now.push_back(get("c/Wp50/" + file));
            return now;
        };
        // An uncut run counts the operations: 5 for the rewrite and 15 for the pair, which gives 6
        // and 16 rounds below.
        reset();
        startFileOperationLog();
        save.save();
        const std::size_t operations = fileOperationLog().size();
        for (std::size_t k = 1; k <= operations + 1; ++k) {
            SCOPED_TRACE(std::string(save.name) + ", cut at operation " + std::to_string(k));
            reset();
            const bool afterTheEnd = k > operations;
            // The cut kills the process, so the save runs in a child. In the last round the
            // planted cut lies past the final operation, and cutPower ends the child after the
            // save has returned.
            const int status = statusOfChild([&] {
                startFileOperationLog();
                failFileOperationNumber(k, plantedPowerCut);
                save.save();
                if (afterTheEnd) cutPower();
            });
            // Without the kill nothing was cut, and the checks below would prove nothing about
            // this operation.
            ASSERT_TRUE(killedBySigkill(status)) << status;
            // The pair may be half renamed here, so it is settled before its contents are read.
            finishInterruptedRewrites("C:\\WP50\\");
            const std::vector<std::string> now = contents();
            if (afterTheEnd)
                EXPECT_EQ(now, save.renewed) << "a save that returned is lost";
            else
                EXPECT_TRUE(now == save.old || now == save.renewed) << testing::PrintToString(now);
            // The directory listing is compared in sorted order, while the pair is listed menu
            // first; a sorted copy puts SET.HGS before SET.MNU.
            std::vector<std::string> names = save.files;
            std::sort(names.begin(), names.end());
            EXPECT_EQ(entries("c/Wp50"), names) << "nothing else stays";
        }
    }
}

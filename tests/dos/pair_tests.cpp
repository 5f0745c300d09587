// Two files replaced together: a failure or a kill at any step leaves both
// old or, once the directory is settled, both new.
#include "dos_scratch.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/file.h>

#include <sys/wait.h>
#include <unistd.h>

using Pair = DosScratch;

namespace {

const char* const menuPath = "C:\\WP50\\SET.MNU";
const char* const headingPath = "C:\\WP50\\SET.HGS";

void replacePair() {
    RecordFile menu, headings;
    createRecordFile(menu, menuPath, 4);
    writeRecord(menu, 0, "newM");
    createRecordFile(headings, headingPath, 4);
    writeRecord(headings, 0, "newH");
    closeRecordFilePair(menu, headings);
}

struct Step {
    const char* name;
    FileOperation operation;
    const char* file;
    const char* afterRun;  // the two files when the run failed there
    const char* settled;   // and once the directory is settled
    const char* killed;    // settled after a kill there, once the record is whole: both new
};

// Each step of a pair in order; the record answers to "PAIR".
constexpr Step steps[] = {
    {"menu made durable", FileOperation::flush, "SET.MNU", "oldM/oldH", "oldM/oldH", "oldM/oldH"},
    {"headings made durable", FileOperation::flush, "SET.HGS", "oldM/oldH", "oldM/oldH", "oldM/oldH"},
    {"record made", FileOperation::create, "PAIR", "oldM/oldH", "oldM/oldH", "oldM/oldH"},
    {"record written", FileOperation::write, "PAIR", "oldM/oldH", "oldM/oldH", "oldM/oldH"},
    {"record made durable", FileOperation::flush, "PAIR", "oldM/oldH", "oldM/oldH", "newM/newH"},
    {"menu moved", FileOperation::rename, "SET.MNU", "oldM/oldH", "oldM/oldH", "newM/newH"},
    {"headings moved", FileOperation::rename, "SET.HGS", "newM/oldH", "newM/newH", "newM/newH"},
    {"record removed", FileOperation::erase, "PAIR", "newM/newH", "newM/newH", "newM/newH"},
};

}  // namespace

struct FilePair : Pair {
    void SetUp() override {
        Pair::SetUp();
        put("c/Wp50/SET.MNU", "oldM");
        put("c/Wp50/SET.HGS", "oldH");
    }
    std::string both() const { return get("c/Wp50/SET.MNU") + "/" + get("c/Wp50/SET.HGS"); }
    // A settled directory holds the two files and nothing else.
    void expectSettled(const char* expected) {
        finishInterruptedRewrites("C:\\WP50\\");
        EXPECT_EQ(both(), expected);
        EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"SET.HGS", "SET.MNU"}));
    }
};

TEST_F(FilePair, BothAreReplacedAndNothingElseStays) {
    replacePair();
    EXPECT_EQ(both(), "newM/newH");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"SET.HGS", "SET.MNU"}));
}

// A failure ends the program with the report; until the first file has
// moved both stay old, after it the record keeps the second new file for
// the next start.
TEST_F(FilePair, AFailureAtEachStepLeavesBothOldOrFinishesLater) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        resetProgramState();
        put("c/Wp50/SET.MNU", "oldM");
        put("c/Wp50/SET.HGS", "oldH");
        failNextFileOperation(step.operation, step.file, dosDiskWrite);
        EXPECT_EQ(exitCodeOf(replacePair), dosDiskWrite);
        EXPECT_EQ(headlessStandardOutput().rfind("Runtime error 101 at ", 0), 0u) << headlessStandardOutput();
        EXPECT_EQ(both(), step.afterRun);
        expectSettled(step.settled);
    }
}

// Killed at each step, the process leaves whatever it had done; settling
// the directory afterwards makes the pair whole.
TEST_F(FilePair, AKillAtEachStepIsFinishedOrDiscardedBySettling) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        put("c/Wp50/SET.MNU", "oldM");
        put("c/Wp50/SET.HGS", "oldH");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            failNextFileOperation(step.operation, step.file, plantedKill);
            replacePair();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(both(), step.afterRun);
        EXPECT_GT(entries("c/Wp50").size(), 2u) << "the kill left something behind";
        expectSettled(step.killed);
    }
}

// Any rewrite in the directory settles it first, so that the new file a
// pending pair still needs is never removed as a leftover.
TEST_F(FilePair, AnyRewriteFinishesAPendingPairBeforeRemovingLeftovers) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        failNextFileOperation(FileOperation::rename, "SET.HGS", plantedKill);
        replacePair();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(both(), "newM/oldH");
    writeTextLines("C:\\WP50\\OTHER.TXT", {"x"});
    EXPECT_EQ(both(), "newM/newH");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"OTHER.TXT", "SET.HGS", "SET.MNU"}));
}

// A record a killed writer left: its name, and its fields between the
// first and the last.
void plantRecord(const std::string& path, const std::vector<std::string>& fields, bool whole = true) {
    std::string bytes = std::string("vlpair") + '\0';
    for (const std::string& field : fields) bytes += field + '\0';
    if (whole) bytes += std::string("end") + '\0';
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whatever a record says, it moves only the new files of its own set,
// each beside its target in the record's own directory: anything else is a
// torn record, removed with nothing moved.
TEST_F(FilePair, ARecordMovesOnlyTheNewFilesOfItsOwnSet) {
    const std::string dir = host("c/Wp50");
    const std::string sticky = host("c/tmp");
    std::filesystem::create_directories(sticky);
    std::filesystem::permissions(sticky, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    // Every file a record might name, and a new file for each.
    const std::vector<std::string> files = {"c/Wp50/VL.SET",    "c/Wp50/VLSET.MNU", "c/Wp50/VLSET.HGS",
                                            "c/Wp50/OTHER.MNU", "c/Wp50/OTHER.HGS", "c/Wp50/WP5.LIB",
                                            "c/Wp50/SAFE.TXT",  "c/outside/victim", "c/tmp/victim"};
    struct Row {
        const char* what;
        const char* record;
        std::vector<std::string> fields;
        bool whole;
    };
    const std::string abs = dir + "/";
    const Row rows[] = {
        {"absolute new file",
         ".SET.MNU.vl5-pair",
         {abs + ".SET.MNU.vl5-1", "SET.MNU", ".SET.HGS.vl5-2", "SET.HGS"},
         true},
        {"absolute target",
         ".SET.MNU.vl5-pair",
         {".SET.MNU.vl5-1", abs + "SET.MNU", ".SET.HGS.vl5-2", "SET.HGS"},
         true},
        {"outside by ..",
         ".SET.MNU.vl5-pair",
         {"../outside/.victim.vl5-1", "../outside/victim", ".SET.HGS.vl5-2", "SET.HGS"},
         true},
        {"through the data directory",
         ".SET.MNU.vl5-pair",
         {"../Wp50/.SET.MNU.vl5-1", "../Wp50/SET.MNU", ".SET.HGS.vl5-2", "SET.HGS"},
         true},
        {"sticky world-writable",
         ".SET.MNU.vl5-pair",
         {sticky + "/.victim.vl5-1", sticky + "/victim", ".SET.HGS.vl5-2", "SET.HGS"},
         true},
        {"VL.SET", ".SET.MNU.vl5-pair", {".VL.SET.vl5-1", "VL.SET", ".SET.HGS.vl5-2", "SET.HGS"}, true},
        {"VLSET.MNU",
         ".SET.MNU.vl5-pair",
         {".VLSET.MNU.vl5-1", "VLSET.MNU", ".SET.HGS.vl5-2", "SET.HGS"},
         true},
        {"another set",
         ".SET.MNU.vl5-pair",
         {".OTHER.MNU.vl5-1", "OTHER.MNU", ".OTHER.HGS.vl5-2", "OTHER.HGS"},
         true},
        {"another set's record",
         ".OTHER.MNU.vl5-pair",
         {".SET.MNU.vl5-1", "SET.MNU", ".SET.HGS.vl5-2", "SET.HGS"},
         true},
        {"a library", ".SET.MNU.vl5-pair", {".WP5.LIB.vl5-1", "WP5.LIB", ".SET.HGS.vl5-2", "SET.HGS"}, true},
        {"no new file", ".SET.MNU.vl5-pair", {"SAFE.TXT", "SET.MNU", "SAFE.TXT", "SET.HGS"}, true},
        {"new files swapped",
         ".SET.MNU.vl5-pair",
         {".SET.HGS.vl5-2", "SET.MNU", ".SET.MNU.vl5-1", "SET.HGS"},
         true},
        {"one file twice",
         ".SET.MNU.vl5-pair",
         {".SET.MNU.vl5-1", "SET.MNU", ".SET.MNU.vl5-1", "SET.MNU"},
         true},
        {"cut short", ".SET.MNU.vl5-pair", {".SET.MNU.vl5-1", "SET.MNU", ".SET.HGS.vl5-2", "SET.HGS"}, false},
        {"cut shorter", ".SET.MNU.vl5-pair", {".SET.MNU.vl5-1", "SET.MNU"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const std::string& file : files) {
            put(file, file);
            const std::size_t cut = file.find_last_of('/');
            put(file.substr(0, cut) + "/." + file.substr(cut + 1) + ".vl5-1", "evil");
        }
        put("c/Wp50/.SET.MNU.vl5-1", "newM");
        put("c/Wp50/.SET.HGS.vl5-2", "newH");
        plantRecord(dir + "/" + row.record, row.fields, row.whole);
        finishInterruptedRewrites("C:\\WP50\\");
        EXPECT_EQ(both(), "oldM/oldH");
        for (const std::string& file : files) EXPECT_EQ(get(file), file);
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + row.record));
    }
    // The same record, whole and true, finishes its pair.
    plantRecord(dir + "/.SET.MNU.vl5-pair", {".SET.MNU.vl5-1", "SET.MNU", ".SET.HGS.vl5-2", "SET.HGS"});
    put("c/Wp50/.SET.MNU.vl5-1", "newM");
    put("c/Wp50/.SET.HGS.vl5-2", "newH");
    finishInterruptedRewrites("C:\\WP50\\");
    EXPECT_EQ(both(), "newM/newH");
}

// A record is its writer's while the writer holds its lock, and the next
// start's once the writer is gone, whatever process the id in its name is
// now: ours, pid 1, another that runs.
TEST_F(FilePair, ARecordIsFinishedOnceNoOneHoldsItWhateverItsProcessId) {
    const std::string dir = host("c/Wp50");
    const pid_t unrelated = startInChild([] {});
    for (const long owner : {long(getpid()), 1L, long(unrelated)}) {
        SCOPED_TRACE(owner);
        put("c/Wp50/SET.MNU", "oldM");
        put("c/Wp50/SET.HGS", "oldH");
        const std::string id = std::to_string(owner);
        const std::string menu = ".SET.MNU.vl" + id + "-1", headings = ".set.hgs.vl" + id + "-2";
        put("c/Wp50/" + menu, "newM");
        put("c/Wp50/" + headings, "newH");
        const std::string record = dir + "/.SET.MNU.vl" + id + "-pair";
        plantRecord(record, {menu, "SET.MNU", headings, "SET.HGS"});
        // A writer at work holds it and its new files.
        const pid_t writer = startInChild([&] {
            for (const std::string& name : {record, dir + "/" + menu, dir + "/" + headings})
                ::flock(::open(name.c_str(), O_RDONLY), LOCK_EX);
        });
        finishInterruptedRewrites("C:\\WP50\\");
        EXPECT_EQ(both(), "oldM/oldH");
        EXPECT_EQ(entries("c/Wp50").size(), 5u);
        killChild(writer);
        expectSettled("newM/newH");
    }
    killChild(unrelated);
}

// A roll-forward that fails half way keeps the record and the new file it
// still needs, and says the set is half replaced; the next one finishes.
TEST_F(FilePair, ARollForwardThatFailsHalfWayIsFinishedByTheNext) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        failNextFileOperation(FileOperation::rename, "SET.MNU", plantedKill);
        replacePair();
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    failNextFileOperation(FileOperation::rename, "SET.HGS", dosWriteProtected);
    EXPECT_EQ(finishInterruptedRewrites("C:\\WP50\\"), (std::vector<std::string>{"SET"}));
    EXPECT_EQ(both(), "newM/oldH");
    EXPECT_EQ(entries("c/Wp50").size(), 4u) << "the record and the new heading file";
    writeTextLines("C:\\WP50\\OTHER.TXT", {"x"});
    EXPECT_EQ(both(), "newM/newH");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"OTHER.TXT", "SET.HGS", "SET.MNU"}));
}

// A set whose heading file is a link into another directory is written as
// two files on their own, so no record is needed that one directory's
// settling could not finish: killed at each step, each file is old or new,
// and settling both directories leaves nothing behind.
TEST_F(FilePair, ASetInTwoDirectoriesIsTwoSingleRewrites) {
    const struct {
        FileOperation operation;
        const char* file;
        const char* after;
    } kills[] = {
        {FileOperation::flush, "SET.MNU", "oldM/oldH"}, {FileOperation::rename, "SET.MNU", "oldM/oldH"},
        {FileOperation::flush, "SET.HGS", "newM/oldH"}, {FileOperation::rename, "SET.HGS", "newM/oldH"},
        {FileOperation::create, "PAIR", "newM/newH"},
    };
    for (const auto& kill : kills) {
        SCOPED_TRACE(kill.file + std::to_string(static_cast<int>(kill.operation)));
        std::filesystem::remove_all(host("c/Wp50"));
        std::filesystem::remove_all(host("c/hgs"));
        put("c/Wp50/SET.MNU", "oldM");
        put("c/hgs/set.hgs", "oldH");
        std::filesystem::create_symlink("../hgs/set.hgs", host("c/Wp50/SET.HGS"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            failNextFileOperation(kill.operation, kill.file, plantedKill);
            replacePair();
            _exit(0);
        }
        waitpid(child, nullptr, 0);
        EXPECT_EQ(both(), kill.after);
        finishInterruptedRewrites("C:\\WP50\\");
        finishInterruptedRewrites("C:\\HGS\\");
        EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"SET.HGS", "SET.MNU"}));
        EXPECT_EQ(entries("c/hgs"), (std::vector<std::string>{"set.hgs"}));
        EXPECT_TRUE(std::filesystem::is_symlink(host("c/Wp50/SET.HGS")));
    }
}

// When only one of the two was written, the other is closed alone.
TEST_F(FilePair, OneFileAloneIsAnOrdinaryRewrite) {
    {
        RecordFile menu, headings;
        createRecordFile(headings, headingPath, 4);
        writeRecord(headings, 0, "newH");
        closeRecordFilePair(menu, headings);
    }
    EXPECT_EQ(both(), "oldM/newH");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"SET.HGS", "SET.MNU"}));
}

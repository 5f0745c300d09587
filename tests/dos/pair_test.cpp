// Two files replaced together: a failure or a kill at any step leaves both
// old or, once the directory is settled, both new.
#include "dos_scratch.h"

#include <csignal>
#include <functional>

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

struct PairTest : Pair {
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

TEST_F(PairTest, BothAreReplacedAndNothingElseStays) {
    replacePair();
    EXPECT_EQ(both(), "newM/newH");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"SET.HGS", "SET.MNU"}));
}

// A failure ends the program with the report; until the first file has
// moved both stay old, after it the record keeps the second new file for
// the next start.
TEST_F(PairTest, AFailureAtEachStepLeavesBothOldOrFinishesLater) {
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
TEST_F(PairTest, AKillAtEachStepIsFinishedOrDiscardedBySettling) {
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
TEST_F(PairTest, AnyRewriteFinishesAPendingPairBeforeRemovingLeftovers) {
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

// Records not to be acted on: one cut short (no rename came before it was
// whole), one naming what is no new file, one of a process that still runs.
TEST_F(PairTest, OnlyAWholeRecordOfADeadProcessMovesFiles) {
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        pause();
        _exit(0);
    }
    const std::string dir = host("c/Wp50");
    auto record = [&](pid_t owner, const std::vector<std::string>& fields) {
        std::string bytes;
        for (const std::string& field : fields) bytes += field + '\0';
        put("c/Wp50/.SET.MNU.vl" + std::to_string(owner) + "-pair", bytes);
    };
    const std::string temp = ".SET.MNU.vl" + std::to_string(dead) + "-1";
    put("c/Wp50/" + temp, "newM");
    put("c/Wp50/SAFE.TXT", "keep");

    record(dead, {"vlpair", dir + "/" + temp, dir + "/SET.MNU"});  // cut short
    finishInterruptedRewrites("C:\\WP50\\");
    EXPECT_EQ(both(), "oldM/oldH");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"SAFE.TXT", "SET.HGS", "SET.MNU"}));

    record(dead, {"vlpair", dir + "/SAFE.TXT", dir + "/SET.MNU", dir + "/SAFE.TXT", dir + "/SET.HGS", "end"});
    finishInterruptedRewrites("C:\\WP50\\");
    EXPECT_EQ(both(), "oldM/oldH");
    EXPECT_EQ(get("c/Wp50/SAFE.TXT"), "keep");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"SAFE.TXT", "SET.HGS", "SET.MNU"}));

    const std::string live = ".SET.MNU.vl" + std::to_string(running) + "-1";
    put("c/Wp50/" + live, "newM");
    record(running,
           {"vlpair", dir + "/" + live, dir + "/SET.MNU", dir + "/" + live, dir + "/SET.HGS", "end"});
    finishInterruptedRewrites("C:\\WP50\\");
    EXPECT_EQ(both(), "oldM/oldH");
    EXPECT_EQ(entries("c/Wp50").size(), 5u);
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
}

// When only one of the two was written, the other is closed alone.
TEST_F(PairTest, OneFileAloneIsAnOrdinaryRewrite) {
    {
        RecordFile menu, headings;
        createRecordFile(headings, headingPath, 4);
        writeRecord(headings, 0, "newH");
        closeRecordFilePair(menu, headings);
    }
    EXPECT_EQ(both(), "oldM/newH");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"SET.HGS", "SET.MNU"}));
}

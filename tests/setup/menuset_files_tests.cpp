// A menu set's two files change together, whatever ends the program and
// when; what killed runs leave is settled by the next start; read faults
// end with the report and change nothing.
#include "mainloop_fixture.h"

#include "setup/builder/builder.h"
#include "setup/headings/headings.h"
#include "tests/support/lock_holder.h"
#include "tests/support/shell.h"

#include <csignal>
#include <cstdio>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every file of a directory and its bytes.
using Snapshot = std::map<std::string, std::string>;

struct MenuSetFiles : SetupRun {
    void SetUp() override {
        SetupRun::SetUp();
        copyOwnMenu();
        writeSettings(distinctColourSettings());
        fs::copy_file(demoDirectory() / "WP5.LIB", data / "WP5.LIB");
        // View has no items; the others one each: letters A, C, D.
        writeMenuSet("WP5ADV", {{"File", 1, {{"Open", 1}}},
                                {"View", 1, {}},
                                {"Edit", 1, {{"Cut", 1}}},
                                {"Help", 1, {{"About", 1}}}});
    }

    Snapshot snapshot() const {
        Snapshot files;
        for (const auto& entry : fs::directory_iterator(data))
            files[entry.path().filename().string()] = readBytes(entry.path());
        return files;
    }
    // The files put back as they were, for a run that starts afresh.
    void restore(const Snapshot& files) {
        for (const auto& [name, bytes] : files) std::ofstream(data / name, std::ios::binary) << bytes;
        resetProgramState();
    }
    std::string headingFile() const { return readBytes(data / "WP5ADV.HGS"); }
    std::string menuFile() const { return readBytes(data / "WP5ADV.MNU"); }

    // A screen of the set, started as the main loop starts it.
    RunResult runScreen(std::uint8_t (*screen)(), std::string_view steps) {
        if (!runStartupOnly()) ADD_FAILURE() << "start-up ended: " << headlessStandardOutput();
        freshConsole();
        script(steps);
        return runScripted(screen);
    }

    // A child that inserts a heading and is killed at the heading file's
    // rename, leaving the pair half replaced; its pid, to be waited for.
    pid_t startHeadingSaveKilledAtRename() {
        const pid_t child = fork();
        if (child == 0) {
            failNextFileOperation(FileOperation::rename, "WP5ADV.HGS", plantedKill);
            runScreen(runHeadingsEditor, "<Ins> New <Enter>");
            _exit(0);
        }
        return child;
    }

    // The set as its screens find it when opened without a start-up.
    void openTheSetAfresh() {
        resetProgramState();
        dataDirectory = data.string() + "\\";
        currentMenuSet = "WP5ADV";
        freshConsole();
        script("");
    }

    // The text tool's check of the data directory: what it printed.
    std::string vltextCheck() const {
        const Ran ran =
            runCommandWithErrors(std::string(VL_BIN_DIR) + "/vltext check '" + data.string() + "'");
        return ran.out + (ran.status == 0 ? "" : "(status " + std::to_string(ran.status) + ")");
    }
};

// ---- The read-only heading file ----------------------------------------------

// Ins, a text, Enter with a heading file that cannot be replaced: the report,
// and both files as they were.
TEST_F(MenuSetFiles, AHeadingFileThatCannotBeReplacedLeavesBothFiles) {
    for (const bool readOnlyMode : {true, false}) {
        SCOPED_TRACE(readOnlyMode ? "mode 0444" : "refused through the seam");
        // root may write any file: only the seam can refuse it then.
        if (readOnlyMode && ::geteuid() == 0) continue;
        resetProgramState();
        const Snapshot before = snapshot();
        if (readOnlyMode)
            ::chmod((data / "WP5ADV.HGS").c_str(), 0444);
        else
            failNextFileOperation(FileOperation::create, "WP5ADV.HGS", dosAccessDenied);
        const RunResult result = runScreen(runHeadingsEditor, "<Ins> New <Enter>");
        EXPECT_EQ(result.outcome, RunOutcome::ended);
        EXPECT_EQ(result.exitCode, dosAccessDenied);
        const std::string report = headlessStandardOutput();
        EXPECT_EQ(report.rfind(
                      "Runtime error 5 at create " + displayName(data.string() + "\\WP5ADV.HGS") + ": ", 0),
                  0u)
            << report;
        EXPECT_NE(report.find(readOnlyMode ? "Permission denied" : "planted"), std::string::npos) << report;
        ::chmod((data / "WP5ADV.HGS").c_str(), 0644);
        EXPECT_EQ(snapshot(), before);
    }
}

// ---- A kill or a failure at each step of the pair -------------------------------

struct PairStep {
    const char* name;
    FileOperation operation;
    const char* file;
    bool killed;   // true: killed there; false: that operation fails
    bool renewed;  // the pair after the next start: true new/new, false old/old
};

constexpr PairStep pairSteps[] = {
    {"killed making the menu file durable", FileOperation::flush, "WP5ADV.MNU", true, false},
    {"killed making the heading file durable", FileOperation::flush, "WP5ADV.HGS", true, false},
    {"killed making the record", FileOperation::create, "PAIR", true, false},
    {"killed writing the record", FileOperation::write, "PAIR", true, false},
    {"killed making the record durable", FileOperation::flush, "PAIR", true, true},
    {"killed before the first rename", FileOperation::rename, "WP5ADV.MNU", true, true},
    {"killed between the renames", FileOperation::rename, "WP5ADV.HGS", true, true},
    {"killed before the record goes", FileOperation::erase, "PAIR", true, true},
    {"the menu file not made durable", FileOperation::flush, "WP5ADV.MNU", false, false},
    {"the heading file not made durable", FileOperation::flush, "WP5ADV.HGS", false, false},
    {"no record made", FileOperation::create, "PAIR", false, false},
    {"the first rename fails", FileOperation::rename, "WP5ADV.MNU", false, false},
    {"the second rename fails", FileOperation::rename, "WP5ADV.HGS", false, true},
    {"the record not removed", FileOperation::erase, "PAIR", false, true},
};

struct Change {
    const char* name;
    const char* steps;
};
// Insert after File (the items' letters A C D become A D E); delete View
// (they become A B C).
constexpr Change changes[] = {{"insertion", "<Ins> New <Enter>"}, {"deletion", "<Right> <Del>"}};

TEST_F(MenuSetFiles, AStartAfterAnyStepLeavesThePairOldOrNew) {
    const Snapshot original = snapshot();
    for (const Change& change : changes) {
        // The pair as a completed change leaves it.
        restore(original);
        ASSERT_EQ(runScreen(runHeadingsEditor, change.steps).outcome, RunOutcome::waiting);
        const std::string newHeadings = headingFile(), newMenu = menuFile();
        ASSERT_NE(newHeadings, original.at("WP5ADV.HGS"));
        ASSERT_NE(newMenu, original.at("WP5ADV.MNU"));
        EXPECT_EQ(vltextCheck(), "");

        for (const PairStep& step : pairSteps) {
            SCOPED_TRACE(std::string(change.name) + ", " + step.name);
            restore(original);
            if (step.killed) {
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    failNextFileOperation(step.operation, step.file, plantedKill);
                    runScreen(runHeadingsEditor, change.steps);
                    _exit(0);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            } else {
                failNextFileOperation(step.operation, step.file, dosDiskWrite);
                const RunResult result = runScreen(runHeadingsEditor, change.steps);
                EXPECT_EQ(result.outcome, RunOutcome::ended);
                EXPECT_EQ(result.exitCode, dosDiskWrite);
            }
            // A start that saves nothing.
            resetProgramState();
            ASSERT_TRUE(runStartupOnly()) << headlessStandardOutput();
            EXPECT_EQ(headingFile(), step.renewed ? newHeadings : original.at("WP5ADV.HGS"));
            EXPECT_EQ(menuFile(), step.renewed ? newMenu : original.at("WP5ADV.MNU"));
            EXPECT_EQ(snapshot().size(), original.size()) << "nothing left beside the files";
            EXPECT_EQ(vltextCheck(), "");
        }
    }
}

// The next open of the set settles it too, as in a run that started before
// the kill: the builder and the headings editor each find the pair.
TEST_F(MenuSetFiles, OpeningTheSetFinishesAPendingPair) {
    const Snapshot original = snapshot();
    for (std::uint8_t (*screen)() : {runMenuBuilder, runHeadingsEditor}) {
        restore(original);
        const pid_t child = startHeadingSaveKilledAtRename();
        ASSERT_GE(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_NE(vltextCheck(), "") << "the menu file is new, the heading file old";

        openTheSetAfresh();
        useDistinctColours();
        EXPECT_EQ(runScripted(screen).outcome, RunOutcome::waiting);
        EXPECT_EQ(readHeadings((data / "WP5ADV.HGS").string()).size(), 5u);
        EXPECT_EQ(snapshot().size(), original.size());
        EXPECT_EQ(vltextCheck(), "");
    }
}

// On a disk that cannot be written (a rename fails as on a read-only
// mount) the set opens half replaced, and says so; it is finished once the
// directory can be written.
TEST_F(MenuSetFiles, ASetThatCannotBeFinishedYetOpensWithAWord) {
    const Snapshot original = snapshot();
    for (std::uint8_t (*screen)() : {runMenuBuilder, runHeadingsEditor}) {
        restore(original);
        const pid_t child = startHeadingSaveKilledAtRename();
        ASSERT_GE(child, 0);
        waitpid(child, nullptr, 0);

        openTheSetAfresh();
        useDistinctColours();
        failNextFileOperation(FileOperation::rename, "WP5ADV.HGS", dosWriteProtected);
        const RunResult result = runScripted(screen);
        EXPECT_EQ(result.outcome, RunOutcome::waiting);
        EXPECT_NE(headlessRow(13).find(
                      "WP5ADV is half replaced, to be finished when its directory can be written."),
                  std::string::npos)
            << result.waitedAt;
        EXPECT_NE(vltextCheck(), "");

        openTheSetAfresh();
        EXPECT_EQ(runScripted(screen).outcome, RunOutcome::waiting);
        EXPECT_EQ(headlessRow(13).find("half replaced"), std::string::npos);
        EXPECT_EQ(snapshot().size(), original.size());
        EXPECT_EQ(vltextCheck(), "");
    }
}

// ---- Leftovers ----------------------------------------------------------------------

// A run killed during a save leaves its new file; the next start removes
// it though it saves nothing, but not the new file of a run still going
// (which holds it locked).
TEST_F(MenuSetFiles, AStartRemovesTheLeftoversOfKilledRuns) {
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        failNextFileOperation(FileOperation::flush, "VL.SET", plantedKill);
        saveSettings((data / "VL.SET").string(), distinctColourSettings());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string dead = std::to_string(killed);
    std::ofstream(data / (".WP5ADV.MNU.vl" + dead + "-3")) << "half";
    const std::string live = ".WP5.LIB.vl" + dead + "-1";
    std::ofstream(data / live) << "in progress";
    LockHolder running({(data / live).string()});
    EXPECT_EQ(snapshot().size(), 9u);

    ASSERT_TRUE(runStartupOnly());
    Snapshot left = snapshot();
    EXPECT_EQ(left.size(), 7u);
    EXPECT_EQ(left.count(live), 1u);
}

// ---- Read faults ----------------------------------------------------------------------

// A read that fails part way through each reader: the report for a read
// fault, every file closed, nothing changed.
TEST_F(MenuSetFiles, AReadFaultAtEachReaderEndsWithTheReportAndChangesNothing) {
    struct Reader {
        const char* file;
        std::size_t afterBytes;    // into its second record
        std::uint8_t (*screen)();  // nullptr: start-up
    };
    const Reader readers[] = {
        {"WP5ADV.HGS", 18 + 5, runHeadingsEditor},
        {"WP5ADV.MNU", 438 + 100, runMenuBuilder},
        {"WP5.LIB", 438 + 7, runMenuBuilder},
        {"VL.SET", 100, nullptr},
    };
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.file);
        resetProgramState();
        const Snapshot before = snapshot();
        const auto descriptors = openDescriptors();
        RunResult result;
        if (reader.screen == nullptr) {
            failNextFileOperation(FileOperation::read, reader.file, dosDiskRead, reader.afterBytes);
            script("");
            result = runScripted([] { runStartup(1, std::array<const char*, 2>{"vlset", nullptr}.data()); });
        } else {
            ASSERT_TRUE(runStartupOnly());
            freshConsole();
            failNextFileOperation(FileOperation::read, reader.file, dosDiskRead, reader.afterBytes);
            script("");
            result = runScripted(reader.screen);
        }
        EXPECT_EQ(result.outcome, RunOutcome::ended);
        EXPECT_EQ(result.exitCode, dosDiskRead);
        EXPECT_EQ(headlessStandardOutput(), "Runtime error 100 at read " +
                                                displayName(data.string() + "\\" + reader.file) +
                                                ": failure planted by a test (DOS error 100)\n");
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_EQ(snapshot(), before);
    }
}

}  // namespace

#include "tests/dos/dos_scratch.h"
#include "tests/support/fifo_watchdog.h"

#include <csignal>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

using Files = DosScratch;

namespace {
const char* const settingsPath = "C:\\WP50\\VL.SET";

std::string readAll(RecordFile& file) {
    std::string bytes;
    char record[4];
    for (std::size_t i = 0; i < recordCount(file); ++i) {
        readRecord(file, i, record);
        bytes.append(record, 4);
    }
    return bytes;
}

// A child that starts a rewrite of the settings file and is killed before its
// end; the child's id, or -1.
pid_t forkKilledRewrite() {
    const pid_t child = fork();
    if (child == 0) {
        RecordFile file;
        if (tryCreateRecordFile(file, settingsPath, 4) == dosOk) writeRecord(file, 0, "new!");
        raise(SIGKILL);
    }
    return child;
}
}  // namespace

TEST_F(Files, RecordCountIgnoresAPartialTrailingRecord) {
    const std::pair<std::string, std::size_t> rows[] = {{"", 0}, {"abc", 0}, {"abcd", 1}, {"abcdefghij", 2}};
    for (const auto& [bytes, count] : rows) {
        SCOPED_TRACE(bytes);
        put("c/Wp50/vl.set", bytes);
        RecordFile file;
        openRecordFile(file, settingsPath, 4);
        EXPECT_EQ(recordCount(file), count);
        EXPECT_EQ(readAll(file), bytes.substr(0, count * 4));
        closeRecordFile(file);
    }
}

TEST_F(Files, ReadingBeyondTheEndIsADiskReadError) {
    put("c/Wp50/vl.set", "abcdefg");
    RecordFile file;
    openRecordFile(file, settingsPath, 4);
    char record[4];
    EXPECT_EQ(exitCodeOf([&] { readRecord(file, 1, record); }), dosDiskRead);
    EXPECT_EQ(headlessStandardOutput(),
              "Runtime error 100 at read C:\\WP50\\VL.SET: record 1 is beyond the end of its "
              "1 records (" +
                  host("c/Wp50/vl.set") + ")\n");
    EXPECT_EQ(headlessStandardError(), "");
}

TEST_F(Files, AFileShortenedWhileOpenIsADiskReadError) {
    put("c/Wp50/vl.set", "abcdefgh");
    RecordFile file;
    openRecordFile(file, settingsPath, 4);
    std::filesystem::resize_file(host("c/Wp50/vl.set"), 6);
    char record[4];
    readRecord(file, 0, record);
    EXPECT_EQ(exitCodeOf([&] { readRecord(file, 1, record); }), dosDiskRead);
    EXPECT_EQ(headlessStandardOutput(),
              "Runtime error 100 at read C:\\WP50\\VL.SET: the file is too short (" + host("c/Wp50/vl.set") +
                  ")\n");
}

TEST_F(Files, CreateWritesTheRecordsAndLeavesNoOtherFile) {
    std::filesystem::create_directories(host("c/Wp50"));
    RecordFile file;
    createRecordFile(file, settingsPath, 4);
    writeRecord(file, 0, "abcd");
    writeRecord(file, 1, "efgh");
    EXPECT_EQ(recordCount(file), 2u);
    closeRecordFile(file);
    EXPECT_EQ(get("c/Wp50/VL.SET"), "abcdefgh");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"VL.SET"}));
}

// A new file made durable before its close is not yet in place: the old
// file stays until the close, written on it is still whole then, and one
// never closed leaves the old file and nothing beside it.
TEST_F(Files, ASyncedNewFileWaitsForItsClose) {
    put("c/Wp50/vl.set", "old!");
    {
        RecordFile dropped;
        createRecordFile(dropped, settingsPath, 4);
        writeRecord(dropped, 0, "lost");
        syncRecordFile(dropped);
    }
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
    RecordFile file;
    createRecordFile(file, settingsPath, 4);
    writeRecord(file, 0, "abcd");
    syncRecordFile(file);
    EXPECT_EQ(get("c/Wp50/vl.set"), "old!");
    writeRecord(file, 1, "efgh");
    closeRecordFile(file);
    EXPECT_EQ(get("c/Wp50/vl.set"), "abcdefgh");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
}

TEST_F(Files, RewritingReplacesTheExistingFileWhateverItsCase) {
    put("c/Wp50/vl.set", "old bytes, longer than new");
    ::chmod(host("c/Wp50/vl.set").c_str(), 0640);
    RecordFile file;
    createRecordFile(file, settingsPath, 4);
    writeRecord(file, 0, "abcd");
    closeRecordFile(file);
    EXPECT_EQ(get("c/Wp50/vl.set"), "abcd");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
    struct stat info {};
    ::stat(host("c/Wp50/vl.set").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(Files, UpdateChangesOnlyTheRecordsWritten) {
    put("c/Wp50/vl.set", "abcdefghij");
    RecordFile file;
    openRecordFile(file, settingsPath, 4, OpenMode::update);
    EXPECT_EQ(recordCount(file), 2u);
    writeRecord(file, 1, "EFGH");
    char record[4];
    readRecord(file, 1, record);
    EXPECT_EQ(std::string(record, 4), "EFGH");
    EXPECT_EQ(get("c/Wp50/vl.set"), "abcdefghij");  // nothing in place before the close
    closeRecordFile(file);
    EXPECT_EQ(get("c/Wp50/vl.set"), "abcdEFGHij");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
}

TEST_F(Files, UpdateOfAMissingFileFailsAndCreatesNothing) {
    std::filesystem::create_directories(host("c/Wp50"));
    RecordFile file;
    EXPECT_EQ(tryOpenRecordFile(file, settingsPath, 4, OpenMode::update), dosFileNotFound);
    EXPECT_EQ(tryOpenRecordFile(file, "C:\\NONE\\VL.SET", 4, OpenMode::update), dosPathNotFound);
    EXPECT_TRUE(entries("c/Wp50").empty());
    EXPECT_EQ(exitCodeOf([&] { openRecordFile(file, settingsPath, 4, OpenMode::update); }), dosFileNotFound);
    EXPECT_EQ(headlessStandardOutput(),
              "Runtime error 2 at open C:\\WP50\\VL.SET: No such file or directory (" +
                  host("c/Wp50/VL.SET") + ")\n");
    EXPECT_TRUE(entries("c/Wp50").empty());
}

TEST_F(Files, AFileLeftUnclosedLeavesTheOldFile) {
    put("c/Wp50/vl.set", "old!");
    // The program ends (here: on another file's error) between create and close.
    auto saveThenFail = [] {
        RecordFile file;
        createRecordFile(file, settingsPath, 4);
        writeRecord(file, 0, "new!");
        RuntimeError(dosDiskWrite, "write", "C:\\WP50\\OTHER.MNU");
    };
    EXPECT_EQ(exitCodeOf(saveThenFail), dosDiskWrite);
    EXPECT_EQ(get("c/Wp50/vl.set"), "old!");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));

    {
        RecordFile file;
        openRecordFile(file, settingsPath, 4, OpenMode::update);
        writeRecord(file, 0, "new!");
    }
    EXPECT_EQ(get("c/Wp50/vl.set"), "old!");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
}

// Every failure path: the planted error ends the program with the report,
// and the old file is what it was.
TEST_F(Files, EveryFailureEndsWithTheReportAndKeepsTheOldFile) {
    struct Row {
        FileOperation operation;
        int error;
        const char* reportedAs;
        std::function<void()> action;
    };
    auto save = [](OpenMode mode) {
        return [mode] {
            RecordFile file;
            if (mode == OpenMode::read)
                createRecordFile(file, settingsPath, 4);
            else
                openRecordFile(file, settingsPath, 4, OpenMode::update);
            writeRecord(file, 0, "new!");
            closeRecordFile(file);
        };
    };
    auto load = [] {
        RecordFile file;
        openRecordFile(file, settingsPath, 4);
        char record[4];
        readRecord(file, 0, record);
        closeRecordFile(file);
    };
    const Row rows[] = {
        {FileOperation::create, dosWriteProtected, "create", save(OpenMode::read)},
        {FileOperation::create, dosAccessDenied, "create", save(OpenMode::read)},
        {FileOperation::write, dosDiskWrite, "write", save(OpenMode::read)},
        {FileOperation::flush, dosDiskWrite, "close", save(OpenMode::read)},
        {FileOperation::rename, dosAccessDenied, "close", save(OpenMode::read)},
        {FileOperation::open, dosAccessDenied, "open", save(OpenMode::update)},
        {FileOperation::write, dosDiskWrite, "write", save(OpenMode::update)},
        {FileOperation::flush, dosDiskWrite, "close", save(OpenMode::update)},
        {FileOperation::rename, dosWriteProtected, "close", save(OpenMode::update)},
        {FileOperation::open, dosAccessDenied, "open", load},
        {FileOperation::read, dosDiskRead, "read", load},
        {FileOperation::erase, dosAccessDenied, "erase", [] { eraseFile(settingsPath); }},
        {FileOperation::open, dosAccessDenied, "open", [] { readTextLines(settingsPath); }},
        {FileOperation::read, dosDiskRead, "read", [] { readTextLines(settingsPath); }},
        {FileOperation::create, dosWriteProtected, "create", [] { writeTextLines(settingsPath, {"new!"}); }},
        {FileOperation::write, dosDiskWrite, "write", [] { writeTextLines(settingsPath, {"new!"}); }},
        {FileOperation::flush, dosDiskWrite, "close", [] { writeTextLines(settingsPath, {"new!"}); }},
        {FileOperation::rename, dosAccessDenied, "close", [] { writeTextLines(settingsPath, {"new!"}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.reportedAs) + " " + std::to_string(row.error) + " row " +
                     std::to_string(&row - rows));
        resetProgramState();
        put("c/Wp50/vl.set", "old!");
        failNextFileOperation(row.operation, "vl.set", row.error);
        EXPECT_EQ(exitCodeOf(row.action), row.error);
        EXPECT_EQ(headlessStandardOutput(), "Runtime error " + std::to_string(row.error) + " at " +
                                                row.reportedAs +
                                                " C:\\WP50\\VL.SET: failure planted by a test (DOS error " +
                                                std::to_string(row.error) + ")\n");
        EXPECT_EQ(headlessStandardError(), "");
        EXPECT_EQ(get("c/Wp50/vl.set"), "old!");
        EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
    }
}

std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// A read that fails part way, as on a bad sector: what came before it is
// read, the read that reaches it ends the program with the report, the file
// is closed and nothing is written.
TEST_F(Files, AReadThatFailsPartWayEndsWithTheReportAndClosesTheFile) {
    struct Row {
        const char* what;
        std::size_t afterBytes;
        std::size_t recordsRead;  // before the failure
    };
    const Row rows[] = {{"at once", 0, 0},
                        {"in the first record", 3, 0},
                        {"in the second record", 6, 1},
                        {"at the third record", 8, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        resetProgramState();
        put("c/Wp50/vl.set", "abcdefghijkl");
        const std::size_t before = openDescriptors();
        std::size_t read = 0;
        failNextFileOperation(FileOperation::read, "VL.SET", dosDiskRead, row.afterBytes);
        EXPECT_EQ(exitCodeOf([&] {
                      RecordFile file;
                      openRecordFile(file, settingsPath, 4);
                      char record[4];
                      for (std::size_t k = 0; k < recordCount(file); ++k, ++read) readRecord(file, k, record);
                  }),
                  dosDiskRead);
        EXPECT_EQ(read, row.recordsRead);
        EXPECT_EQ(headlessStandardOutput(),
                  "Runtime error 100 at read C:\\WP50\\VL.SET: failure planted by a test (DOS error 100)\n");
        EXPECT_EQ(openDescriptors(), before);
        EXPECT_EQ(get("c/Wp50/vl.set"), "abcdefghijkl");
        EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
    }
    // A text file the same way, in its second piece.
    const std::string text(100000, 'x');
    put("c/Wp50/vl.set", text);
    const std::size_t before = openDescriptors();
    failNextFileOperation(FileOperation::read, "VL.SET", dosDiskRead, 70000);
    EXPECT_EQ(exitCodeOf([] { readTextLines(settingsPath); }), dosDiskRead);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(get("c/Wp50/vl.set"), text);
}

// Many records read at once meet a fault where one at a time would: those
// wholly before it are read, then the report; and past the end as well.
TEST_F(Files, ManyRecordsReadAtOnceFailWhereOneAtATimeWould) {
    struct Row {
        const char* what;
        std::size_t afterBytes;  // 0: no fault; all records asked for when count is 0
        std::size_t count;
        std::string read;  // what is in memory before the report
        int exitCode;      // -1: no report, the reading goes on
    };
    const Row rows[] = {{"no fault", 0, 3, "abcdefghijkl", -1},
                        {"at once", 0, 0, "", dosDiskRead},
                        {"in the second record", 6, 3, "abcd", dosDiskRead},
                        {"at the third record", 8, 3, "abcdefgh", dosDiskRead},
                        {"beyond the end", 0, 4, "abcdefghijkl", dosDiskRead}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        resetProgramState();
        put("c/Wp50/vl.set", "abcdefghijkl");
        const std::size_t before = openDescriptors();
        const bool fault = row.count == 0 || row.afterBytes != 0;
        if (fault) failNextFileOperation(FileOperation::read, "VL.SET", dosDiskRead, row.afterBytes);
        std::string memory(16, '.');
        EXPECT_EQ(exitCodeOf([&] {
                      RecordFile file;
                      openRecordFile(file, settingsPath, 4);
                      readRecords(file, 0, row.count == 0 ? 3 : row.count, memory.data());
                      closeRecordFile(file);
                  }),
                  row.exitCode);
        EXPECT_EQ(memory.substr(0, row.read.size()), row.read);
        if (fault) {
            EXPECT_EQ(
                headlessStandardOutput(),
                "Runtime error 100 at read C:\\WP50\\VL.SET: failure planted by a test (DOS error 100)\n");
        }
        EXPECT_EQ(openDescriptors(), before);
        EXPECT_EQ(get("c/Wp50/vl.set"), "abcdefghijkl");
    }
}

TEST_F(Files, APlantedFailureHitsOnlyItsFileAndOnlyOnce) {
    put("c/Wp50/vl.set", "old!");
    put("c/Wp50/other.mnu", "old!");
    failNextFileOperation(FileOperation::write, "VL.SET", dosDiskWrite);
    writeTextLines("C:\\WP50\\OTHER.MNU", {"x"});  // another file
    EXPECT_EQ(exitCodeOf([] { writeTextLines(settingsPath, {"x"}); }), dosDiskWrite);
    writeTextLines(settingsPath, {"x"});  // used up
    EXPECT_EQ(get("c/Wp50/vl.set"), "x\r\n");

    failNextFileOperation(FileOperation::erase, "", dosAccessDenied);  // any file
    EXPECT_EQ(exitCodeOf([] { eraseFile("C:\\WP50\\OTHER.MNU"); }), dosAccessDenied);
    eraseFile("C:\\WP50\\OTHER.MNU");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
}

TEST_F(Files, ErasingWhatIsNotAFile) {
    std::filesystem::create_directories(host("c/Wp50/Sub"));
    EXPECT_EQ(exitCodeOf([] { eraseFile("C:\\WP50\\NONE.MNU"); }), dosFileNotFound);
    EXPECT_EQ(headlessStandardOutput(),
              "Runtime error 2 at erase C:\\WP50\\NONE.MNU: No such file or directory (" +
                  host("c/Wp50/NONE.MNU") + ")\n");
    EXPECT_EQ(exitCodeOf([] { eraseFile("C:\\WP50\\SUB"); }), dosAccessDenied);
    EXPECT_EQ(exitCodeOf([] { eraseFile("Q:\\X.MNU"); }), dosDriveNotReady);
    EXPECT_TRUE(std::filesystem::is_directory(host("c/Wp50/Sub")));
}

TEST_F(Files, ADirectoryIsNoRecordFile) {
    std::filesystem::create_directories(host("c/Wp50/vl.set"));
    RecordFile file;
    EXPECT_EQ(tryOpenRecordFile(file, settingsPath, 4), dosAccessDenied);
    EXPECT_EQ(tryCreateRecordFile(file, settingsPath, 4), dosAccessDenied);
    EXPECT_TRUE(std::filesystem::is_directory(host("c/Wp50/vl.set")));
}

// A FIFO, a device, a socket: refused before anything can block.
TEST_F(Files, WhatIsNotARegularFileIsRefusedAtOnce) {
    std::filesystem::create_directories(host("c/Wp50"));
    FifoWatchdog fifo(host("c/Wp50/fifo.mnu"));
    ASSERT_TRUE(fifo.made());
    std::filesystem::create_symlink("/dev/zero", host("c/Wp50/ZERO.MNU"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = host("c/Wp50/sock.mnu");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    for (const char* name : {"C:\\WP50\\FIFO.MNU", "C:\\WP50\\ZERO.MNU", "C:\\WP50\\SOCK.MNU"}) {
        SCOPED_TRACE(name);
        RecordFile file;
        EXPECT_TRUE(FileExists(name));
        EXPECT_EQ(tryOpenRecordFile(file, name, 438), dosAccessDenied);
        EXPECT_EQ(tryOpenRecordFile(file, name, 438, OpenMode::update), dosAccessDenied);
        EXPECT_EQ(tryCreateRecordFile(file, name, 438), dosAccessDenied);
        headlessReset();
        EXPECT_EQ(exitCodeOf([&] { readTextLines(name); }), dosAccessDenied);
        const std::string report = headlessStandardOutput();
        EXPECT_EQ(
            report.rfind(
                "Runtime error 5 at open " + std::string(name) + ": not a regular file (" + host("c/"), 0),
            0u)
            << report;
        EXPECT_TRUE(report.ends_with(")\n")) << report;
    }
    ::close(listener);
    EXPECT_FALSE(fifo.fired()) << "an open blocked";
    EXPECT_EQ(std::filesystem::status(host("c/Wp50/fifo.mnu")).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::status(host("c/Wp50/sock.mnu")).type(), std::filesystem::file_type::socket);
}

// A rewrite killed before its end leaves its new file beside the old one;
// the next rewrite in that directory removes it, but not the new file of a
// program that still runs (and holds it locked), whatever the process ids
// in the names say, nor a user's file that merely looks like ours.
TEST_F(Files, ARewriteRemovesWhatKilledRewritesLeftBehind) {
    put("c/Wp50/vl.set", "old!");
    const pid_t killed = forkKilledRewrite();
    ASSERT_GE(killed, 0);
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Named after the DOS name; the child's counter went on from ours.
    const std::vector<std::string> left = entries("c/Wp50");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind(".VL.SET.vl" + std::to_string(killed) + "-", 0), 0u) << left[0];

    const pid_t running = startInChild([] {
        static RecordFile file;
        createRecordFile(file, "C:\\WP50\\WP5.LIB", 4);
    });
    std::vector<std::string> kept = entries("c/Wp50");
    kept.erase(std::remove(kept.begin(), kept.end(), left[0]), kept.end());
    // Ours by name whose process ids belong to live processes: no lock, no owner.
    for (const std::string& name :
         {std::string(".WP5.LIB.vl1-3"), ".SET.MNU.vl" + std::to_string(getpid()) + "-77",
          ".X.HGS.vl" + std::to_string(getppid()) + "-2"})
        put("c/Wp50/" + name, "dead");
    // Not ours.
    for (const char* name : {".notes.vl", ".x.vl12ab-1", ".diary.vl4000000-1", ".bashrc.vl4000000-1",
                             ".README.TXT.vl4000000-1", ".VL.SET.vl4000000-x"}) {
        put(std::string("c/Wp50/") + name, "the user's");
        kept.emplace_back(name);
    }
    kept.emplace_back("OTHER.TXT");
    std::sort(kept.begin(), kept.end());

    writeTextLines("C:\\WP50\\OTHER.TXT", {"x"});
    killChild(running);
    EXPECT_EQ(entries("c/Wp50"), kept);
    EXPECT_EQ(get("c/Wp50/vl.set"), "old!");
}

// Each directory a rewrite cleans up keeps a user's look-alike files and
// loses the new files of ours that no one holds: the data directory, a
// linked VL.SET's target, the root of AUTOEXEC.BAT's drive, a host
// directory as vltext build -o names it.
TEST_F(Files, EachDirectoryCleanedUpKeepsTheUsersLookAlikes) {
    std::filesystem::create_directories(host("c/Wp50"));
    std::filesystem::create_symlink("../home/settings", host("c/Wp50/VL.SET"));
    const struct {
        std::string written;
        const char* directory;
        const char* ours;
    } rows[] = {
        {"C:\\WP50\\SET.MNU", "c/Wp50", ".VL.SET.vl4000000-1"},
        {"C:\\WP50\\VL.SET", "c/home", ".VL.SET.vl4000000-1"},
        {"C:\\AUTOEXEC.BAT", "c", ".AUTOEXEC.BAT.vl4000000-1"},
        {host("c/out/S.MNU"), "c/out", ".S.HGS.vl4000000-1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        const std::string dir = row.directory;
        put(dir + "/.diary.vl4000000-1", "diary");
        put(dir + "/.bashrc.vl4000000-1", "bashrc");
        put(dir + "/" + row.ours, "left by a killed run");
        writeTextLines(row.written, {"x"});
        EXPECT_EQ(get(dir + "/.diary.vl4000000-1"), "diary");
        EXPECT_EQ(get(dir + "/.bashrc.vl4000000-1"), "bashrc");
        EXPECT_FALSE(std::filesystem::exists(host(dir + "/" + row.ours)));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(host("c/Wp50/VL.SET")));
    EXPECT_EQ(get("c/home/settings"), "x\r\n");
}

// A settler may list a new file between its making and its locking (the
// rewrite then starts again under another name) or while it is made durable
// (it is locked until it has moved): a settler running beside rewrites never
// takes a new file from under them, nor holds the file they replace.
TEST_F(Files, RewritesBesideARunningSettlerAllSucceed) {
    put("c/Wp50/vl.set", "old!");
    const pid_t settler = fork();
    ASSERT_GE(settler, 0);
    if (settler == 0) {
        for (;;) finishInterruptedRewrites("C:\\WP50\\");
    }
    std::string failure;
    for (int round = 0; round < 1000 && failure.empty(); ++round) {
        const std::string text = std::to_string(round);
        if (exitCodeOf([&] { writeTextLines(settingsPath, {text}); }) != -1)
            failure = headlessStandardOutput();
        else if (get("c/Wp50/vl.set") != text + "\r\n")
            failure = "round " + text + " lost its file";
    }
    killChild(settler);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"vl.set"}));
}

// The new files of one owner hold no descriptor between writes: while the
// owner lives a settler spares them, though each can be locked; once it is
// killed they go with the owner file, and the old files stay.
TEST_F(Files, NewFilesOfASharedOwnerLiveAndGoWithTheirOwner) {
    for (const char* name : {"A.LIB", "B.LIB", "S.MNU", "S.HGS"}) put(std::string("c/Wp50/") + name, "old!");
    const std::vector<std::string> old = entries("c/Wp50");
    const pid_t building = startInChild([] {
        startSharedOwner();
        static RecordFile files[4];
        const char* names[] = {"C:\\WP50\\A.LIB", "C:\\WP50\\B.LIB", "C:\\WP50\\S.MNU", "C:\\WP50\\S.HGS"};
        for (int k = 0; k < 4; ++k) {
            createRecordFile(files[k], names[k], 4);
            writeRecord(files[k], 0, "new!");
            syncRecordFile(files[k]);
        }
    });
    finishInterruptedRewrites("C:\\WP50\\");
    EXPECT_EQ(entries("c/Wp50").size(), old.size() + 5);  // four new files and their owner
    killChild(building);
    finishInterruptedRewrites("C:\\WP50\\");
    EXPECT_EQ(entries("c/Wp50"), old);
    EXPECT_EQ(get("c/Wp50/S.MNU"), "old!");
}

// A settler running beside builds never takes a new file from under them,
// nor the record of their pair.
TEST_F(Files, BuildsBesideARunningSettlerAllSucceed) {
    std::filesystem::create_directories(host("c/Wp50"));
    const pid_t settler = fork();
    ASSERT_GE(settler, 0);
    if (settler == 0) {
        for (;;) finishInterruptedRewrites("C:\\WP50\\");
    }
    std::string failure;
    for (int round = 0; round < 200 && failure.empty(); ++round) {
        const std::string text = std::to_string(round % 10) + "abc";
        const int code = exitCodeOf([&] {
            startSharedOwner();
            std::vector<RecordFile> files(6);
            for (int k = 0; k < 6; ++k) {
                const std::string name = k < 4    ? "C:\\WP50\\L" + std::to_string(k) + ".LIB"
                                         : k == 4 ? "C:\\WP50\\S.MNU"
                                                  : "C:\\WP50\\S.HGS";
                createRecordFile(files[k], name, 4);
                writeRecord(files[k], 0, text.data());
                syncRecordFile(files[k]);
            }
            for (int k = 0; k < 4; ++k) closeRecordFile(files[k]);
            closeRecordFilePair(files[4], files[5]);
            endSharedOwner();
        });
        if (code != -1)
            failure = headlessStandardOutput();
        else
            for (const char* name : {"L0.LIB", "L3.LIB", "S.MNU", "S.HGS"})
                if (get(std::string("c/Wp50/") + name) != text) failure = "round " + text + " lost " + name;
    }
    killChild(settler);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(entries("c/Wp50"),
              (std::vector<std::string>{"L0.LIB", "L1.LIB", "L2.LIB", "L3.LIB", "S.HGS", "S.MNU"}));
}

// A killed program whose parent has not reaped it yet runs no more: its new
// file goes as well.
TEST_F(Files, TheLeftoverOfAKilledProgramNotYetReapedIsRemoved) {
    put("c/Wp50/vl.set", "old!");
    const pid_t killed = forkKilledRewrite();
    ASSERT_GE(killed, 0);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(killed), &info, WEXITED | WNOWAIT), 0);  // dead, not reaped
    ASSERT_EQ(entries("c/Wp50").size(), 2u);
    writeTextLines("C:\\WP50\\OTHER.TXT", {"x"});
    EXPECT_EQ(entries("c/Wp50"), (std::vector<std::string>{"OTHER.TXT", "vl.set"}));
    waitpid(killed, nullptr, 0);
}

// The new file is made in the directory the path named when the rewrite
// began, and removed from there when it fails, though a link on the way
// points elsewhere by then.
TEST_F(Files, AFailedRewriteRemovesItsNewFileThoughALinkMoved) {
    put("c/one/vl.set", "one!");
    put("c/two/vl.set", "two!");
    std::filesystem::create_directory_symlink(host("c/one"), host("c/Wp50"));
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failed" : "completed");
        RecordFile file;
        createRecordFile(file, settingsPath, 4);
        writeRecord(file, 0, "new!");
        std::filesystem::remove(host("c/Wp50"));
        std::filesystem::create_directory_symlink(host("c/two"), host("c/Wp50"));
        if (fails) failNextFileOperation(FileOperation::rename, "VL.SET", dosAccessDenied);
        EXPECT_EQ(exitCodeOf([&] { closeRecordFile(file); }), fails ? dosAccessDenied : -1);
        EXPECT_EQ(entries("c/one"), (std::vector<std::string>{"vl.set"}));
        EXPECT_EQ(entries("c/two"), (std::vector<std::string>{"vl.set"}));
        EXPECT_EQ(get("c/one/vl.set"), fails ? "one!" : "new!");
        EXPECT_EQ(get("c/two/vl.set"), "two!");
        std::filesystem::remove(host("c/Wp50"));
        std::filesystem::create_directory_symlink(host("c/one"), host("c/Wp50"));
    }
}

TEST_F(Files, TextLinesAreReadWithEitherLineEnd) {
    const std::pair<std::string, std::vector<std::string>> rows[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\n\r\ntwo", {"one", "", "two"}},  // empty line kept, last line without end
        {"one\r\ntwo\r", {"one", "two"}},        // lone trailing CR
        {"a\rb\r\n", {"a\rb"}},
        {"one\r\ntwo\r\n\x1a", {"one", "two"}},  // Ctrl-Z ends a DOS text
        {"one\r\n\x1agarbage\r\n", {"one"}},
    };
    for (const auto& [bytes, lines] : rows) {
        SCOPED_TRACE(bytes);
        put("c/autoexec.bat", bytes);
        EXPECT_EQ(readTextLines("C:\\AUTOEXEC.BAT"), lines);
    }
    EXPECT_EQ(exitCodeOf([] { readTextLines("C:\\NONE.BAT"); }), dosFileNotFound);
}

TEST_F(Files, TextLinesAreWrittenWithCarriageReturnAndLineFeed) {
    put("c/autoexec.bat", "PATH C:\\DOS\n");
    writeTextLines("C:\\AUTOEXEC.BAT", {"SET VLPATH=C:\\WP50", "", "PATH C:\\DOS"});
    EXPECT_EQ(get("c/autoexec.bat"), "SET VLPATH=C:\\WP50\r\n\r\nPATH C:\\DOS\r\n");
    writeTextLines("A:NEW.BAT", {});
    EXPECT_EQ(get("a/NEW.BAT"), "");
    EXPECT_EQ(entries("c"), (std::vector<std::string>{"autoexec.bat"}));
}

TEST_F(Files, WhatFollowsACtrlZIsKeptByARewrite) {
    const std::pair<std::string, std::string> rows[] = {
        {"PATH C:\\DOS\r\n", "SET X=1\r\nPATH C:\\DOS\r\n"},
        {"PATH C:\\DOS\r\n\x1a", "SET X=1\r\nPATH C:\\DOS\r\n\x1a"},
        {"PATH C:\\DOS\x1aold\r\nlines\x1a\xff", "SET X=1\r\nPATH C:\\DOS\r\n\x1aold\r\nlines\x1a\xff"},
    };
    for (const auto& [before, after] : rows) {
        SCOPED_TRACE(before);
        put("c/autoexec.bat", before);
        TextFile text = readTextFile("C:\\AUTOEXEC.BAT");
        EXPECT_EQ(text.lines, (std::vector<std::string>{"PATH C:\\DOS"}));
        text.lines.insert(text.lines.begin(), "SET X=1");
        writeTextLines("C:\\AUTOEXEC.BAT", text.lines, text.afterEnd);
        EXPECT_EQ(get("c/autoexec.bat"), after);
    }
}

TEST_F(Files, ARewriteGoesThroughASymbolicLink) {
    put("c/shared/vl.set", "old!");
    std::filesystem::create_directories(host("c/Wp50"));
    std::filesystem::create_symlink(host("c/shared/vl.set"), host("c/Wp50/VL.SET"));
    writeTextLines(settingsPath, {"ab"});
    EXPECT_TRUE(std::filesystem::is_symlink(host("c/Wp50/VL.SET")));
    EXPECT_EQ(get("c/shared/vl.set"), "ab\r\n");
    EXPECT_EQ(entries("c/shared"), (std::vector<std::string>{"vl.set"}));
}

TEST_F(Files, ALinkToAFileNotYetMadeMakesTheFileAndStays) {
    std::filesystem::create_directories(host("c/shared"));
    std::filesystem::create_directories(host("c/Wp50"));
    std::filesystem::create_directories(host("c/links"));
    // Relative, and a link to a link.
    std::filesystem::create_symlink("../links/vl.set", host("c/Wp50/VL.SET"));
    std::filesystem::create_symlink(host("c/shared/vl.set"), host("c/links/vl.set"));
    writeTextLines(settingsPath, {"ab"});
    EXPECT_TRUE(std::filesystem::is_symlink(host("c/Wp50/VL.SET")));
    EXPECT_TRUE(std::filesystem::is_symlink(host("c/links/vl.set")));
    EXPECT_EQ(get("c/shared/vl.set"), "ab\r\n");
    EXPECT_EQ(entries("c/shared"), (std::vector<std::string>{"vl.set"}));

    // Until it is made, such a link is no file.
    std::filesystem::create_symlink("../shared/wp5.lib", host("c/Wp50/WP5.LIB"));
    EXPECT_FALSE(FileExists("C:\\WP50\\WP5.LIB"));
    EXPECT_TRUE(FileExists(settingsPath));

    // Where the link points into no directory, nothing is made.
    std::filesystem::create_symlink("../none/x.mnu", host("c/Wp50/X.MNU"));
    RecordFile file;
    EXPECT_EQ(tryCreateRecordFile(file, "C:\\WP50\\X.MNU", 4), dosPathNotFound);
    EXPECT_TRUE(std::filesystem::is_symlink(host("c/Wp50/X.MNU")));
}

TEST_F(Files, ManyRecordsInAnyOrder) {
    constexpr std::size_t size = 438, count = 400;  // more than one buffer, not a divisor of it
    auto recordOf = [](std::size_t k) {
        std::string record(size, '\0');
        for (std::size_t i = 0; i < size; ++i) record[i] = static_cast<char>((k * 7 + i) & 0xFF);
        return record;
    };
    std::filesystem::create_directories(host("c/Wp50"));
    RecordFile file;
    createRecordFile(file, "C:\\WP50\\WP5.LIB", size);
    for (std::size_t k = 0; k < count; ++k) writeRecord(file, k, recordOf(k).data());
    writeRecord(file, 3, recordOf(1000).data());  // back again, then on
    writeRecord(file, count, recordOf(count).data());
    closeRecordFile(file);

    std::string expected;
    for (std::size_t k = 0; k <= count; ++k) expected += recordOf(k == 3 ? 1000 : k);
    EXPECT_EQ(get("c/Wp50/WP5.LIB"), expected);

    openRecordFile(file, "C:\\WP50\\WP5.LIB", size, OpenMode::update);
    ASSERT_EQ(recordCount(file), count + 1);
    std::string record(size, '\0');
    for (std::size_t k = count + 1; k-- > 0;) {
        readRecord(file, k, record.data());
        ASSERT_EQ(record, expected.substr(k * size, size)) << k;
    }
    writeRecord(file, 200, recordOf(2000).data());
    readRecord(file, 200, record.data());
    EXPECT_EQ(record, recordOf(2000));
    readRecord(file, 201, record.data());
    EXPECT_EQ(record, recordOf(201));
    closeRecordFile(file);
    EXPECT_EQ(get("c/Wp50/WP5.LIB"), expected.replace(200 * size, size, recordOf(2000)));
}
